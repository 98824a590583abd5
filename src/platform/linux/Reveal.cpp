#include "platform/Reveal.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {
Revealer& installed() {
    static Revealer revealer;
    return revealer;
}
} // namespace

void revealFile(const QString& path) {
    if (installed()) {
        installed()(path);
        return;
    }
    // The freedesktop file-manager interface selects the item; without a
    // file manager that answers it, its folder opens.
    // dbus-send splits its arrays at commas; in a URI one is %2C.
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())
                            .replace(u',', QStringLiteral("%2C"));
    const QStringList arguments{QStringLiteral("--session"),
                                QStringLiteral("--dest=org.freedesktop.FileManager1"),
                                QStringLiteral("--type=method_call"),
                                QStringLiteral("--print-reply"),
                                QStringLiteral("/org/freedesktop/FileManager1"),
                                QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                QStringLiteral("array:string:") + uri,
                                QStringLiteral("string:")};
    QProcess process;
    process.start(QStringLiteral("dbus-send"), arguments);
    if (process.waitForFinished(2000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return;
    process.kill();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void setRevealer(Revealer revealer) {
    installed() = std::move(revealer);
}

} // namespace platform
