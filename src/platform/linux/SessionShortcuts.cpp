/*
 * Sends a shortcut request to the desktop portal or to GNOME's settings, and looks for a tray on
 * D-Bus, then on X. The first bind asks whether the portal offers shortcuts; the answer is kept in
 * m_portalOffered and steers later binds. GSettings work and the X lookup run off the caller's
 * thread and post their results to the application object's event loop, where the callback runs
 * only if this object still exists.
 */
#include "platform/linux/SessionShortcuts.h"

#include "platform/Workers.h"
#include "platform/linux/GnomeShortcut.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>

namespace platform::xdg {

SessionShortcuts::Setup SessionShortcuts::fromEnvironment() {
    Setup setup;
    // The variable is a colon-separated list, so "ubuntu:GNOME" counts as GNOME too.
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    setup.gnome = desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
    // DISPLAY can also be set in a Wayland session, so it is taken only when Qt itself runs on
    // X11.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setup.xDisplay = qgetenv("DISPLAY");
    return setup;
}

SessionShortcuts::SessionShortcuts(Setup setup) : m_setup(std::move(setup)), m_portal(m_setup.bus) {
    // One thread turns the pool into a queue: an unbind started after a bind runs after it.
    m_gsettings.setMaxThreadCount(1);
    m_portal.onActivated = [this] {
        if (onActivated)
            onActivated();
    };
}

SessionShortcuts::~SessionShortcuts() {
    // Waits for queued GSettings work, so a bind or unbind already started still takes effect.
    m_gsettings.waitForDone();
}

void SessionShortcuts::bind(const std::vector<KeyCombination>& candidates,
                            const QStringList& command, const QString& description,
                            std::function<void(const Binding&)> done) {
    // Answered here because the portal route below takes candidates.front(), which needs at least
    // one entry.
    if (candidates.empty()) {
        done(Binding{});
        return;
    }
    if (!m_portalOffered) {
        m_portal.probe([this, candidates, command, description, done](bool offered) {
            // Set before bind is called again, so the second pass goes on to a route instead of
            // probing once more.
            m_portalOffered = offered;
            bind(candidates, command, description, done);
        });
        return;
    }
    if (*m_portalOffered) {
        // The portal gets only the first candidate and no command; the GNOME route gets the whole
        // list.
        m_portal.bind(candidates.front(), description, std::move(done));
        return;
    }
    bindThroughGnome(candidates, command, description, std::move(done));
}

void SessionShortcuts::bindThroughGnome(const std::vector<KeyCombination>& candidates,
                                        const QStringList& command, const QString& description,
                                        std::function<void(const Binding&)> done) {
    if (!m_setup.gnome) {
        done(Binding{});
        return;
    }
    const QPointer<QObject> alive(this);
    // Everything the task needs is captured by value, so the pool thread reads no members.
    m_gsettings.start([alive, candidates, command, description, done = std::move(done),
                       keyfile = m_setup.gnomeKeyfile] {
        Binding binding;
        binding.route = Route::gnome;
        if (GnomeShortcut::available())
            binding = GnomeShortcut(keyfile).bind(candidates, command, description);
        else
            binding.route = Route::none;
        // `alive` is tested on the application's thread, when the result is delivered, not when it
        // is posted.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, binding, done] {
                if (alive)
                    done(binding);
            },
            Qt::QueuedConnection);
    });
}

void SessionShortcuts::unbind() {
    if (!m_setup.gnome)
        return;
    // Only GNOME's binding is removed here; the portal is not told.
    m_gsettings.start([keyfile = m_setup.gnomeKeyfile] {
        if (GnomeShortcut::available())
            GnomeShortcut(keyfile).unbind();
    });
}

void SessionShortcuts::findTray(std::function<void(bool)> done) {
    const QPointer<QObject> alive(this);
    auto lookOnX = [this, alive, done] {
        if (m_setup.xDisplay.isEmpty()) {
            done(false);
            return;
        }
        platform::workers().start([alive, done, display = m_setup.xDisplay] {
            const bool found = hasXEmbedTray(display);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, done, found] {
                    if (alive)
                        done(found);
                },
                Qt::QueuedConnection);
        });
    };
    // Without a bus there is no watcher to ask for, so X decides alone.
    if (!m_setup.bus.isConnected()) {
        lookOnX();
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.kde.StatusNotifierWatcher");
    // The call gives up after 5000 ms. The watcher is a child of this object, so no reply is
    // handled once the object is gone.
    auto* watcher = new QDBusPendingCallWatcher(m_setup.bus.asyncCall(ask, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done, lookOnX] {
        watcher->deleteLater();
        const QDBusPendingReply<bool> reply = *watcher;
        // An error, a timeout and "no owner" all lead to the X lookup.
        if (!reply.isError() && reply.value())
            done(true);
        else
            lookOnX();
    });
}

} // namespace platform::xdg
