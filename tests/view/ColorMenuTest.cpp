/*
 * Checks the menu a row offers for its colour and layout, first as plain data and then as a real
 * popup. The data tests build a list of entries from a row, its shown index and a function that
 * says which actions are available, and fold it into one line of text to compare items, order,
 * ticks and disabled items together. The popup tests open the menu on a view and pick an item by
 * its title from a timer. What was picked, and when the menu counted as open, is then read from
 * the recording host.
 */
#include "view/ColorMenu.h"

#include "support/TestEnvironment.h"
#include "view/ContextActions.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using test::makeRow;
using test::RecordingHost;
using test::stack;

namespace {

// The part that each non-empty menu starts with. The expected texts below are this plus what
// follows, which is why those begin with "|".
const QString colours =
    QStringLiteral("No Color|-|Blue|Red|Green|Yellow|Orange|Purple|Grey|Black|-|Custom Color…");

// The menu as one line: titles, "-" for separators, "[drives]" for the drive
// size submenu's place, "*" after a ticked item and "~" after a disabled one.
QString outline(const std::vector<ColorMenuEntry>& menu) {
    QStringList out;
    for (const ColorMenuEntry& e : menu) {
        switch (e.kind) {
        case ColorMenuEntry::Kind::separator:
            out << "-";
            break;
        case ColorMenuEntry::Kind::driveSizeMenu:
            out << "[drives]";
            break;
        case ColorMenuEntry::Kind::item:
            // The tick comes before the tilde, so an item both ticked and disabled would read
            // "Red*~".
            out << e.title + (e.checked ? "*" : "") + (e.enabled ? "" : "~");
            break;
        }
    }
    return out.join('|');
}

// Builds a row from a few words. The steps that replace the row come before those that set flags
// on it: "running shrunk" first becomes a row with no stored index and is then shrunk. The other
// way round the flag would be lost.
SwitcherRow kind(const char* what) {
    SwitcherRow r = makeRow(2, 4);
    const QString k = QString::fromLatin1(what);
    if (k.startsWith("running"))
        r = makeRow(2, std::nullopt);
    if (k == "frequent")
        (r = makeRow(2, std::nullopt)).isFrequent = true;
    if (k == "found")
        (r = makeRow(2, std::nullopt)).isFound = true;
    if (k == "recent")
        r.isRecent = true;
    if (k.endsWith("shrunk"))
        r.isShrunk = true;
    if (k.startsWith("split")) {
        // The last character is the number of parts, so "split left 3" gives 3 parts and half 1,
        // and "split right 4" gives 4 parts and half 2.
        r.parts = k.back().digitValue();
        r.half = k.contains("left") ? 1 : 2;
    }
    return r;
}

TEST(ColorMenu, eachKindOfRowGetsItsItemsInOrder) {
    // Calls every action available, so no "~" gets into the expected texts.
    const auto built = [](const QString&) { return true; };
    struct Case {
        const char* row;
        // When true, the split row loses its two Join items, as the last case shows; splitting and
        // stacking stay.
        bool runningInLine;
        QString after; // what follows the colour part
    };
    // The split cases cover the limits. "Split Again" is offered at 2 and 3 parts but not at 4,
    // and joining with a single neighbour starts at 3, since with 2 parts it would be the same as
    // joining all.
    const Case cases[] = {
        {"stored", false,
         "|-|Add Separator|Add Dock Items|[drives]|Split Row|-|Shrink Row|Hide Row"},
        {"stored shrunk", false, "|-|Expand Row|Hide Row"},
        {"recent", false, "|-|Split Row|-|Shrink Row|Hide Row"},
        {"running", false, "|-|Shrink Row|Rename Row…"},
        {"running shrunk", false, "|-|Expand Row|Rename Row…"},
        {"frequent", false, ""},
        {"split left 2", false,
         "|-|Add Separator|Add Dock Items|[drives]|Split Again|Join Into One Row|"
         "Stack Halves as Two Rows|-|Shrink Row|Hide Row"},
        {"split left 3", false,
         "|-|Add Separator|Add Dock Items|[drives]|Split Again|Join with Part on the Right|"
         "Join Into One Row|Stack Parts as 3 Rows|-|Shrink Row|Hide Row"},
        {"split right 4", false,
         "|-|Add Separator|Add Dock Items|[drives]|Join with Part on the Left|Join Into One "
         "Row|Stack Parts as 4 Rows|-|Shrink Row|Hide Row"},
        {"split right 3", true,
         "|-|Add Separator|Add Dock Items|[drives]|Split Again|Stack Parts as 3 Rows|-|"
         "Shrink Row|Hide Row"},
    };
    for (const Case& c : cases) {
        QString expected = colours + c.after;
        // None of these rows has a colour, so "No Color" is the ticked item in each.
        expected.replace("No Color", "No Color*");
        EXPECT_EQ(outline(colorMenuModel(kind(c.row), 3, c.runningInLine, built)), expected)
            << c.row;
    }
    // Tested apart from the table, because the loop puts the colour part in front of each expected
    // text and this menu has no entries at all.
    EXPECT_TRUE(colorMenuModel(kind("found"), 0, false, built).empty());
}

// The row has stored index 4 and is shown at 6, so the number in each value tells which of the two
// an item carries.
TEST(ColorMenu, ticksTheRowsColourAndCarriesItsRow) {
    SwitcherRow row = makeRow(1, 4);
    row.color = QStringLiteral("Green");
    const auto built = [](const QString& action) { return action == "colorChosen"; };
    std::vector<ColorMenuEntry> menu = colorMenuModel(row, 6, false, built);
    EXPECT_TRUE(outline(menu).startsWith("No Color|-|Blue|Red|Green*|Yellow"));
    EXPECT_TRUE(outline(menu).contains("Custom Color…~")) << "not built: disabled";
    // Joins the action and its value without a space, so a plain number reads "splitClicked6" and
    // a list reads "colorChosen[6, \"Green\"]".
    const auto carried = [](const ColorMenuEntry& e) {
        return e.action + contextActions::describe(e.value);
    };
    EXPECT_EQ(carried(menu[0]), "colorChosen[6, \"\"]");
    // Index 4 is Green because separators count as entries: No Color, a separator, Blue, Red,
    // Green.
    EXPECT_EQ(carried(menu[4]), "colorChosen[6, \"Green\"]");
    EXPECT_TRUE(menu[4].hasSwatch);

    // A colour given by its hex value is none of the named ones, so the tick and the swatch go to
    // the custom item.
    row.color = QStringLiteral("#12AB9F");
    menu = colorMenuModel(row, 6, false, built);
    const auto custom = std::find_if(menu.begin(), menu.end(), [](const ColorMenuEntry& e) {
        return e.title == QStringLiteral("Custom Color…");
    });
    ASSERT_NE(custom, menu.end());
    EXPECT_TRUE(custom->checked && custom->hasSwatch);
    EXPECT_EQ(custom->swatchOf, row.color);
    EXPECT_FALSE(outline(menu).contains("No Color*"));

    row.color = QStringLiteral("teal");
    menu = colorMenuModel(row, 6, false, built);
    EXPECT_EQ(outline(menu).count('*'), 0) << "an unknown colour ticks nothing";
    // Built with no availability function at all; the items and their values must still be there.
    const std::vector<ColorMenuEntry> all = colorMenuModel(row, 6, false, {});
    QStringList shapes;
    for (const ColorMenuEntry& e : all)
        if (e.kind == ColorMenuEntry::Kind::item && e.action != "colorChosen")
            shapes << carried(e);
    EXPECT_EQ(shapes, (QStringList{"customColorChosen6", "addSeparatorClicked[6, -1]",
                                   "addDockItemsClicked6", "splitClicked6", "shrinkRowClicked4",
                                   "hideRowClicked4"}))
        << "row commands carry the displayed row, stored ones the stored-row index";
    // Ties the menu to the action table: a value whose shape does not fit its action would be
    // refused on choosing, and the item would do nothing.
    for (const ColorMenuEntry& e : all) {
        if (e.kind == ColorMenuEntry::Kind::item) {
            EXPECT_TRUE(contextActions::check(*contextActions::kindOf(e.action), e.value))
                << qPrintable(e.title) << " carries what its action reads";
        }
    }
}

// A view over three stored rows whose colour menu the tests open.
struct ColorMenuView : ::testing::Test {
    // Declared above the view, which keeps pointers to it in two roles.
    RecordingHost host;
    SwitcherView view{platform::services::current(), &host, &host};
    void SetUp() override {
        host.rows = {makeRow(2, 0, "A"), makeRow(2, 1, "B"), makeRow(2, 2, "C")};
        stack(host.rows);
        view.resize(1000, 600);
    }
    // Opens row `row`'s menu and chooses `title` in it.
    void choose(int row, const QString& title) {
        // The timer has to be set before the menu opens, because `showColorMenu` comes back only
        // when the menu is closed. The timer fires inside the menu's own event loop, where the
        // popup is the active one.
        QTimer::singleShot(0, [&, title] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failure here leaves only this lambda, not the test that called `choose`.
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(view.colorMenuRow, row);
            for (QAction* a : menu->actions())
                if (a->text() == title)
                    a->trigger();
            // Closes the menu even when no title matched; otherwise the call below would never
            // return.
            menu->close();
        });
        view.showColorMenu(row);
    }
};

