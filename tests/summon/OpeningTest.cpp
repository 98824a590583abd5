#include "platform/SettingsStore.h"
#include "summon/FakeSummonNeeds.h"
#include "summon/MenuBarStrip.h"
#include "summon/SummonPart.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using platform::WindowType;
using test::env;

test::FakeWindowService::Window window(qint64 pid, WindowType type = WindowType::Normal,
                                       QRect geometry = QRect(100, 100, 400, 300)) {
    test::FakeWindowService::Window w;
    w.pid = pid;
    w.types = {type};
    w.geometry = geometry;
    return w;
}

TEST(Opening, remembersTheApplicationInFrontUnlessItIsThisProgram) {
    auto& windows = *env().windows;
    windows.addWindow(10, window(500));
    windows.addWindow(11, window(500));
    windows.addWindow(20, window(QCoreApplication::applicationPid()));
    test::SummonOnFakes s;
    SummonPart& c = s.part;

    windows.active = 10;
    c.openFromUser();
    EXPECT_EQ(s.needs.shown, 1);
    ASSERT_TRUE(c.previousApp);
    EXPECT_EQ(c.previousApp->pid, 500);
    EXPECT_EQ(c.previousApp->window, 10u);

    // One of the program's own windows in front keeps what was remembered.
    windows.active = 20;
    c.openWideFromHotkey();
    EXPECT_EQ(s.needs.shown, 2);
    EXPECT_EQ(c.previousApp->window, 10u);
    // Summoned while showing: what was in front before it stays remembered.
    s.needs.showing = true;
    windows.active = 11;
    c.openFromUser();
    EXPECT_EQ(s.needs.shown, 3);
    EXPECT_EQ(c.previousApp->window, 10u);

    // Closing puts the panel away, turns back and forgets.
    c.closeAndReturn();
    EXPECT_EQ(s.needs.putAway, 1);
    EXPECT_EQ(s.needs.returned, 1);
    EXPECT_FALSE(c.previousApp);

    // Nothing in front: nothing to remember.
    windows.active = platform::noWindow;
    c.openFromUser();
    EXPECT_FALSE(c.previousApp);
}

// A later start of the program (or its --toggle, --show, --hide) does what
// the main hotkey does: opens wide, or closes and turns back.
TEST(Opening, aLaunchShowsOrHidesThePanelAsTheHotkeyDoes) {
    using Request = SummonPart::LaunchRequest;
    struct Row {
        const char* what;
        Request request;
        bool showing;
        int shown, putAway, returned;
    } const rows[] = {
        {"toggle while hidden", Request::toggle, false, 1, 0, 0},
        {"toggle while showing", Request::toggle, true, 0, 1, 1},
        {"show while hidden", Request::show, false, 1, 0, 0},
        {"show while showing", Request::show, true, 1, 0, 0},
        {"hide while showing", Request::hide, true, 0, 1, 1},
        {"hide while hidden", Request::hide, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::SummonOnFakes s;
        s.needs.side = QStringLiteral("Left");
        s.needs.showing = row.showing;
        s.part.answerLaunch(row.request);
        EXPECT_EQ(s.needs.shown, row.shown);
        EXPECT_EQ(s.needs.putAway, row.putAway);
        EXPECT_EQ(s.needs.returned, row.returned);
        // Opening records the wide layout, as the main hotkey does.
        EXPECT_EQ(s.needs.side, row.shown ? std::nullopt : std::optional(QStringLiteral("Left")));
        EXPECT_EQ(s.needs.workspacesShown, row.shown);
    }
}

TEST(MenuBarStrip, aPointIsTheBareTopPanelOnlyInTheStripOnADockWindowAwayFromItsIcons) {
    auto& windows = *env().windows;
    const std::vector<MenuBarStrip::Screen> screens = {
        {QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870), 24},
        {QRect(1440, 0, 1280, 1024), QRect(1440, 0, 1280, 1024), 24}, // no panel: 24 high
    };
    windows.addWindow(1, window(0, WindowType::Normal, QRect(100, 100, 600, 400)));
    windows.addWindow(2, window(0, WindowType::Dock, QRect(0, 0, 1440, 30)));
    windows.addWindow(3, window(0, WindowType::Normal, QRect(1500, 0, 300, 300)));
    windows.children[2] = {QRect(1400, 3, 24, 24)}; // a tray icon
    struct Row {
        const char* what;
        QPoint p;
        bool empty;
    } const rows[] = {
        {"on the panel's own drawing", QPoint(700, 10), true},
        {"on a tray icon", QPoint(1410, 10), false},
        {"below the strip", QPoint(700, 30), false},
        {"top edge of the screen", QPoint(5, 0), true},
        {"strip of a screen without a panel, on a window", QPoint(1600, 10), false},
        {"strip of a screen without a panel, on nothing", QPoint(2000, 10), false},
        {"off every screen", QPoint(5000, 10), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MenuBarStrip::isEmptyMenuBar(row.p, screens, windows), row.empty) << row.what;
    // A normal window raised over the panel hides it.
    windows.addWindow(4, window(0, WindowType::Normal, QRect(600, 0, 300, 300)));
    EXPECT_FALSE(MenuBarStrip::isEmptyMenuBar(QPoint(700, 10), screens, windows));
}

TEST(MenuBarStrip, aDoubleClickOnTheBarePanelTogglesOnceAndOnlyWhileSwitchedOn) {
    auto& windows = *env().windows;
    windows.addWindow(2, window(0, WindowType::Dock, QRect(0, 0, 10000, 30)));
    windows.addWindow(7, window(900, WindowType::Normal, QRect(200, 200, 300, 200)));
    windows.active = 7;
    test::SummonOnFakes s;
    SummonPart& c = s.part;
    c.watchMenuBarDoubleClicks();
    const QPoint p(300, 5);
    const auto click = [&](double t, QPoint where = QPoint(300, 5)) {
        c.menuBarButton({1, true, t, where}, where);
        c.menuBarButton({1, false, t + 0.05, where}, where);
        env().scheduler->runPending();
    };
    // The offscreen screen's strip holds the point.
    ASSERT_TRUE(SummonPart::isEmptyMenuBar(platform::services::current(), p));
    click(1.0);
    EXPECT_FALSE(c.previousApp);
    EXPECT_EQ(s.needs.shown, 0);
    click(1.2); // the second click opens
    EXPECT_TRUE(c.previousApp);
    EXPECT_EQ(s.needs.shown, 1);
    c.previousApp.reset();
    click(1.4); // a triple click acts once
    EXPECT_FALSE(c.previousApp);
    click(3.0);
    click(3.1, QPoint(320, 5)); // too far apart
    EXPECT_FALSE(c.previousApp);
    EXPECT_EQ(s.needs.shown, 1);
    // Shown: a double click closes it and turns back.
    s.needs.showing = true;
    click(4.0);
    click(4.1);
    EXPECT_EQ(s.needs.putAway, 1);
    EXPECT_EQ(s.needs.returned, 1);
    platform::SettingsStore::standard().set(SummonPart::menuBarDoubleClickKey, false);
    click(5.0);
    click(5.1);
    EXPECT_FALSE(c.previousApp);
    EXPECT_EQ(s.needs.shown, 1);
}

} // namespace
