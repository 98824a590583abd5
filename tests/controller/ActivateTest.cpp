// Opening the selected tile, decided over fakes: the launcher, the desktop's
// windows, the running applications and virtual time.
#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "search/FoundListWindow.h"
#include "search/SearchPart.h"
#include "summon/SummonPart.h"
#include "support/FakeLauncher.h"
#include "support/FakeRunningApplications.h"
#include "support/TestEnvironment.h"
#include "tiles/JugglerShow.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TilesPart.h"
#include "tiles/UseCounts.h"
#include "widgets/KeyablePanel.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using Kind = TilesPart::WindowState::Kind;

// Runs one controller over the shared test environment's fakes. A test lays out a row and a
// selection by hand, calls into the tiles part, then reads what happened from the launcher, the
// windows, the dialogs and the panel. Nothing waits in real time: delayed work runs when a test
// advances the scheduler.
class Activate : public ::testing::Test {
public:
    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        // This program's own process id as the fake reports it. The hand-off test puts 4242 in
        // front to show that the program itself does not end the wait.
        running.pid = 4242;
        // An entry on disk with an argument in its Exec line, so a start can be checked for the
        // bare program name, "xclock".
        clockEntry = test::writeFile(QStringLiteral(".local/share/applications/clock.desktop"),
                                     "[Desktop Entry]\nType=Application\nName=Clock\n"
                                     "Exec=xclock -digital\n");
        document = test::writeFile(QStringLiteral("docs/notes.txt"), "notes");
        // Window work runs in place, on the test's desktop.
        c.tiles().runWindowWork = [](TilesPart::WindowWork work) {
            // Looking and acting on the result both finish inside the call, so a test can check
            // the outcome on its next line without advancing time.
            work.then(work.look(*test::env().windows));
        };
        c.panel().buildPanel();
        // The panel starts out visible, so finding it hidden later shows that the tested call
        // closed it.
        c.panel().show();
    }
    void TearDown() override {
        // The running show is reached through a static call and so outlives the fixture. Left
        // running, it would make the next test's check for a show succeed by itself.
        if (auto* run = JugglerShow::current())
            run->finish();
    }

    // Lays out one stored row of `tiles` (with its add tile) and selects.
    void lay(std::vector<SwitcherItem> tiles, int selRow, int selCol) {
        // The selection is set as given, without a check against the row, so cases can place it
        // outside. With one tile, column 0 is the tile, column 1 the add tile, and column 2 lies
        // beyond both.
        c.panel().rows.clear();
        c.panel().rows.emplace_back(QStringLiteral("Row"), std::move(tiles), 0);
        c.panel().selRow = selRow;
        c.panel().selCol = selCol;
    }
    static SwitcherItem fileTile(const QString& path) {
        return SwitcherItem{.name = QStringLiteral("T"), .filePath = path, .pinnedPath = path};
    }
    static platform::RunningApplication app(qint64 pid, const QString& entry) {
        return platform::RunningApplication{.pid = pid,
                                            .bundleIdentifier = QStringLiteral("clock.desktop"),
                                            .bundlePath = entry,
                                            .localizedName = QStringLiteral("Clock")};
    }
    // A window of `pid` on the test's desktop.
    static platform::WindowId window(platform::WindowId id, qint64 pid, bool minimized = false) {
        // The caller picks the id so that expectations can name it. Windows stack in the order
        // they are added, which makes the last one added the topmost and most recently used.
        test::FakeWindowService::Window w;
        w.pid = pid;
        w.minimized = minimized;
        return test::env().windows->addWindow(id, w);
    }
    // Reads the stored counts afresh on each call. A path that was never counted gives 0, the same
    // as a count of zero, so the test of uncounted paths checks the number of entries instead.
    static qint64 countOf(const QString& path) {
        return useCounts::read(platform::services::current()).value(path, 0);
    }

    QuillomarController c;
    // The references are bound while the fixture is constructed, before SetUp runs, so the
    // environment and its fakes must exist by then.
    test::FakeLauncher& launcher = *test::env().launcher;
    test::FakeRunningApplications& running = *test::env().runningApplications;
    QString clockEntry, document;
};

