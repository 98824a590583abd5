/*
 * Checks how a folder's icon is written, read back and removed in two places: the `Icon` key of a
 * ".directory" file and GIO's metadata. The key is tried first on plain text, through a table of
 * inputs, and then on real files. The GIO test passes through its body twice: the outer run starts
 * this same program in a private session with an environment variable set, and the inner run sees
 * the variable and makes the checks.
 */
#include "platform/linux/DirectoryFile.h"
#include "platform/linux/GioFolderIcons.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace platform::xdg;
using test::env;

TEST(DirectoryFile, setsAndRemovesOnlyTheIconKey) {
    const QString icon = QStringLiteral("/d/Folder Icons/FF0000.png");
    struct Case {
        const char* what;
        QByteArray before;
        // No value means the text is refused, so the caller has nothing to write back.
        std::optional<QByteArray> set;     // after setting the icon
        // Removal starts from `set`, not from `before`, so it need not restore the first text: a
        // final line break added on the way stays, and so does an emptied [Desktop Entry] group
        // when other text stands beside it.
        std::optional<QByteArray> removed; // after removing it from `set`; "" deletes
    };
    // The binary case passes its length because the text would otherwise end at the NUL: 16 bytes
    // of header line and two more make 18. The last case is a single byte over the limit.
    const Case cases[] = {
        {"no file yet", "", "[Desktop Entry]\nIcon=/d/Folder Icons/FF0000.png\n", ""},
        {"other groups kept", "[Dolphin]\nViewMode=1\n",
         "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\nIcon=/d/Folder Icons/FF0000.png\n",
         "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\n"},
        {"an icon replaced in place, translated icons and comments kept",
         "# mine\n[Desktop Entry]\nIcon[de]=x\nIcon = folder-red\nName=Work\n",
         "# mine\n[Desktop Entry]\nIcon[de]=x\nIcon=/d/Folder Icons/FF0000.png\nName=Work\n",
         "# mine\n[Desktop Entry]\nIcon[de]=x\nName=Work\n"},
        {"no final line break", "[Desktop Entry]\nName=Work",
         "[Desktop Entry]\nIcon=/d/Folder Icons/FF0000.png\nName=Work\n",
         "[Desktop Entry]\nName=Work\n"},
        {"binary", QByteArray("[Desktop Entry]\n\0\1", 18), std::nullopt, std::nullopt},
        {"not UTF-8", "[Desktop Entry]\nName=\xff\xfe\n", std::nullopt, std::nullopt},
        // Read whole, a sequence cut off at the end waited for bytes that never came.
        {"UTF-8 cut off at the end", "[Desktop Entry]\nName=x\xcb", std::nullopt, std::nullopt},
        {"too large", QByteArray(directoryFile::maxSize + 1, 'a'), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> set = directoryFile::withIcon(c.before, icon);
        EXPECT_EQ(set, c.set) << c.what;
        // A refused text has no value to read, so the way back is tried only where setting worked.
        if (set) {
            EXPECT_EQ(directoryFile::iconIn(QByteArrayView(*set)), icon) << c.what;
            EXPECT_EQ(directoryFile::withoutIcon(*set), c.removed) << c.what;
        }
    }
    // Nothing to remove: the text stays as it is.
    EXPECT_FALSE(directoryFile::withoutIcon("[Desktop Entry]\nName=Work\n"));
    // A value cannot hold a line break.
    EXPECT_FALSE(directoryFile::withIcon("", QStringLiteral("/a\nb")));
}

TEST(DirectoryFile, leavesLinksAndUnreadableFilesAlone) {
    const QString folder = env().home + QStringLiteral("/Work");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/.directory");
    EXPECT_TRUE(directoryFile::setIcon(path, QStringLiteral("/i.png")));
    EXPECT_EQ(directoryFile::iconInFile(path), QStringLiteral("/i.png"));
    EXPECT_TRUE(directoryFile::removeIcon(path));
    EXPECT_FALSE(QFile::exists(path)); // nothing else was left

    const QString elsewhere = test::writeFile(QStringLiteral("elsewhere"), "[Desktop Entry]\n");
    ASSERT_TRUE(QFile::link(elsewhere, path));
    // A link is refused rather than followed or replaced; the unchanged target read below proves
    // that nothing was written through it.
    EXPECT_FALSE(directoryFile::setIcon(path, QStringLiteral("/i.png")));
    QFile target(elsewhere);
    target.open(QIODevice::ReadOnly);
    EXPECT_EQ(target.readAll(), "[Desktop Entry]\n");
    // This removes the link, not its target, so that a plain file can take the path next.
    QFile::remove(path);

    // 10 << 20 is 10,485,760 bytes, all of them NUL. The size compared at the end shows that the
    // refused calls did not cut or rewrite the file.
    const QByteArray big(10 << 20, '\0');
    test::writeFile(QStringLiteral("Work/.directory"), big);
    EXPECT_FALSE(directoryFile::setIcon(path, QStringLiteral("/i.png")));
    EXPECT_FALSE(directoryFile::removeIcon(path));
    EXPECT_EQ(QFileInfo(path).size(), big.size());
}

// GIO's metadata is kept by gvfs's daemon on a session bus: the test runs
// itself again inside a private session (dbus-run-session), where the daemon
// and this process share one data folder.
TEST(GioFolderIcons, setsReadsBackAndUnsetsTheCustomIcon) {
    if (qEnvironmentVariableIsSet("QUILLOMAR_GIO_DATA")) {
        // Before GIO's first use, so that it reads where the daemon writes.
        qputenv("XDG_DATA_HOME", qgetenv("QUILLOMAR_GIO_DATA"));
        const QString folder = env().home + QStringLiteral("/Colored");
        QDir().mkpath(folder);
        // The spaces in the path check that it comes back exactly as it was given.
        const QString icon = env().home + QStringLiteral("/Folder Icons/FF0000 full.png");
        EXPECT_FALSE(gio::customIcon(folder));
        ASSERT_TRUE(gio::setCustomIcon(folder, icon));
        EXPECT_EQ(gio::customIcon(folder), icon);
        EXPECT_TRUE(gio::removeCustomIcon(folder));
        EXPECT_FALSE(gio::customIcon(folder));

        // On Plasma the folder's ".directory" says it too, and goes again.
        GioFolderIcons plasma(true);
        EXPECT_TRUE(plasma.setIcon(folder, icon));
        EXPECT_EQ(directoryFile::iconInFile(folder + QStringLiteral("/.directory")), icon);
        EXPECT_TRUE(plasma.removeIcon(folder));
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/.directory")));
        EXPECT_FALSE(plasma.iconOf(folder));
        // Without this return the inner run would go on to start a session of its own, and so on
        // without end.
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/libexec/gvfsd-metadata")))
        GTEST_SKIP() << "needs dbus-run-session and gvfs (scripts/install-deps.sh)";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString data = env().home + QStringLiteral("/gvfs-data");
    QDir().mkpath(data);
    // The folder is passed under two names. The daemon inherits XDG_DATA_HOME, while the inner run
    // copies the other one over whatever XDG_DATA_HOME holds by then, so both use the same folder.
    environment.insert(QStringLiteral("QUILLOMAR_GIO_DATA"), data);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // A value such as "local" would keep GIO away from gvfs, and with it from the metadata.
    environment.remove(QStringLiteral("GIO_USE_VFS"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends dbus-run-session's own options. The filter repeats this test's name and must
    // change with it.
    child.start(
        QStringLiteral("dbus-run-session"),
        {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=GioFolderIcons.setsReadsBackAndUnsetsTheCustomIcon")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // A filter that matches no test also exits with 0, so the output must show that one test
    // really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}
