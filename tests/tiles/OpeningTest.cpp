/*
 * Checks how desktop entries, files, folders and web addresses are opened, and what the user is
 * told when that fails. Real files are written into the test home and handed to launchEntry,
 * openItem or openWebAddress. The results are read from three records: the fake launcher's started
 * and opened lists, the fake dialogs' alerts, and the paths given to the revealer. A refused item
 * has to leave the launcher lists alone and add exactly one alert, except for a refused web
 * address, where only the return value and the opened list are checked.
 */
#include "tiles/Opening.h"

#include "platform/Places.h"
#include "platform/Reveal.h"
#include "support/FakeDialogService.h"
#include "support/FakeLauncher.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Opening : public ::testing::Test {
protected:
    // The revealer captures this fixture, so TearDown has to replace it; a later reveal would
    // otherwise append to a destroyed list. The Linux places are set because the entries are
    // written below .local/share/applications.
    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        platform::setRevealer([this](const QStringList& paths) { revealed << paths; });
    }
    void TearDown() override { platform::setRevealer({}); }

    // The common part ends with a line break, so keys must start with a whole line. Type and Exec
    // are left to the caller, which lets a test leave them out or spoil them.
    static QString entry(const QString& name, const QByteArray& keys) {
        return test::writeFile(QStringLiteral(".local/share/applications/") + name,
                               "[Desktop Entry]\nName=Clock\nIcon=clock\n" + keys);
    }
    // This is the fake's live list, not a copy: take its size before a call if you want to compare
    // afterwards.
    static const std::vector<test::FakeDialogService::Shown>& alerts() {
        return test::env().dialogs->shown();
    }

    test::FakeLauncher& launcher = *test::env().launcher;
    QStringList revealed;
};

TEST_F(Opening, launchesAnApplicationEntryWithoutAShell) {
    // The path goes through the file and back, as in work/keep/.., and cleanPath shortens it to
    // work purely as text. That yields the folder holding the file, which really exists and can
    // serve as the working folder.
    const QString folder = test::writeFile(QStringLiteral("work/keep"), "") + QStringLiteral("/..");
    const QString path = entry(QStringLiteral("clock.desktop"),
                               "Type=Application\nExec=xclock -digital %U \"a b\"\nPath=" +
                                   QFile::encodeName(QDir::cleanPath(folder)) + "\n");
    EXPECT_TRUE(opening::launchEntry(platform::services::current(), path));
    ASSERT_EQ(launcher.started.size(), 1u);
    const platform::LaunchRequest& request = launcher.started[0];
    EXPECT_EQ(request.program, QStringLiteral("xclock"));
    // No files are passed, so %U disappears instead of becoming an empty argument. The quotes are
    // removed, but what they held stays one argument: "a b" is not split at its space.
    EXPECT_EQ(request.arguments, QStringList({"-digital", "a b"}));
    EXPECT_EQ(request.workingFolder, QDir::cleanPath(folder));
    EXPECT_EQ(request.desktopEntry, path);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Opening, aTerminalEntryRunsInTheTerminalFromHome) {
    const QString path =
        entry(QStringLiteral("top.desktop"), "Type=Application\nExec=htop --tree\nTerminal=true\n"
                                             "Path=/no/such/folder\n");
    EXPECT_TRUE(opening::launchEntry(platform::services::current(), path));
    ASSERT_EQ(launcher.started.size(), 1u);
    // The terminal becomes the program and the entry's own command follows -e, still split into
    // separate arguments: htop --tree becomes -e, htop, --tree.
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("x-terminal-emulator"));
    EXPECT_EQ(launcher.started[0].arguments, QStringList({"-e", "htop", "--tree"}));
    // The folder named by Path does not exist, so the launch falls back to home instead of
    // failing.
    EXPECT_EQ(launcher.started[0].workingFolder, test::env().home);
}

