#include "summon/SummonPart.h"

#include "platform/SettingsStore.h"
#include "summon/FakeSummonNeeds.h"
#include "support/FakeKeyTap.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Action = HotkeyTap::Action;
using platform::TapKeyEvent;
using test::env;
namespace f = platform::modifierFlags;

TapKeyEvent modifierKeys(platform::EventFlags flags, double t) {
    return {TapKeyEvent::Type::flagsChanged, 0, false, flags, t};
}

// A summoning part on fake needs, its tap a fake, installed as start-up
// installs it.
struct Summon {
    test::FakeSummonNeeds needs;
    SummonPart c{needs, needs, platform::services::current()};
    test::FakeKeyTap* tap;
    explicit Summon(
        platform::KeyTap::InstallResult answer = platform::KeyTap::InstallResult::installed) {
        tap = test::env().keyTap.get();
        tap->answer = answer;
        c.startEventTap();
    }
};

QAction* itemWithData(QMenu* menu, const QString& id) {
    for (QAction* a : menu->actions())
        if (a->data() == id)
            return a;
    return nullptr;
}

TEST(SummonPart, theMenuActionsStoreTheChoiceAndForgetAHalfMadeTap) {
    Summon s;
    SummonPart& c = s.c;
    c.tap.lastModifierTapTime = 5.0;
    c.tap.lastSidebarTapTime = 6.0;
    QMenu menu;
    QAction good(QStringLiteral("x"));
    good.setData(QStringLiteral("optionSpace"));
    c.hotkeyChosen(&good);
    EXPECT_EQ(c.hotkey, "optionSpace");
    EXPECT_EQ(platform::SettingsStore::standard().string(SummonPart::hotkeyKey), "optionSpace");
    EXPECT_FALSE(c.tap.lastModifierTapTime);
    EXPECT_EQ(c.tap.lastSidebarTapTime, 6.0);
    // The new combination is grabbed at once.
    ASSERT_FALSE(s.tap->combinations.empty());
    EXPECT_EQ(s.tap->combinations.back(), (platform::KeyCombination{f::option, 49}));

    // Items whose data is missing or not text change nothing.
    QAction none(QStringLiteral("y")), number(QStringLiteral("z"));
    number.setData(7);
    for (QAction* bad : {&none, &number, static_cast<QAction*>(nullptr)}) {
        c.hotkeyChosen(bad);
        c.sidebarHotkeyChosen(bad);
    }
    EXPECT_EQ(c.hotkey, "optionSpace");
    EXPECT_EQ(c.sidebarHotkey, "doubleShift");
    EXPECT_EQ(c.tap.lastSidebarTapTime, 6.0);

    QAction side(QStringLiteral("s"));
    side.setData(QStringLiteral("off"));
    c.sidebarHotkeyChosen(&side);
    EXPECT_EQ(c.sidebarHotkey, "off");
    EXPECT_FALSE(c.tap.lastSidebarTapTime);
}

TEST(SummonPart, theSidebarSubmenuGreysTheMainHotkeysModifierAndChecksTheStoredOne) {
    platform::SettingsStore::standard().set(SummonPart::sidebarHotkeyKey,
                                            QStringLiteral("doubleOption"));
    Summon s;
    QWidget parent;
    QAction* item = s.c.makeSidebarHotkeyItem(&parent);
    QMenu* sub = item->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(item->text(), "Sidebar Hotkey");
    ASSERT_EQ(sub->actions().size(), 5);
    QAction* option = itemWithData(sub, "doubleOption");
    EXPECT_TRUE(option->isChecked());
    EXPECT_FALSE(option->isEnabled());
    EXPECT_EQ(option->text(), "Double-tap Option (Alt)");
    for (QAction* a : sub->actions())
        if (a != option) {
            EXPECT_TRUE(a->isEnabled());
            EXPECT_FALSE(a->isChecked());
        }
    // Choosing from the submenu works through the item itself.
    itemWithData(sub, "doubleCommand")->trigger();
    EXPECT_EQ(s.c.sidebarHotkey, "doubleCommand");

    // An unknown stored sidebar hotkey checks nothing.
    s.c.sidebarHotkey = QStringLiteral("doubleFn");
    QMenu* again = s.c.makeSidebarHotkeyItem(&parent)->menu();
    for (QAction* a : again->actions())
        EXPECT_FALSE(a->isChecked());
}

