// The session's running applications told from a made-up desktop's windows.
#include "platform/linux/SessionApplications.h"

#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/linux/ProcessLauncher.h"
#include "platform/linux/WindowIcons.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using platform::WindowClass;
using platform::xdg::SessionApplications;
using W = test::FakeWindowService::Window;

// Sets the pid and the class alone; a test that needs states, types or an icon adds them to the
// result.
W window(qint64 pid, const QString& instance, const QString& className) {
    W w;
    w.pid = pid;
    w.windowClass = WindowClass{instance, className};
    return w;
}

struct Session : ::testing::Test {
    void SetUp() override {
        // Only the test's own entries: the machine's (an installed xterm's,
        // say) would answer for the same windows.
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", (test::env().home + QStringLiteral("/no-system-data")).toUtf8());
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        // Three kinds of entry: one that matches by its file name, one in a sub-folder that
        // matches by StartupWMClass, and one that is hidden and must not match at all.
        entry(QStringLiteral("xterm.desktop"), "Name=Terminal\n");
        entry(QStringLiteral("kde/firefox.desktop"), "Name=Web\nStartupWMClass=Navigator\n");
        entry(QStringLiteral("gone.desktop"), "Name=Gone\nHidden=true\n");
    }
    // Writes an entry below the test's home and returns its path. The header is supplied here, so
    // keys holds just the lines that differ.
    static QString entry(const QString& name, const QByteArray& keys) {
        return test::writeFile(QStringLiteral(".local/share/applications/") + name,
                               "[Desktop Entry]\nType=Application\nExec=x\n" + keys);
    }
    static QString applications() {
        return test::env().home + QStringLiteral("/.local/share/applications/");
    }
    void TearDown() override { qputenv("XDG_DATA_DIRS", savedDataDirs); }
    QByteArray savedDataDirs;
    test::FakeWindowService& desktop = *test::env().windows;
    // Built with the fixture, before SetUp runs: the entries and the changed XDG_DATA_DIRS are in
    // place only by the time a test calls list().
    SessionApplications session{&desktop};
};

TEST_F(Session, groupsWindowsByProcessThenEntryThenClass) {
    W skipping = window(300, QStringLiteral("tray"), QStringLiteral("Tray"));
    skipping.states = platform::WindowState::SkipTaskbar;
    W dialog = window(100, QStringLiteral("xterm"), QStringLiteral("XTerm"));
    dialog.types = {platform::WindowType::Dialog};
    W eyes = window(0, QStringLiteral("xeyes"), QStringLiteral("XEyes")); // says no pid
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    eyes.icon = picture;
    desktop.addWindow(1, window(100, QStringLiteral("xterm"), QStringLiteral("XTerm")));
    desktop.addWindow(2, dialog);
    // Nothing in the file name kde/firefox.desktop resembles this class; StartupWMClass=Navigator
    // is the link.
    desktop.addWindow(3, window(200, QStringLiteral("navigator"), QStringLiteral("Navigator")));
    desktop.addWindow(4, eyes);
    desktop.addWindow(5, skipping);
    // A new pid and an instance that matches no entry: the class XTerm is what leads to
    // xterm.desktop.
    desktop.addWindow(6, window(101, QStringLiteral("other"), QStringLiteral("XTerm")));
    desktop.addWindow(7, window(400, QStringLiteral("gone"), QStringLiteral("Gone")));

    const auto apps = session.list();
    // Seven windows make five applications, in the order their first windows were added: 1, 2 and
    // 6 are Terminal, then 3, 4, 5 and 7 stand alone.
    ASSERT_EQ(apps.size(), 5u);
    // One process, two windows: one application from its entry (by desktop id).
    EXPECT_EQ(apps[0].pid, 100);
    EXPECT_EQ(apps[0].localizedName, QStringLiteral("Terminal"));
    EXPECT_EQ(apps[0].bundlePath, applications() + QStringLiteral("xterm.desktop"));
    EXPECT_EQ(apps[0].bundleIdentifier, QStringLiteral("xterm.desktop"));
    // One of its windows is a dialog, which does not make the application less regular.
    EXPECT_TRUE(apps[0].isRegular);
    // StartupWMClass, an entry in a sub-folder: its id joins the folders with '-'.
    EXPECT_EQ(apps[1].localizedName, QStringLiteral("Web"));
    EXPECT_EQ(apps[1].bundleIdentifier, QStringLiteral("kde-firefox.desktop"));
    // No pid, no entry: its class names it and its own picture is its icon.
    EXPECT_EQ(apps[2].pid, 0);
    EXPECT_EQ(apps[2].localizedName, QStringLiteral("XEyes"));
    EXPECT_FALSE(apps[2].bundlePath);
    EXPECT_FALSE(apps[2].icon.isNull());
    // Only a window kept off the taskbar: not a regular application.
    EXPECT_FALSE(apps[3].isRegular);
    // A hidden entry is no entry: the class names it.
    EXPECT_EQ(apps[4].localizedName, QStringLiteral("Gone"));
    EXPECT_FALSE(apps[4].bundlePath);
    // Another process of the same class and entry joins the same application.
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(),
                            [](const auto& a) { return a.localizedName == u"Terminal"; }),
              1);
}

