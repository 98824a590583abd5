// New rows: the slot rule, the one insertion, the new-row commands and menus.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingFakes.h"
#include "rows/RowEditingPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Q = QuillomarController;
using Slot = RowEditingPart::RowSlot;
using rows_test::namedRows;
using rows_test::names;

TEST(RowSlot, aNewRowLandsBesideTheWholeLineOrTheRunningAppsRow) {
    // A | B C D side by side | running apps | E
    const auto line = namedRows("ABCDE", {"", "p", "p", "p", ""});
    // A | running apps + B side by side | C
    const auto runningLine = namedRows("ABC", {"", "R", ""});
    struct Case {
        const char* what;
        const std::vector<CustomTab>& tabs;
        int running;
        std::optional<QString> runningPair;
        std::optional<int> nextTo;
        bool below;
        Slot expected;
    } const cases[] = {
        {"below a part of a line: after its last part", line, 4, {}, 2, true, {4, true}},
        {"above a part of a line: before its first part", line, 4, {}, 3, false, {1, false}},
        {"below the row right above running apps: before them", line, 4, {}, 3, true, {4, true}},
        {"above the row right below running apps: after them", line, 4, {}, 4, false, {4, false}},
        {"a plain row, above", line, 4, {}, 0, false, {0, false}},
        {"above the running-apps row", line, 4, {}, std::nullopt, false, {4, true}},
        {"below the running-apps row", line, 4, {}, std::nullopt, true, {4, false}},
        {"below running apps: past the rows in its line",
         runningLine,
         1,
         "R",
         std::nullopt,
         true,
         {2, false}},
        {"a row in the running-apps line counts as that line",
         runningLine,
         1,
         "R",
         1,
         false,
         {1, true}},
        {"... and below it", runningLine, 1, "R", 1, true, {2, false}},
        {"an index below the rows", line, 4, {}, -3, true, {4, false}},
        {"an index past the rows", line, 4, {}, 99, false, {4, true}},
        {"a running position past the rows", line, 99, {}, std::nullopt, false, {5, true}},
        {"a running position below 0", line, -7, {}, std::nullopt, true, {0, false}},
        {"no rows at all", {}, 0, {}, std::nullopt, true, {0, false}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RowEditingPart::rowSlot(k.tabs, k.running, k.runningPair, k.nextTo, k.below),
                  k.expected)
            << k.what;
}

TEST(AddNewTab, insertsAtTheSlotOnceAndKeepsTheRunningAppsRowInPlace) {
    struct Case {
        const char* what;
        std::optional<Slot> slot;
        int running;
        int expectedIndex;
        QString expectedNames;
        int expectedRunning;
    } const cases[] = {
        {"no slot: appended, running apps stay before it", std::nullopt, 3, 3, "ABCN", 3},
        {"before the running-apps row", Slot{1, true}, 1, 1, "ANBC", 2},
        {"after the running-apps row", Slot{1, false}, 1, 1, "ANBC", 1},
        {"above running apps moves them down", Slot{0, false}, 1, 0, "NABC", 2},
        {"below running apps leaves them", Slot{2, true}, 1, 2, "ABNC", 1},
        {"a slot below 0 is the first place", Slot{-4, false}, 0, 0, "NABC", 0},
        {"a slot past the rows is the end", Slot{42, true}, 3, 3, "ABCN", 4},
    };
    for (const Case& k : cases) {
        Q c;
        c.startup().customTabs = namedRows("ABC");
        c.startup().runningPosition = k.running;
        c.rowEditing().pendingRowSlot = k.slot;
        EXPECT_EQ(c.rowEditing().addNewTab(CustomTab{.name = "N", .paths = {}}), k.expectedIndex)
            << k.what;
        EXPECT_EQ(names(c.startup().customTabs), k.expectedNames) << k.what;
        EXPECT_EQ(c.startup().runningPosition, k.expectedRunning) << k.what;
        EXPECT_FALSE(c.rowEditing().pendingRowSlot) << k.what;
        // The slot was used once: the next row goes to the end.
        EXPECT_EQ(c.rowEditing().addNewTab(CustomTab{.name = "Z", .paths = {}}), 4) << k.what;
    }
}

class NewRows : public ::testing::Test {
protected:
    void SetUp() override {
        c.startup().customTabs = namedRows("ABCD", {"", "p", "p", ""});
        c.startup().runningPosition = 3; // A | B C | running apps | D
        c.startup().saveTabs();
    }
    test::FakeDialogService& dialogs = *test::env().dialogs;
    test::FakeScheduler& scheduler = *test::env().scheduler;
    rows_test::ScriptedChooser chooser;
    Q c;
};

TEST_F(NewRows, eachKindAsksItsNameAndLandsNextToTheClickedRow) {
    constexpr int none = platform::DialogService::firstButton + 3; // the website dialog's None
    struct Case {
        const char* kind;
        std::optional<int> nextTo;
        bool below;
        const char* prompt;
        const char* initial;
        QString expectedNames;
        int expectedRunning;
    } const cases[] = {
        {"plain", 1, true, "Name for the new row", "New Row", "ABCND", 4},
        {"folder", 2, false, "Name for the new folder row", "Folders", "ANBCD", 4},
        {"websites", std::nullopt, true, "Name for the new websites row", "Websites", "ABCND", 3},
        {"anything else", 3, false, "Name for the new row", "New Row", "ABCND", 3},
    };
    for (const Case& k : cases) {
        SetUp();
        const size_t before = dialogs.shown().size();
        dialogs.answer(platform::DialogService::firstButton, "N");
        if (QLatin1String(k.kind) == QLatin1String("websites"))
            dialogs.answer(none); // leaves the new row empty
        c.rowEditing().newRow(k.kind, k.nextTo, k.below);
        ASSERT_GT(dialogs.shown().size(), before) << k.kind;
        const auto& prompt = dialogs.shown()[before];
        EXPECT_EQ(prompt.title, k.prompt) << k.kind;
        EXPECT_EQ(prompt.fieldText, k.initial) << k.kind;
        EXPECT_EQ(names(c.startup().customTabs), k.expectedNames) << k.kind;
        EXPECT_EQ(c.startup().runningPosition, k.expectedRunning) << k.kind;
        const qsizetype n = names(c.startup().customTabs).indexOf(u'N');
        EXPECT_FALSE(c.startup().customTabs[size_t(n)].pairID) << k.kind;
        EXPECT_FALSE(c.rowEditing().pendingRowSlot || c.rowEditing().pendingSlotRequest) << k.kind;
        // Stored at once, and no undo step for a plain, folder or website row.
        const QByteArray stored =
            platform::SettingsStore::standard().object(StartupPart::tabsKey)->toByteArray();
        EXPECT_EQ(rows_test::names(*CustomTab::decodeList(stored)), k.expectedNames) << k.kind;
        EXPECT_TRUE(c.startup().undoSnapshots.empty()) << k.kind;
    }
}

TEST_F(NewRows, aFolderRowOpensTheFolderChooserAndAWebsiteRowTheWebsiteDialog) {
    dialogs.answer(platform::DialogService::firstButton, "Pictures");
    chooser.answer(QStringList{"/Users/me/Pictures"});
    c.rowEditing().newFolderRow();
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_FALSE(chooser.asked[0].files);
    EXPECT_EQ(c.startup().customTabs.back().name, "Pictures");
    EXPECT_TRUE(c.startup().customTabs.back().foldersOnly.value_or(false));
    EXPECT_EQ(c.startup().customTabs.back().paths, QStringList{"/Users/me/Pictures"});

    dialogs.answer(platform::DialogService::firstButton, "Sites");
    c.rowEditing().newWebsitesRow(); // the website dialog, unscripted, ends with Cancel
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[2].buttons,
              (QStringList{"Add", "Add Another", "From Favorites…", "None", "Cancel"}));
    // Cancel took the still empty row away again.
    EXPECT_EQ(c.startup().customTabs.back().name, "Pictures");
}