TEST_F(ColorMenuView, aChoiceGoesToTheActionTableWithItsRowAndTheMenuFlagFollows) {
    choose(1, "Red");
    EXPECT_FALSE(view.colorMenuRow);
    EXPECT_EQ(host.choices, QStringList{"colorChosen([1, \"Red\"]) on 1"});
    EXPECT_EQ(host.showingMenu, std::vector<bool>{true}) << "cleared once the loop turns";
    test::env().scheduler->runPending();
    // The host keeps each change of the flag in order: true on opening, and false only after the
    // scheduler has run.
    EXPECT_EQ(host.showingMenu, (std::vector<bool>{true, false}));

    host.choices.clear();
    choose(2, "Split Row");
    EXPECT_EQ(host.choices, QStringList{"splitClicked(2) on 2"});
    // Makes the host report its actions as not available, which disables the items of the next
    // menu.
    host.built = false;
    host.choices.clear();
    choose(2, "Split Row");
    EXPECT_TRUE(host.choices.isEmpty()) << "a disabled item cannot be chosen";
}

TEST_F(ColorMenuView, theFoundRowAndABadIndexGetNoMenu) {
    host.rows[0].isFound = true;
    // Row 0 is the found row, -1 lies before the first row, and 3 is one past the last of the
    // three.
    for (int row : {0, -1, 3, 1000000}) {
        view.showColorMenu(row);
        // Nothing may be reported as open. No timer waits to close a menu here, so one that did
        // open would hold the test up.
        EXPECT_TRUE(host.showingMenu.empty()) << row;
    }
}

} // namespace
