/*
 * Drives the row-editing part on fakes of its needs and checks how lines are split, joined,
 * stacked and tidied. One table holds the editing cases: each gives stored rows, the running-apps
 * position and its pair setting, runs one operation and states all of these again as they must be
 * afterwards, with the displayed lines before and after. Operations take displayed row numbers,
 * which count the running-apps row; stored indices leave it out but include hidden rows. Further
 * tests cover the line queries, the sidebar, where rows do not share a line, and how pair
 * identifiers are made.
 */
#include "rows/RowEditingPart.h"
#include "rows/RowEditingSupport.h"

#include <QUuid>
#include <functional>

using namespace rows_test;

namespace {

using Op = std::function<void(RowEditingPart&)>;

struct LineCase {
    const char* what;
    std::vector<CustomTab> tabs;
    // Counts the stored rows before the running-apps row, hidden ones included, so it runs from 0
    // to the number of rows.
    int position;
    // Empty leaves the setting absent. It is a QVariant rather than a string so that a case can
    // store a value of the wrong type.
    std::optional<QVariant> runningPair;
    // Checked before the operation runs, so a case whose rows do not form the intended lines fails
    // at its start.
    QString linesBefore;
    Op op;
    QString storedAfter;
    int positionAfter;
    std::optional<QVariant> runningPairAfter;
    QString linesAfter;
};

// These helpers only wrap the call; it runs later, on the part of the running test. The number is
// a displayed row: in "*+A+B", 0 is the running-apps row and 2 is B.
Op split(int row) {
    return [row](RowEditingPart& part) { part.splitRow(row); };
}
Op join(int row) {
    return [row](RowEditingPart& part) { part.joinSplitRow(row); };
}
Op joinNeighbor(int row) {
    return [row](RowEditingPart& part) { part.joinWithNeighbor(row); };
}
Op stack(int row) {
    return [row](RowEditingPart& part) { part.stackSplitRow(row); };
}
Op tidy() {
    return [](RowEditingPart& part) { part.tidySplitGroups(); };
}

} // namespace