TEST_F(NewRows, aCancelledPromptAddsNothingAndLeavesNoSlotBehind) {
    c.rowEditing().newRow("plain", 0, true); // unscripted: Cancel
    dialogs.answer(platform::DialogService::firstButton, "   ");
    c.rowEditing().newRow("folder", 0, false); // an empty name counts as none
    EXPECT_EQ(names(c.startup().customTabs), "ABCD");
    EXPECT_TRUE(chooser.asked.empty());
    dialogs.answer(platform::DialogService::firstButton, "N");
    c.rowEditing().newRow();
    EXPECT_EQ(names(c.startup().customTabs), "ABCDN");
    EXPECT_EQ(c.startup().runningPosition, 3);
}

TEST_F(NewRows, aNeighbourGoneWhileTheNameIsAskedGetsNoRowBesideAnother) {
    // A sync replaced the rows while the prompt was up.
    dialogs.answer(platform::DialogService::firstButton, "N",
                   [this] { c.startup().customTabs[1].name = QStringLiteral("Renamed"); });
    c.rowEditing().newRow("plain", 1, true);
    EXPECT_EQ(names(c.startup().customTabs), "ARenamedCD");
    // Moved, it is found where it went.
    dialogs.answer(platform::DialogService::firstButton, "N",
                   [this] { std::swap(c.startup().customTabs[0], c.startup().customTabs[3]); });
    c.rowEditing().newRow("plain", 0, false);
    EXPECT_EQ(names(c.startup().customTabs), "DRenamedCNA");
}