TEST(SummonPart, queuesTheTapsActionsInOrderAndHoldsTheKeyboardForAnOpening) {
    Summon s;
    ASSERT_TRUE(s.tap->isInstalled());
    // No first press pending at the start, whatever the clock says.
    s.tap->key(modifierKeys(f::option, 0.1));
    s.tap->key(modifierKeys(0, 0.15));
    EXPECT_TRUE(s.tap->holds.empty());
    s.tap->key(modifierKeys(f::option, 0.3));
    // Recognised: the keyboard is held at once, the opening waits its turn.
    ASSERT_EQ(s.tap->holds.size(), 1u);
    EXPECT_DOUBLE_EQ(s.tap->holds[0], 0.5);
    EXPECT_TRUE(s.tap->isHoldingKeyboard());
    env().scheduler->runPending();
    EXPECT_EQ(s.needs.shown, 1);
    // No panel came up: the keyboard goes back at once.
    EXPECT_FALSE(s.tap->isHoldingKeyboard());
    EXPECT_EQ(s.tap->releases, std::vector<quintptr>{0});
}

// The tap takes the keyboard itself at the press it foresees opens the
// panel; the part keeps it when the press opens the panel and gives it back
// at once when the panel was up after all.
TEST(SummonPart, keepsTheKeyboardTheTapTookOnlyForAnOpening) {
    const struct {
        const char* what;
        bool panelUp;
        std::vector<double> holds;
        std::vector<quintptr> releases;
        bool holding;
    } cases[] = {
        {"the panel opens: kept, with the panel's limit", false, {0.5}, {}, true},
        {"the panel was up: given back", true, {}, {0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Summon s;
        // The test's one tap, as the case before it left it: given back.
        s.tap->releaseKeyboard(0);
        s.tap->holds.clear();
        s.tap->releases.clear();
        s.needs.showing = c.panelUp;
        s.tap->key(modifierKeys(f::option, 0.1));
        s.tap->key(modifierKeys(0, 0.15));
        s.tap->keyTakingKeyboard(modifierKeys(f::option, 0.3));
        EXPECT_EQ(s.tap->holds, c.holds);
        EXPECT_EQ(s.tap->releases, c.releases);
        EXPECT_EQ(s.tap->isHoldingKeyboard(), c.holding);
        EXPECT_FALSE(s.tap->takenByItself());
    }
}

// The tap is told which double taps open the panel and whether it is up, as
// the queued actions leave it, whenever that changes.
TEST(SummonPart, tellsTheTapTheDoubleTapsToForesee) {
    Summon s;
    s.needs.comesUp = true;
    ASSERT_FALSE(s.tap->foreseen.empty());
    EXPECT_EQ(s.tap->foreseen.back(),
              (platform::DoubleTaps{f::option, f::shift, false, HotkeyTap::doubleTapWindow,
                                    SummonPart::keyboardTakenLimit}));
    s.tap->key(modifierKeys(f::option, 0.1));
    s.tap->key(modifierKeys(0, 0.15));
    s.tap->key(modifierKeys(f::option, 0.3));
    // Up as soon as the opening is queued, before it runs.
    EXPECT_TRUE(s.tap->foreseen.back().panelVisible);
    env().scheduler->runPending();
    EXPECT_TRUE(s.tap->foreseen.back().panelVisible);
    // However the panel goes away or comes up, the panel's part says so
    // through these.
    s.needs.showing = false;
    s.c.stopWatchingForClicksElsewhere();
    EXPECT_FALSE(s.tap->foreseen.back().panelVisible);
    s.needs.showing = true;
    s.c.watchForClicksElsewhere();
    EXPECT_TRUE(s.tap->foreseen.back().panelVisible);
    s.c.stopWatchingForClicksElsewhere();
    QAction combination(QStringLiteral("x"));
    combination.setData(QStringLiteral("optionSpace"));
    s.c.hotkeyChosen(&combination);
    EXPECT_EQ(s.tap->foreseen.back().mainModifier, 0u);
    EXPECT_EQ(s.tap->foreseen.back().sidebarModifier, f::shift);
}

// The decisions are taken from the keys' own times and the panel as the
// earlier keys' actions leave it: keys read as they come (each action run
// before the next key) and the same keys read together after the main
// thread was busy make the same decisions.
TEST(SummonPart, keysReadLateMakeTheDecisionsOfKeysReadAtOnce) {
    const platform::EventFlags option = f::option, shift = f::shift;
    const struct {
        const char* what;
        std::vector<std::pair<platform::EventFlags, double>> keys;
        int shown, putAway;
        bool showing;
    } cases[] = {
        {"a double tap opens, a single tap closes",
         {{option, 0.10}, {0, 0.15}, {option, 0.30}, {0, 0.355}, {option, 0.60}, {0, 0.65}},
         1,
         1,
         false},
        {"a tap with Shift held closes nothing",
         {{option, 0.10},
          {0, 0.15},
          {option, 0.30},
          {0, 0.355},
          {option, 0.60},
          {option | shift, 0.62},
          {option, 0.64},
          {0, 0.65}},
         1,
         0,
         true},
        {"two double taps open, close, then open again",
         {{option, 0.10},
          {0, 0.15},
          {option, 0.30},
          {0, 0.35},
          {option, 1.00},
          {0, 1.05},
          {option, 2.00},
          {0, 2.05},
          {option, 2.20},
          {0, 2.25}},
         2,
         1,
         true},
        {"the sidebar's double tap opens it, its single tap closes it",
         {{shift, 0.10}, {0, 0.15}, {shift, 0.30}, {0, 0.35}, {shift, 0.90}, {0, 0.95}},
         1,
         1,
         false},
        {"presses too far apart open nothing, however late they are read",
         {{option, 0.10}, {0, 0.15}, {option, 0.55}, {0, 0.60}},
         0,
         0,
         false},
    };
    for (const auto& c : cases) {
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (late ? ", read late" : ", read at once"));
            Summon s;
            s.needs.comesUp = true;
            for (const auto& [flags, time] : c.keys) {
                s.tap->key(modifierKeys(flags, time));
                if (!late)
                    env().scheduler->runPending();
            }
            env().scheduler->runPending();
            EXPECT_EQ(s.needs.shown, c.shown);
            EXPECT_EQ(s.needs.putAway, c.putAway);
            EXPECT_EQ(s.needs.showing, c.showing);
        }
    }
}

