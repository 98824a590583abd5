// The settings menu as the program composes it: the lines and submenus other
// parts give it, the state of their switches, and what their items do to the
// panel, the stored settings and the other parts.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "foldercolors/FolderColorizer.h"
#include "install/InstallPart.h"
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "platform/FileChooser.h"
#include "platform/LanguageModel.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "search/Locator.h"
#include "search/SearchPart.h"
#include "settings/SettingsMenuTable.h"
#include "settings/SettingsPart.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using test::menuTable;
using test::submenu;

// Compares the exact text, so the title must be given in the language the menu was filled in, with
// its ampersands doubled as in the item. It looks at the menu's own items and does not go down
// into submenus. Null means no match; callers that go straight on to menu() or trigger() count on
// the title being there.
QAction* find(const QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

TEST(SettingsMenuNeedsMet, theOtherPartsLinesOfTheTrayAndTheFooter) {
    // Works on a local copy, which takes effect with setCurrent(). That comes before the
    // controller is made, so the controller and the menu both find the changed places.
    platform::Places places = platform::Places::current();
    places.installedCopy = false;
    platform::Places::setCurrent(places);
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, true);
    const QString app = QuillomarController::appName();
    const QStringList lines = menuTable(&menu);
    // The position matters for these three lines alone. The ones below are looked up anywhere in
    // the menu, so lines of other parts may stand between them.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"About " + app, "-", "Open " + app}));
    // The search line depends on the computer the test runs on, so it is put together from the
    // same two questions: with the switch on and no locator program it reads "Search Without
    // Spotlight [x] (off)", with the switch off and a program found it ends in "[ ]".
    for (const QString& line : {
             QStringLiteral("Search Without Spotlight [%1]%2")
                 .arg(SearchPart::searchesWithoutSpotlight(platform::services::current()) ? "x"
                                                                                          : " ",
                      locator::program().isEmpty() ? " (off)" : ""),
             QStringLiteral("Hide System Files in Search [x]"),
             QStringLiteral("Show Settings Icon in Menu Bar [x]"),
             app + " " + QStringLiteral(QUILLOMAR_VERSION) + " (" +
                 QString::number(InstallPart::buildNumber()) + ") (off)",
             "Quit " + app,
         })
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The footer's menu starts at the workspaces.
    c.settings().fillSettingsMenu(&menu, false);
    // The same menu is filled a second time. The workspaces can stand at index 0 only if the
    // tray's lines from the first fill are gone.
    EXPECT_EQ(menuTable(&menu).mid(0, 2), (QStringList{"Workspace: Default", "Hotkey"}));
    // No item of the tree has a shortcut, the workspaces' Ctrl+1…9 aside.
    std::function<void(const QMenu*)> noShortcuts = [&](const QMenu* m) {
        // The walk calls itself for each submenu, which is why it is held in a std::function and
        // captured by reference: a lambda declared with auto could not name itself here.
        for (const QAction* a : m->actions()) {
            // Skipping the item also skips its submenu, where the workspaces' own shortcuts are.
            if (a->text().startsWith(QStringLiteral("Workspace:")))
                continue;
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
            if (a->menu())
                noShortcuts(a->menu());
        }
    };
    noShortcuts(&menu);
}

TEST(SettingsMenuNeedsMet, optionsShowTheStoredAndDefaultSwitches) {
    auto& store = platform::SettingsStore::standard();
    // One value of each kind: a proper false, which must show unticked, a spacing that is not
    // Compact's, and text where a bool belongs. The text is passed over for the default, so
    // Running Apps Row is expected ticked.
    store.set(QStringLiteral("showRunningDots"), false);
    store.set(QStringLiteral("iconSpacing"), 111.6);
    store.set(QStringLiteral("showRunningAppsRow"), QStringLiteral("not a bool"));
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    // The whole list is compared, so an added, missing or moved option fails here. The doubled
    // ampersand is how Qt writes a plain "&" in a menu text.
    EXPECT_EQ(
        menuTable(submenu(&menu, "Options")),
        (QStringList{"Running Apps Row [x]", "Frequently Used Row [ ]", "Running Indicators [ ]",
                     "App Badges [x]", "Video && Music Previews [ ]", "Open on Mouse's Screen [x]",
                     "Double-Click Menu Bar to Open [x]", "Stay Open for These Apps…"}));

    // Choosing Compact stores it and rebuilds once the menu has closed.
    QMenu* appearance = submenu(&menu, "Appearance");
    ASSERT_TRUE(appearance);
    QMenu* wideSpacing = submenu(appearance, "Icon Spacing");
    ASSERT_TRUE(wideSpacing);
    // If no item is called Compact, nothing is triggered, the spacing stays at 111.6 and the last
    // check of the test fails.
    for (QAction* a : wideSpacing->actions())
        if (a->text() == QLatin1String("Compact"))
            a->trigger();
    // Runs the work the choice left for after the menu; a test has no event loop of its own to do
    // it.
    test::env().scheduler->runPending();
    EXPECT_EQ(store.doubleValue(QStringLiteral("iconSpacing")), 91);
}