// The cases share one controller and panel, and the loop resets what they touch. The checks after
// the loop rely on the whole table: one case fills the found list, and one alone asks for a file.
TEST_F(Activate, decidesByTheSelectedTile) {
    struct Case {
        const char* name;
        std::function<void(Activate&)> arrange;
        bool visibleAfter;
        bool animates;
        int started;         // programs started
        QStringList opened;  // what reached the opener
        const char* reached; // a neighbour's operation that must be called, or ""
    };
    const QString web = QStringLiteral("https://example.org/a?b=c");
    const std::vector<Case> cases{
        {"row out of range while searching",
         [](Activate& t) {
             // The search text is what keeps the panel open here. The next case also selects a row
             // that does not exist, but without a search, and there the panel closes.
             t.c.commands().setSearchText(QStringLiteral("cl"));
             t.lay({fileTile(t.document)}, 3, 0);
         },
         true,
         false,
         0,
         {},
         ""},
        {"row out of range",
         [](Activate& t) { t.lay({fileTile(t.document)}, -1, 0); },
         false,
         false,
         0,
         {},
         ""},
        {"the add tile",
         [](Activate& t) {
             // Gives the add tile a stored row to belong to. The selection at column 1 is one past
             // the single tile, and the panel stays open while the chooser is asked.
             t.c.startup().customTabs = {CustomTab{.name = QStringLiteral("Row"), .paths = {}}};
             t.lay({fileTile(t.document)}, 0, 1);
         },
         true,
         false,
         0,
         {},
         ""},
        {"column out of range",
         [](Activate& t) { t.lay({fileTile(t.document)}, 0, 2); },
         false,
         false,
         0,
         {},
         ""},
        {"a separator",
         [](Activate& t) { t.lay({SwitcherItem{.isSeparator = true}}, 0, 0); },
         true,
         false,
         0,
         {},
         ""},
        {"Show All without results",
         [](Activate& t) { t.lay({SwitcherItem{.pinnedPath = showAllEntry}}, 0, 0); },
         true,
         false,
         0,
         {},
         ""},
        {"Show All with results",
         [](Activate& t) {
             // With results present, Show All moves them to a window of their own and closes the
             // panel. The target "x" comes back in that window's title, checked after the loop.
             t.c.search().spotlightResults =
                 SearchPart::SpotlightResults{.target = QStringLiteral("x"), .paths = {t.document}};
             t.lay({SwitcherItem{.pinnedPath = showAllEntry}}, 0, 0);
         },
         false,
         false,
         0,
         {},
         ""},
        {"a web address",
         [web](Activate& t) { t.lay({SwitcherItem{.pinnedPath = web}}, 0, 0); },
         false,
         true,
         0,
         {web},
         ""},
        {"a document",
         [](Activate& t) { t.lay({fileTile(t.document)}, 0, 0); },
         false,
         true,
         0,
         {QStringLiteral("DOC")},
         ""},
        {"an application",
         [](Activate& t) { t.lay({fileTile(t.clockEntry)}, 0, 0); },
         false,
         true,
         1,
         {},
         ""},
        {"a tile without address",
         [](Activate& t) { t.lay({SwitcherItem{.name = QStringLiteral("?")}}, 0, 0); },
         false,
         true,
         0,
         {},
         ""},
        {"a running application's tile",
         [](Activate& t) {
             // The window makes this a plain switch: without one, the entry would be started again
             // and the count of started programs would be 1. The panel is still visible afterwards
             // because the hand-off waits for process 77 to come forward, and no time passes here.
             window(500, 77);
             t.lay({SwitcherItem{.runningApp = app(77, t.clockEntry)}}, 0, 0);
         },
         true,
         true,
         0,
         {},
         ""},
        {"an application that runs already",
         [](Activate& t) {
             window(500, 77);
             // A roundabout spelling of the same entry: ".../clock.desktop/../clock.desktop/."
             // cleans up to ".../clock.desktop". Nothing being started shows that the application
             // still counts as running.
             t.running.apps = {app(77, t.clockEntry + QStringLiteral("/../clock.desktop/."))};
             t.lay({fileTile(t.clockEntry)}, 0, 0);
         },
         true,
         true,
         0,
         {},
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.commands().setSearchText(QString());
        c.search().spotlightResults.reset();
        c.panel().show();
        launcher.started.clear();
        launcher.opened.clear();
        running.apps.clear();
        // Ends the show of the case before. Otherwise the document's case would find the web
        // address's show still running and pass without starting one.
        if (auto* run = JugglerShow::current())
            run->finish();
        // The fake keeps its windows and their stacking order apart, so both are emptied. The last
        // two cases each add a window with id 500.
        test::env().windows->windows.clear();
        test::env().windows->stack.clear();

        // Arranging comes after the resets, which would otherwise wipe the search text, results or
        // windows that a case has just set up.
        k.arrange(*this);
        c.tiles().activateSelected();

        EXPECT_EQ(c.panel().isPanelVisible(), k.visibleAfter);
        EXPECT_EQ(JugglerShow::current() != nullptr, k.animates);
        EXPECT_EQ(int(launcher.started.size()), k.started);
        QStringList opened;
        for (const QUrl& url : launcher.opened)
            opened << url.toString();
        QStringList expected = k.opened;
        // "DOC" in the table stands for the document's file address, which is filled in here from
        // the path written in SetUp.
        for (QString& e : expected)
            if (e == u"DOC")
                e = QUrl::fromLocalFile(document).toString();
        EXPECT_EQ(opened, expected);
        // The cases with a running application leave a hand-off waiting. The timer and the flag
        // are both reset by hand, so that wait cannot close the panel during a later case.
        c.tiles().handOffTimer.cancel();
        c.tiles().handingOff = false;
    }
    // Show All with results listed them in the found-list window.
    ASSERT_TRUE(FoundListWindow::current());
    EXPECT_EQ(FoundListWindow::current()->windowTitle(), QStringLiteral("Found on your Mac: “x”"));
    FoundListWindow::current()->close();
    // Only the add tile asked for items to add, through the open panel.
    ASSERT_EQ(test::env().fileChooser->asked.size(), 1u);
    EXPECT_EQ(test::env().fileChooser->asked[0].prompt, QStringLiteral("Add"));
}

TEST_F(Activate, countsOnlyWhatStartedAndNeverTheProgramItself) {
    lay({fileTile(document)}, 0, 0);
    c.tiles().activateSelected();
    EXPECT_EQ(countOf(document), 1);

    // The opener is missing: told, not counted.
    launcher.opens = false;
    // The first activation closed the panel. It is shown again so that the check below proves that
    // a failed opening closes it too.
    c.panel().show();
    lay({fileTile(document)}, 0, 0);
    c.tiles().activateSelected();
    EXPECT_EQ(countOf(document), 1);
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    EXPECT_FALSE(c.panel().isPanelVisible());

    // Web addresses, separators, groups and the program's own entry are never counted.
    const QString own = test::writeFile(
        QStringLiteral(".local/share/applications/com.corvanelabs.quillomar.desktop"),
        "[Desktop Entry]\nType=Application\nName=Q\nExec=quillomar\n");
    launcher.opens = true;
    // These paths go straight to the counting step, without a tile being opened, so the launcher
    // has no part in the result.
    for (const QString& path :
         {own, QStringLiteral("separator:AB"), QStringLiteral("launchgroup:e30=")})
        c.tiles().recordUse(path);
    c.panel().show();
    lay({SwitcherItem{.pinnedPath = QStringLiteral("https://example.org")}}, 0, 0);
    c.tiles().activateSelected();
    // Counting entries rather than asking for each path also catches a use stored under some other
    // key. The one entry is the document's.
    EXPECT_EQ(useCounts::read(platform::services::current()).size(), 1);
}

TEST_F(Activate, launchGroupOpensWhatIsThereAndNamesTheRestASecondLater) {
    const QString notes = document;
    const QString gone1 = test::env().home + QStringLiteral("/gone/Budget.ods");
    const QString gone2 = test::env().home + QStringLiteral("/Away");
    // One item exists, two absolute paths do not, and one path is relative. The relative one is
    // treated as missing, so three names are expected in the alert.
    const QString entry =
        *tiles::encodeGroup({QStringLiteral("G"),
                             QStringLiteral("Morning"),
                             {notes, gone1, QStringLiteral("relative/x"), gone2}});
    lay({SwitcherItem{.name = QStringLiteral("Morning"), .pinnedPath = entry}}, 0, 0);
    c.tiles().activateSelected();
    EXPECT_NE(JugglerShow::current(), nullptr);
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened[0], QUrl::fromLocalFile(notes));
    // The use is counted for the item that opened, under its own path.
    EXPECT_EQ(countOf(notes), 1);
    EXPECT_FALSE(c.panel().isPanelVisible());

    auto& dialogs = *test::env().dialogs;
    // 0.99 s and then 0.02 s make 1.01 s, so the two checks lie just before and just after the
    // one-second delay.
    test::env().scheduler->advance(0.99);
    EXPECT_TRUE(dialogs.shown().empty());
    c.panel().show(); // summoned again meanwhile: the alert comes all the same
    test::env().scheduler->advance(0.02);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title,
              QStringLiteral("Some items in “Morning” couldn’t be found"));
    // Missing items are named in the group's order by their last path part without its suffix:
    // "/gone/Budget.ods" gives "Budget" and "relative/x" gives "x".
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Budget, x, Away\n\nThey may have moved, or be on a drive that "
                             "isn’t connected."));

    // A group that does not decode: the animation plays, nothing opens.
    launcher.opened.clear();
    lay({SwitcherItem{.pinnedPath = QStringLiteral("launchgroup:%%%")}}, 0, 0);
    c.tiles().activateSelected();
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_FALSE(c.panel().isPanelVisible());
    // Two seconds go well past the alert's delay, so a dialog count that stays at 1 shows that an
    // unreadable group raises no alert.
    test::env().scheduler->advance(2);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(Activate, handOffWaitsForTheTargetAtMostFourFifthsOfASecond) {
    struct Step {
        double after; // seconds since the last step
        std::optional<qint64> front;
        bool visible;
    };
    // In the first case no front program, then this program (4242), then a stranger (99) each
    // leave the panel waiting, and 77 closes it within one tick of 1/60 s. In the second, 0.79 s
    // is still inside the bound and 0.79 + 0.03 = 0.82 s is past it.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the target comes to the front",
         {{0.1, std::nullopt, true}, {0.1, 4242, true}, {0.1, 99, true}, {1.0 / 60, 77, false}}},
        {"nothing arrives", {{0.79, 99, true}, {0.03, 99, false}}}, // the first tick past 0.8 s
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.panel().show();
        // Clears the 77 left in front by the first case, so the next hand-off does not begin with
        // its target already there.
        running.front.reset();
        c.tiles().handOff(77);
        EXPECT_TRUE(c.tiles().handingOff);
        // While it waits, the panel is still on screen but takes no mouse events, so a further
        // click cannot reach a tile. The attribute must be gone again once the wait ends.
        EXPECT_TRUE(c.panel().contentView->testAttribute(Qt::WA_TransparentForMouseEvents));
        for (const Step& step : k.steps) {
            // The front program is set before time moves, since the hand-off looks at it during
            // the advance.
            running.front = step.front;
            test::env().scheduler->advance(step.after);
            EXPECT_EQ(c.panel().isPanelVisible(), step.visible) << step.after;
        }
        EXPECT_FALSE(c.tiles().handingOff);
        EXPECT_FALSE(c.panel().contentView->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Without a target any other program ends the wait, never this one.
    c.panel().show();
    c.tiles().handOff(std::nullopt);
    running.front = 4242;
    test::env().scheduler->advance(0.1);
    EXPECT_TRUE(c.panel().isPanelVisible());
    running.front = 5;
    test::env().scheduler->advance(1.0 / 60);
    EXPECT_FALSE(c.panel().isPanelVisible());

    // A second hand-off replaces the first, with a bound of its own; the
    // panel steps aside once.
    c.panel().show();
    running.front.reset();
    // Read after the panel is shown, so that the difference at the end holds just what dismissing
    // it changes.
    const int watchChanges = test::env().keyTap->pointerWatchChanges;
    c.tiles().handOff(77);
    test::env().scheduler->advance(0.5);
    c.tiles().handOff(78);
    // 1.0 s after the first hand-off its bound of 0.8 s has passed, yet the panel stays because
    // the second is only 0.5 s old. Another 0.4 s brings the second to 0.9 s and closes it.
    test::env().scheduler->advance(0.5);
    EXPECT_TRUE(c.panel().isPanelVisible());
    test::env().scheduler->advance(0.4);
    EXPECT_FALSE(c.panel().isPanelVisible());
    // Dismissed once: the click watch went off once.
    EXPECT_EQ(test::env().keyTap->pointerWatchChanges - watchChanges, 1);
}

