// The login item as an autostart entry, in the test's own config folder.
#include "platform/linux/AutostartLoginItem.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using platform::LoginItem;
using platform::xdg::AutostartLoginItem;

namespace {

// Checks how a program is entered among those started at login: how its path is quoted for the
// Exec key, which entry texts count as starting, and what registering and unregistering do to the
// files. The first two are static functions run over tables. The other tests make an item with
// makeItem(), change the disk through it or behind its back, and ask status() again, which has to
// follow what the files say. They share one config folder, so they clear away what would stand in
// the way of the next step.
QString configHome() {
    return test::env().home + QStringLiteral("/.config");
}

// The default system folder does not exist, so that an entry installed on the machine running the
// test cannot change status().
AutostartLoginItem makeItem(const QString& executable,
                            const QStringList& systemDirs = {QStringLiteral("/nonexistent")}) {
    return AutostartLoginItem({.configHome = configHome(),
                               .configDirs = systemDirs,
                               .entryName = QStringLiteral("com.corvanelabs.quillomar.desktop"),
                               .executable = executable,
                               .name = QStringLiteral("Quillomar")});
}

// A file that cannot be opened reads as empty, the same as a file with nothing in it.
QByteArray readWhole(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two layers of escaping meet in the expected values. Inside the quotes, a double quote, backtick,
// dollar sign or backslash gets a backslash before it; then each backslash is doubled, because the
// value is also a desktop entry string. One backslash in a path thus becomes two and then four. A
// percent sign is doubled instead, since a single one starts a field code such as %u.
TEST(AutostartLoginItem, execValuesAreQuotedAsDesktopEntriesRead) {
    const struct {
        const char* path;
        const char* exec; // as written in the file
    } cases[] = {
        {"/usr/bin/quillomar", R"("/usr/bin/quillomar")"},
        {"/home/a b/.local/bin/quillomar", R"("/home/a b/.local/bin/quillomar")"},
        {"/opt/say \"hi\"/q", R"("/opt/say \\"hi\\"/q")"},
        {"/opt/100%/q", R"("/opt/100%%/q")"},
        {"/opt/$HOME/q", R"("/opt/\\$HOME/q")"},
        {"/opt/`x`/q", R"("/opt/\\`x\\`/q")"},
        {"/opt/back\\slash/q", R"("/opt/back\\\\slash/q")"},
        {"/opt/it's;&|<>~*?#()/q", R"("/opt/it's;&|<>~*?#()/q")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutostartLoginItem::execValue(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.exec))
            << c.path;
    // What Exec cannot carry is never registered.
    for (const char* bad : {"relative/q", "", "/opt/line\nbreak", "/opt/tab\there", "/opt/\x7f"})
        EXPECT_FALSE(AutostartLoginItem::execValue(QString::fromUtf8(bad))) << bad;
}

// Only keys inside the [Desktop Entry] group count: Hidden=true under [Other] changes nothing, and
// a text without the group does not start at all. Spaces around the equals sign are allowed. Exec
// is not asked for here, as the second case shows.
TEST(AutostartLoginItem, entriesStartAtLoginUnlessHiddenOrSwitchedOff) {
    const struct {
        const char* text;
        bool starts;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=q\n", true},
        {"# edited\n[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\n[Other]\nHidden=true\n", true},
        {"[Other]\nExec=q\n", false},
        {"Exec=q\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutostartLoginItem::startsAtLogin(c.text), c.starts) << c.text;
}

TEST(AutostartLoginItem, registerWritesAValidEntryAtomicallyAndUnregisterRemovesIt) {
    // Space, quote, percent and dollar in one path, so that the written file and the validator
    // below also test the quoting.
    const QString program =
        test::env().home + QStringLiteral("/.local/bin/my \"q\" 100%$/quillomar");
    AutostartLoginItem item = makeItem(program);
    EXPECT_EQ(item.status(), LoginItem::Status::other);
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_EQ(item.entryPath(),
              configHome() + QStringLiteral("/autostart/com.corvanelabs.quillomar.desktop"));
    const QByteArray text = readWhole(item.entryPath());
    // Compares the whole file, so an added, missing or reordered key fails the test.
    EXPECT_EQ(text, "[Desktop Entry]\nType=Application\nName=Quillomar\nExec=" +
                        AutostartLoginItem::execValue(program)->toUtf8() +
                        "\nX-GNOME-Autostart-enabled=true\n");
    // Nothing but the entry is left in the folder.
    EXPECT_EQ(QDir(configHome() + QStringLiteral("/autostart"))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("com.corvanelabs.quillomar.desktop")});
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing validator fails the test rather than skipping the check.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-utils is not installed";
    QProcess check;
    check.start(validator, {item.entryPath()});
    // Also false when the program could not be started, in which case the exit code would mean
    // nothing.
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_EQ(item.status(), LoginItem::Status::other);
    // Unregistering what is not there succeeds.
    EXPECT_TRUE(item.unregisterItem());
}

TEST(AutostartLoginItem, aSystemWideEntryIsHiddenRatherThanLeftToStart) {
    const QString system = test::env().home + QStringLiteral("/etc-xdg");
    test::writeFile(QStringLiteral("etc-xdg/autostart/com.corvanelabs.quillomar.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Quillomar\nExec=quillomar\n");
    AutostartLoginItem item = makeItem(QStringLiteral("/usr/bin/quillomar"), {system});
    // The session would start the system's entry.
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    // Removing the user's file would not help here, as the session would still find the system's
    // entry. A user entry of the same name with Hidden=true is written to mask it.
    ASSERT_TRUE(item.unregisterItem());
    // The line breaks on both sides make this match a whole line, not part of another value.
    EXPECT_TRUE(readWhole(item.entryPath()).contains("\nHidden=true\n"));
    EXPECT_EQ(item.status(), LoginItem::Status::other);
    // Registering again must replace the masking entry, or Hidden=true would keep the program from
    // starting.
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
}

TEST(AutostartLoginItem, whatCannotBeWrittenFailsQuietlyAndChangesNothing) {
    // A folder where the entry goes.
    {
        AutostartLoginItem item = makeItem(QStringLiteral("/usr/bin/quillomar"));
        // mkpath() makes a folder at the very path of the entry file, so the file can be neither
        // written nor removed.
        ASSERT_TRUE(QDir().mkpath(item.entryPath()));
        EXPECT_EQ(item.status(), LoginItem::Status::other);
        EXPECT_FALSE(item.registerItem());
        EXPECT_FALSE(item.unregisterItem());
        // The failed calls must not have cleared the folder out of the way.
        EXPECT_TRUE(QFileInfo(item.entryPath()).isDir());
        // Frees the entry's path for the blocks that follow.
        ASSERT_TRUE(QDir(item.entryPath()).removeRecursively());
    }
    // A file where the autostart folder goes.
    {
        // Takes the whole config folder away, because a file can be put at "autostart" only when
        // no folder of that name is there.
        QDir(configHome()).removeRecursively();
        test::writeFile(QStringLiteral(".config/autostart"), "not a folder");
        AutostartLoginItem item = makeItem(QStringLiteral("/usr/bin/quillomar"));
        EXPECT_FALSE(item.registerItem());
        EXPECT_EQ(item.status(), LoginItem::Status::other);
        EXPECT_EQ(readWhole(configHome() + QStringLiteral("/autostart")), "not a folder");
        // With the file left in place, the last block could not make its autostart folder.
        QFile::remove(configHome() + QStringLiteral("/autostart"));
    }
    // A path Exec cannot carry.
    {
        // Written as it is, the line break would end the Exec line and start a second one with
        // another program. execValue() gives nothing for such a path, so no file may appear.
        AutostartLoginItem item = makeItem(QStringLiteral("/opt/a\nExec=/bin/evil"));
        EXPECT_FALSE(item.registerItem());
        EXPECT_FALSE(QFile::exists(item.entryPath()));
    }
    // A user-edited entry switched off stays as it is until registered again.
    {
        AutostartLoginItem item = makeItem(QStringLiteral("/usr/bin/quillomar"));
        test::writeFile(
            QStringLiteral(".config/autostart/com.corvanelabs.quillomar.desktop"),
            "[Desktop Entry]\nExec=/usr/bin/quillomar --x\nX-GNOME-Autostart-enabled=false\n");
        // The file is there and names the program, yet the switch in it decides.
        EXPECT_EQ(item.status(), LoginItem::Status::other);
        ASSERT_TRUE(item.registerItem());
        EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    }
}

} // namespace
