// The hotkey through the desktop where no key tap works: what the desktop is
// asked to bind, what the user is told for each answer, a change of hotkey,
// the portal's key, and the note on a desktop without tray icons.
#include "platform/SettingsStore.h"
#include "summon/FakeSummonNeeds.h"
#include "summon/SummonPart.h"
#include "support/FakeKeyTap.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

using platform::KeyCombination;
using test::env;
using Binding = platform::DesktopShortcuts::Binding;
using Route = platform::DesktopShortcuts::Route;
namespace f = platform::modifierFlags;
namespace k = platform::keyCodes;

// The names follow the keys as the user reads them, not the flags: here the command flag is shown
// as Ctrl and the control flag as Super. Swapping the flags to match the names would break the
// expected texts.
const KeyCombination ctrlSpace{f::command, k::space}, altSpace{f::option, k::space},
    superSpace{f::control, k::space}, altTab{f::option, k::tab};

// A summoning part whose tap installs as `answer` says, started as start-up
// starts it.
struct Summon {
    // Must stay declared before c, which is handed this object twice, once for each of two
    // parameters, and uses it from the constructor on.
    test::FakeSummonNeeds needs;
    SummonPart c{needs, needs, platform::services::current()};
    explicit Summon(platform::KeyTap::InstallResult answer) {
        // The answer has to be in place before startEventTap, which asks for it at once.
        env().keyTap->answer = answer;
        // The space in the path shows whether a command written out for the user is quoted.
        env().places.executablePath = QStringLiteral("/home/u/my apps/quillomar");
        c.startEventTap();
    }
};

// Picks a hotkey as the menu would. The choice is read from the item's data, not its text, and the
// item is gone when this returns.
void choose(SummonPart& c, const QString& id) {
    QAction item(QStringLiteral("x"));
    item.setData(id);
    c.hotkeyChosen(&item);
}

// Builds the desktop's reply to a binding request. When described is given, the alert uses those
// words for the keys instead of naming the combination.
Binding answer(Route route, Binding::State state, std::optional<KeyCombination> keys,
               QString described = {}) {
    Binding b;
    b.route = route;
    b.state = state;
    b.keys = keys;
    b.described = std::move(described);
    return b;
}

TEST(DesktopHotkey, whereTheTapIsUnsupportedTheDesktopBindsTheToggle) {
    auto& desktop = *env().desktopShortcuts;
    Summon s(platform::KeyTap::InstallResult::unsupported);
    // One request, made during construction. The candidates are in order of preference.
    ASSERT_EQ(desktop.binds.size(), 1u);
    // A double tap cannot be bound: Ctrl+Space, then the menu's combinations.
    EXPECT_EQ(desktop.binds[0].candidates,
              (std::vector<KeyCombination>{ctrlSpace, altSpace, superSpace, altTab}));
    // Passed as separate arguments, so the space in the path needs no quotes here, unlike in the
    // text shown to the user.
    EXPECT_EQ(desktop.binds[0].command, (QStringList{"/home/u/my apps/quillomar", "--toggle"}));
    EXPECT_EQ(desktop.binds[0].description, "Show or hide Quillomar");
    // Retrying the tap asks the desktop no more.
    s.c.startEventTap();
    // Lets three seconds of virtual time pass, so that a request made later by a timer would be
    // counted too.
    env().scheduler->advance(3.0);
    EXPECT_EQ(desktop.binds.size(), 1u);
    EXPECT_EQ(desktop.unbinds, 0);
}

TEST(DesktopHotkey, theAlertSaysWhatWasDoneInsteadOfTheTap) {
    // Each row pairs a reply with the alert's title and pieces of its text. Bound replies tell
    // which keys to press; the others give the command to bind by hand.
    const struct {
        Binding binding;
        const char* title;
        std::vector<const char*> says;
    } cases[] = {
        {answer(Route::gnome, Binding::State::bound, ctrlSpace),
         "The hotkey is a desktop shortcut here",
         {"added Ctrl+Space to GNOME’s keyboard shortcuts", "press Ctrl+Space"}},
        // The portal's dialog may have kept other keys: its words are used.
        {answer(Route::portal, Binding::State::bound, ctrlSpace, "Meta+K"),
         "The hotkey is a desktop shortcut here",
         {"asked the desktop for a shortcut", "press Meta+K"}},
        {answer(Route::gnome, Binding::State::taken, ctrlSpace),
         "The hotkeys need an X11 session",
         {"already uses Ctrl+Space", "settings: \"/home/u/my apps/quillomar\" --toggle"}},
        {answer(Route::portal, Binding::State::failed, std::nullopt),
         "The hotkeys need an X11 session",
         {"Starting Quillomar again shows its panel",
          "settings: \"/home/u/my apps/quillomar\" --toggle"}},
        {answer(Route::none, Binding::State::failed, std::nullopt),
         "The hotkeys need an X11 session",
         {"settings: \"/home/u/my apps/quillomar\" --toggle"}},
    };
    // Neighbouring rows hold different replies on purpose: a reply equal to the one told last
    // raises no alert.
    for (const auto& c : cases) {
        env().desktopShortcuts->answer = c.binding;
        // The reply comes during construction, so the alert is already there on the next line.
        Summon s(platform::KeyTap::InstallResult::unsupported);
        ASSERT_EQ(s.needs.alerts.size(), 1) << c.title;
        const QString alert = s.needs.alerts[0];
        EXPECT_TRUE(alert.startsWith(QString::fromUtf8(c.title) + ": ")) << alert.toStdString();
        for (const char* piece : c.says)
            EXPECT_TRUE(alert.contains(QString::fromUtf8(piece))) << alert.toStdString();
        // The fake is shared by all rows, so its list of requests is emptied between them.
        env().desktopShortcuts->binds.clear();
    }
}

