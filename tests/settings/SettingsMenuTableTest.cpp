// The whole settings menu read back as a table, on a fake of the rest: each
// line's title, check mark, enabled state and data, for the footer and the tray.
#include "settings/SettingsMenuTable.h"

#include "language/Languages.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "search/Locator.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Switch = SettingsNeeds::Switch;
using test::menuTable;
using test::submenu;

// Changes only these two fields of the places in force and keeps the rest. The result is what
// platform::Places::current() gives from then on, so call it before the menu is filled.
void runInstalledAs(bool installed, const QString& path) {
    platform::Places places = platform::Places::current();
    places.installedCopy = installed;
    places.executablePath = path;
    platform::Places::setCurrent(places);
}

TEST(SettingsMenuTable, theTopLevelOfTheTrayAndTheFooter) {
    // Any copy that is not the installed one gets the "Install in Applications…" line expected
    // below.
    runInstalledAs(false, QStringLiteral("/Users/me/build/Quillomar.app"));
    test::FakeSettingsNeeds needs;
    // These two account for the two ticked lines in the table; "Open at Login" follows the login
    // item instead, not a switch.
    needs.switches = {{Switch::hideSystemFiles, true}, {Switch::menuBarIcon, true}};
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, true);
    const QString app = needs.appName();
    // Search Without Spotlight is the one line that depends on the machine: it is disabled where
    // the locator finds no program to search with.
    const QStringList tray{
        "About " + app,
        "-",
        "Open " + app,
        "-",
        "Workspaces",
        "Hotkey",
        "New Row",
        "Show Row",
        "-",
        "Appearance",
        "Options",
        "Language",
        "Smart Features",
        "-",
        "iCloud Sync",
        "Backups",
        "Presets",
        "Import && Export",
        "-",
        "Color Folders…",
        "Reset Selected Folders to Normal Color",
        "-",
        "Setup && Permissions…",
        QStringLiteral("Search Without Spotlight [ ]%1")
            .arg(locator::program().isEmpty() ? " (off)" : ""),
        "Hide System Files in Search [x]",
        "Open at Login [ ]",
        "Show Settings Icon in Menu Bar [x]",
        "Install in Applications…",
        "-",
        "Quick Start",
        "License Agreement",
        app + " User Manual",
        "Check for Updates…",
        app + " " + QStringLiteral(QUILLOMAR_VERSION) + " (42) (off)",
        "-",
        "Quit " + app,
    };
    // menuTable reads one level only, so submenus appear here by their title alone; what is in
    // them is checked in the other tests.
    EXPECT_EQ(menuTable(&menu), tray);
    // The footer's menu starts at the workspaces.
    part.fillSettingsMenu(&menu, false);
    // Filling the same menu again has to replace its lines, or the tray's would still be in front.
    // Dropping the first four takes away About, Open and the separator after each.
    EXPECT_EQ(menuTable(&menu), tray.mid(4));
    // No item of the part's own has a shortcut.
    std::function<void(const QMenu*)> noShortcuts = [&](const QMenu* m) {
        // The lambda is held in a std::function that it captures by reference, which is what lets
        // it call itself for submenus at any depth.
        for (const QAction* a : m->actions()) {
            // Expects rather than asserts, so one run names every item that has a shortcut.
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
            if (a->menu())
                noShortcuts(a->menu());
        }
    };
    noShortcuts(&menu);
}

TEST(SettingsMenuTable, theInstalledCopyShowsItsLoginItemAndNoInstall) {
    runInstalledAs(true, QStringLiteral("/Applications/Quillomar.app"));
    test::FakeLoginItem& item = *test::env().loginItem;
    // Changes only what the fake will answer; the status is taken up by looking again, below.
    item.current = platform::LoginItem::Status::enabled;
    bool looked = false;
    // The answer may come later than this call, so the test waits for it before the menu is
    // filled. Filling earlier could still show the old status.
    item.lookAgain([&looked] { looked = true; });
    ASSERT_TRUE(test::waitFor([&looked] { return looked; }));
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    const QStringList lines = menuTable(&menu);
    EXPECT_TRUE(lines.contains("Open at Login [x]"));
    EXPECT_FALSE(lines.contains("Install in Applications…"));
    // Choosing it unregisters; the next filling shows the real state.
    for (QAction* a : menu.actions())
        if (a->text() == QLatin1String("Open at Login"))
            a->trigger();
    // The check mark is set while filling, so the menu has to be filled again to show what the
    // login item says after the choice.
    part.fillSettingsMenu(&menu, false);
    EXPECT_TRUE(menuTable(&menu).contains("Open at Login [ ]"));
}

