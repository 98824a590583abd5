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
    revealFiles(launcher, QStringList{path});
}

void revealFiles(Launcher& launcher, const QStringList& paths) {
    if (paths.isEmpty())
        return;
    if (revealerInstalled()) {
        revealerInstalled()(paths);
        return;
    }
    QStringList shown, parents, gone;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            shown << path;
            if (const QString parent = QFileInfo(path).absolutePath(); !parents.contains(parent))
                parents << parent;
        } else if (const QString nearest = nearestExistingFolder(path); !gone.contains(nearest)) {
            gone << nearest;
        }
    }
    // Gone or moved: its nearest folder still tells the user where it was,
    // unless the file manager shows that folder anyway.
    for (const QString& folder : std::as_const(gone))
        if (!parents.contains(folder))
            openFolder(launcher, folder);
    if (shown.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        for (const QString& parent : parents)
            openFolder(launcher, parent);
        return;
    }
    // The freedesktop file-manager interface selects the items. The call is
    // never waited for: a file manager that errs or does not answer in time
    // leaves the folders to the desktop.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    QStringList uris;
    for (const QString& path : shown)
        uris << QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, showItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [&launcher, parents](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             for (const QString& parent : parents)
                                 openFolder(launcher, parent);
                         w->deleteLater();
                     });
}

void setRevealer(Revealer revealer) {
    revealerInstalled() = std::move(revealer);
}

} // namespace platform