TEST(DesktopHotkey, aStartWithTheAnswerToldBeforeTellsNothing) {
    {
        // Destroyed at the end of this block, so what was told must be remembered outside the part
        // for the next start to stay silent.
        Summon first(platform::KeyTap::InstallResult::unsupported);
        EXPECT_EQ(first.needs.alerts.size(), 1);
    }
    Summon same(platform::KeyTap::InstallResult::unsupported);
    EXPECT_TRUE(same.needs.alerts.isEmpty());
    // Another answer is told again.
    env().desktopShortcuts->answer = Binding{};
    // The reply now differs from the remembered one, so it is told even though this is a later
    // start.
    Summon other(platform::KeyTap::InstallResult::unsupported);
    ASSERT_EQ(other.needs.alerts.size(), 1);
    EXPECT_TRUE(other.needs.alerts[0].startsWith("The hotkeys need an X11 session: "));
}

// Walks one part through four changes: a free combination, a taken one, a double tap, and a value
// written straight into the settings.
TEST(DesktopHotkey, changingTheHotkeyUpdatesTheBindingAndTellsOnlyOfKeysTaken) {
    auto& desktop = *env().desktopShortcuts;
    Summon s(platform::KeyTap::InstallResult::unsupported);
    ASSERT_EQ(s.needs.alerts.size(), 1);
    choose(s.c, QStringLiteral("optionTab"));
    ASSERT_EQ(desktop.binds.size(), 2u);
    // A chosen combination is bound as it is, or not at all.
    EXPECT_EQ(desktop.binds[1].candidates, std::vector<KeyCombination>{altTab});
    // Still the alert from the start: a change that succeeds is silent.
    EXPECT_EQ(s.needs.alerts.size(), 1);
    ASSERT_TRUE(s.c.desktopBinding);
    EXPECT_EQ(s.c.desktopBinding->keys, altTab);

    // From here on the desktop refuses, so the next choice has something to report.
    desktop.answer = answer(Route::gnome, Binding::State::taken, superSpace);
    choose(s.c, QStringLiteral("controlSpace"));
    ASSERT_EQ(s.needs.alerts.size(), 2);
    EXPECT_EQ(s.needs.alerts[1].toStdString(),
              "That hotkey is taken: Another program already uses Super+Space, so those keys "
              "go to it. Quillomar keeps your choice; choose another hotkey, or free these keys "
              "in that program.");
    // The choice is stored even though the keys were refused, as the alert promises.
    EXPECT_EQ(platform::SettingsStore::standard().string(SummonPart::hotkeyKey), "controlSpace");

    // Back to a double tap: the desktop's default again.
    desktop.answer.reset();
    choose(s.c, QStringLiteral("doubleShift"));
    // A double tap cannot be bound, so the request starts with Ctrl+Space again instead of a
    // single chosen combination.
    EXPECT_EQ(desktop.binds.back().candidates.front(), ctrlSpace);
    // Settings replaced wholesale: bound again from what they hold.
    platform::SettingsStore::standard().set(SummonPart::hotkeyKey, QStringLiteral("optionSpace"));
    // Reads the stored hotkey and makes a new request without the menu being involved.
    s.c.reloadHotkeys();
    EXPECT_EQ(desktop.binds.back().candidates, std::vector<KeyCombination>{altSpace});
}

TEST(DesktopHotkey, onlyTheLatestAnswerCounts) {
    auto& desktop = *env().desktopShortcuts;
    // Holds replies back until answerLast, which leaves the first request open while the second is
    // made.
    desktop.holding = true;
    Summon s(platform::KeyTap::InstallResult::unsupported);
    // The first question's answer is still out when the hotkey changes.
    auto first = desktop.binds.size();
    choose(s.c, QStringLiteral("optionSpace"));
    ASSERT_EQ(desktop.binds.size(), first + 1);
    // Answers the second request while the first is still unanswered; the binding kept must be
    // that of the later choice.
    desktop.answerLast(answer(Route::gnome, Binding::State::bound, altSpace));
    ASSERT_TRUE(s.c.desktopBinding);
    EXPECT_EQ(s.c.desktopBinding->keys, altSpace);
}

