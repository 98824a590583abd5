/*
 * Checks how the Dock's two lists turn into the entries of a row. The fixture makes real app
 * bundles and a folder on disk, then describes them through a fake Dock that registers itself as
 * the shared source. One test reads the resulting entries directly; the others send them through
 * the part into a new row or an existing one and compare the stored rows and the log of calls.
 * Tests change the fake's lists midway, so their later steps depend on the earlier ones.
 */
#include "platform/Dock.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"

#include <QDir>
#include <gtest/gtest.h>

using Q = TilesPart;
using test::env;

namespace {

// A Dock the test describes.
class FakeDock final : public platform::DockSource {
public:
    // Registers this object as the shared Dock; the destructor withdraws it, so no later test
    // reaches a destroyed fake.
    FakeDock() { setShared(this); }
    ~FakeDock() override { setShared(nullptr); }
    // Unset means the Dock can't be read, which is a different case from two empty lists.
    std::optional<platform::DockLists> lists;
    std::optional<QString> manager = QStringLiteral("/System/Library/CoreServices/Finder.app");
    std::optional<platform::DockLists> read() override { return lists; }
    std::optional<QString> fileManager() override { return manager; }
    QString unreadableText() const override { return QStringLiteral("Nothing shared."); }
};

platform::DockItem at(const QString& location) {
    return {.tileType = QStringLiteral("file-tile"), .location = location};
}
platform::DockItem spacer() {
    return {.tileType = QStringLiteral("small-spacer-tile"), .location = std::nullopt};
}

// The entries with every separator written as "|".
QStringList shown(const QStringList& entries) {
    // Every separator entry has a text of its own, so rows can't be compared literally until those
    // texts are levelled.
    QStringList out;
    for (const QString& e : entries)
        out << (tiles::isSeparatorEntry(e) ? QStringLiteral("|") : e);
    return out;
}

// The needs come before the part because the part is built on them and must be destroyed first.
struct DockRow : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    tiles_test::FakeIcons icons;
    FakeDock dock;
    QString home, trash, mail, notes, downloads;
    void SetUp() override {
        home = env().home;
        trash = env().places.trashFolder;
        // Dropping the last two path sections, Contents and Info.plist, leaves the path of the
        // bundle itself.
        mail = test::writeFile("Apps/Mail.app/Contents/Info.plist", "x").section('/', 0, -3);
        notes = test::writeFile("Apps/My Notes.app/Contents/Info.plist", "x").section('/', 0, -3);
        downloads = home + "/Downloads";
        QDir().mkpath(downloads);
        // Locations come in several spellings: a file address ending in a slash, one naming
        // localhost with the blank in "My Notes" encoded, and plain paths. The web address and the
        // file on another host give no entry.
        dock.lists = platform::DockLists{
            {at(QUrl::fromLocalFile(mail).toString() + "/"), spacer(),
             at("file://localhost" + QUrl::fromLocalFile(notes).path(QUrl::FullyEncoded)),
             at(home + "/Apps/Deleted.app")},
            {at(downloads + "/"), at("https://example.com/"), at("file://other" + downloads)}};
    }
    // Takes the place of the check for existence, so even Deleted.app passes.
    static bool always(const QString&) { return true; }
};

TEST_F(DockRow, theDockListInTheDocksOrder) {
    const QString finder = "/System/Library/CoreServices/Finder.app";
    EXPECT_EQ(shown(Q::dockItemPaths(platform::services::current())),
              QStringList({finder, mail, "|", notes, "|", downloads, trash}));

    // Nothing on the right: the separator and the Trash stay. The file
    // manager is never listed twice.
    dock.lists->others.clear();
    dock.lists->apps.insert(dock.lists->apps.begin(), at(finder));
    EXPECT_EQ(shown(Q::dockItemPaths(platform::services::current(), &always)),
              QStringList({finder, mail, "|", notes, home + "/Apps/Deleted.app", "|", trash}));
    dock.manager.reset();
    // With no file manager reported, Finder still leads because the apps list itself now begins
    // with it.
    EXPECT_EQ(shown(Q::dockItemPaths(platform::services::current(), &always)).first(), finder);

    // Nothing that exists, or nothing readable: an empty list.
    dock.lists = platform::DockLists{{at(home + "/gone.app")}, {}};
    // The Trash and its separator don't make a list by themselves once no item of the Dock is
    // left.
    EXPECT_TRUE(Q::dockItemPaths(platform::services::current()).isEmpty());
    dock.lists.reset();
    EXPECT_TRUE(Q::dockItemPaths(platform::services::current()).isEmpty());
}

