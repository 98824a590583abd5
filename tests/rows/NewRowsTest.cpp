// New rows: the slot rule, the one insertion, the new-row commands and menus.
#include "language/Languages.h"
#include "platform/Services.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingFakes.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Slot = RowEditingPart::RowSlot;
using rows_test::namedRows;
using rows_test::names;

// A slot is an index among the stored rows plus a flag that picks the side when that index is also
// the running apps' position: true is before them, false after. In `line` they sit at 4, between D
// and E, so {4, true} and {4, false} are the same place among the stored rows but on opposite
// sides of the running apps.
TEST(RowSlot, aNewRowLandsBesideTheWholeLineOrTheRunningAppsRow) {
    // A | B C D side by side | running apps | E
    const auto line = namedRows("ABCDE", {"", "p", "p", "p", ""});
    // A | running apps + B side by side | C
    const auto runningLine = namedRows("ABC", {"", "R", ""});
    // `runningPair` is the pair ID of the line that the running-apps row shares, empty when it
    // stands alone. An empty `nextTo` means that the running-apps row itself was clicked. `tabs`
    // is a reference, and the `{}` of the last case is a temporary that brace initialization keeps
    // alive as long as the array.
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
    // An index outside the rows counts as the running-apps row: -3 with below gives {4, false} and
    // 99 with above gives {4, true}, the same as no index. A running position is held between 0
    // and the number of rows, so 99 over five rows acts as 5 and -7 as 0.
    for (const Case& k : cases)
        EXPECT_EQ(RowEditingPart::rowSlot(k.tabs, k.running, k.runningPair, k.nextTo, k.below),
                  k.expected)
            << k.what;
}

// The running position counts the stored rows above the running apps. It grows by one when the new
// row goes in at a smaller index, or at the same index with the flag true: at position 1, {1,
// true} gives 2 while {1, false} leaves 1. Both give the names "ANBC", so the names alone could
// not tell the two apart.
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
        rows_test::FakeRowsNeeds needs;
        RowEditingPart part(needs, needs, needs, platform::services::current());
        needs.stored = namedRows("ABC");
        needs.running = k.running;
        part.pendingRowSlot = k.slot;
        EXPECT_EQ(part.addNewTab(CustomTab{.name = "N", .paths = {}}), k.expectedIndex) << k.what;
        EXPECT_EQ(names(needs.stored), k.expectedNames) << k.what;
        EXPECT_EQ(needs.running, k.expectedRunning) << k.what;
        // A slot left set would steer the next insertion as well: {1, true} would put Z at 1, not
        // at 4, behind the three first rows and N.
        EXPECT_FALSE(part.pendingRowSlot) << k.what;
        // The slot was used once: the next row goes to the end.
        EXPECT_EQ(part.addNewTab(CustomTab{.name = "Z", .paths = {}}), 4) << k.what;
        // Inserting stores, rebuilds and remembers nothing: its callers do.
        EXPECT_TRUE(needs.calls.isEmpty()) << k.what;
    }
}

// Holds one editing part over fake needs, with B and C sharing a line right above the running
// apps. SetUp restores the rows and empties the records, but leaves scripted names, the callbacks
// and the part's own state alone. Tests with several cases call it again by hand between them.
class NewRows : public ::testing::Test {
protected:
    void SetUp() override {
        needs.stored = namedRows("ABCD", {"", "p", "p", ""});
        needs.running = 3; // A | B C | running apps | D
        needs.calls.clear();
        needs.asked.clear();
        needs.undoPoints.clear();
        needs.written.reset();
    }
    // Dialogs and scheduler belong to the test environment, so the fixture just refers to them.
    test::FakeDialogService& dialogs = *test::env().dialogs;
    test::FakeScheduler& scheduler = *test::env().scheduler;
    rows_test::ScriptedChooser chooser;
    rows_test::FakeRowsNeeds needs;
    // The part is built from `needs`, so it must be declared after it; it is then also destroyed
    // first.
    RowEditingPart part{needs, needs, needs, platform::services::current()};
};

