/*
 * Checks that ViewPart writes a row's colour to the place where that kind of row keeps it, and
 * that the colour picker stays linked to the right row. The fixture builds a part on fake needs,
 * and show() derives the shown rows from the stored ones, so a test that edits the stored rows
 * calls it to imitate a rebuild. The calls recorded by the fake tell whether a write happened,
 * which comparing the colours alone could miss.
 */
#include "support/TestEnvironment.h"
#include "view/FakeViewNeeds.h"
#include "view/ViewFakes.h"
#include "view/ViewPart.h"

#include <gtest/gtest.h>

namespace {

test::FakeColorPicker& picker() {
    return *test::env().colorPicker;
}

// Two stored rows, the running-apps row, the frequent row and the found row,
// shown as a rebuild would show them.
struct RowColors : ::testing::Test {
    test::FakeViewNeeds needs;
    ViewPart part{needs, needs, needs, platform::services::current()};
    void SetUp() override {
        needs.stored.resize(2);
        needs.stored[0].name = "Apps";
        needs.stored[1].name = "Work";
        needs.stored[1].color = "Blue";
        show();
    }
    // The order fixes the row numbers used below: with two stored rows, 0 and 1 are stored, 2 is
    // running apps, 3 frequent and 4 found. The last three have no stored index and differ by
    // their flags; the running-apps row is the one with neither flag set.
    void show() {
        needs.rows.clear();
        for (int i = 0; i < int(needs.stored.size()); ++i) {
            needs.rows.push_back(test::makeRow(1, i, needs.stored[size_t(i)].name));
            needs.rows.back().color = needs.stored[size_t(i)].color;
        }
        needs.rows.push_back(test::makeRow(1, std::nullopt, "Running Apps"));
        needs.rows.push_back(test::makeRow(1, std::nullopt, "Frequent"));
        needs.rows.back().isFrequent = true;
        needs.rows.push_back(test::makeRow(1, std::nullopt, "Found"));
        needs.rows.back().isFound = true;
    }
    // The stored rows' colours ("-": none), once the rows were stored.
    QStringList storedColors() const {
        // An empty list means that no write was recorded, which differs from a written list of
        // rows without colour, {"-", "-"}.
        if (!needs.calls.contains("storeRows"))
            return {};
        QStringList out;
        for (const CustomTab& t : needs.stored)
            out << t.color.value_or("-");
        return out;
    }
};

TEST_F(RowColors, eachKindOfRowKeepsItsColourInItsOwnPlace) {
    struct Case {
        int row;
        std::optional<QString> color;
        QStringList stored;        // the stored rows' colours afterwards
        QString running, frequent; // the two settings afterwards ("-": none)
        bool stores;               // whether the stored rows were written
    };
    // The cases run in order on one fixture, so expectations carry over: the second case clears
    // Blue, and the second stored colour reads "-" from then on. Row 9 does not exist and must
    // change nothing.
    const Case cases[] = {
        {0, "Red", {"Red", "Blue"}, "-", "-", true},
        {1, std::nullopt, {"Red", "-"}, "-", "-", true},
        {2, "#1A2B3C", {"Red", "-"}, "#1A2B3C", "-", false},
        {3, "Grey", {"Red", "-"}, "#1A2B3C", "Grey", false},
        {4, "Green", {"Red", "-"}, "#1A2B3C", "Grey", false}, // the found row: never
        {2, std::nullopt, {"Red", "-"}, "-", "Grey", false},
        {3, std::nullopt, {"Red", "-"}, "-", "-", false},
        {9, "Red", {"Red", "-"}, "-", "-", false},
    };
    for (const Case& k : cases) {
        // Otherwise a storeRows call from an earlier case would still be found in a later one.
        needs.calls.clear();
        part.setRowColor(k.row, k.color);
        EXPECT_EQ(needs.calls.contains("storeRows"), k.stores) << k.row;
        QStringList colors;
        for (const CustomTab& t : needs.stored)
            colors << t.color.value_or("-");
        EXPECT_EQ(colors, k.stored) << k.row;
        EXPECT_EQ(needs.runningColor.value_or("-"), k.running) << k.row;
        EXPECT_EQ(needs.frequentColor.value_or("-"), k.frequent) << k.row;
        // The bound is tested first so that row 9 is never used as an index.
        if (k.row < int(needs.rows.size()) && !needs.rows[size_t(k.row)].isFound) {
            EXPECT_EQ(needs.rows[size_t(k.row)].color, k.color) << "drawn at once, no rebuild";
        }
    }
}

TEST_F(RowColors, thePickerStoresUpperCaseValuesForTheOneRowItIsLinkedTo) {
    part.pickCustomColor(0);
    EXPECT_EQ(picker().links, 1);
    EXPECT_FALSE(picker().shownInitial) << "a row without colour keeps the picker's colour";
    EXPECT_EQ(storedColors(), QStringList()) << "nothing written before a change";
    EXPECT_EQ(part.colorPanelRow(), 0);
    // Comparing the whole list also fixes the order: the workspace's colour link ends before the
    // program comes forward.
    EXPECT_EQ(needs.calls, (QStringList{"endWorkspaceColorLink", "bringProgramForward"}));

    picker().choose(QColor(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(storedColors(), (QStringList{"#1A2B3C", "Blue"}));
    picker().choose(QColor(Qt::red));
    EXPECT_EQ(storedColors(), (QStringList{"#FF0000", "Blue"})) << "never a colour name";

    // Linked again to another row: one link, so one row changes.
    part.pickCustomColor(1);
    // Row 1 starts out Blue, so this time there is a colour to hand to the picker.
    EXPECT_TRUE(picker().shownInitial.has_value());
    picker().choose(QColor(0, 0, 255));
    EXPECT_EQ(storedColors(), (QStringList{"#FF0000", "#0000FF"}));

    needs.calls.clear();
    picker().close();
    EXPECT_FALSE(part.colorPanelRow());
    EXPECT_EQ(needs.calls, QStringList()) << "a hidden panel stays hidden";

    // A showing panel gets the keyboard back.
    part.pickCustomColor(1);
    needs.showing = true;
    needs.calls.clear();
    picker().close();
    EXPECT_EQ(needs.calls, QStringList{"raiseShowingPanel"});
}

TEST_F(RowColors, aRebuildThatMovesTheLinkedRowAwayEndsTheLink) {
    part.pickCustomColor(1);
    // A sync puts another row first: row 1 is now "Apps".
    std::swap(needs.stored[0], needs.stored[1]);
    // Index 1 still exists after the rebuild but holds another row, so the index alone must not
    // keep the link alive.
    show();
    EXPECT_FALSE(part.colorPanelRow());
    picker().choose(QColor(Qt::green));
    EXPECT_EQ(storedColors(), QStringList()) << "nothing written to any row";
    EXPECT_FALSE(part.colorPanelLink);

    // A row that merely moved down is followed.
    part.pickCustomColor(1); // "Apps"
    CustomTab fresh;
    fresh.name = "New";
    needs.stored.insert(needs.stored.begin(), fresh);
    show();
    EXPECT_FALSE(part.colorPanelRow()) << "its stored index changed: not the same row";

    part.pickCustomColor(3); // the running-apps row is found by its kind
    // The rows are now New, Work, Apps, running apps and so on. Removing the first moves running
    // apps from 3 to 2.
    needs.rows.erase(needs.rows.begin());
    EXPECT_EQ(part.colorPanelRow(), 2);
    // The rows stay as they are; the changed workspace alone has to break the link.
    needs.workspace = "other";
    EXPECT_FALSE(part.colorPanelRow()) << "another workspace's rows";
}

} // namespace
