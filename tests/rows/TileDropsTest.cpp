// Moving tiles by dragging them inside the panel, and removing tiles.
#include "model/TileKinds.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using rows_test::FakeRowsNeeds;

// One FakeRowsNeeds plays three of the part's collaborators at once, so a test can prepare the
// rows, call the part and then read the stored rows, the call log and the undo points from the
// same object.
class TileDrops : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void reset() {
        // The file is written only so that its folder exists; absolutePath() of a file's info is
        // the folder holding that file.
        folder = QFileInfo(test::writeFile("Trips/Rome/keep", "")).absolutePath();
        // On disk this is a folder like the one above. Only its ending sets it apart, in capitals,
        // so the check that refuses it cannot depend on the case of the letters.
        appDir = QFileInfo(test::writeFile("Apps/Tool.APP/keep", "")).absolutePath();
        // Row B shares /a2 with row A, which gives a drop the chance to meet an entry its target
        // already holds.
        needs.stored = {
            CustomTab{.name = "A", .paths = {"/a1", "/a2", "/a3"}},
            CustomTab{.name = "B", .paths = {"/b1", "/a2", "https://w.example"}},
            CustomTab{.name = "F", .paths = {}, .foldersOnly = true},
            CustomTab{.name = "W", .paths = {"https://v.example"}, .websitesOnly = true},
            CustomTab{.name = "R", .paths = {"/r1"}, .recentFiles = true},
            CustomTab{.name = "S", .paths = {"/s1"}, .shrunk = true},
        };
        needs.running = 2;
        needs.calls.clear();
        needs.undoPoints.clear();
        display();
    }
    // The displayed rows as a rebuild would make them, the running-apps row
    // third, and shortcut and web tiles exactly as stored.
    void display() {
        // The extra row shifts what follows: stored rows 0 and 1 keep their number, but stored row
        // 2 (F) is displayed as row 3. Tests pass displayed numbers to the part and use stored
        // numbers on needs.stored.
        needs.rows = rows_test::plainRows(needs.stored);
        needs.rows.insert(needs.rows.begin() + 2, runningRow());
    }
    static SwitcherRow runningRow() {
        platform::RunningApplication withEntry{.pid = 5, .bundlePath = "/apps/mail.desktop"};
        platform::RunningApplication without{.pid = 6};
        return SwitcherRow("Running Apps", {SwitcherItem{.name = "Mail", .runningApp = withEntry},
                                            SwitcherItem{.name = "X", .runningApp = without}});
    }
    // Flattens each row to one string, such as "A:/a1,/a2,/a3", so that any change in its entries
    // or their order changes the string.
    QStringList stored() const {
        QStringList out;
        for (const CustomTab& tab : needs.stored)
            out << tab.name + ":" + tab.paths.join(",");
        return out;
    }
    QString folder, appDir;
    FakeRowsNeeds needs;
    RowEditingPart part{needs, needs, needs, platform::services::current()};
};