TEST_F(Activate, windowStateFromTheDesktopsWindows) {
    using W = test::FakeWindowService::Window;
    // Starts from an ordinary window of process 77 and lets the case change what matters, so an
    // empty change gives a window that counts as on screen.
    const auto make = [](std::function<void(W&)> change) {
        W w;
        w.pid = 77;
        change(w);
        return w;
    };
    struct Case {
        const char* name;
        std::vector<W> windows; // ids 1, 2, … bottom to top
        Kind kind;
        // The window to restore, set when all are minimised and 0 otherwise. Of the minimised
        // windows 1 and 2 it is 2, the topmost.
        platform::WindowId window;
        // Ids from bottom to top. A window on another desktop is missing here although the state
        // is still fine, while one on every desktop is listed.
        std::vector<platform::WindowId> onScreen;
    };
    const std::vector<Case> cases{
        {"no window", {}, Kind::noWindows, 0, {}},
        {"another process's window", {make([](W& w) { w.pid = 5; })}, Kind::noWindows, 0, {}},
        {"only small, transparent, utility or menu windows",
         {make([](W& w) {
              // One short side is enough to rule a window out: 60 by 400 here and 400 by 60 in the
              // next are both ignored, however long the other side is.
              w.geometry = {0, 0, 60, 400};
          }),
          make([](W& w) {
              w.geometry = {0, 0, 400, 60};
          }),
          make([](W& w) { w.transparent = true; }),
          make([](W& w) { w.types = {platform::WindowType::Utility}; }),
          make([](W& w) { w.types = {platform::WindowType::Menu}; })},
         Kind::noWindows,
         0,
         {}},
        {"on screen, a dialog among them",
         {make([](W&) {}), make([](W& w) { w.types = {platform::WindowType::Dialog}; }),
          make([](W& w) { w.minimized = true; })},
         Kind::fine,
         0,
         {1, 2}},
        {"all minimised",
         {make([](W& w) { w.minimized = true; }), make([](W& w) { w.minimized = true; })},
         Kind::allMinimized,
         2,
         {}},
        {"on another desktop",
         {make([](W& w) { w.desktop = 1; }), make([](W& w) { w.minimized = true; })},
         Kind::fine,
         0,
         {}},
        {"on every desktop",
         {make([](W& w) { w.desktop = platform::onAllDesktops; })},
         Kind::fine,
         0,
         {1}},
    };
    auto& desktop = *test::env().windows;
    desktop.shownDesktop = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        desktop.windows.clear();
        desktop.stack.clear();
        // Ids start again at 1 in each case, which is what lets the table name windows by their
        // position.
        platform::WindowId id = 0;
        for (const W& w : k.windows)
            desktop.addWindow(++id, w);
        const auto state = TilesPart::windowState(desktop, 77);
        EXPECT_EQ(state.kind, k.kind);
        EXPECT_EQ(state.window, k.window);
        EXPECT_EQ(state.onScreen, k.onScreen);
    }
}