// The first case clicks B and asks for below: B shares its line with C, so the row goes after C,
// at 3, still before the running apps, which move to 4. The websites case also gives "ABCND", but
// lies below the running apps, so they stay at 3. The folder case clicks C and asks for above,
// which leads to 1, before the whole line.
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
        // Starts this case from ABCD again, with no prompts recorded and nothing written, since
        // the checks below read the first prompt and the whole row list.
        SetUp();
        needs.names = {QStringLiteral("N")};
        // Unanswered, the dialog would end with Cancel, which takes the empty row away again.
        if (QLatin1String(k.kind) == QLatin1String("websites"))
            dialogs.answer(none); // leaves the new row empty
        part.newRow(k.kind, k.nextTo, k.below);
        // Must stop the test on failure, because the next lines read the first element.
        ASSERT_EQ(needs.asked.size(), 1u) << k.kind;
        EXPECT_EQ(needs.asked[0].title, k.prompt) << k.kind;
        EXPECT_EQ(needs.asked[0].initial, k.initial) << k.kind;
        EXPECT_EQ(names(needs.stored), k.expectedNames) << k.kind;
        EXPECT_EQ(needs.running, k.expectedRunning) << k.kind;
        // `names` joins the row names into one string, so a character's position equals its row
        // index as long as the names before it are single letters.
        const qsizetype n = names(needs.stored).indexOf(u'N');
        // Even a row placed beside the B C line must not join it.
        EXPECT_FALSE(needs.stored[size_t(n)].pairID) << k.kind;
        EXPECT_FALSE(part.pendingRowSlot || part.pendingSlotRequest) << k.kind;
        // Stored at once, and no undo step for a plain, folder or website row.
        ASSERT_TRUE(needs.written) << k.kind;
        EXPECT_EQ(names(*needs.written), k.expectedNames) << k.kind;
        EXPECT_TRUE(needs.undoPoints.empty()) << k.kind;
    }
}

// Both commands run without a neighbour here, so a new row is appended and `stored.back()` is the
// row to look at.
TEST_F(NewRows, aFolderRowOpensTheFolderChooserAndAWebsiteRowTheWebsiteDialog) {
    needs.names = {QStringLiteral("Pictures")};
    chooser.answer(QStringList{"/Users/me/Pictures"});
    part.newFolderRow();
    ASSERT_EQ(chooser.asked.size(), 1u);
    // The chooser must be asked for folders, not files; what it answers becomes the row's paths.
    EXPECT_FALSE(chooser.asked[0].files);
    EXPECT_EQ(needs.stored.back().name, "Pictures");
    EXPECT_TRUE(needs.stored.back().foldersOnly.value_or(false));
    EXPECT_EQ(needs.stored.back().paths, QStringList{"/Users/me/Pictures"});

    needs.names = {QStringLiteral("Sites")};
    part.newWebsitesRow(); // the website dialog, unscripted, ends with Cancel
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].buttons,
              (QStringList{"Add", "Add Another", "From Favorites…", "None", "Cancel"}));
    // Cancel took the still empty row away again, and stored that.
    EXPECT_EQ(needs.stored.back().name, "Pictures");
    ASSERT_TRUE(needs.written);
    EXPECT_EQ(names(*needs.written), "ABCDPictures");
}

// The slot request is made before the name is known, so a cancelled prompt has to drop it as well
// as add no row.
TEST_F(NewRows, aCancelledPromptAddsNothingAndLeavesNoSlotBehind) {
    part.newRow("plain", 0, true); // none left to answer: Cancel
    // The prompt answers none for an empty name too.
    needs.names = {std::nullopt};
    part.newRow("folder", 0, false);
    EXPECT_EQ(names(needs.stored), "ABCD");
    EXPECT_TRUE(chooser.asked.empty());
    EXPECT_FALSE(needs.written);
    // Both commands did get as far as asking; they were not turned away earlier.
    EXPECT_EQ(needs.asked.size(), 2u);
    needs.names = {QStringLiteral("N")};
    // This is where a leftover would show: a request above A would give "NABCD" and move the
    // running apps to 4, where a plain append gives "ABCDN" and leaves them at 3.
    part.newRow();
    EXPECT_EQ(names(needs.stored), "ABCDN");
    EXPECT_EQ(needs.running, 3);
}