TEST(SummonPart, aModalWindowStopsEveryHotkeyAction) {
    Summon s;
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(SummonPart::hasModalWindow());
    s.c.previousApp = SummonPart::PreviousApp{42, 7};
    s.c.runTapAction(Action::toggle);
    s.c.runTapAction(Action::close);
    // Nothing ran: closing would have forgotten the application.
    EXPECT_TRUE(s.c.previousApp.has_value());
    dialog.close();
}

TEST(SummonPart, aRefusedCombinationIsToldOnceAndKeptStored) {
    Summon s;
    s.tap->grabAnswer = platform::KeyTap::GrabResult::refused;
    QAction item(QStringLiteral("x"));
    item.setData(QStringLiteral("optionSpace"));
    s.c.hotkeyChosen(&item);
    s.c.renewHotkeyGrab();
    ASSERT_EQ(s.needs.alerts.size(), 1);
    EXPECT_TRUE(s.needs.alerts[0].startsWith("That hotkey is taken: "));
    EXPECT_TRUE(s.needs.alerts[0].contains("Option-Space (Alt+Space)"))
        << s.needs.alerts[0].toStdString();
    EXPECT_EQ(platform::SettingsStore::standard().string(SummonPart::hotkeyKey), "optionSpace");
    // The refused combination does nothing even when its keys are seen.
    s.tap->key({TapKeyEvent::Type::keyDown, 49, false, f::option, 1.0});
    EXPECT_TRUE(s.tap->holds.empty());
    // Double taps keep working.
    item.setData(QStringLiteral("doubleOption"));
    s.c.hotkeyChosen(&item);
    s.tap->key(modifierKeys(f::option, 2.0));
    s.tap->key(modifierKeys(0, 2.1));
    s.tap->key(modifierKeys(f::option, 2.2));
    EXPECT_EQ(s.tap->holds.size(), 1u);
}

