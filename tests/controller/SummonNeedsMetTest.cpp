// What the controller does for the summoning part: the panel its needs show,
// put away and lower is the real one, held open by what the other parts
// hold; turning back goes to the window remembered; the tray's menu is the
// settings menu filled for the tray.
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "summon/FakeSummonNeeds.h"
#include "summon/SummonPart.h"
#include "support/FakePointerWorld.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"
#include "tiles/TilesPart.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Kind = platform::TapPointerEvent::Kind;
using platform::WindowType;
using test::env;

// Windows made here differ only in their process id and share one geometry, so tests tell them
// apart by the id given to addWindow, and two with the same pid count as one application's.
test::FakeWindowService::Window appWindow(qint64 pid) {
    test::FakeWindowService::Window w;
    w.pid = pid;
    w.types = {WindowType::Normal};
    w.geometry = QRect(100, 100, 400, 300);
    return w;
}

// The controller's panel shown over the click rules' made-up desktop.
struct ShownOverDesktop {
    QuillomarController c;
    // Not owned: the constructor moves the fake into the controller's pointerWorld, so this
    // pointer is good only while c keeps it there.
    test::FakePointerWorld* world = nullptr;
    ShownOverDesktop() {
        auto made = std::make_unique<test::FakePointerWorld>();
        world = made.get();
        test::clickDesktop::fill(*world);
        // The fake has to be in place before show(), which starts the drag watching that the first
        // test reads from it.
        c.summon().pointerWorld = std::move(made);
        c.panel().buildPanel();
        c.panel().show();
    }
};

// Three watches are followed as one: the tap's pointer events, the click-elsewhere monitor and the
// world's drags. They go on with show() and off together, whether a click or dismiss() hides the
// panel.
TEST(SummonNeedsMet, aClickElsewhereDismissesThePanelAndShowingWatchesAgain) {
    ShownOverDesktop s;
    auto& tap = *env().keyTap;
    EXPECT_TRUE(tap.pointerWatched);
    EXPECT_TRUE(s.c.summon().clickElsewhereMonitor);
    EXPECT_TRUE(s.world->dragsWatched);

    tap.pointer(Kind::leftDown, test::clickDesktop::inApp.toPoint());
    tap.pointer(Kind::leftUp, test::clickDesktop::inApp.toPoint());
    EXPECT_FALSE(s.c.panel().isPanelVisible());
    // Put away as by every other way: the watching ended with it.
    EXPECT_FALSE(tap.pointerWatched);
    EXPECT_FALSE(s.c.summon().clickElsewhereMonitor);
    EXPECT_FALSE(s.world->dragsWatched);

    s.c.panel().show();
    EXPECT_TRUE(tap.pointerWatched);
    EXPECT_TRUE(s.c.summon().clickElsewhereMonitor);
    // A press waiting when the panel goes is forgotten with the watching.
    tap.pointer(Kind::leftDown, test::clickDesktop::inApp.toPoint());
    ASSERT_TRUE(s.c.summon().outsidePress);
    s.c.panel().dismiss();
    EXPECT_FALSE(s.c.summon().outsidePress);
    EXPECT_FALSE(tap.pointerWatched);
    // Only a release follows this showing. Had the press from before dismiss() survived in
    // outsidePress, that release would complete a click and hide the panel.
    s.c.panel().show();
    tap.pointer(Kind::leftUp, test::clickDesktop::inApp.toPoint());
    EXPECT_TRUE(s.c.panel().isPanelVisible());
}

TEST(SummonNeedsMet, thePanelIsHeldOpenAgainstAClickWhilePinnedColouringOrHandingOff) {
    struct Guard {
        const char* what;
        // Runs when the panel is already showing, so a guard that lives in the settings has to be
        // brought in by a reload.
        std::function<void(ShownOverDesktop&)> set;
        bool closes;
    };
    const Guard guards[] = {
        {"nothing in the way", [](ShownOverDesktop&) {}, true},
        {"the sidebar pinned open",
         [](ShownOverDesktop& s) {
             PanelPart::storeSidebarSide(platform::SettingsStore::standard(),
                                         QStringLiteral("Left"));
             platform::SettingsStore::standard().set(QStringLiteral("sidebarStaysOpen"), true);
             s.c.panel().reload();
         },
         false},
        {"a hand-off to an application", [](ShownOverDesktop& s) { s.c.tiles().handingOff = true; },
         false},
        {"a workspace's colour panel",
         [](ShownOverDesktop& s) {
             s.c.workspacesPart().colorPanelWorkspace = QStringLiteral("W");
         },
         false},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.what);
        ShownOverDesktop s;
        g.set(s);
        env().keyTap->pointer(Kind::leftDown, test::clickDesktop::inApp.toPoint());
        env().keyTap->pointer(Kind::leftUp, test::clickDesktop::inApp.toPoint());
        // The other way a click outside closes the panel, called directly. A guard must hold
        // against both ways; with nothing in the way the tap's click has already hidden the panel,
        // and this call must leave it hidden.
        s.c.summon().closeForDesktopClick();
        EXPECT_EQ(!s.c.panel().isPanelVisible(), g.closes);
        // The settings store outlives s, so the side is taken back after each case, including
        // those that stored none.
        PanelPart::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    }
}

