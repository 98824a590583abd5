/*
 * Answers what the computer is called and how long it has been idle, and announces sleep, waking
 * and power-off. PowerWatch listens to logind's signals while holding a delay lock, which gives
 * its listeners time to finish: the lock is taken at construction, let go once they have been told
 * of a coming sleep or shutdown, and taken again on waking.
 */
#include "platform/Computer.h"

#include <QDBusConnection>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QHostInfo>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

namespace platform {

namespace {

// Handed out by reference so that setIdleClock() can replace it in place. While it is empty,
// idleSeconds() asks the display instead.
IdleClock& installedClock() {
    static IdleClock clock;
    return clock;
}

// The display's idle time from the screen-saver extension.
std::optional<double> displayIdleSeconds() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    std::optional<double> idle;
    int event = 0, error = 0;
    if (XScreenSaverQueryExtension(display, &event, &error)) {
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            // The extension counts in milliseconds: 1500 gives 1.5 seconds. If the query fails,
            // idle stays empty rather than zero, which would mean recent input.
            if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
                idle = double(info->idle) / 1000.0;
            XFree(info);
        }
    }
    XCloseDisplay(display);
    return idle;
}

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

QString computerName() {
    // systemd keeps the name the user chose in /etc/machine-info.
    QFile info(QStringLiteral("/etc/machine-info"));
    if (info.open(QIODevice::ReadOnly)) {
        const QByteArray text = info.read(64 * 1024);
        for (QByteArray line : text.split('\n')) {
            line = line.trimmed();
            if (!line.startsWith("PRETTY_HOSTNAME="))
                continue;
            // 16 is the length of "PRETTY_HOSTNAME=".
            QString value = QString::fromUtf8(line.mid(16)).trimmed();
            // Quotes come off only as a matching pair; the size test keeps a lone quote from being
            // matched with itself. An empty name is passed over, leaving the host name as the last
            // resort.
            if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
                value.endsWith(value.front()))
                value = value.mid(1, value.size() - 2);
            if (!value.isEmpty())
                return value;
        }
    }
    return QHostInfo::localHostName();
}

std::optional<double> idleSeconds() {
    if (installedClock())
        return installedClock()();
    return displayIdleSeconds();
}

void setIdleClock(IdleClock clock) {
    installedClock() = std::move(clock);
}

PowerWatch::PowerWatch(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus there are neither signals nor a lock, and the object stays silent.
    if (!bus.isConnected())
        return;
    bus.connect(login1, login1Path, login1Manager, QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
    bus.connect(login1, login1Path, login1Manager, QStringLiteral("PrepareForShutdown"), this,
                SLOT(prepareForShutdown(bool)));
    take();
}

PowerWatch::~PowerWatch() {
    release();
}

void PowerWatch::take() {
    // A delay lock: logind waits for it (a few seconds at most) before it
    // suspends or powers off.
    if (m_inhibitor >= 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(login1, login1Path, login1Manager,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:shutdown") << QStringLiteral("Quillomar")
         << QStringLiteral("Saving settings to the sync folder") << QStringLiteral("delay");
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        QDBusConnection::systemBus().call(call, QDBus::Block, 2000);
    // The reply closes its own descriptor when it goes away, so a duplicate is kept: the lock
    // lasts as long as a descriptor for it is open. On failure the member stays negative, and a
    // later take() may try again.
    if (reply.isValid() && reply.value().isValid())
        m_inhibitor = ::dup(reply.value().fileDescriptor());
}

void PowerWatch::release() {
    if (m_inhibitor >= 0)
        ::close(m_inhibitor);
    // Marks the lock as gone, so a second release() closes nothing and take() can ask anew.
    m_inhibitor = -1;
}

void PowerWatch::prepareForSleep(bool start) {
    if (start) {
        // Emitted before the release, so directly connected slots finish their work while the lock
        // still holds sleep back.
        emit willSleep();
        release();
    } else {
        // A released lock cannot be reused, so each waking asks for a new one to cover the next
        // sleep.
        take();
        emit didWake();
    }
}

void PowerWatch::prepareForShutdown(bool start) {
    if (start) {
        emit willPowerOff();
        release();
    }
}

} // namespace platform
