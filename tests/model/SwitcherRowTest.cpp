#include "model/SwitcherRow.h"

#include <gtest/gtest.h>

namespace {

TEST(SwitcherRow, derivedTests) {
    struct Case {
        const char* what;
        std::optional<int> customIndex;
        bool frequent, smart, found, recent, shrunk;
        bool automatic, custom, addTile;
    };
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

// The folded name follows the name: a tile renamed after its name was folded
// is compared under its new name.
TEST(SwitcherRow, foldedNameFollowsARename) {
    SwitcherItem tile{.name = QStringLiteral("Caf\u00E9 Noir")};
    EXPECT_EQ(tile.foldedName().key, QStringLiteral("cafe noir"));
    tile.name = QStringLiteral("STRASSE");
    EXPECT_EQ(tile.foldedName().key, QStringLiteral("strasse"));
    EXPECT_EQ(tile.foldedName().characters().text, QStringLiteral("strasse"));
}

} // namespace