TEST(SettingsMenuTable, optionsAndTheSpacingChoicesFollowTheSettings) {
    auto& store = platform::SettingsStore::standard();
    // A stored value has to beat the default: Running Indicators is expected without its tick.
    store.set(QStringLiteral("showRunningDots"), false);
    // The two widths lie on either side of a half. 111.6 counts as the 112 of Roomy, which is
    // ticked in the wide view; 111.4 is nearer to 111, which is no choice, so nothing is ticked in
    // the sidebar's list.
    store.set(QStringLiteral("iconSpacing"), 111.6);
    store.set(QStringLiteral("sidebarIconSpacing"), 111.4);
    // A value of the wrong type counts as none stored: Running Apps Row is expected ticked, as it
    // is with nothing in the store.
    store.set(QStringLiteral("showRunningAppsRow"), QStringLiteral("not a bool"));
    // The panel's settings as read now; the other parts' switches as the fake has them.
    test::FakeSettingsNeeds needs;
    // Assigns the whole map, so Frequently Used Row and the media previews are not in it and are
    // expected without a tick.
    needs.switches = {
        {Switch::badges, true}, {Switch::mouseScreen, true}, {Switch::menuBarDoubleClick, true}};
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    // The last line has no check mark because it opens a chooser and is not a switch.
    EXPECT_EQ(
        menuTable(submenu(&menu, "Options")),
        (QStringList{"Running Apps Row [x]", "Frequently Used Row [ ]", "Running Indicators [ ]",
                     "App Badges [x]", "Video && Music Previews [ ]", "Open on Mouse's Screen [x]",
                     "Double-Click Menu Bar to Open [x]", "Stay Open for These Apps…"}));
    QMenu* appearance = submenu(&menu, "Appearance");
    ASSERT_TRUE(appearance);
    QMenu* wideSpacing = nullptr;
    QMenu* sidebarSpacing = nullptr;
    QMenu* sidebarSize = nullptr;
    QList<QMenu*> labelSizes;
    // Both views have items with the same titles, so a lookup by title would give only the wide
    // view's. Walking the list in order tells them apart: the wide view's stand first.
    for (const QAction* a : appearance->actions()) {
        // The conditional picks which of the two pointers is assigned: the first match goes to the
        // wide view's, the next one to the sidebar's.
        if (a->text() == QLatin1String("Icon Spacing"))
            (wideSpacing ? sidebarSpacing : wideSpacing) = a->menu();
        if (a->text() == QLatin1String("Icon Size"))
            sidebarSize = a->menu(); // the second one is the sidebar's
        if (a->text() == QLatin1String("Name Label Size"))
            labelSizes << a->menu();
    }
    ASSERT_TRUE(wideSpacing && sidebarSpacing && sidebarSize);
    // The number after the equals sign is the width the item carries as data, the same one that is
    // asked for when it is chosen. Only the wide view can be fitted to the screen.
    EXPECT_EQ(menuTable(wideSpacing),
              (QStringList{"Fit to Screen", "-", "Extra Compact [ ] = 70", "Compact [ ] = 91",
                           "Standard [ ] = 100", "Roomy [x] = 112", "Extra Roomy [ ] = 128"}));
    EXPECT_EQ(menuTable(sidebarSpacing),
              (QStringList{"Extra Compact [ ] = 70", "Compact [ ] = 91", "Standard [ ] = 100",
                           "Roomy [ ] = 112", "Extra Roomy [ ] = 128"}));
    // No valid sidebar size stored: the wide panel's is ticked.
    EXPECT_EQ(menuTable(sidebarSize),
              (QStringList{"Large [x] = Large", "Medium [ ] = Medium", "Small [ ] = Small"}));
    // One for each view. Only their number is checked here.
    EXPECT_EQ(labelSizes.size(), 2);

    // Choosing Compact asks for its width once the menu has closed.
    for (QAction* a : wideSpacing->actions())
        if (a->text() == QLatin1String("Compact"))
            a->trigger();
    // Right after the choice nothing has been asked for yet: the request waits in the scheduler
    // until pending work is run.
    EXPECT_TRUE(needs.spacings.empty());
    test::env().scheduler->runPending();
    EXPECT_EQ(needs.spacings, std::vector<double>{91});
}

TEST(SettingsMenuTable, inFrenchTheNewItemsAreFrench) {
    // Has to be in force before the menu is filled, since the titles are made then, and it stays
    // so until the end of the test.
    LanguageOverride french(QStringLiteral("fr"));
    test::FakeSettingsNeeds needs;
    needs.switches[Switch::hideSystemFiles] = true;
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    const QStringList lines = menuTable(&menu);
    // Titles are compared together with their marks, so this also shows that a translated item
    // still follows its state.
    EXPECT_TRUE(lines.contains("Ouvrir à la connexion [ ]"));
    EXPECT_TRUE(lines.contains("Masquer les fichiers système dans la recherche [x]"));
    // Ticked with nothing stored for it: the running apps row is on by default.
    EXPECT_TRUE(menuTable(submenu(&menu, "Options")).contains("Rangée des apps ouvertes [x]"));
    EXPECT_TRUE(
        menuTable(submenu(&menu, "Importer et exporter")).contains("Importer depuis SuperTab 5…"));
}

} // namespace