TEST_F(Session, followsWindowsComingAndGoingAndTheActiveOne) {
    int told = 0;
    // Counts the notices passed on; the windows added before the first tell() below must not raise
    // it.
    session.watch([&told] { ++told; });
    desktop.addWindow(1, window(100, QStringLiteral("xterm"), QStringLiteral("XTerm")));
    EXPECT_EQ(session.list().size(), 1u);
    ASSERT_TRUE(desktop.watcher);

    desktop.addWindow(2, window(200, QStringLiteral("xclock"), QStringLiteral("XClock")));
    EXPECT_EQ(session.list().size(), 1u); // kept until told
    // Stands for the desktop's notice that the list of windows changed. It drops the kept list and
    // calls the watcher once.
    desktop.tell({.clients = true});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(session.list().size(), 2u);
    desktop.removeWindow(1);
    desktop.tell({.clients = true});
    ASSERT_EQ(session.list().size(), 1u);
    // No entry is written for xclock, so the name is the window's class.
    EXPECT_EQ(session.list()[0].localizedName, QStringLiteral("XClock"));

    desktop.active = 2;
    // No tell() is needed: this is the first time the test asks for the active window. Window 2
    // belongs to pid 200.
    EXPECT_EQ(session.frontmostPid(), 200);
    desktop.active = platform::noWindow;
    EXPECT_EQ(session.frontmostPid(), 200); // kept until told
    desktop.tell({.active = true});
    // No active window gives no value, which differs from pid 0, the pid of a window that does not
    // say its own.
    EXPECT_EQ(session.frontmostPid(), std::nullopt);
}