TEST_F(DockRow, aNewDockRowOrTheAlert) {
    needs.showing = true;
    part.newDockRow();
    ASSERT_EQ(needs.stored.size(), 1u);
    EXPECT_EQ(needs.stored[0].name, "Dock");
    // Finder, Mail, the spacer, Notes, the dividing separator, Downloads and the Trash make seven.
    EXPECT_EQ(needs.stored[0].paths.size(), 7);
    // Placed as every new row is, stored, and no undo step.
    EXPECT_EQ(needs.calls, (QStringList{"addNewRow Dock", "storeRows", "showPanel"}));
    part.newDockRow();
    ASSERT_EQ(needs.stored.size(), 2u);
    // Separators are new in every row.
    EXPECT_NE(needs.stored[0].paths[2], needs.stored[1].paths[2]);
    EXPECT_TRUE(env().dialogs->shown().empty());

    dock.lists.reset();
    needs.calls.clear();
    part.newDockRow();
    EXPECT_EQ(needs.stored.size(), 2u);
    ASSERT_EQ(env().dialogs->shown().size(), 1u);
    EXPECT_EQ(env().dialogs->shown()[0].title, "Couldn’t read your Dock");
    EXPECT_EQ(env().dialogs->shown()[0].text, "Nothing shared.");
    // The alert stands alone; the panel comes back after it.
    EXPECT_EQ(needs.calls, (QStringList{"putPanelAway", "showPanel"}));
}

TEST_F(DockRow, addingTheDocksItemsToARow) {
    struct Case {
        const char* what;
        CustomTab tab;
        QStringList expected;
    };
    const QString finder = "/System/Library/CoreServices/Finder.app";
    // A row that already holds something gets the missing items at its end, without separators or
    // a second Notes. An empty row takes the separators too, and a folders-only row leaves out the
    // apps and the Trash.
    const Case cases[] = {
        {"holding some",
         {.name = "A", .paths = {notes, "x"}},
         {notes, "x", finder, mail, downloads, trash}},
        {"empty", {.name = "A", .paths = {}}, {finder, mail, "|", notes, "|", downloads, trash}},
        {"folders only, empty",
         {.name = "A", .paths = {}, .foldersOnly = true},
         {"|", "|", downloads}},
        {"folders only", {.name = "A", .paths = {"y"}, .foldersOnly = true}, {"y", downloads}},
    };
    for (const Case& k : cases) {
        needs.stored = {k.tab};
        // The stored row shown second, after a row of the program's own.
        needs.rows = {tiles_test::displayedRow(std::nullopt, {}),
                      tiles_test::displayedRow(0, k.tab.paths)};
        needs.calls.clear();
        // The argument is a position among the displayed rows: 1 here leads to stored row 0.
        part.addDockItems(1);
        EXPECT_EQ(shown(needs.stored[0].paths), k.expected) << k.what;
        EXPECT_EQ(needs.calls, (QStringList{"storeRows", "rebuildRows"})) << k.what;
    }
    // A row that is not stored, or no row at all: nothing happens.
    const auto before = needs.stored;
    needs.calls.clear();
    // Position 0 is the program's own row, with no stored row behind it; 99 and -1 lie outside the
    // list.
    part.addDockItems(0);
    part.addDockItems(99);
    part.addDockItems(-1);
    EXPECT_EQ(needs.stored[0].paths, before[0].paths);
    EXPECT_TRUE(needs.calls.isEmpty());
    EXPECT_TRUE(env().dialogs->shown().empty());
}

} // namespace