TEST_F(RowEditing, theLineModelEditsLinesAsTheyAreShown) {
    const QVariant p(Pair);
    // A line forms from neighbouring rows with the same identifier, at most four of them, so a
    // fifth P row starts a line of its own. Splitting "Notes" at position 1 gives it N1, adds
    // "Notes 2" with N1 after it and moves the position to 2. Tidying goes by identifiers alone: C
    // and E keep R although D lies between them, B loses its lone Q, and A keeps P only because
    // the running-apps setting is P as well.
    const std::vector<LineCase> cases = {
        {"splitting a full row adds an empty part named after it",
         {tab("Notes", {}, {"a1"})},
         1,
         {},
         "Notes *",
         split(0),
         "Notes:N1[a1] Notes 2:N1",
         2,
         {},
         "Notes+Notes 2 *"},
        {"splitting either part adds the next number at the line's end",
         {tab("Notes", Pair, {"a1"}), tab("Notes 2", Pair)},
         2,
         {},
         "Notes+Notes 2 *",
         split(1),
         "Notes:P[a1] Notes 2:P Notes 3:P",
         3,
         {},
         "Notes+Notes 2+Notes 3 *"},
        {"a line of four is not split",
         {tab("A", Pair), tab("B", Pair), tab("C", Pair), tab("D", Pair)},
         4,
         {},
         "A+B+C+D *",
         split(2),
         "A:P B:P C:P D:P",
         4,
         {},
         "A+B+C+D *"},
        {"nor is the running-apps row", {tab("A")}, 0, {}, "* A", split(0), "A", 0, {}, "* A"},
        {"a row beside the running-apps row gets its part right after it",
         {tab("A", Pair), tab("B")},
         0,
         p,
         "*+A B",
         split(1),
         "A:P A 2:P B",
         0,
         p,
         "*+A+A 2 B"},
        {"the running-apps row after the line ends up after the new part",
         {tab("A"), tab("B")},
         1,
         {},
         "A * B",
         split(0),
         "A:N1 A 2:N1 B",
         2,
         {},
         "A+A 2 * B"},
        {"a new part copies the kinds and the colour, not the entries",
         {[] {
             // Built in place because tab() sets only the name, the pair and the entries.
             CustomTab t = tab("W", {}, {"a1"});
             t.websitesOnly = true;
             t.foldersOnly = false;
             t.color = "Teal";
             return t;
         }()},
         1,
         {},
         "W *",
         [this](RowEditingPart& part) {
             // The checks sit inside the operation because the stored summary does not print the
             // kinds or the colour.
             part.splitRow(0);
             const CustomTab& added = needs.stored[1];
             EXPECT_EQ(added.websitesOnly, std::optional(true));
             EXPECT_EQ(added.foldersOnly, std::optional(false));
             EXPECT_EQ(added.color, std::optional<QString>("Teal"));
             // These fields are optional, so this asks that they are unset, not merely false.
             EXPECT_FALSE(added.driveIconSize || added.hidden || added.shrunk);
         },
         "W:N1[a1] W 2:N1",
         2,
         {},
         "W+W 2 *"},
        {"hidden parts stay in place and are passed over",
         {tab("A", Pair), hidden(tab("H", Pair)), tab("B", Pair)},
         3,
         {},
         "A+B *",
         split(0),
         "A:P (H:P) B:P A 3:P",
         4,
         {},
         "A+B+A 3 *"},
        {"joining three parts leaves the first with every entry in order",
         {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1", "a1"}), tab("C", Pair, {"c1"}), tab("D")},
         4,
         {},
         "A+B+C D *",
         join(1),
         "A[a1,b1,a1,c1] D",
         2,
         {},
         "A D *"},
        {"joining lowers the running-apps position for rows removed before it",
         {tab("A", Pair), tab("B", Pair), tab("C")},
         2,
         {},
         "A+B * C",
         join(0),
         "A C",
         1,
         {},
         "A * C"},
        {"the running-apps row keeps its identifier when its line is joined",
         {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1"})},
         0,
         p,
         "*+A+B",
         join(2),
         "A[a1,b1]",
         0,
         p,
         "* A"},
        {"the leftmost part takes in its right neighbour",
         {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1"}), tab("C", Pair, {"c1"})},
         3,
         {},
         "A+B+C *",
         joinNeighbor(0),
         "A:P[a1,b1] C:P[c1]",
         2,
         {},
         "A+C *"},
        {"another part joins the part on its left",
         {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1"}), tab("C", Pair, {"c1"})},
         3,
         {},
         "A+B+C *",
         joinNeighbor(2),
         "A:P[a1] B:P[b1,c1]",
         2,
         {},
         "A+B *"},
        {"joining one of two parts leaves one full row",
         {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1"})},
         0,
         {},
         "* A+B",
         joinNeighbor(2),
         "A[a1,b1]",
         0,
         {},
         "* A"},
        {"a join needs two stored parts",
         {tab("A", Pair)},
         0,
         p,
         "*+A",
         join(1),
         "A:P",
         0,
         p,
         "*+A"},
        {"stacking turns every part into a row and frees the running-apps row",
         {tab("A", Pair), tab("B", Pair)},
         1,
         p,
         "A+*+B",
         stack(1),
         "A B",
         1,
         {},
         "A * B"},
        {"tidying keeps a pair with the running-apps row and drops lone ones",
         {tab("A", Pair), tab("B", "Q"), tab("C", "R"), tab("D"), tab("E", "R")},
         5,
         p,
         "A B C D E *",
         tidy(),
         "A:P B C:R D E:R",
         5,
         p,
         "A B C D E *"},
        {"a running identifier of another type counts as none",
         {tab("A", Pair)},
         0,
         QVariant(7),
         "* A",
         tidy(),
         "A",
         0,
         QVariant(7),
         "* A"},
        {"an empty running identifier pairs with nothing",
         {tab("A", QString(""))},
         0,
         QVariant(QString("")),
         "* A",
         tidy(),
         "A",
         0,
         QVariant(QString("")),
         "* A"},
        {"five parts of one identifier: the fifth starts a line",
         {tab("A", Pair), tab("B", Pair), tab("C", Pair), tab("D", Pair), tab("E", Pair)},
         5,
         {},
         "A+B+C+D E *",
         split(4),
         "A:P B:P C:P D:P E:P E 2:P",
         6,
         {},
         "A+B+C+D E+E 2 *"},
    };
    for (const LineCase& k : cases) {
        SCOPED_TRACE(k.what);
        // Restarts the identifiers at N1, which the expected rows name; otherwise the numbers
        // would depend on the cases run before.
        made = 0;
        // start() writes the setting only for a case that has one, so a value left by the previous
        // case would pair the running-apps row with its P rows.
        store().remove(PanelMetrics::runningPairKey);
        start(k.tabs, k.position, k.runningPair);
        EXPECT_EQ(lines(), k.linesBefore);
        k.op(part);
        EXPECT_EQ(stored(), k.storedAfter);
        EXPECT_EQ(needs.running, k.positionAfter);
        // Compared as stored: the values that pair with nothing, 7 and the empty string, must
        // still be there after tidying.
        EXPECT_EQ(runningPairSetting(), k.runningPairAfter);
        // Formed anew from the stored rows and settings, so the lines checked next show what was
        // stored, whether or not the operation refreshed the display.
        rebuildLines(needs);
        EXPECT_EQ(lines(), k.linesAfter);
    }
}

TEST_F(RowEditing, lineQueriesAnswerFromTheShownLines) {
    CustomTab recent = tab("R", "Q");
    recent.recentFiles = true;
    // Displayed, this is A 0, B 1, * 2, R 3, C 4. R and C share Q and stand together after the
    // running-apps row.
    start({tab("A", Pair), tab("B", Pair), recent, tab("C", "Q")}, 2);
    ASSERT_EQ(lines(), "A+B * R+C");
    using Parts = std::optional<std::vector<int>>;
    EXPECT_EQ(part.splitParts(0), Parts({0, 1}));
    EXPECT_EQ(part.splitParts(2), Parts()) << "a row alone has no parts";
    // The answer is in stored indices: displayed row 4 is C, whose line holds stored rows 2 and 3.
    EXPECT_EQ(part.splitParts(4), Parts({2, 3}));
    EXPECT_EQ(part.splitParts(5), Parts());
    EXPECT_FALSE(part.lineHasRunningApps(1));
    EXPECT_TRUE(part.lineHasRunningApps(4)) << "a recent-files row counts as running apps";
    EXPECT_FALSE(part.lineHasRunningApps(-1));
    // The entries are the four stored rows with the running-apps row put in at its position, five
    // in all. With no row hidden, they match the displayed rows one for one.
    const std::vector<std::optional<int>> entries = {0, 1, 2, 3, 4};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(part.lineEntryIndex(row), entries[size_t(row)]) << row;
    EXPECT_EQ(part.lineEntryIndex(5), std::nullopt);

    // A stored position out of range stands for the nearest end.
    for (const auto& [position, expected] : {std::pair(-3, 0), std::pair(99, 4)}) {
        // The displayed rows are not rebuilt, so row 2 is still the running-apps row. Its entry
        // index follows the stored position: -3 counts as 0 and 99 as 4, the end of four stored
        // rows.
        needs.running = position;
        EXPECT_EQ(part.lineEntryIndex(2), expected) << position;
        const auto list = part.lineEntries();
        ASSERT_EQ(list.size(), 5u);
        EXPECT_TRUE(list[size_t(expected)].isRunning());
    }
}

TEST_F(RowEditing, inTheSidebarEveryRowIsALineAndASplitStaysBesideItsRow) {
    // Set before start(), which forms the displayed lines from it.
    needs.wraps = true;
    start({tab("A"), tab("B")}, 2);
    part.splitRow(0);
    // The pair identifier is stored as usual, even though the two parts are shown on separate
    // lines.
    EXPECT_EQ(stored(), "A:N1 A 2:N1 B");
    EXPECT_EQ(lines(), "A A 2 B *");
    EXPECT_FALSE(part.canPlaceRowBeside(0, 2));

    // The same stored rows now form the line A+A 2, so the setting changes only how they are
    // shown.
    needs.wraps = false;
    rebuildLines(needs);
    EXPECT_EQ(lines(), "A+A 2 B *");
}

TEST_F(RowEditing, newPairIdentifiersAreUpperCaseUuids) {
    // Takes away the N1, N2 source installed by SetUp, so that the part makes its own identifiers.
    RowEditingPart::setPairIDSource({});
    const QString a = RowEditingPart::newPairID();
    const QString b = RowEditingPart::newPairID();
    // 32 hexadecimal digits and four hyphens; the form with braces would have 38 characters.
    EXPECT_EQ(a.size(), 36);
    EXPECT_EQ(a, a.toUpper());
    EXPECT_FALSE(QUuid::fromString(a).isNull());
    EXPECT_NE(a, b);
}