TEST(DesktopHotkey, thePortalsKeyTogglesThePanel) {
    Summon s(platform::KeyTap::InstallResult::unsupported);
    auto& desktop = *env().desktopShortcuts;
    // Set by the part during start-up; calling an empty function below would throw.
    ASSERT_TRUE(desktop.onActivated);
    desktop.onActivated();
    EXPECT_EQ(s.needs.shown, 1);
    // Set by hand, because the next press of the key must find the panel open and take the other
    // branch.
    s.needs.showing = true;
    desktop.onActivated();
    EXPECT_EQ(s.needs.putAway, 1);
    EXPECT_EQ(s.needs.returned, 1);
}

TEST(DesktopHotkey, aTapThatWorksTakesTheDesktopsShortcutAwayOnce) {
    // A working tap makes the desktop's shortcut needless, so start-up asks for its removal and
    // binds nothing.
    Summon s(platform::KeyTap::InstallResult::installed);
    EXPECT_TRUE(env().desktopShortcuts->binds.empty());
    EXPECT_EQ(env().desktopShortcuts->unbinds, 1);
    // Losing the tap later must not repeat the removal, so the count stays at 1.
    env().keyTap->lose();
    EXPECT_EQ(env().desktopShortcuts->unbinds, 1);
}

TEST(DesktopHotkey, aDesktopWithoutATrayIsToldOnceHowToSummon) {
    auto& desktop = *env().desktopShortcuts;
    desktop.tray = false;
    Summon s(platform::KeyTap::InstallResult::installed);
    // The tap is installed, so the note can name the double tap at once instead of waiting for a
    // binding.
    s.c.tellWhenNoTray();
    ASSERT_EQ(s.needs.alerts.size(), 1);
    const QString note = s.needs.alerts[0];
    EXPECT_TRUE(note.startsWith("Quillomar has no icon on this desktop: ")) << note.toStdString();
    EXPECT_TRUE(note.contains("Press Double-tap Option (Alt) to show or hide its panel"))
        << note.toStdString();
    EXPECT_TRUE(note.contains("start Quillomar again")) << note.toStdString();
    EXPECT_TRUE(note.contains("\"/home/u/my apps/quillomar\" --toggle")) << note.toStdString();
    // This stored mark is what silences the next start.
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(SummonPart::noTrayNoteKey), true);
    // Once for the home: the next start asks nothing.
    Summon again(platform::KeyTap::InstallResult::installed);
    again.c.tellWhenNoTray();
    EXPECT_TRUE(again.needs.alerts.isEmpty());
    // The mark is checked before the desktop is asked, so the second start adds no question.
    EXPECT_EQ(desktop.trayQuestions, 1);
}

TEST(DesktopHotkey, withATrayNoNoteIsShown) {
    Summon s(platform::KeyTap::InstallResult::installed);
    s.c.tellWhenNoTray();
    EXPECT_TRUE(s.needs.alerts.isEmpty());
    // With a tray the mark stays off, so a later start on a desktop without one can still show the
    // note.
    EXPECT_FALSE(platform::SettingsStore::standard().boolIfBool(SummonPart::noTrayNoteKey));
}

TEST(DesktopHotkey, underWaylandTheNoteWaitsForTheDesktopsKeys) {
    auto& desktop = *env().desktopShortcuts;
    desktop.tray = false;
    // Without a tap the note has to name keys the desktop has yet to grant, so the reply is held
    // back.
    desktop.holding = true;
    Summon s(platform::KeyTap::InstallResult::unsupported);
    s.c.tellWhenNoTray();
    EXPECT_TRUE(s.needs.alerts.isEmpty());
    desktop.answerLast(answer(Route::gnome, Binding::State::bound, ctrlSpace));
    // The binding's own alert comes first and the note second, both set off by the single reply.
    ASSERT_EQ(s.needs.alerts.size(), 2);
    EXPECT_TRUE(s.needs.alerts[1].contains("Press Ctrl+Space to show or hide its panel"))
        << s.needs.alerts[1].toStdString();

    // Nothing bound: the note names the second start alone.
    platform::SettingsStore::standard().set(SummonPart::noTrayNoteKey, false);
    // Replies come at once again, so this time the result is known before tellWhenNoTray is
    // called.
    desktop.holding = false;
    desktop.answer = Binding{};
    Summon unbound(platform::KeyTap::InstallResult::unsupported);
    unbound.c.tellWhenNoTray();
    // The empty reply differs from the one told before, so it raises its own alert ahead of the
    // note.
    ASSERT_EQ(unbound.needs.alerts.size(), 2);
    EXPECT_TRUE(unbound.needs.alerts[1].contains("Start Quillomar again to show its panel"))
        << unbound.needs.alerts[1].toStdString();
}

} // namespace