TEST_F(Opening, entriesThatCannotStartAreNotCountedAndTheUserIsTold) {
    struct Case {
        const char* keys;
        bool reachesLauncher;
        const char* text;
    };
    const Case cases[] = {
        {"Type=Application\nExec=xclock\nHidden=true\n", false,
         "The program it needs could not be started."},
        {"Type=Link\nURL=https://example.org\n", false,
         "The program it needs could not be started."},
        {"Type=Application\nExec=xclock\nTryExec=quillomar-test-no-such-program\n", false,
         "The program it needs could not be started."},
        {"Type=Application\nExec=xclock \"%f\n", false,
         "Its command line cannot be read safely, so nothing was started."},
        {"Type=Application\nExec=\n", false,
         "Its command line cannot be read safely, so nothing was started."},
        // The program is missing: the launcher cannot start it.
        {"Type=Application\nExec=quillomar-test-no-such-program\n", true,
         "The program it needs could not be started."},
    };
    // The fake launcher now refuses every start. Only the last case gets that far; the others have
    // to be turned down before it, which is what reachesLauncher tells apart.
    launcher.starts = false;
    for (const Case& c : cases) {
        // Alerts pile up over the loop and are compared by growth, while the started list is
        // emptied for each case.
        const size_t before = alerts().size();
        launcher.started.clear();
        const QString path = entry(QStringLiteral("case.desktop"), c.keys);
        EXPECT_FALSE(opening::launchEntry(platform::services::current(), path)) << c.keys;
        EXPECT_EQ(launcher.started.size(), c.reachesLauncher ? 1u : 0u) << c.keys;
        ASSERT_EQ(alerts().size(), before + 1) << c.keys;
        EXPECT_TRUE(alerts().back().title.startsWith(QStringLiteral("Couldn’t open “")));
        EXPECT_EQ(alerts().back().text, QString::fromUtf8(c.text)) << c.keys;
    }
    // A launch that fails must not fall back to handing the entry to the opener.
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(Opening, programsAreShownInTheFileManagerNeverOpened) {
    // This entry is well-formed, with a Type and an Exec, but it lies in Downloads and not in the
    // applications folder. It must be shown and not started.
    const QString outside = test::writeFile(QStringLiteral("Downloads/evil.desktop"),
                                            "[Desktop Entry]\nType=Application\nName=x\n"
                                            "Exec=rm -rf /\n");
    const QString script = test::writeFile(QStringLiteral("Downloads/run.sh"), "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The start of a 64-bit ELF executable (type 2 at byte 16).
    QByteArray elf(64, '\0');
    // Seven bytes are replaced in place, so the array stays 64 bytes long. The literal is split
    // after \x7f because a hex escape takes every hex digit that follows, and the E of ELF is one.
    elf.replace(0, 7,
                QByteArray("\x7f"
                           "ELF\x02\x01\x01",
                           7));
    // The type field is two bytes, low byte first as the header declares; byte 17 keeps its zero,
    // so the value reads as 2.
    elf[16] = 2;
    const QString image = test::writeFile(QStringLiteral("Downloads/Tool.AppImage"), elf);
    const QString windows = test::writeFile(QStringLiteral("Downloads/setup.exe"),
                                            QByteArray("MZ") + QByteArray(126, '\0'));
    // The same bytes under a harmless name: the content has to decide, since the .txt suffix alone
    // would send it to the opener.
    const QString disguised = test::writeFile(QStringLiteral("Downloads/photo.txt"), elf);
    for (const QString& program : {outside, script, image, windows, disguised}) {
        revealed.clear();
        const size_t before = alerts().size();
        EXPECT_FALSE(program.endsWith(u".desktop")
                         ? opening::launchEntry(platform::services::current(), program)
                         : opening::openItem(platform::services::current(), program))
            << program.toStdString();
        EXPECT_EQ(revealed, QStringList{program});
        ASSERT_EQ(alerts().size(), before + 1);
        EXPECT_TRUE(alerts().back().title.endsWith(QStringLiteral("” is a program")));
    }
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(Opening, filesFoldersAndWebAddressesGoToTheOpenerWhole) {
    const QString file = test::writeFile(QStringLiteral("-rf notes.txt"), "hello\n");
    EXPECT_TRUE(opening::openItem(platform::services::current(), file));
    EXPECT_TRUE(opening::openItem(platform::services::current(), test::env().home));
    EXPECT_TRUE(opening::openWebAddress(platform::services::current(),
                                        QUrl(QStringLiteral("https://example.org/a?b=c"))));
    ASSERT_EQ(launcher.opened.size(), 3u);
    EXPECT_EQ(launcher.opened[0].toLocalFile(), file);
    // An absolute path starts with a slash, so a file name that begins with a dash cannot be taken
    // for an option by the program that receives it.
    EXPECT_TRUE(QDir::isAbsolutePath(launcher.opened[0].toLocalFile()));
    EXPECT_EQ(launcher.opened[1].toLocalFile(), test::env().home);
    EXPECT_EQ(launcher.opened[2], QUrl(QStringLiteral("https://example.org/a?b=c")));
    EXPECT_TRUE(alerts().empty());

    // Only web addresses reach the browser; a failed opener is told.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "-rf", "https://"})
        EXPECT_FALSE(opening::openWebAddress(platform::services::current(),
                                             QUrl(QString::fromUtf8(address))))
            << address;
    EXPECT_EQ(launcher.opened.size(), 3u);
    launcher.opens = false;
    EXPECT_FALSE(opening::openItem(platform::services::current(), file));
    // The title uses the short name, so “-rf notes.txt” appears without its suffix.
    EXPECT_EQ(alerts().back().title, QStringLiteral("Couldn’t open “-rf notes”"));
}

} // namespace
