// Moving tiles by dragging them inside the panel, and removing tiles.
#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using Q = QuillomarController;

class TileDrops : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void reset() {
        folder = QFileInfo(test::writeFile("Trips/Rome/keep", "")).absolutePath();
        appDir = QFileInfo(test::writeFile("Apps/Tool.APP/keep", "")).absolutePath();
        c.customTabs = {
            CustomTab{.name = "A", .paths = {"/a1", "/a2", "/a3"}},
            CustomTab{.name = "B", .paths = {"/b1", "/a2", "https://w.example"}},
            CustomTab{.name = "F", .paths = {}, .foldersOnly = true},
            CustomTab{.name = "W", .paths = {"https://v.example"}, .websitesOnly = true},
            CustomTab{.name = "R", .paths = {"/r1"}, .recentFiles = true},
            CustomTab{.name = "S", .paths = {"/s1"}, .shrunk = true},
        };
        c.runningPosition = 2;
        c.undoSnapshots.clear();
        c.redoSnapshots.clear();
        c.rememberForUndo(QStringLiteral("Rename Row"));
        display();
    }
    // The displayed rows as a rebuild would make them, the running-apps row
    // third, and shortcut and web tiles exactly as stored.
    void display() {
        c.rows.clear();
        for (int i = 0; i < int(c.customTabs.size()); ++i) {
            if (i == 2)
                c.rows.push_back(runningRow());
            const CustomTab& tab = c.customTabs[size_t(i)];
            std::vector<SwitcherItem> items;
            for (const QString& p : tab.paths)
                items.push_back(SwitcherItem{.name = p, .pinnedPath = p});
            SwitcherRow row(tab.name, items, i, tab.foldersOnly.value_or(false),
                            tab.websitesOnly.value_or(false));
            row.isRecent = tab.recentFiles.value_or(false);
            row.isShrunk = tab.shrunk.value_or(false);
            c.rows.push_back(row);
        }
    }
    static SwitcherRow runningRow() {
        platform::RunningApplication withEntry{.pid = 5, .bundlePath = "/apps/mail.desktop"};
        platform::RunningApplication without{.pid = 6};
        return SwitcherRow("Running Apps", {SwitcherItem{.name = "Mail", .runningApp = withEntry},
                                            SwitcherItem{.name = "X", .runningApp = without}});
    }
    QStringList stored() const {
        QStringList out;
        for (const CustomTab& tab : c.customTabs)
            out << tab.name + ":" + tab.paths.join(",");
        return out;
    }
    QString folder, appDir;
    Q c;
};

TEST_F(TileDrops, aDroppedTileMovesOrIsCopiedWhereItsTargetRowTakesIt) {
    // Displayed rows: 0 A, 1 B, 2 running apps, 3 F (folders), 4 W (websites),
    // 5 R (recent files), 6 S (shrunk).
    struct Case {
        const char* what;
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
        reset();
        const QStringList before = stored();
        c.dropItem(k.fromRow, k.fromCol, k.toRow, k.toCol);
        QStringList changed;
        for (const QString& row : stored())
            if (!before.contains(row))
                changed << row;
        EXPECT_EQ(changed, k.changed) << k.what;
        // A tile drop records no undo step.
        EXPECT_EQ(c.undoSnapshots.size(), 1u) << k.what;
    }
}

TEST_F(TileDrops, aFolderRowTakesPlainFoldersOnly) {
    c.customTabs[0].paths = {folder, appDir, folder + "/missing"};
    display();
    for (int col = 0; col < 3; ++col)
        c.dropItem(0, col, 3, 0);
    EXPECT_EQ(c.customTabs[2].paths, QStringList{folder});
    EXPECT_EQ(c.customTabs[0].paths, (QStringList{appDir, folder + "/missing"}));
    // What a drop stores is on disk.
    const auto tabs = CustomTab::decodeList(
        platform::SettingsStore::standard().object(Q::tabsKey)->toByteArray());
    EXPECT_EQ(tabs->at(2).paths, QStringList{folder});
}

TEST_F(TileDrops, removingATileTakesEveryCopyOfItsEntryAsOneUndoStep) {
    c.customTabs[0].paths = {"/a1", "/a2", "/a1", tiles::separatorPrefix + "X"};
    display();
    c.removeItem(0, 2);
    EXPECT_EQ(c.customTabs[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
    ASSERT_EQ(c.undoSnapshots.size(), 2u);
    EXPECT_EQ(c.undoSnapshots.back().what, "Remove Item");
    display();
    c.removeItem(0, 1); // the separator
    EXPECT_EQ(c.customTabs[0].paths, QStringList{"/a2"});
    c.undo();
    c.undo();
    EXPECT_EQ(c.customTabs[0].paths,
              (QStringList{"/a1", "/a2", "/a1", tiles::separatorPrefix + "X"}));
    c.redo();
    EXPECT_EQ(c.customTabs[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
    c.undo();

    // Nothing for tiles that are not a stored row's entries, or no tiles at all.
    display();
    const QStringList before = stored();
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{
             {2, 0}, {5, 0}, {6, 0}, {0, 4}, {0, -1}, {-1, 0}, {40, 0}})
        c.removeItem(row, col);
    c.rows[0].items[0].pinnedPath.reset();
    c.removeItem(0, 0);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(c.undoSnapshots.size(), 1u);
}

} // namespace