TEST_F(NewRows, aDrivesRowBesideANeighbourGoneMeanwhileLeavesNoUndoStep) {
    test::FakeDrives drives;
    dialogs.answer(platform::DialogService::firstButton, "Disks",
                   [this] { c.startup().customTabs[1].name = QStringLiteral("Renamed"); });
    c.rowEditing().newRow("drives", 1, true);
    EXPECT_EQ(names(c.startup().customTabs), "ARenamedCD");
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
    dialogs.answer(platform::DialogService::firstButton, "Disks");
    c.rowEditing().newRow("drives", 2, false);
    EXPECT_EQ(names(c.startup().customTabs), "ADisksRenamedCD"); // above the whole line
    EXPECT_EQ(c.startup().undoSnapshots.size(), 1u);
}

TEST_F(NewRows, aRecentFilesRowIsOneUndoStep) {
    c.startup().rememberForUndo(QStringLiteral("Rename Row"));
    dialogs.answer(platform::DialogService::firstButton, "Latest");
    c.rowEditing().newRow("recent", 0, true);
    EXPECT_EQ(dialogs.shown().front().fieldText, "Recent Files");
    EXPECT_EQ(names(c.startup().customTabs), "ALatestBCD");
    ASSERT_EQ(c.startup().undoSnapshots.size(), 2u);
    EXPECT_EQ(c.startup().undoSnapshots.back().what, "New Row");
    c.undo();
    EXPECT_EQ(names(c.startup().customTabs), "ABCD");
    c.redo();
    EXPECT_EQ(names(c.startup().customTabs), "ALatestBCD");
    EXPECT_TRUE(c.startup().customTabs[1].recentFiles.value_or(false));

    // A plain row records none: Undo goes back past it.
    dialogs.answer(platform::DialogService::firstButton, "P");
    c.rowEditing().newRow();
    EXPECT_EQ(c.startup().undoSnapshots.size(), 2u);
    c.undo();
    EXPECT_EQ(names(c.startup().customTabs), "ABCD");
}

TEST_F(NewRows, initialNamesAreTranslatedOnlyWhereTheyNameTheProgramsOwnWords) {
    const LanguageOverride french(QStringLiteral("fr"));
    for (const char* kind : {"plain", "folder", "websites", "recent"})
        c.rowEditing().newRow(kind, std::nullopt, true);
    QStringList initial, titles;
    for (const auto& shown : dialogs.shown()) {
        initial << shown.fieldText;
        titles << L(shown.title);
    }
    EXPECT_EQ(initial, (QStringList{"Nouvelle rangée", "Folders", "Websites", "Fichiers récents"}));
    EXPECT_EQ(titles,
              (QStringList{"Nom de la nouvelle rangée", "Nom de la nouvelle rangée de dossier",
                           "Nom de la nouvelle rangée de sites web",
                           "Nom de la nouvelle rangée de fichiers récents"}));
}

TEST_F(NewRows, theFootersMenuOpensBelowTheButtonAndQueuesTheChosenKind) {
    QPushButton button("New Row");
    button.setGeometry(100, 300, 90, 24);
    button.show();
    QStringList titles, disabled;
    bool showingWhileOpen = false;
    QPoint at;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        showingWhileOpen = c.summon().isShowingMenu;
        at = menu->pos();
        for (QAction* action : menu->actions()) {
            titles << action->text();
            if (!action->isEnabled())
                disabled << action->text();
        }
        menu->actions().at(1)->trigger(); // New Folder Row…
        menu->close();
    });
    c.rowEditing().newRowClicked(&button);
    EXPECT_TRUE(showingWhileOpen);
    EXPECT_EQ(at, button.mapToGlobal(QPoint(0, button.height() + 4)));
    EXPECT_EQ(
        titles,
        (QStringList{"New Row for Apps && Files…", "New Folder Row…", "New Row for Websites…",
                     "New Row from Dock", "New Row for Hard Drives…",
                     "New Row for Running Apps and Hard Drives…", "New Row for Recent Files…"}));
    EXPECT_TRUE(disabled.isEmpty()) << qPrintable(disabled.join(" | "));
    // Nothing ran inside the menu; the next turn of the loop clears the flag
    // and asks the folder row's name.
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(c.summon().isShowingMenu);
    scheduler.runPending();
    EXPECT_FALSE(c.summon().isShowingMenu);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Name for the new folder row");
}

TEST_F(NewRows, theSettingsMenuOffersTheSameKindsAfterTheHotkeys) {
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QStringList top;
    QMenu* sub = nullptr;
    for (QAction* action : menu.actions()) {
        top << action->text();
        if (action->text() == "New Row")
            sub = action->menu();
    }
    ASSERT_TRUE(sub);
    EXPECT_EQ(top.indexOf("New Row"), top.indexOf("Hotkey") + 1);
    QStringList titles;
    for (QAction* action : sub->actions())
        titles << action->text() + (action->isEnabled() ? "" : " [off]");
    EXPECT_EQ(titles,
              (QStringList{"Row for Apps && Files…", "Folder Row…", "Row for Websites…",
                           "Row from Dock", "Row for Hard Drives…",
                           "Row for Running Apps and Hard Drives…", "Row for Recent Files…"}));
    sub->actions().at(0)->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    scheduler.runPending();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Name for the new row");
}

} // namespace