// The clicked row is remembered by index and name, because the rows can change while the prompt is
// open. When it can't be found again nothing is inserted, even though a name was given.
TEST_F(NewRows, aNeighbourGoneWhileTheNameIsAskedGetsNoRowBesideAnother) {
    // A sync replaced the rows while the prompt was up.
    needs.names = {QStringLiteral("N")};
    needs.whileAsked = [](rows_test::FakeRowsNeeds& n) {
        n.stored[1].name = QStringLiteral("Renamed");
    };
    // Index 1 still exists, but its row is no longer called B, so N is dropped rather than put
    // beside a different row.
    part.newRow("plain", 1, true);
    EXPECT_EQ(names(needs.stored), "ARenamedCD");
    // Moved, it is found where it went.
    needs.names = {QStringLiteral("N")};
    needs.whileAsked = [](rows_test::FakeRowsNeeds& n) { std::swap(n.stored[0], n.stored[3]); };
    // The swap moves A from 0 to 3. The row goes above A at its new place, giving D, Renamed, C,
    // N, A; going by the old index would have put it above D.
    part.newRow("plain", 0, false);
    EXPECT_EQ(names(needs.stored), "DRenamedCNA");
}

// For these kinds newRow asks no name and inserts nothing itself. It leaves the request in
// `pendingSlotRequest`, calls the maker through the needs, and clears the request afterwards.
TEST_F(NewRows, aDrivesOrDockRowIsLeftToItsMakerWithTheSlotBesideTheClickedRow) {
    const std::pair<const char*, const char*> makers[] = {{"drives", "newDrivesRow"},
                                                          {"dock", "newDockRow"}};
    for (const auto& [kind, made] : makers) {
        SetUp();
        std::optional<RowEditingPart::SlotRequest> pending;
        // The request exists only during the maker's call, so it is copied from inside it. The
        // lambda refers to this pass's `pending` and is therefore set anew for each kind.
        needs.whileMaking = [&] { pending = part.pendingSlotRequest; };
        part.newRow(kind, 1, true);
        ASSERT_TRUE(pending) << kind;
        ASSERT_TRUE(pending->nextTo) << kind;
        EXPECT_EQ(pending->nextTo->index, 1) << kind;
        EXPECT_EQ(pending->nextTo->name, "B") << kind;
        EXPECT_TRUE(pending->below) << kind;
        // A request that outlived the call would steer the next new row.
        EXPECT_FALSE(part.pendingRowSlot || part.pendingSlotRequest) << kind;
        EXPECT_TRUE(needs.asked.empty()) << kind;
        EXPECT_EQ(names(needs.stored), "ABCD") << kind;
        // SetUp emptied the list, so this shows the maker to be the one recorded call.
        EXPECT_EQ(needs.calls, QStringList{made});
    }
}

TEST_F(NewRows, aRecentFilesRowIsOneUndoStep) {
    needs.names = {QStringLiteral("Latest")};
    part.newRow("recent", 0, true);
    ASSERT_EQ(needs.asked.size(), 1u);
    EXPECT_EQ(needs.asked[0].initial, "Recent Files");
    EXPECT_EQ(names(needs.stored), "ALatestBCD");
    // The flag is optional; an unset one counts as false.
    EXPECT_TRUE(needs.stored[1].recentFiles.value_or(false));
    // One step, holding the rows before; then stored, the recent files
    // gathered for it and the rows rebuilt.
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "New Row");
    EXPECT_EQ(names(needs.undoPoints.back().rows), "ABCD");
    // The new row at 1 lies above the running apps and pushes them down, so the step must have
    // been taken before the insertion to hold "ABCD" and 3.
    EXPECT_EQ(needs.undoPoints.back().running, 3);
    // Leaves out the first recorded call and compares the next four in order: the undo step has to
    // come before the rows are stored.
    EXPECT_EQ(needs.calls.mid(1, 4), (QStringList{"rememberRowEdit New Row", "storeRows",
                                                  "refreshRecentFiles", "rebuildEdited"}));
    ASSERT_TRUE(needs.written);
    EXPECT_EQ(names(*needs.written), "ALatestBCD");

    // A plain row records none: Undo goes back past it.
    needs.names = {QStringLiteral("P")};
    part.newRow();
    EXPECT_EQ(names(needs.stored), "ALatestBCDP");
    EXPECT_EQ(needs.undoPoints.size(), 1u);
}