TEST(SettingsMenuNeedsMet, undoAndRedoNameTheNewestRowEdits) {
    QuillomarController c;
    // The end of each list is the newest edit. With Add Row and then Rename Row pushed, the menu
    // must offer Undo Rename Row. The other two fields are left empty and 0, as the titles come
    // from the name.
    c.startup().undoSnapshots.push_back({{}, 0, QStringLiteral("Add Row")});
    c.startup().undoSnapshots.push_back({{}, 0, QStringLiteral("Rename Row")});
    c.startup().redoSnapshots.push_back({{}, 0, QStringLiteral("Remove Row")});
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    // Undo and Redo take the first two places and a separator the third, which moves the
    // workspaces from index 0 to index 3.
    EXPECT_EQ(test::menuTitles(&menu).mid(0, 4),
              (QStringList{"Undo Rename Row", "Redo Remove Row", "-", "Workspace: Default"}));
}

TEST(SettingsMenuNeedsMet, thePanelsAppearanceItemsStoreTheirChoice) {
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QMenu* appearance = find(&menu, "Appearance")->menu();
    ASSERT_TRUE(appearance);
    // Nothing is stored for it yet, so the tick shows the default, which is on.
    EXPECT_TRUE(find(appearance, "Juggler Animation")->isChecked());
    // Row Size → Slim stores the choice.
    QMenu* rowSize = find(appearance, "Row Size")->menu();
    ASSERT_TRUE(rowSize);
    find(rowSize, "Slim")->trigger();
    // Read back without running the scheduler: the value is written inside trigger() itself. The
    // same holds for the juggler switch below.
    EXPECT_EQ(platform::SettingsStore::standard().string(PanelPart::rowSizeKey), "Slim");
    // Juggler Animation flips its setting.
    find(appearance, "Juggler Animation")->trigger();
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).showsJuggler());
}

TEST(SettingsMenuNeedsMet, inFrenchThePanelsItemsAreFrench) {
    // Has to stand before the fill, because the items get their texts while the menu is being
    // filled.
    LanguageOverride french(QStringLiteral("fr"));
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QAction* appearance = find(&menu, QStringLiteral("Apparence"));
    ASSERT_TRUE(appearance);
    EXPECT_TRUE(find(appearance->menu(), QStringLiteral("Taille des rangées")));
}

// The panel stays above every window: it steps aside before the palette and
// the folder chooser open, which would otherwise lie beneath it.
TEST(SettingsMenuNeedsMet, theFolderColourItemsPutThePanelAwayFirst) {
    // Takes the place of the shared file chooser for as long as it lives, and notes whether the
    // panel was still up at the moment it was asked. The destructor takes the pointer back, so
    // none is left to a dead object.
    struct Chooser final : platform::FileChooser {
        explicit Chooser(const QuillomarController& c) : c(c) { setShared(this); }
        ~Chooser() override { setShared(nullptr); }
        std::optional<QStringList> choose(const platform::FileChoice&) override {
            panelUp.push_back(c.panel().isPanelVisible());
            // No choice, as when the user cancels, so the reset item has no folders to work on.
            return std::nullopt;
        }
        // A reference, so the controller must outlive the chooser. Declaring the chooser after the
        // controller sees to that, as locals are destroyed in reverse order.
        const QuillomarController& c;
        std::vector<bool> panelUp;
    };
    QuillomarController c;
    c.panel().buildPanel();
    Chooser chooser(c);
    for (const char* title : {"Color Folders…", "Reset Selected Folders to Normal Color"}) {
        // Shown anew for each item, since the one before has put the panel away and the check
        // after the trigger would otherwise prove nothing.
        c.panel().show();
        ASSERT_TRUE(c.panel().isPanelVisible()) << title;
        QMenu menu;
        c.settings().fillSettingsMenu(&menu, false);
        // The title holds an ellipsis, which Latin-1 lacks, so it is read as UTF-8.
        find(&menu, QString::fromUtf8(title))->trigger();
        test::env().scheduler->runPending();
        EXPECT_FALSE(c.panel().isPanelVisible()) << title;
    }
    QWidget* palette = c.folderColorizer().palette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    palette->hide();
    // Exactly one entry: the palette's item never asks the chooser, and the reset item asks once,
    // with the panel already away.
    EXPECT_EQ(chooser.panelUp, std::vector<bool>{false});
}

