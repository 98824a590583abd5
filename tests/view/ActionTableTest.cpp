// The rows view's menu items, each reaching the one operation its row of the
// action table names, with the values it carries and the state it read.
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "view/ContextActions.h"
#include "view/FakeViewNeeds.h"
#include "view/ViewFakes.h"
#include "view/ViewPart.h"

#include <gtest/gtest.h>

namespace {

struct ActionTable : ::testing::Test {
    test::FakeViewNeeds needs;
    // One fake stands in for each of the three things the part needs, so calls made through any of
    // them land in one list, in order. `needs` must stay declared above `part`: the part is built
    // on it and has to be destroyed first.
    ViewPart part{needs, needs, needs, platform::services::current()};
    test::FakeScheduler& scheduler = *test::env().scheduler;
    void SetUp() override {
        // The stored tabs and the shown rows line up: the second argument of `makeRow` is the
        // stored index, so row 1 is stored row 1 until a test inserts or removes a row.
        needs.stored = {CustomTab{.name = "A"}, CustomTab{.name = "B"}};
        needs.rows = {test::makeRow(2, 0, "A"), test::makeRow(2, 1, "B")};
    }
    // The calls one choice made once the loop turned.
    QStringList chosen(const char* action, const QVariant& value,
                       const std::optional<contextActions::Target>& target = std::nullopt) {
        needs.calls.clear();
        contextActions::choose(&part, action, value, target);
        // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(needs.calls.isEmpty()) << action << ": not before the loop turns";
        scheduler.runPending();
        return needs.calls;
    }
};

// The expected calls also fix how values are translated: -1 and an empty text arrive as "none", an
// integer given to `showRunningClicked` counts as no app, and `hideRecentClicked` uses only the
// first and last of its three values, so the 7 is gone from the call.
TEST_F(ActionTable, eachItemMakesItsOneCallWithWhatItCarries) {
    struct Case {
        const char* action;
        QVariant value;
        QStringList calls;
    };
    const Case cases[] = {
        {"moveUpClicked", 1, {"moveRowBy 1 -1"}},
        {"stackClicked", 0, {"stackSplitRow 0"}},
        {"copyRowToWorkspaceClicked", QVariantList{0, "w2"}, {"copyRow 0 \"w2\""}},
        {"newDockRowClicked", {}, {"newDockRow"}},
        {"newRowNextToClicked", QVariantList{"plain", -1, true}, {"newRow \"plain\" none true"}},
        {"addSeparatorClicked", QVariantList{1, -1}, {"addSeparator 1 none"}},
        {"removeFromGroupClicked", QVariantList{1, 0, 2}, {"removeFromLaunchGroup 1 0 2"}},
        {"showRunningClicked", 4, {"showInRunningApps none"}},
        {"showRunningClicked", "org.x.Term", {"showInRunningApps \"org.x.Term\""}},
        {"hideRecentClicked", QVariantList{1, 7, "/f"}, {"hideRecentFile \"/f\" 1"}},
        {"recentOnlyAppClicked", QVariantList{0, ""}, {"setRecentOnlyApp none 0"}},
        {"forgetFrequentClicked", "/a", {"forgetFrequent \"/a\""}},
        {"spacingClicked", 91.5, {"setSpacing 91.5"}},
        {"moveSidebarClicked", "Up", {}},
        {"moveSidebarClicked", "Left", {"setSidebarSide \"Left\""}},
        {"switchToWideClicked", {}, {"setSidebarSide none"}},
        // A value of the wrong kind: nothing at all.
        {"moveUpClicked", "1", {}},
        {"copyRowToWorkspaceClicked", QVariantList{0}, {}},
    };
    // The value is printed beside the action because some actions appear twice, such as
    // `moveUpClicked` with 1 and with the text "1".
    for (const Case& k : cases)
        EXPECT_EQ(chosen(k.action, k.value), k.calls)
            << k.action << " " << qPrintable(contextActions::describe(k.value));
}

// Going by the first case: the state is off when the item is chosen and on when the queued call
// runs, and the call still says true. Reading the state only at run time would give false.
TEST_F(ActionTable, aToggleFlipsTheStateItReadWhenChosen) {
    struct Case {
        const char* action;
        QVariant value;
        bool on;
        QString call;
    };
    const Case cases[] = {
        {"runningShrinkClicked", {}, false, "setRunningShrunk true"},
        {"runningShrinkClicked", {}, true, "setRunningShrunk false"},
        {"recentGroupClicked", 0, false, "setRecentGrouped true 0"},
        {"recentGroupClicked", 0, true, "setRecentGrouped false 0"},
    };
    for (const Case& k : cases) {
        // Both flags get the same value so that one table can serve both actions.
        needs.runningShrunk = needs.recentGrouped = k.on;
        needs.calls.clear();
        // Calls `choose` directly because `chosen` turns the loop at once and leaves no room to
        // change the state in between.
        contextActions::choose(&part, k.action, k.value, std::nullopt);
        // The state changes before the call runs: the item flips what it showed.
        needs.runningShrunk = needs.recentGrouped = !k.on;
        scheduler.runPending();
        EXPECT_EQ(needs.calls, QStringList{k.call}) << k.action << " " << k.on;
    }
}

TEST_F(ActionTable, aChoiceFollowsItsRowThroughARebuildAndColoursThroughThePart) {
    // Taken from the rows as they stand now, with B at 1. The empty second part means that no tile
    // has to match, only the row.
    const contextActions::Target onB{*RowIdentity::of(needs.rows, 1, needs.workspace),
                                     std::nullopt};
    // The new row has no stored index, so B moves from shown row 1 to 2 while its stored index
    // stays 1. That gap tells the two kinds of index apart below.
    const auto runningFirst = [&] {
        needs.rows.insert(needs.rows.begin(), test::makeRow(1, std::nullopt, "Running Apps"));
    };

    needs.calls.clear();
    contextActions::choose(&part, "moveDownClicked", 1, onB);
    runningFirst();
    scheduler.runPending();
    EXPECT_EQ(needs.calls, QStringList{"moveRowBy 2 1"}) << "the row where it stands now";

    // The row is gone: nothing, even for an item that carries a stored index.
    needs.rows = {test::makeRow(2, 0, "A"), test::makeRow(2, 1, "B")};
    needs.calls.clear();
    contextActions::choose(&part, "renameClicked", 1, onB);
    // Only the shown row goes; B is still in `needs.stored`. So it is the shown rows that decide
    // whether the choice runs.
    needs.rows.pop_back();
    scheduler.runPending();
    EXPECT_EQ(needs.calls, QStringList());

    // A colour is the part's own operation: it stores the row's new colour.
    needs.rows = {test::makeRow(2, 0, "A"), test::makeRow(2, 1, "B")};
    // `onB` still fits after the rows were built anew, since it identifies the row by what it is
    // and not by an object or a position.
    contextActions::choose(&part, "colorChosen", QVariantList{1, "Red"}, onB);
    runningFirst();
    scheduler.runPending();
    // Stored index 1 and shown row 2 are the same row B here. A mix-up of the two would colour A
    // in the rows or miss the stored tab.
    EXPECT_EQ(needs.stored[1].color, "Red");
    EXPECT_FALSE(needs.stored[0].color);
    EXPECT_EQ(needs.rows[2].color, "Red") << "drawn at once";
}

} // namespace
