/*
 * Builds, on disk and in a path list, one fixed mixed set of 1000 entries for benchmarks to share.
 * The first call points the environment at the tree's own directory, sets the current places, then
 * writes the files and appends each kind of entry in turn. Later calls return the same object, so
 * a change made by one caller is seen by the next.
 */
#include "bench/support/MixedTree.h"

#include "model/TileKinds.h"
#include "platform/Places.h"
#include "tiles/LaunchGroups.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdlib>

namespace bench {

namespace {

// The parent folders are made first, because QFile does not create them on opening.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

MixedTree& mixedTree() {
    static MixedTree* t = [] {
        auto* t = new MixedTree;
        const QString home = t->dir.path();
        const QByteArray h = home.toUtf8();
        setenv("HOME", h.constData(), 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
        // Comes after the setenv calls, so that HOME and the XDG folders already name the tree
        // when the places are built.
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        const QString apps = home + "/.local/share/applications";
        QImage(48, 48, QImage::Format_ARGB32).save(home + "/icon.png");
        const char* extensions[] = {"txt", "pdf", "png",  "jpg", "mp3", "zip",  "html", "cpp",
                                    "md",  "odt", "xlsx", "mov", "py",  "json", "svg"};
        const char* themeIcons[] = {"text-editor", "utilities-terminal", "web-browser",
                                    "accessories-calculator", "system-file-manager"};
        QStringList& p = t->tab.paths;
        for (int i = 0; i < 300; ++i) {
            // Item 17 becomes Files/f7/item17.png: 17 % 10 picks the folder, 17 % 15 the
            // extension.
            const QString f = QString("%1/Files/f%2/item%3.%4")
                                  .arg(home)
                                  .arg(i % 10)
                                  .arg(i)
                                  .arg(QString::fromLatin1(extensions[i % 15]));
            write(f, "x");
            p << f;
        }
        for (int i = 0; i < 200; ++i) {
            const QString d = QString("%1/Folders/folder%2").arg(home).arg(i);
            QDir().mkpath(d);
            p << d;
        }
        for (int i = 0; i < 150; ++i) {
            const QString a = QString("%1/app%2.desktop").arg(apps).arg(i);
            // Every third launcher uses the image saved above, the rest a theme name: app 7 gets
            // web-browser, since 7 % 5 is 2.
            const QByteArray icon = i % 3 == 0 ? (h + "/icon.png") : QByteArray(themeIcons[i % 5]);
            write(a, "[Desktop Entry]\nType=Application\nName=App " + QByteArray::number(i) +
                         "\nExec=true\nIcon=" + icon + "\n");
            p << a;
            if (i % 4 == 0)
                t->running << a;
        }
        for (int i = 0; i < 100; ++i)
            p << QString("https://www.site%1.example/page").arg(i);
        for (int i = 0; i < 50; ++i) {
            const QString s = QString("%1/Links/link%2.url").arg(home).arg(i);
            write(s, "[InternetShortcut]\r\nURL=https://link" + QByteArray::number(i) +
                         ".example/\r\n");
            p << s;
        }
        // The indices rely on the order of the loops above: files start at 0, folders at 300,
        // launchers at 500. Each group thus holds one of each.
        for (int i = 0; i < 50; ++i)
            p << *tiles::encodeGroup({QString::number(i), "Group", {p[i], p[300 + i], p[500 + i]}});
        for (int i = 0; i < 50; ++i)
            p << tiles::newSeparatorEntry();
        // These paths are listed but never created.
        for (int i = 0; i < 50; ++i)
            p << QString("%1/Missing/gone%2.txt").arg(home).arg(i);
        for (int i = 0; i < 25; ++i)
            p << "/";
        QDir().mkpath(platform::Places::current().trashFolder);
        for (int i = 0; i < 25; ++i)
            p << platform::Places::current().trashFolder;
        return t;
    }();
    return *t;
}

} // namespace bench
