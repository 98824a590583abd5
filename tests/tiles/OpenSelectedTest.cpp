// Opening the selected tile as the tiles part decides it, on fakes of the
// panel, the search and the rows.
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/JugglerShow.h"
#include "tiles/TileFakes.h"

#include <gtest/gtest.h>

namespace {

struct OpenSelected : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};

    // JugglerShow::current() is static, so a run left unfinished would still be there for the next
    // test, and the null check in the launch animation test could fail.
    void TearDown() override {
        if (auto* run = JugglerShow::current())
            run->finish();
    }
    // One stored row of `tiles` (with its add tile), and the selection.
    void lay(std::vector<SwitcherItem> tiles, TileRef selected) {
        // Clearing first leaves just row 0, whatever an earlier case laid. The add tile comes
        // right after the stored tiles: with one tile, column 0 is that tile, column 1 the add
        // tile and column 2 is out of range.
        needs.rows.clear();
        needs.rows.emplace_back(QStringLiteral("Row"), std::move(tiles), 0);
        needs.selected = selected;
    }
};

TEST_F(OpenSelected, escapeClosesThePreviewElseClearsTheSearchElseThePanel) {
    const struct {
        const char* what;
        bool preview;
        bool searchBar;
        const char* call;
    } cases[] = {
        {"a preview over a search", true, true, "closePreview"},
        {"a search", false, true, "clearSearch"},
        {"nothing else", false, false, "putPanelAwayAndReturn"},
    };
    for (const auto& k : cases) {
        needs.calls.clear();
        needs.preview = k.preview;
        needs.searchBar = k.searchBar;
        part.escapePressed();
        // The whole list is compared, so one press takes exactly one step. In the first case
        // preview and search bar are both set, and only the preview closes.
        EXPECT_EQ(needs.calls, QStringList{k.call}) << k.what;
    }
}

TEST_F(OpenSelected, aSelectionThatOpensNothingOnlyMovesThePanel) {
    const SwitcherItem file{.name = QStringLiteral("T"), .filePath = QStringLiteral("/nowhere")};
    const SwitcherItem separator{.isSeparator = true};
    const struct {
        const char* what;
        SwitcherItem tile;
        TileRef selected;
        bool typed;
        QStringList calls;
    } cases[] = {
        {"row out of range while typing", file, {3, 0}, true, {}},
        {"row out of range", file, {-1, 0}, false, {"putPanelAway"}},
        {"the add tile", file, {0, 1}, false, {"addItemsToRow 0"}},
        {"column out of range", file, {0, 2}, false, {"putPanelAway"}},
        {"a separator", separator, {0, 0}, false, {}},
    };
    // A row out of range puts the panel away, except while typing: row 3 with typed set makes no
    // call, row -1 without it makes one.
    for (const auto& k : cases) {
        needs.calls.clear();
        needs.typed = k.typed;
        lay({k.tile}, k.selected);
        part.activateSelected();
        EXPECT_EQ(needs.calls, k.calls) << k.what;
    }
}

TEST_F(OpenSelected, showAllListsTheFoundFilesInTheirWindowElseBeeps) {
    // Two ways of having nothing to list: the fixture's untouched result, then a search for
    // “notes” without paths. Neither may put the panel away.
    part.showAllFound();
    needs.found = TilesNeeds::FoundFiles{QStringLiteral("notes"), {}};
    part.showAllFound();
    EXPECT_TRUE(needs.calls.isEmpty());

    needs.found->paths = {QStringLiteral("/a"), QStringLiteral("/b")};
    part.showAllFound();
    EXPECT_EQ(needs.calls, (QStringList{"putPanelAway", "bringProgramForward",
                                        "showFoundList Found on your Mac: “notes” /a,/b"}));
}

TEST_F(OpenSelected, theLaunchAnimationPlaysOnlyWhereThePanelOffersASpot) {
    part.playJuggler(tiles_test::solid(Qt::red));
    EXPECT_EQ(JugglerShow::current(), nullptr);
    needs.spot = TilesNeeds::AnimationSpot{QPointF(200, 150), KeyablePanel::Level::floating};
    part.playJuggler(tiles_test::solid(Qt::red));
    // This run is left going on purpose; TearDown finishes it.
    EXPECT_NE(JugglerShow::current(), nullptr);
}

} // namespace