TEST_F(Activate, bringingForwardRepairsWhatTheWindowsNeed) {
    auto& desktop = *test::env().windows;
    // On screen: the others raised, the most recent activated last.
    window(1, 77);
    // A window of another process lies between the two of 77. It must appear neither among the
    // raised nor among the activated windows.
    window(2, 9);
    window(3, 77);
    c.tiles().bringForward(app(77, clockEntry));
    EXPECT_EQ(desktop.raised, std::vector<platform::WindowId>{1});
    EXPECT_EQ(desktop.activations, std::vector<platform::WindowId>{3});
    EXPECT_TRUE(launcher.started.empty());

    // All minimised: the last used is restored.
    desktop.windows.clear();
    desktop.stack.clear();
    // The fake adds to this list with each activation, so it is emptied to let the next check
    // compare the whole list.
    desktop.activations.clear();
    window(4, 77, true);
    window(5, 77, true);
    c.tiles().bringForward(app(77, clockEntry));
    EXPECT_EQ(desktop.activations, std::vector<platform::WindowId>{5});
    EXPECT_FALSE(desktop.windows[5].minimized);

    // No window: the entry starts again; without an entry nothing more happens.
    desktop.windows.clear();
    desktop.stack.clear();
    c.tiles().bringForward(app(77, clockEntry));
    ASSERT_EQ(launcher.started.size(), 1u);
    // The Exec line's "-digital" is split off as an argument and is not part of the program's
    // name.
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("xclock"));
    auto bare = app(77, clockEntry);
    // Without a path there is no entry to start, so the count of started programs stays at the 1
    // from the call before.
    bare.bundlePath.reset();
    c.tiles().bringForward(bare);
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(Activate, escapeClosesThePreviewThenTheSearchThenThePanel) {
    auto preview = std::make_unique<QWidget>();
    // The unique_ptr remains the owner and the search part gets the bare pointer. Escape must make
    // the part let go of it before the test deletes the widget.
    c.search().previewWindow = preview.get();
    c.escapePressed();
    EXPECT_FALSE(c.search().previewWindow);
    EXPECT_TRUE(c.panel().isPanelVisible());
    preview.reset();

    c.commands().setSearchText(QStringLiteral("cl"));
    c.escapePressed();
    EXPECT_TRUE(c.commands().searchText().isEmpty());
    EXPECT_TRUE(c.panel().isPanelVisible());

    const platform::WindowId before = window(600, 31);
    // Closing the panel with Escape gives the focus back to the window that was in use before,
    // here window 600 of process 31.
    c.summon().previousApp = SummonPart::PreviousApp{31, before};
    c.escapePressed();
    EXPECT_FALSE(c.panel().isPanelVisible());
    EXPECT_EQ(test::env().windows->activations.back(), before);

    preview = std::make_unique<QWidget>();
    c.search().previewWindow = preview.get();
    // Scrolling the rows closes a preview as well, by a path that does not go through Escape.
    c.tiles().rowsScrolled();
    EXPECT_FALSE(c.search().previewWindow);
}

TEST_F(Activate, theAnimationPlaysOnlyWhenSwitchedOnAndThePanelShows) {
    struct Case {
        const char* name;
        // No value means the key is removed from the settings, which leaves the animation on. So
        // does a value of the wrong type, such as the text "no"; a real false turns it off.
        std::optional<QVariant> setting;
        bool visible;
        bool plays;
    } cases[] = {
        {"unset", std::nullopt, true, true},
        {"off", QVariant(false), true, false},
        {"not a Boolean", QVariant(QStringLiteral("no")), true, true},
        {"panel hidden", std::nullopt, false, false},
    };
    auto& store = platform::SettingsStore::standard();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.setting)
            store.set(QStringLiteral("jugglerAnimation"), *k.setting);
        else
            store.remove(QStringLiteral("jugglerAnimation"));
        if (k.visible)
            c.panel().show();
        else
            c.panel().dismiss();
        // Without this the "off" case would still find the show started by the "unset" case.
        if (auto* run = JugglerShow::current())
            run->finish();
        c.tiles().playJuggler(QIcon());
        EXPECT_EQ(JugglerShow::current() != nullptr, k.plays);
    }
}

} // namespace
