// The settings menu on a fake of the rest: where the other parts' submenus
// go, and what each of their items asks of them.
#include "platform/Places.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Switch = SettingsNeeds::Switch;

// The item at `path` (titles as shown, submenus in between).
QAction* itemAt(const QMenu* menu, const QStringList& path) {
    // Starts over at each title, so a match on an upper level is not mistaken for one further
    // down. An empty path leaves this null and gives null back.
    QAction* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        // The null check lets a path run past an item without a submenu: the next title is looked
        // for in an empty list and the answer is null rather than a crash. The first match wins
        // where a title stands twice.
        for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
            if (!found && a->text() == title)
                found = a;
        if (!found)
            return nullptr;
        // Null for an item without a submenu. That is fine for the last title, since the item
        // itself is returned.
        menu = found->menu();
    }
    return found;
}

TEST(SettingsMenuNeeds, otherPartsFillTheirOwnSubmenus) {
    // One fake stands in for all three sets of needs that the part is built on, so what it asks of
    // any of them lands in the same object.
    test::FakeSettingsNeeds needs;
    // A pending undo adds a line and a separator on top, which moves the positions below:
    // Workspaces is at 2 here, not at 0.
    needs.undo = QStringLiteral("Add Row");
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    const QStringList top = test::menuTitles(&menu);
    EXPECT_EQ(top.mid(0, 6),
              (QStringList{"Undo Add Row", "-", "Workspaces", "Hotkey", "New Row", "Show Row"}));
    // Position 6 is skipped: it holds the separator between Show Row and Appearance.
    EXPECT_EQ(top.mid(7, 5),
              (QStringList{"Appearance", "Options", "Language", "Smart Features", "-"}));
    const struct {
        QStringList path;
        const char* line; // the one line the fake puts in
    } filled[] = {
        {{"Hotkey"}, "(hotkeys)"},
        {{"New Row"}, "(new rows)"},
        {{"Smart Features"}, "(smart features)"},
    };
    for (const auto& f : filled) {
        QAction* item = itemAt(&menu, f.path);
        // Stops here when the item or its submenu is missing, since the next line goes through
        // both pointers.
        ASSERT_TRUE(item && item->menu()) << qPrintable(f.path.join('/'));
        // Compares the whole submenu, so a line the part added of its own beside the fake's one
        // would fail too.
        EXPECT_EQ(test::menuTitles(item->menu()), QStringList{f.line});
    }
    // Positions 0 to 3 are the heading, Glass Style, Individual Row Cards and Solid Background;
    // the two row items come right after them.
    EXPECT_EQ(test::menuTitles(itemAt(&menu, {"Appearance"})->menu()).mid(4, 2),
              (QStringList{"Row Height", "Row Size"}));
}

// Each case chooses one item in a newly filled menu and compares everything the fake was asked
// for. The paths hold titles as the menu has them, so a literal ampersand is written as two.
TEST(SettingsMenuNeeds, itemsOfOtherPartsAskThem) {
    const struct {
        QStringList path;
        QStringList calls;
    } cases[] = {
        {{"Undo Add Row"}, {"undoRowEdit"}},
        {{"Redo Remove Row"}, {"redoRowEdit"}},
        {{"Import && Export", "Share Rows…"}, {"shareRows"}},
        {{"Import && Export", "Add Shared Rows…"}, {"addSharedRows"}},
        {{"Options", "Stay Open for These Apps…"}, {"chooseStayOpenApps"}},
        {{"Color Folders…"}, {"putPanelAway", "colorFolders"}},
        {{"Reset Selected Folders to Normal Color"}, {"putPanelAway", "resetFolderColors"}},
        {{"Setup && Permissions…"}, {"showSetup"}},
        {{"Install in Applications…"}, {"install"}},
        {{"Quick Start"}, {"showQuickStart"}},
        {{"License Agreement"}, {"showLicense"}},
        {{"Quillomar User Manual"}, {"showManual"}},
        {{"Check for Updates…"}, {"checkForUpdates"}},
        {{"About Quillomar"}, {"showAbout"}},
        {{"Open Quillomar"}, {"openPanel"}},
        {{"Appearance", "Icon Spacing", "Fit to Screen"}, {"fitSpacingLater"}},
    };
    // Another copy than the installed one: it offers to install itself.
    platform::Places places = platform::Places::current();
    places.installedCopy = false;
    // Has to come before the loop: the menu offers "Install in Applications…" only when the places
    // in force say this is not the installed copy.
    platform::Places::setCurrent(places);
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path.join('/')));
        // A new fake for each case keeps its list of calls free of those the earlier cases made.
        test::FakeSettingsNeeds needs;
        needs.undo = QStringLiteral("Add Row");
        needs.redo = QStringLiteral("Remove Row");
        SettingsPart part(needs, needs, needs, platform::services::current());
        QMenu menu;
        // Filled as the tray's menu, because the About and Open items are not in the footer's.
        part.fillSettingsMenu(&menu, true);
        QAction* item = itemAt(&menu, c.path);
        ASSERT_TRUE(item);
        item->trigger();
        // An item may put its work off until the menu has closed. Without running what is pending,
        // such a call would not be in the list yet.
        test::env().scheduler->runPending();
        // The order counts as well: for "Color Folders…" the panel must be put away before the
        // folders are colored.
        EXPECT_EQ(needs.calls, c.calls);
    }
}

// Every switch is tried from both states, which catches an item that only ever turns on, or one
// whose check mark does not follow the state.
TEST(SettingsMenuNeeds, switchesOfOtherPartsShowAndFlipTheirState) {
    const struct {
        QStringList path;
        Switch which;
    } cases[] = {
        {{"Options", "Frequently Used Row"}, Switch::frequentRow},
        {{"Options", "App Badges"}, Switch::badges},
        {{"Options", "Video && Music Previews"}, Switch::mediaPreviews},
        {{"Options", "Open on Mouse's Screen"}, Switch::mouseScreen},
        {{"Options", "Double-Click Menu Bar to Open"}, Switch::menuBarDoubleClick},
        {{"Show Settings Icon in Menu Bar"}, Switch::menuBarIcon},
        {{"Appearance", "Solid Background"}, Switch::solidCards},
        {{"Appearance", "Juggler Animation"}, Switch::juggler},
        {{"Appearance", "Stay Open"}, Switch::sidebarStaysOpen},
        {{"Hide System Files in Search"}, Switch::hideSystemFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path.join('/')));
        test::FakeSettingsNeeds needs;
        SettingsPart part(needs, needs, needs, platform::services::current());
        for (const bool on : {false, true}) {
            // Sets the state anew, so the flip of the round before does not matter: the first
            // round goes from off to on, the second from on to off.
            needs.switches[c.which] = on;
            QMenu menu;
            // The check mark is read from the switch while the menu is filled, so the state has to
            // be set before this.
            part.fillSettingsMenu(&menu, false);
            QAction* item = itemAt(&menu, c.path);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->isChecked(), on);
            item->trigger();
            test::env().scheduler->runPending();
            // Asks the fake and not the item, since a checkable item flips its own mark when
            // triggered even if nothing was passed on.
            EXPECT_EQ(needs.isOn(c.which), !on);
        }
    }
}

} // namespace