TEST_F(TileDrops, aDroppedTileMovesOrIsCopiedWhereItsTargetRowTakesIt) {
    // Displayed rows: 0 A, 1 B, 2 running apps, 3 F (folders), 4 W (websites),
    // 5 R (recent files), 6 S (shrunk).
    struct Case {
        const char* what;
        // Columns count displayed tiles. A target column past the end, like 99, means the end of
        // the row, whereas a source column past the end names no tile and the drop does nothing.
        int fromRow, fromCol, toRow, toCol;
        // The changed stored rows ("" = none changed).
        QStringList changed;
    } const cases[] = {
        {"past the last tile of its own row", 0, 0, 0, 3, {"A:/a2,/a3,/a1"}},
        {"onto the add tile", 0, 0, 0, 99, {"A:/a2,/a3,/a1"}},
        {"before a tile of its own row", 0, 2, 0, 0, {"A:/a3,/a1,/a2"}},
        {"onto itself", 0, 1, 0, 1, {}},
        {"before a tile of another row",
         0,
         0,
         1,
         1,
         {"A:/a2,/a3", "B:/b1,/a1,/a2,https://w.example"}},
        {"into a row that holds it: not doubled",
         0,
         1,
         1,
         0,
         {"A:/a1,/a3", "B:/a2,/b1,https://w.example"}},
        {"a running app: its entry, copied",
         2,
         0,
         1,
         99,
         {"B:/b1,/a2,https://w.example,/apps/mail.desktop"}},
        {"a running app without an entry", 2, 1, 1, 99, {}},
        {"onto the running-apps row", 0, 0, 2, 0, {}},
        {"a file into a folder row", 0, 0, 3, 0, {}},
        {"a web address into a website row",
         1,
         2,
         4,
         0,
         {"B:/b1,/a2", "W:https://w.example,https://v.example"}},
        {"a file into a website row", 0, 0, 4, 0, {}},
        {"from a recent-files row: copied", 5, 0, 0, 0, {"A:/r1,/a1,/a2,/a3"}},
        {"into a recent-files row", 0, 0, 5, 0, {}},
        {"into a shrunk row", 0, 0, 6, 0, {}},
        {"a stale source row", 9, 0, 0, 0, {}},
        {"a stale source tile", 0, 7, 1, 0, {}},
        {"a negative target row", 0, 0, -1, 0, {}},
    };
    for (const Case& k : cases) {
        // Every case starts from the same rows and an empty call log, because an accepted drop
        // changes both.
        reset();
        const QStringList before = stored();
        part.dropItem(k.fromRow, k.fromCol, k.toRow, k.toCol);
        QStringList changed;
        // A row counts as changed when its string did not exist before. The names differ from row
        // to row, so two rows cannot be mistaken for each other, and the changes come out in
        // stored order, source A before target B.
        for (const QString& row : stored())
            if (!before.contains(row))
                changed << row;
        EXPECT_EQ(changed, k.changed) << k.what;
        // A tile drop records no undo step; a change is stored and shown.
        const QStringList expected =
            k.changed.isEmpty()
                ? QStringList{}
                : QStringList{QStringLiteral("storeRows"), QStringLiteral("rebuildEdited")};
        EXPECT_EQ(needs.calls, expected) << k.what;
    }
}

TEST_F(TileDrops, aFolderRowTakesPlainFoldersOnly) {
    needs.stored[0].paths = {folder, appDir, folder + "/missing"};
    display();
    // Target row 3 is the folder row F, which is needs.stored[2] below because the running-apps
    // row sits before it.
    for (int col = 0; col < 3; ++col)
        part.dropItem(0, col, 3, 0);
    EXPECT_EQ(needs.stored[2].paths, QStringList{folder});
    EXPECT_EQ(needs.stored[0].paths, (QStringList{appDir, folder + "/missing"}));
    // Three drops, but one store and one rebuild: the application folder and the path that does
    // not exist are refused without a call, and both stay in their source row.
    EXPECT_EQ(needs.calls, (QStringList{"storeRows", "rebuildEdited"}));
}

TEST_F(TileDrops, removingATileTakesEveryCopyOfItsEntryAsOneUndoStep) {
    // /a1 stands at columns 0 and 2, so removing column 2 has to take the one at column 0 as well.
    const QStringList held{"/a1", "/a2", "/a1", tiles::separatorPrefix + "X"};
    needs.stored[0].paths = held;
    display();
    part.removeItem(0, 2);
    EXPECT_EQ(needs.stored[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
    // The undo point is taken before the change, so undoing gives back all.
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Remove Item");
    EXPECT_EQ(needs.undoPoints.back().rows[0].paths, held);
    EXPECT_EQ(needs.calls,
              (QStringList{"rememberRowEdit Remove Item", "storeRows", "rebuildEdited"}));
    // The displayed rows must follow the shortened row before columns are used again: the
    // separator was at column 3 and is now at column 1.
    display();
    part.removeItem(0, 1); // the separator
    EXPECT_EQ(needs.stored[0].paths, QStringList{"/a2"});
    EXPECT_EQ(needs.undoPoints.size(), 2u);

    // Nothing for tiles that are not a stored row's entries, or no tiles at all.
    reset();
    // The pairs below name, in turn, the running-apps row, the recent-files row, the shrunk row, a
    // column past the end, a negative column, a negative row and a row past the end.
    const QStringList before = stored();
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{
             {2, 0}, {5, 0}, {6, 0}, {0, 4}, {0, -1}, {-1, 0}, {40, 0}})
        part.removeItem(row, col);
    // The tile stays displayed in row A, but without a pinnedPath it names no stored entry, so
    // even a valid row and column remove nothing.
    needs.rows[0].items[0].pinnedPath.reset();
    part.removeItem(0, 0);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(needs.calls.isEmpty()) << needs.calls.join(", ").toStdString();
}

} // namespace