TEST_F(Session, onlyTheProcessTheEntryStartedCountsAsLaunchedFromIt) {
    const QString clock = entry(QStringLiteral("clock.desktop"), "Name=Clock\n");
    const QByteArray file = "GIO_LAUNCHED_DESKTOP_FILE=" + clock.toUtf8();
    // Variables as /proc gives them, each ending in NUL.
    const auto environment = [](std::initializer_list<QByteArray> variables) {
        // The NUL is added as a character, because one inside a string literal would end the
        // QByteArray made from it.
        QByteArray out;
        for (const QByteArray& v : variables)
            out += v + '\0';
        return out;
    };
    // 77 is the pid the cases are asked about. The entry counts when the variable holds exactly
    // this number: 70 is a parent's, and "77x" is no number.
    const QByteArray ownPid = "GIO_LAUNCHED_DESKTOP_FILE_PID=77";
    const struct {
        const char* name;
        QByteArray environment;
        bool found;
    } cases[] = {
        {"its own pid", environment({"A=1", file, ownPid}), true},
        {"a child that inherited it", environment({file, "GIO_LAUNCHED_DESKTOP_FILE_PID=70"}),
         false},
        {"no pid beside it", environment({file}), false},
        {"a pid that is no number", environment({file, ownPid + "x"}), false},
        {"a relative path", environment({"GIO_LAUNCHED_DESKTOP_FILE=clock.desktop", ownPid}),
         false},
        {"an entry outside the applications folders",
         environment({"GIO_LAUNCHED_DESKTOP_FILE=/tmp/x.desktop", ownPid}), false},
        {"nothing", QByteArray(), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(SessionApplications::launchedEntryIn(k.environment, 77).has_value(), k.found);
    }

    // A program the launcher started carries its entry; one started from it
    // gets its own pid, so only the first counts.
    platform::LaunchRequest request;
    request.program = QStringLiteral("sleep");
    // Long enough for the environment to be read while the process lives, and short enough to end
    // by itself if the kill is not reached.
    request.arguments = {QStringLiteral("30")};
    request.workingFolder = test::env().home;
    request.desktopEntry = clock;
    const auto pid = platform::makeSystemLauncher()->startDetached(request);
    ASSERT_TRUE(pid);
    // Must come before the kill, since a process that has ended has no environment left to read.
    EXPECT_EQ(SessionApplications::launchedEntry(*pid), clock);
    ::kill(pid_t(*pid), SIGTERM);
    // The test program was not started from an entry, and 0 is no process but the pid of a window
    // that gives none.
    EXPECT_EQ(SessionApplications::launchedEntry(::getpid()), std::nullopt);
    EXPECT_EQ(SessionApplications::launchedEntry(0), std::nullopt);
}

TEST(WindowIcons, picksTheSizeClosestAboveAndRefusesMalformedLists) {
    // One icon as the list holds it: width, height, then width times height pixels. The product is
    // taken as size_t so that it cannot wrap at 32 bits.
    const auto icon = [](std::uint32_t w, std::uint32_t h, std::uint32_t pixel) {
        std::vector<std::uint32_t> v{w, h};
        v.insert(v.end(), size_t(w) * h, pixel);
        return v;
    };
    const auto join = [](std::vector<std::vector<std::uint32_t>> parts) {
        std::vector<std::uint32_t> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const auto all = join({icon(16, 16, 0xff0000ff), icon(48, 48, 0xff00ff00), icon(256, 256, 1)});
    // Of 16, 48 and 256, the smallest that is not below the wanted size wins: 32 gives 48, and 16
    // is met exactly. Nothing reaches 512, so the largest is taken.
    EXPECT_EQ(platform::xdg::pickWindowIcon(all, 32).width(), 48);
    EXPECT_EQ(platform::xdg::pickWindowIcon(all, 16).width(), 16);
    EXPECT_EQ(platform::xdg::pickWindowIcon(all, 512).width(), 256);
    // Shows that the pixels come from the chosen icon and not from the start of the list: the 48
    // icon begins after 2 + 256 values, and 0xff00ff00 is opaque green.
    EXPECT_EQ(platform::xdg::pickWindowIcon(all, 32).pixelColor(3, 3), QColor(0, 255, 0));

    // Width 0 stands for no picture. {16, 16, 1, 2, 3} promises 256 pixels and has three; 0x10000
    // times 0x10000 is 2^32, which wraps to 0 in 32 bits and would seem to need no pixels. A
    // complete icon before a broken one is still used.
    const struct {
        const char* name;
        std::vector<std::uint32_t> values;
        int width;
    } cases[] = {
        {"empty", {}, 0},
        {"a size alone", {16}, 0},
        {"shorter than it says", {16, 16, 1, 2, 3}, 0},
        {"a zero side", {0, 16}, 0},
        {"too large", {5000, 5000}, 0},
        {"a good one before a broken one", join({icon(8, 8, 1), {9, 9, 1}}), 8},
        {"sides whose product overflows 32 bits", {0x10000, 0x10000, 1}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(platform::xdg::pickWindowIcon(k.values, 32).width(), k.width);
    }
}

} // namespace
