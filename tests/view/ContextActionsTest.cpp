// The rows view's menu choices on the part alone: each value checked by its
// kind, queued, and run on the row the menu was opened for, against a fake of
// what the part needs.
#include "view/ContextActions.h"

#include "model/TileKinds.h"
#include "platform/Reveal.h"
#include "support/FakePasteboard.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "view/FakeViewNeeds.h"
#include "view/ViewFakes.h"
#include "view/ViewPart.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

using contextActions::Kind;

platform::RunningApplication app() {
    return {.pid = 3, .bundlePath = "/apps/a.desktop"};
}

// An empty optional means the value is refused; an empty list means it is accepted with nothing to
// carry. `Kind::none` gives the second even for a stray 5.
TEST(ContextActions, valuesAreCheckedStrictlyByKind) {
    struct Case {
        Kind kind;
        QVariant value;
        std::optional<QVariantList> expected;
    };
    const QUrl file = QUrl::fromLocalFile("/docs/a.txt");
    // Nothing is converted, even where `QVariant` could do it: an integer refuses 3.0 and true,
    // and a number refuses the integer 112. Lists must have the exact length and order, except for
    // the two first-and-last kinds, where {2, "x", 7, "Large"} becomes {2, "Large"} and a list of
    // one is refused.
    const Case cases[] = {
        {Kind::none, {}, QVariantList{}},
        {Kind::none, 5, QVariantList{}},
        {Kind::integer, 3, QVariantList{3}},
        {Kind::integer, "3", std::nullopt},
        {Kind::integer, 3.0, std::nullopt},
        {Kind::integer, true, std::nullopt},
        {Kind::integer, {}, std::nullopt},
        {Kind::number, 112.0, QVariantList{112.0}},
        {Kind::number, 112, std::nullopt},
        {Kind::text, "x", QVariantList{"x"}},
        {Kind::text, 1, std::nullopt},
        {Kind::fileURL, file, QVariantList{file}},
        {Kind::fileURL, QUrl("https://a.example"), std::nullopt},
        {Kind::fileURL, "/docs/a.txt", std::nullopt},
        {Kind::runningApp, "a", std::nullopt},
        {Kind::ints2, QVariantList{1, -1}, QVariantList{1, -1}},
        {Kind::ints2, QVariantList{1}, std::nullopt},
        {Kind::ints2, QVariantList{1, 2, 3}, std::nullopt},
        {Kind::ints2, QVariantList{1, "2"}, std::nullopt},
        {Kind::ints3, QVariantList{1, 2, 3}, QVariantList{1, 2, 3}},
        {Kind::ints3, QVariantList{1, 2, 3.0}, std::nullopt},
        {Kind::intText, QVariantList{2, "w"}, QVariantList{2, "w"}},
        {Kind::intText, QVariantList{"2", "w"}, std::nullopt},
        {Kind::intText, QVariantList{2, "w", "x"}, std::nullopt},
        {Kind::texts2, QVariantList{"f", "a"}, QVariantList{"f", "a"}},
        {Kind::texts2, QVariantList{"f", 1}, std::nullopt},
        {Kind::textIntBool, QVariantList{"plain", -1, true}, QVariantList{"plain", -1, true}},
        {Kind::textIntBool, QVariantList{"plain", -1, 1}, std::nullopt},
        {Kind::textIntBool, QVariantList{-1, "plain", true}, std::nullopt},
        // First and last only: what lies between is not looked at.
        {Kind::firstLastText, QVariantList{2, "Large"}, QVariantList{2, "Large"}},
        {Kind::firstLastText, QVariantList{2, "x", 7, "Large"}, QVariantList{2, "Large"}},
        {Kind::firstLastText, QVariantList{2}, std::nullopt},
        {Kind::firstLastText, QVariantList{"2", "Large"}, std::nullopt},
        {Kind::firstLastText, 2, std::nullopt},
        {Kind::firstLastBool, QVariantList{2, 0, false}, QVariantList{2, false}},
        {Kind::firstLastBool, QVariantList{2, "false"}, std::nullopt},
        // Anything but a text means "every hidden app".
        {Kind::textOrNothing, "id", QVariantList{"id"}},
        {Kind::textOrNothing, {}, QVariantList{QVariant()}},
        {Kind::textOrNothing, 4, QVariantList{QVariant()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contextActions::check(c.kind, c.value), c.expected)
            << int(c.kind) << " " << qPrintable(contextActions::describe(c.value));
    // Kept out of the table and compared by its pid instead of as a whole variant.
    const QVariant running = QVariant::fromValue(app());
    // Must be fatal, since the next line reads the result without asking.
    ASSERT_TRUE(contextActions::check(Kind::runningApp, running));
    EXPECT_EQ(contextActions::check(Kind::runningApp, running)
                  ->at(0)
                  .value<platform::RunningApplication>()
                  .pid,
              3);
}

TEST(ContextActions, theTableHoldsEveryActionOnce) {
    const QStringList names = contextActions::names();
    // The set drops repeats, so both sizes agree only if no name occurs twice. A new action
    // changes both numbers.
    EXPECT_EQ(names.size(), 53);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 53);
    // A name that is not in the table has no kind, which differs from having `Kind::none`.
    EXPECT_FALSE(contextActions::kindOf("noSuchClicked"));
    EXPECT_EQ(contextActions::kindOf("copyRowToWorkspaceClicked"), Kind::intText);
}

// The part on fake needs: stored rows A and B, shown as they are stored.
class Chosen : public ::testing::Test {
protected:
    void SetUp() override {
        // The revealer is set for the whole program and holds a pointer to this fixture, so
        // `TearDown` has to take it away again before the fixture is gone.
        platform::setRevealer([this](const QStringList& paths) { revealed << paths; });
        needs->stored = {CustomTab{.name = "A", .paths = {"/a1"}},
                         CustomTab{.name = "B", .paths = {"/b1", "/b2"}}};
        needs->rows = {rowA(), rowB()};
    }
    void TearDown() override { platform::setRevealer({}); }

    // Builds an equal row afresh on each call, so tests can rebuild the shown rows without sharing
    // objects with the old ones.
    static SwitcherRow rowA() { return test::pinnedRow("A", {"/a1"}, 0); }
    static SwitcherRow rowB() { return test::pinnedRow("B", {"/b1", "/b2"}, 1); }
    // Leaves the call queued and does not turn the loop, so a test can change the rows between the
    // choice and its run.
    void choose(const char* action, const QVariant& value,
                const std::optional<contextActions::Target>& target = std::nullopt) {
        contextActions::choose(part.get(), action, value, target);
    }
    // The needs' calls the queued choices made once the loop turned.
    QStringList ran() {
        scheduler.runPending();
        // Empties the list as it hands it over, so each `ran()` reports only the calls since the
        // last one.
        return std::exchange(needs->calls, {});
    }
    // Notes what the row is right now, as opening a menu on it would. `row` must exist in the
    // shown rows. With a tile, that tile must also still be in its place when the choice runs;
    // without one, only the row counts.
    contextActions::Target on(int row, std::optional<QString> tile) const {
        return {*RowIdentity::of(needs->rows, row, needs->workspace), std::move(tile)};
    }
    test::FakeScheduler& scheduler = *test::env().scheduler;
    // Held by pointer so that a test can destroy it midway. The part is declared after it and so
    // goes first by default.
    std::unique_ptr<test::FakeViewNeeds> needs = std::make_unique<test::FakeViewNeeds>();
    std::unique_ptr<ViewPart> part =
        std::make_unique<ViewPart>(*needs, *needs, *needs, platform::services::current());
    QStringList revealed;
};

TEST_F(Chosen, aGoodValueQueuesOneCallAndABadOneNothing) {
    const QString path = test::writeFile("docs/a.txt", "a");
    choose("showInFinderClicked", QUrl::fromLocalFile(path));
    EXPECT_TRUE(revealed.isEmpty()); // not before the loop turns
    EXPECT_TRUE(needs->calls.isEmpty());
    EXPECT_EQ(ran(), QStringList{"stepPanelAside"}) << "the panel makes way for the file manager";
    EXPECT_EQ(revealed, QStringList{path});

    // An integer, a text and an empty value: each looks like a spacing or nothing, but only a real
    // number counts.
    for (const QVariant& bad : {QVariant(91), QVariant("91"), QVariant()})
        choose("spacingClicked", bad);
    choose("showInFinderClicked", QUrl("https://a.example"));
    // A bad value is refused when it is chosen, not when it would run: nothing was even queued.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    choose("spacingClicked", 91.0);
    EXPECT_EQ(ran(), QStringList{"setSpacing 91"});

    // Values of the wrong kind for the recent-files actions queue nothing.
    choose("clearRecentClicked", "1");
    choose("openRecentClicked", QVariantList{"/docs/a.txt"});
    choose("recentScopeClicked", QVariantList{0, "yes"});
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(ran(), QStringList());
    // Still the one path from the start of the test.
    EXPECT_EQ(revealed.size(), 1);
}

TEST_F(Chosen, aCallWaitingWhenThePartsOwnerGoesDoesNothing) {
    // One call would go to the revealer and the other to the needs, so both ways out of the part
    // are covered.
    choose("showInFinderClicked", QUrl::fromLocalFile(test::writeFile("docs/a.txt", "a")));
    choose("spacingClicked", 91.0);
    ASSERT_EQ(scheduler.pendingCount(), 2);
    // The part goes first because it refers to the needs.
    part.reset();
    needs.reset(); // its owner with it
    // The two calls are still in the scheduler's queue and are started here; they have to notice
    // by themselves that the part is gone.
    scheduler.runPending();
    // Only the revealer's list can be looked at, since the needs' list went with its owner.
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(Chosen, aRebuildWhileTheMenuIsOpenCannotTurnTheChoiceOntoAnotherRow) {
    // Aims at tile "/b1" of row B, which stands at column 0 of row 1.
    const contextActions::Target onB = on(1, "/b1");
    const SwitcherRow running("Running Apps", {});

    // An application started: the running-apps row now stands first.
    choose("addSeparatorClicked", QVariantList{1, 0}, onB);
    // B moves from 1 to 2, and the value {1, 0} chosen before has to arrive as "2 0".
    needs->rows = {running, rowA(), rowB()};
    EXPECT_EQ(ran(), QStringList{"addSeparator 2 0"}) << "the row where it stands now";

    // The row is gone, or its tile is no longer where it was: nothing.
    needs->rows = {rowA(), rowB()};
    const contextActions::Target again = on(1, "/b2");
    choose("addSeparatorClicked", QVariantList{1, 1}, again);
    needs->rows = {rowA()};
    EXPECT_EQ(ran(), QStringList());
    // Chosen while B is missing, which is no error: the row is looked up only when the call runs.
    choose("addSeparatorClicked", QVariantList{1, 1}, again);
    SwitcherRow moved = rowB();
    // B is back, but "/b2" has moved from column 1 to 0. Column 1 now holds "/b1", so a separator
    // there would land beside the wrong tile.
    std::swap(moved.items[0], moved.items[1]);
    needs->rows = {rowA(), moved};
    EXPECT_EQ(ran(), QStringList());
    // Where it stood, the same choice runs.
    needs->rows = {rowA(), rowB()};
    // The same target works again, because a dropped choice leaves no mark on it.
    choose("addSeparatorClicked", QVariantList{1, 1}, again);
    EXPECT_EQ(ran(), QStringList{"addSeparator 1 1"});

    // A colour from the row's colour menu follows its row the same way.
    const contextActions::Target colourOfB = on(1, std::nullopt);
    choose("colorChosen", QVariantList{1, "Red"}, colourOfB);
    needs->rows = {running, rowA(), rowB()};
    // Turns the loop without looking at the calls, as the effect of a colour is read from the
    // stored tabs.
    scheduler.runPending();
    EXPECT_EQ(needs->stored[1].color, "Red");
    EXPECT_FALSE(needs->stored[0].color);
}

TEST_F(Chosen, aStoredRowsChoiceIsDroppedOnceThatRowIsGone) {
    const contextActions::Target onB = on(1, std::nullopt);
    // These values name the stored row, 1 for B, and not a shown one, yet the target still has to
    // be found among the shown rows.
    choose("driveSizeClicked", QVariantList{1, "Large"}, onB);
    needs->rows = {rowA()}; // B went while the menu was open
    EXPECT_EQ(ran(), QStringList());

    // A choice about no row at all still runs.
    choose("spacingClicked", 91.0, onB);
    EXPECT_EQ(ran(), QStringList{"setSpacing 91"});

    // A stored row renamed while the menu was open is another row: nothing.
    needs->rows = {rowA(), SwitcherRow("Renamed", {}, 1)};
    choose("copyRowToWorkspaceClicked", QVariantList{1, "w2"}, onB);
    EXPECT_EQ(ran(), QStringList());

    needs->rows = {rowA(), rowB()};
    choose("driveSizeClicked", QVariantList{1, "Large"}, onB);
    choose("copyRowToWorkspaceClicked", QVariantList{1, "w2"}, onB);
    // Two choices made before the loop turns both run, in the order they were made.
    EXPECT_EQ(ran(), (QStringList{"setDriveIconSize \"Large\" 1", "copyRow 1 \"w2\""}));
}

TEST(FinderAddress, aTileStandsForItsLocalFileOnly) {
    const platform::RunningApplication running = app();
    // The cases also fix which source wins: a tile with both a file and an entry gives the file,
    // "/docs/a b.txt" and not "/x". A separator gives nothing even though it has a usable path.
    struct Case {
        const char* what;
        SwitcherItem item;
        std::optional<QString> expected;
    } const cases[] = {
        {"a file's url", {.filePath = "/docs/a b.txt", .pinnedPath = "/x"}, "/docs/a b.txt"},
        {"a running app's bundle", {.runningApp = running}, "/apps/a.desktop"},
        {"an entry alone", {.pinnedPath = "/docs/c"}, "/docs/c"},
        {"a website entry", {.pinnedPath = "https://a.example"}, std::nullopt},
        {"a launch group", {.pinnedPath = tiles::groupPrefix + "x"}, std::nullopt},
        {"a separator", {.pinnedPath = "/docs/c", .isSeparator = true}, std::nullopt},
        {"the Show All tile", {.pinnedPath = showAllEntry}, std::nullopt},
        {"nothing at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = ViewPart::finderURL(c.item);
        // Compared as a local path, so the space in "a b.txt" is not seen in its encoded form, and
        // a missing url stays distinct from an empty path.
        EXPECT_EQ(url ? std::optional(url->toLocalFile()) : std::nullopt, c.expected) << c.what;
    }
}

TEST_F(Chosen, theSelectedTilesFileIsRevealedOrCopiedAndNothingElse) {
    test::FakePasteboard board;
    test::BeepCounter beeps;
    // A file is written only to get its folder, the path both actions should hand out.
    const QString folder = QFileInfo(test::writeFile("docs/keep", "")).absolutePath();
    // The file path ends in a slash and the entry does not, so the result shows that the slash is
    // taken off. The second tile is a website and has no file to offer.
    needs->rows = {SwitcherRow("A",
                               {SwitcherItem{.filePath = folder + "/", .pinnedPath = folder},
                                SwitcherItem{.pinnedPath = "https://a.example"}},
                               0)};
    needs->selected = {0, 0};
    part->copySelectedPath();
    EXPECT_EQ(board.text, folder); // no trailing slash
    part->revealSelectedInFinder();
    EXPECT_EQ(revealed, QStringList{folder});
    EXPECT_EQ(beeps.take(), 0);
    // The note comes from copying and the closing of the panel from revealing; both happen at
    // once, with no turn of the loop. Handing the list over empties it for the check at the end.
    EXPECT_EQ(std::exchange(needs->calls, {}),
              (QStringList{"noteInSearchBar \"Copied: " + folder + "\"", "putPanelAway"}));

    board.text = "before";
    // In turn: the website tile, one column past the last tile, no selection, and a row that does
    // not exist.
    for (const TileRef sel : {TileRef{0, 1}, TileRef{0, 2}, TileRef{-1, -1}, TileRef{3, 0}}) {
        needs->selected = sel;
        EXPECT_FALSE(part->selectedItemURL());
        part->copySelectedPath();
        part->revealSelectedInFinder();
        // One beep for the copy and one for the reveal.
        EXPECT_EQ(beeps.take(), 2) << sel.row << "," << sel.col;
    }
    // A refused copy must leave what was on the pasteboard alone.
    EXPECT_EQ(board.text, "before");
    EXPECT_EQ(revealed.size(), 1);
    EXPECT_EQ(needs->calls, QStringList()) << "the panel stays";
}

} // namespace