TEST(SummonPart, retriesInstallingEverySecondAndRemembersThatItWorked) {
    Summon s(platform::KeyTap::InstallResult::retryLater);
    EXPECT_EQ(s.tap->installs, 1);
    env().scheduler->advance(3.0);
    EXPECT_EQ(s.tap->installs, 4);
    s.tap->answer = platform::KeyTap::InstallResult::installed;
    env().scheduler->advance(1.0);
    EXPECT_TRUE(s.tap->isInstalled());
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(SummonPart::accessibilityBeforeKey),
              true);
    env().scheduler->advance(5.0);
    EXPECT_EQ(s.tap->installs, 5);
    // A lost display: installed again, the grab renewed.
    s.tap->lose();
    EXPECT_TRUE(s.tap->isInstalled());
    EXPECT_EQ(s.tap->installs, 6);
}

TEST(SummonPart, underWaylandInstallsNothingAndSaysSoOnce) {
    // A desktop that binds nothing.
    env().desktopShortcuts->answer = platform::DesktopShortcuts::Binding{};
    Summon s(platform::KeyTap::InstallResult::unsupported);
    s.c.startEventTap();
    env().scheduler->advance(5.0);
    EXPECT_EQ(s.tap->installs, 1);
    ASSERT_EQ(s.needs.alerts.size(), 1);
    EXPECT_TRUE(s.needs.alerts[0].startsWith("The hotkeys need an X11 session: "));
}

TEST(SummonPart, replacingTheWholeSettingsReloadsBothHotkeysAndTheTrayItem) {
    Summon s;
    s.c.followSettingsReplacement();
    s.c.updateMenuBarIcon();
    ASSERT_TRUE(s.c.statusItem);
    s.c.tap.lastSidebarTapTime = 1.0;
    platform::SettingsStore::standard().replaceAll(
        {{SummonPart::hotkeyKey, QStringLiteral("doubleShift")},
         {SummonPart::menuBarIconKey, false}});
    EXPECT_EQ(s.c.hotkey, "doubleShift");
    EXPECT_EQ(s.c.sidebarHotkey, "doubleControl");
    EXPECT_FALSE(s.c.tap.lastSidebarTapTime);
    EXPECT_FALSE(s.c.statusItem);
    // One key changed by itself is not a replacement.
    platform::SettingsStore::standard().set(SummonPart::hotkeyKey, QStringLiteral("doubleOption"));
    EXPECT_EQ(s.c.hotkey, "doubleShift");
}

TEST(SummonPart, reloadingReadsBothHotkeysAgainAndForgetsBothClocks) {
    Summon s;
    s.c.tap.lastModifierTapTime = 1.0;
    s.c.tap.lastSidebarTapTime = 1.0;
    auto& store = platform::SettingsStore::standard();
    store.set(SummonPart::hotkeyKey, QStringLiteral("controlSpace"));
    store.set(SummonPart::sidebarHotkeyKey, QStringLiteral("off"));
    s.c.reloadHotkeys();
    EXPECT_EQ(s.c.hotkey, "controlSpace");
    EXPECT_EQ(s.c.sidebarHotkey, "off");
    EXPECT_FALSE(s.c.tap.lastModifierTapTime);
    EXPECT_FALSE(s.c.tap.lastSidebarTapTime);
    EXPECT_EQ(s.tap->combinations.back(), (platform::KeyCombination{f::control, 49}));
}

} // namespace
