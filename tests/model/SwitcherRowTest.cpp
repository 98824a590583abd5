/*
 * Covers what the switcher works out from its rows and tiles. A row answers questions about its
 * kind from its stored index and its flags. A tile holds rarely used values in SharedOptional
 * fields, which copies of the tile share until one of them changes. It also gives a folded form of
 * its name for comparing, which has to keep up when the name is changed.
 */
#include "model/SwitcherRow.h"

#include <gtest/gtest.h>

namespace {

// A row with an index is custom, and one that is frequent, smart or found is automatic. The
// running-apps row has neither an index nor a flag and is neither. The add tile needs a custom row
// that is not recent and not shrunk.
TEST(SwitcherRow, derivedTests) {
    struct Case {
        const char* what;
        std::optional<int> customIndex;
        bool frequent, smart, found, recent, shrunk;
        bool automatic, custom, addTile;
    };
    // The first case uses index 0, which must count as a stored row: what matters is that an index
    // is present, not its value.
    const Case cases[] = {
        {"stored row", 0, false, false, false, false, false, false, true, true},
        {"shrunk stored row", 3, false, false, false, false, true, false, true, false},
        {"recent-files row", 1, false, false, false, true, false, false, true, false},
        {"running-apps row", std::nullopt, false, false, false, false, false, false, false, false},
        {"frequently used", std::nullopt, true, false, false, false, false, true, false, false},
        {"smart", std::nullopt, false, true, false, false, false, true, false, false},
        {"found", std::nullopt, false, false, true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SwitcherRow row(QStringLiteral("R"), {}, c.customIndex);
        row.isFrequent = c.frequent;
        row.isSmart = c.smart;
        row.isFound = c.found;
        row.isRecent = c.recent;
        row.isShrunk = c.shrunk;
        EXPECT_EQ(row.isAutomatic(), c.automatic) << c.what;
        EXPECT_EQ(row.isCustom(), c.custom) << c.what;
        EXPECT_EQ(row.hasAddTile(), c.addTile) << c.what;
    }
}

// A rarely set field answers as std::optional would, and a copy of a tile
// shares the value rather than copying it.
TEST(SwitcherRow, rarelySetFieldsBehaveAsOptionalsAndCopiesShare) {
    SwitcherItem tile;
    EXPECT_FALSE(tile.badge);
    EXPECT_EQ(std::optional<QString>(tile.badge), std::nullopt);
    EXPECT_EQ(tile.badge, SharedOptional<QString>(std::nullopt));
    // Not set and set to an empty text are different states.
    EXPECT_FALSE(tile.badge == QStringLiteral(""));

    tile.badge = QStringLiteral("3");
    tile.ownerApp = std::optional<QString>(QStringLiteral("/apps/writer.desktop"));
    const SwitcherItem copy = tile;
    ASSERT_TRUE(copy.badge);
    // Comparing addresses proves the sharing, since equal texts in two places would pass a
    // comparison of values.
    EXPECT_EQ(&*copy.badge, &*tile.badge);
    EXPECT_EQ(copy.badge, QStringLiteral("3"));
    EXPECT_EQ(std::optional<QString>(copy.ownerApp), QStringLiteral("/apps/writer.desktop"));
    EXPECT_FALSE(copy.badge == QStringLiteral("4"));
    EXPECT_FALSE(copy.badge == SharedOptional<QString>());

    // Changing or clearing the tile's leaves the copy's as it was.
    tile.badge = QStringLiteral("4");
    tile.ownerApp.reset();
    // Both tiles held the same value until now. Assigning has to give the tile a new one, because
    // writing into the shared one would turn this "3" into "4" as well.
    EXPECT_EQ(copy.badge, QStringLiteral("3"));
    EXPECT_EQ(tile.badge, QStringLiteral("4"));
    EXPECT_FALSE(tile.ownerApp);
    EXPECT_TRUE(copy.ownerApp);
    EXPECT_EQ(tile.badge, SharedOptional<QString>(QStringLiteral("4")));
    tile.badge = std::optional<QString>();
    EXPECT_FALSE(tile.badge);
}

// The folded name follows the name: a tile renamed after its name was folded
// is compared under its new name.
TEST(SwitcherRow, foldedNameFollowsARename) {
    SwitcherItem tile{.name = QStringLiteral("Caf\u00E9 Noir")};
    // Folding removes accents as well as upper case. It has to be asked for before the rename, or
    // a result left over from the old name could not show up.
    EXPECT_EQ(tile.foldedName().key, QStringLiteral("cafe noir"));
    tile.name = QStringLiteral("STRASSE");
    EXPECT_EQ(tile.foldedName().key, QStringLiteral("strasse"));
    EXPECT_EQ(tile.foldedName().characters().text, QStringLiteral("strasse"));
}

} // namespace
