#include "platform/Reveal.h"

#include "platform/Launcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {

Revealer& revealerInstalled() {
    static Revealer revealer;
    return revealer;
}

// How long the file manager may take to answer before its folder opens
// through the desktop instead.
constexpr int showItemsTimeoutMs = 3000;

void openFolder(Launcher& launcher, const QString& folder) {
    launcher.open(QUrl::fromLocalFile(folder));
}

// The nearest folder above `path` that still exists.
QString nearestExistingFolder(const QString& path) {
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QDir dir = info.dir();
    while (!dir.exists() && !dir.isRoot())
        dir = QDir(QFileInfo(dir.absolutePath()).path());
    return dir.absolutePath();
}

} // namespace

void revealFile(Launcher& launcher, const QString& path) {
    if (revealerInstalled()) {
        revealerInstalled()(path);
        return;
    }
    if (!QFileInfo::exists(path)) {
        // Gone or moved: its nearest folder still tells the user where it was.
        openFolder(launcher, nearestExistingFolder(path));
        return;
    }
    const QString parent = QFileInfo(path).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(launcher, parent);
        return;
    }
    // The freedesktop file-manager interface selects the item. The call is
    // never waited for: a file manager that errs or does not answer in time
    // leaves the folder to the desktop.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, showItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [&launcher, parent](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             openFolder(launcher, parent);
                         w->deleteLater();
                     });
}

void setRevealer(Revealer revealer) {
    revealerInstalled() = std::move(revealer);
}

} // namespace platform