TEST_F(NewRows, initialNamesAreTranslatedOnlyWhereTheyNameTheProgramsOwnWords) {
    const LanguageOverride french(QStringLiteral("fr"));
    // No names are scripted, so each prompt is cancelled and the rows stay as they are, but its
    // title and initial name are still recorded.
    for (const char* kind : {"plain", "folder", "websites", "recent"})
        part.newRow(kind, std::nullopt, true);
    QStringList initial, titles;
    for (const auto& asked : needs.asked) {
        // Initial names are compared just as the part handed them over, while titles are put
        // through L here. "Folders" and "Websites" must therefore arrive in English even under
        // French.
        initial << asked.initial;
        titles << L(asked.title);
    }
    EXPECT_EQ(initial, (QStringList{"Nouvelle rangée", "Folders", "Websites", "Fichiers récents"}));
    EXPECT_EQ(titles,
              (QStringList{"Nom de la nouvelle rangée", "Nom de la nouvelle rangée de dossier",
                           "Nom de la nouvelle rangée de sites web",
                           "Nom de la nouvelle rangée de fichiers récents"}));
}

// Opening the menu blocks until it closes, so the checks made while it is open run from a timer
// inside its event loop.
TEST_F(NewRows, theFootersMenuOpensBelowTheButtonAndQueuesTheChosenKind) {
    QPushButton button("New Row");
    button.setGeometry(100, 300, 90, 24);
    button.show();
    QStringList titles, disabled;
    bool showingWhileOpen = false;
    QPoint at;
    // Has to be queued before newRowClicked, which does not return while the menu is up. A failed
    // ASSERT in here leaves just the lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        // The flag must already be set when the menu appears, with no other call before it.
        showingWhileOpen = needs.calls == QStringList{"setShowingMenu true"};
        at = menu->pos();
        for (QAction* action : menu->actions()) {
            titles << action->text();
            if (!action->isEnabled())
                disabled << action->text();
        }
        // Triggering by code does not close the menu; the close below ends its loop and lets
        // newRowClicked return.
        menu->actions().at(1)->trigger(); // New Folder Row…
        menu->close();
    });
    part.newRowClicked(&button);
    EXPECT_TRUE(showingWhileOpen);
    // The button is 24 high, so the menu's corner is at (0, 28) in the button's coordinates,
    // leaving a gap of 4.
    EXPECT_EQ(at, button.mapToGlobal(QPoint(0, button.height() + 4)));
    // The doubled ampersand is Qt's way to show a single one, as a lone one would mark a shortcut
    // key; text() returns it still doubled.
    EXPECT_EQ(
        titles,
        (QStringList{"New Row for Apps && Files…", "New Folder Row…", "New Row for Websites…",
                     "New Row from Dock", "New Row for Hard Drives…",
                     "New Row for Running Apps and Hard Drives…", "New Row for Recent Files…"}));
    EXPECT_TRUE(disabled.isEmpty()) << qPrintable(disabled.join(" | "));
    // Nothing ran inside the menu; the next turn of the loop clears the flag
    // and asks the folder row's name.
    EXPECT_EQ(needs.calls, QStringList{"setShowingMenu true"});
    // Runs the work queued by the menu. No name is scripted, so the folder prompt is recorded and
    // then cancelled.
    scheduler.runPending();
    EXPECT_EQ(needs.calls.count(QStringLiteral("setShowingMenu false")), 1);
    ASSERT_EQ(needs.asked.size(), 1u);
    EXPECT_EQ(needs.asked[0].title, "Name for the new folder row");
}

} // namespace