TEST(SummonNeedsMet, turningBackGoesToTheRememberedWindowOrAnotherOfItsApplication) {
    auto& windows = *env().windows;
    // Both windows belong to pid 500, which makes 11 the one to fall back on once 10 is gone.
    windows.addWindow(10, appWindow(500));
    windows.addWindow(11, appWindow(500));
    QuillomarController c;

    windows.active = 10;
    // Opening remembers the window active at that moment, so active must be set first.
    // closeAndReturn() then activates it and clears previousApp.
    c.summon().openFromUser();
    c.summon().closeAndReturn();
    ASSERT_EQ(windows.activations, std::vector<platform::WindowId>{10});
    EXPECT_FALSE(c.summon().previousApp);

    // Its window closed, the application still runs: its other window.
    windows.active = 10;
    c.summon().openFromUser();
    // Removed between opening and closing, so the remembered id 10 is stale and only the pid still
    // leads to window 11.
    windows.removeWindow(10);
    c.summon().closeAndReturn();
    EXPECT_EQ(windows.activations.back(), 11u);

    // The application quit: the panel only hides.
    windows.active = 11;
    c.summon().openFromUser();
    windows.removeWindow(11);
    // The count is compared, not the last entry: the list already ends in 11, so a wrong further
    // activation of 11 would show only in its size.
    const auto before = windows.activations.size();
    c.summon().closeAndReturn();
    EXPECT_EQ(windows.activations.size(), before);
    EXPECT_FALSE(c.summon().previousApp);
}

TEST(SummonNeedsMet, closingForgetsThePreviousAppButStillHandsTheKeyboardBackWhenNobodyHasIt) {
    auto& windows = *env().windows;
    windows.addWindow(10, appWindow(500));
    windows.addWindow(11, appWindow(600));
    struct Case {
        const char* what;
        platform::WindowId activeAfterClosing; // who has the keyboard once the panel went
        // All activations from closing onwards: the first 10 comes from closeAndReturn(), a second
        // only from the delayed keyboard check.
        std::vector<platform::WindowId> activations;
    };
    const Case cases[] = {
        {"the previous window took it", 10, {10}},
        {"another window took it", 11, {10}},
        // The window manager lost the request (it came before the panel was
        // withdrawn): asked again once the panel is gone.
        {"nobody has it", platform::noWindow, {10, 10}},
    };
    for (const Case& k : cases) {
        QuillomarController c;
        c.panel().buildPanel();
        windows.active = 10;
        c.summon().openFromUser();
        ASSERT_TRUE(c.panel().isPanelVisible()) << k.what;
        // The window service is shared by the cases, so requests from earlier ones are dropped
        // before the closing being measured.
        windows.activations.clear();
        c.summon().closeAndReturn();
        EXPECT_FALSE(c.panel().isPanelVisible()) << k.what;
        EXPECT_FALSE(c.summon().previousApp) << k.what;
        // Set after the closing and before time moves on, because the delayed check goes by who is
        // active when it runs. previousApp is already empty by then, so the repeated request for
        // 10 cannot depend on it.
        windows.active = k.activeAfterClosing;
        env().scheduler->advance(PanelPart::keyboardCheckDelay);
        EXPECT_EQ(windows.activations, k.activations) << k.what;
    }
}

TEST(SummonNeedsMet, loweringAndRaisingChangeOnlyTheLevel) {
    QuillomarController c;
    c.panel().buildPanel();
    c.panel().show();
    c.summon().lowerPanelBehindApps();
    EXPECT_TRUE(c.panel().panelLowered);
    EXPECT_EQ(c.panel().panel->level(), KeyablePanel::Level::normal);
    EXPECT_TRUE(c.panel().isPanelVisible());
    // Lowering is no toggle: a second call leaves the panel at the normal level.
    c.summon().lowerPanelBehindApps();
    EXPECT_EQ(c.panel().panel->level(), KeyablePanel::Level::normal);

    c.panel().raisePanelToFront();
    EXPECT_FALSE(c.panel().panelLowered);
    EXPECT_EQ(c.panel().panel->level(), KeyablePanel::Level::floating);

    // Lowered, hidden, shown again: floating.
    c.summon().lowerPanelBehindApps();
    c.panel().dismiss();
    // Hiding does not clear the flag; the next show() does. A hidden panel can therefore still
    // count as lowered, and panelLowered alone does not say that it is on screen.
    EXPECT_TRUE(c.panel().panelLowered);
    c.panel().show();
    EXPECT_FALSE(c.panel().panelLowered);
    EXPECT_EQ(c.panel().panel->level(), KeyablePanel::Level::floating);
}

TEST(SummonNeedsMet, theTraysMenuIsTheSettingsMenuFilledForTheTray) {
    QuillomarController c;
    // This creates statusMenu, so it comes before the pointer is taken. The entries are read only
    // after menuNeedsUpdate() has filled the menu.
    c.summon().updateMenuBarIcon();
    QMenu* menu = c.summon().statusMenu.get();
    ASSERT_TRUE(menu);
    c.summon().menuNeedsUpdate(menu);
    const QStringList titles = test::menuTitles(menu);
    const QString app = QuillomarController::appName();
    EXPECT_TRUE(titles.contains("Open " + app)) << titles.join('|').toStdString();
    EXPECT_TRUE(titles.contains("Quit " + app)) << titles.join('|').toStdString();
}

} // namespace