// The smart-features submenu: its switch, voice, the assistant's own items
// and the promise that nothing leaves the computer.
TEST(SettingsMenuNeedsMet, smartFeaturesHoldTheSwitchVoiceAndTheAssistant) {
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QAction* smart = find(&menu, "Smart Features");
    ASSERT_TRUE(smart && smart->menu());
    EXPECT_EQ(test::menuTitles(smart->menu()),
              (QStringList{"Smart Features", "-", "Voice Commands", "Quillomar AI",
                           "Quillomar AI Writer…", "Local Model Server…", "-",
                           "Everything stays on this Mac"}));

    // What the user asks goes where the assistant's server is.
    auto& store = platform::SettingsStore::standard();
    // The last line changes only when both things are true: the server is on another computer and
    // remote servers are allowed. It then names the host alone, without the scheme or the path.
    // The last case has the same server as the one before, but with remote use refused the promise
    // stands.
    const struct {
        const char* server;
        bool allowRemote;
        const char* last;
    } cases[] = {
        {"http://127.0.0.1:8080", false, "Everything stays on this Mac"},
        {"http://localhost:11434", true, "Everything stays on this Mac"},
        {"https://models.example.org/v1", true,
         "What you ask Quillomar AI goes to models.example.org"},
        {"https://models.example.org/v1", false, "Everything stays on this Mac"},
    };
    for (const auto& k : cases) {
        platform::modelServer::url.set(store, QString::fromLatin1(k.server));
        platform::modelServer::allowRemote.set(store, k.allowRemote);
        // A new menu for each case, because the line is worded when the menu is filled and does
        // not follow the store afterwards.
        QMenu again;
        c.settings().fillSettingsMenu(&again, false);
        QAction* sub = find(&again, "Smart Features");
        ASSERT_TRUE(sub && sub->menu());
        EXPECT_EQ(test::menuTitles(sub->menu()).last(), QString::fromUtf8(k.last)) << k.server;
    }
}

// The media switch the Options submenu shows and flips is the one the hover
// preview reads.
TEST(SettingsMenuNeedsMet, theMediaPreviewItemShowsAndFlipsTheSearchSwitch) {
    QuillomarController c;
    // Fills the menu anew on each call, so the tick it returns is the stored state of that moment.
    // Filling empties the menu first, so an item from an earlier call must not be used after the
    // next one.
    const auto item = [&c](QMenu& menu) -> QAction* {
        c.settings().fillSettingsMenu(&menu, false);
        for (QAction* a : menu.actions()) {
            if (a->text() != "Options" || !a->menu())
                continue;
            for (QAction* b : a->menu()->actions())
                if (b->text() == "Video && Music Previews")
                    return b;
        }
        return nullptr;
    };
    QMenu menu;
    QAction* media = item(menu);
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->isEnabled());
    EXPECT_TRUE(media->isCheckable());
    EXPECT_FALSE(media->isChecked());
    // Off by default, so the first trigger stores true and the second, on a freshly built item,
    // goes back to false.
    media->trigger();
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(SearchPart::mediaPreviewKey), true);
    EXPECT_TRUE(item(menu)->isChecked());
    item(menu)->trigger();
    EXPECT_FALSE(SearchPart::previewsMedia(platform::services::current()));
    EXPECT_FALSE(item(menu)->isChecked());
}

} // namespace
