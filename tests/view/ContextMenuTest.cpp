/*
 * Builds context menus from hand-made switcher rows and checks them entry by entry or as text. A
 * stub controller answers what the menu builder asks, helper functions make one row of each kind,
 * and each test passes rows, an optional tile, an optional row index and the stub to
 * buildContextMenu. Most checks flatten the result with describeMenu, which writes the title, the
 * action with its value, and marks for disabled and ticked entries. The text is compared whole or
 * cut down to the part above the new-row items. The French and long-name checks go through
 * shownTitle instead, since that is where translation, doubling of "&" and shortening show up.
 */
#include "view/ContextMenu.h"

#include "language/Languages.h"
#include "language/Translator.h"
#include "view/ContextActions.h"

#include <QFont>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Answers as a controller with launch groups, websites, drives and hidden
// apps would; every action counts as built unless told otherwise.
struct Queries final : ContextMenuQueries {
    // While this is true, built() answers yes without asking contextActions, so the expected texts
    // do not change when an action is added there. A test that sets it to false gets the real
    // answers.
    bool allBuilt = true;
    bool built(const QString& action) const override {
        return allBuilt || contextActions::built(action);
    }
    // A running app wins over the pinned path and its bundlePath is dereferenced unchecked, so a
    // running tile made for these tests must have one.
    std::optional<QUrl> finderURL(const SwitcherItem& item) const override {
        if (item.runningApp)
            return QUrl::fromLocalFile(*item.runningApp->bundlePath);
        // One letter is enough to sort out "https:" and "group:" entries because the file paths
        // used here start with "/". A relative path such as "goals.txt" would be taken for a group
        // and get no URL. The order matters too: the path is tested for presence before it is
        // dereferenced.
        if (item.isSeparator || !item.pinnedPath || item.pinnedPath->startsWith(u'h') ||
            item.pinnedPath->startsWith(u'g') || *item.pinnedPath == showAllEntry)
            return std::nullopt;
        return QUrl::fromLocalFile(*item.pinnedPath);
    }
    bool isAppBundle(const QString& path) const override { return path.endsWith(".desktop"); }
    // No value and an empty list are different answers. An empty list still gives a Recent Files
    // submenu with one disabled placeholder line, as the running-apps test expects.
    std::optional<QStringList> recentFiles(const QString&) const override { return recent; }
    std::vector<HiddenApp> hiddenRunningApps() const override { return hidden; }
    bool hasIconSizeItem() const override { return true; }
    std::vector<Spacing> spacingChoices() const override {
        return {{"Compact", 91}, {"Roomy", 112}};
    }
    // The default 112.4 lies between whole numbers on purpose for the ticks: the expected menus
    // mark the choice 112 as on, so the match must allow for a fraction.
    double spacingSetting() const override { return spacing; }
    std::optional<QString> recentOnlyApp(int) const override { return limit; }
    bool isRecentRowAppsOnly(int) const override { return true; }
    bool isRecentGrouped(int) const override { return true; }
    QString appName(const QString&) const override { return "Writer"; }
    // Gives the same answer for any line, so a test that sets held must look at one line at a
    // time.
    bool lineHasRunningApps(int) const override { return held; }
    std::vector<Workspace> otherWorkspaces() const override { return workspaces; }
    // Drive and ejectable answer yes for the same single path, so a tile for "/media/usb" gets the
    // Eject item and its row gets the drive icon sizes.
    bool isDrive(const QString& path) const override { return path == "/media/usb"; }
    bool isEjectable(const QString& path) const override { return path == "/media/usb"; }
    QString driveIconSize(int) const override { return driveSize; }
    bool isWebLinkEntry(const QString& e) const override { return e.startsWith("https:"); }
    bool isGroupEntry(const QString& e) const override { return e.startsWith("group:"); }
    // Three outcomes matter to the menu: a list with members, an empty list for a group that
    // decodes but holds nothing, and no value for an entry that does not decode. "group:bad" is
    // not named here and so falls through to the last.
    std::optional<QStringList> groupMembers(const QString& e) const override {
        if (e == "group:none")
            return QStringList{};
        if (e == "group:two")
            return QStringList{"/apps/a.desktop", "/docs/b.txt"};
        if (e == "group:many")
            return many;
        return std::nullopt;
    }
    // Takes the text after the last slash, so "/apps/a.desktop" shows as "a.desktop" in the
    // removal submenu.
    QString shortName(const QString& path) const override { return path.section('/', -1); }

    std::optional<QStringList> recent{};
    std::vector<HiddenApp> hidden{};
    double spacing = 112.4;
    // Unset means that files of all apps are listed and the menu offers to narrow them. Once set,
    // the menu offers the way back instead.
    std::optional<QString> limit{};
    QStringList many{};
    bool held = false;
    std::vector<Workspace> workspaces{};
    QString driveSize = "Medium";
};

SwitcherItem tile(const QString& name, const QString& entry) {
    // Fields not named here keep their defaults, so a tile is no separator, has no running app and
    // no filePath unless a test sets them afterwards.
    return SwitcherItem{.name = name, .pinnedPath = entry};
}

// The custom number is the row's own identity and need not match its place in the vector. Tests
// give the two different values where they can, so that an action carrying the wrong one fails:
// stored(3) at index 1 must yield shrinkRowClicked(3) but moveUpClicked(1).
SwitcherRow stored(int custom, std::vector<SwitcherItem> items = {tile("Notes", "/docs/notes")}) {
    return SwitcherRow("Row", std::move(items), custom);
}

// No custom number is passed, and the menu then uses -1 for this row in the items that add a row
// next to it.
SwitcherRow running() {
    platform::RunningApplication app{
        .pid = 7, .bundlePath = "/apps/term.desktop", .localizedName = "Term"};
    return SwitcherRow("Running Apps",
                       {SwitcherItem{.name = "Term", .runningApp = app, .isRunning = true}});
}

// The conditional picks which of the two flags to set, so a row is either frequent or found. The
// second tile is the Show All entry, for which finderURL has no answer.
SwitcherRow automatic(bool frequent) {
    SwitcherRow row(frequent ? "Frequently Used" : "Found",
                    {tile("Notes", "/docs/notes"), tile("Show All", showAllEntry)});
    (frequent ? row.isFrequent : row.isFound) = true;
    return row;
}

// The position counts from 1 up to parts, so part(0, 1, 3) is the left end of a three-part line
// and part(0, 4, 4) the right end of a four-part one.
SwitcherRow part(int custom, int half, int parts) {
    SwitcherRow row = stored(custom);
    row.half = half;
    row.parts = parts;
    return row;
}

// Takes the controller by reference and so cannot stand for a missing one; the test for that case
// calls buildContextMenu itself with a null pointer.
QString menuOf(const std::vector<SwitcherRow>& rows, std::optional<TileRef> hit,
               std::optional<int> rowAt, const Queries& q) {
    return describeMenu(buildContextMenu(rows, hit, rowAt, &q));
}

// The lines before the new-row items: the tile, row and move sections.
QString sections(const QString& menu) {
    QStringList out;
    for (const QString& line : menu.split('\n')) {
        // Submenu lines are indented and so do not match, and "New Launch Group…" does not begin
        // with "New Row", so it stays in. The line that matches is dropped with all after it.
        // Joining puts no line break at the end, which is why expected texts for this function end
        // in a bare "---".
        if (line.startsWith("New Row") || line.startsWith("Row for"))
            break;
        out << line;
    }
    return out.join('\n');
}

// The new-row items as they appear when no row is there to put the new one next to. The text ends
// in a line break so that other sections can be joined on with a plus sign.
const QString plainNewRows = "New Row… -> newRowClicked\n"
                             "New Folder Row… -> newFolderRowClicked\n"
                             "New Row for Websites… -> newWebsitesRowClicked\n"
                             "New Row from Dock -> newDockRowClicked\n"
                             "New Row for Hard Drives… -> newDrivesRowClicked\n"
                             "New Row for Running Apps and Hard Drives… -> "
                             "newRunningAndDrivesRowClicked\n"
                             "New Row for Recent Files… -> newRecentFilesRowClicked\n";
// The tick on Roomy comes from the stub's default spacing of 112.4 against the choices 91 and 112.
// A test that changes the spacing cannot use this text.
const QString sizeAndSpacing = "---\n"
                               "[Icon Size]\n"
                               "Icon Spacing >\n"
                               "  Fit to Screen -> fitSpacingClicked\n"
                               "  ---\n"
                               "  Compact -> spacingClicked(91)\n"
                               "  Roomy -> spacingClicked(112) [on]\n";

TEST(ContextMenu, emptySpaceAndAGoneControllerOfferOnlyNewRowsAndSizes) {
    const Queries q;
    const std::vector<SwitcherRow> rows{stored(0)};
    // The whole menu is compared, not just its start, so a stray tile or row item would fail here.
    EXPECT_EQ(menuOf(rows, std::nullopt, std::nullopt, q), plainNewRows + sizeAndSpacing);
    // A row index outside the rows counts as empty space.
    EXPECT_EQ(menuOf(rows, std::nullopt, 5, q), plainNewRows + sizeAndSpacing);
    // Without a controller nothing is built: no Icon Size, no spacing entries.
    const QString gone = describeMenu(buildContextMenu(rows, TileRef{0, 0}, 0, nullptr));
    // The hit names a tile that exists, yet the menu must open with the new-row items: without a
    // controller the tile and row sections are left out altogether, while the new-row items stay
    // in place but disabled.
    EXPECT_TRUE(gone.startsWith("New Row… -> newRowClicked [off]\n")) << qPrintable(gone);
    EXPECT_TRUE(gone.endsWith("---\nIcon Spacing >\n  Fit to Screen -> fitSpacingClicked [off]\n"
                              "  ---\n"))
        << qPrintable(gone);
}

TEST(ContextMenu, aStoredRowsLabelGetsItsSectionMovesAndNewRowsNextToIt) {
    Queries q;
    q.workspaces = {{"w2", "Work"}};
    // The stored row sits between a row it may swap with and one it may not, so one move item is
    // live and the other is off.
    const std::vector<SwitcherRow> rows{running(), stored(3), automatic(true)};
    const QString menu = menuOf(rows, std::nullopt, 1, q);
    // Two kinds of number appear here. Adding, splitting and moving take the index 1, while
    // shrinking, hiding, renaming, removing, duplicating and copying take the custom number 3. The
    // -1 stands in the column's place because the label was hit and no tile. Comparing as
    // std::string lets gtest print a mismatch as readable text.
    EXPECT_EQ(sections(menu).toStdString(), "Add Separator -> addSeparatorClicked([1, -1])\n"
                                            "New Launch Group… -> newGroupClicked([1, -1])\n"
                                            "Add Dock Items -> addDockItemsClicked(1)\n"
                                            "Split Row -> splitClicked(1)\n"
                                            "---\n"
                                            "Shrink Row -> shrinkRowClicked(3)\n"
                                            "Hide Row -> hideRowClicked(3)\n"
                                            "Rename Row… -> renameClicked(3)\n"
                                            "Remove Row… -> deleteClicked(3)\n"
                                            "Duplicate Row -> duplicateRowClicked(3)\n"
                                            "Copy Row to Workspace >\n"
                                            "  Work -> copyRowToWorkspaceClicked([3, \"w2\"])\n"
                                            "---\n"
                                            "Move Row Up -> moveUpClicked(1)\n"
                                            // The row after it is the frequent row.
                                            "Move Row Down -> moveDownClicked(1) [off]\n"
                                            "---");
    // These values name the kind of row, then the neighbour by its custom number 3, not by its
    // index 1, then a flag that tells the two new-row submenus apart.
    EXPECT_NE(menu.indexOf("  Row for Apps & Files… -> newRowNextToClicked([\"plain\", 3, false])"),
              -1);
    EXPECT_NE(
        menu.indexOf("  Row for Recent Files… -> newRowNextToClicked([\"recent\", 3, true])\n"),
        -1);
    // The combined running-apps and drives row is not repeated in the submenus; it stays at the
    // top level, directly above the sizes.
    EXPECT_TRUE(menu.endsWith("New Row for Running Apps and Hard Drives… -> "
                              "newRunningAndDrivesRowClicked\n" +
                              sizeAndSpacing));
}

TEST(ContextMenu, aRunningAppsTileGetsItsFileItemsAndTheRunningSection) {
    Queries q;
    // Set but empty, to get the submenu with its placeholder and not a menu without the submenu.
    q.recent = QStringList{};
    // Given out of order and in mixed case. The expected order is alpha, Beta, zeta, which a plain
    // comparison by character code would not give, since capital B sorts before small a.
    q.hidden = {{"b", "Beta"}, {"z", "zeta"}, {"a", "alpha"}};
    const std::vector<SwitcherRow> rows{running(), stored(0)};
    const QString menu = menuOf(rows, TileRef{0, 0}, 0, q);
    // The running row has actions of its own that carry no row number, and it gets no items to
    // hide, remove or duplicate the row. Show All carries no value, unlike the single apps, which
    // carry their ids. Move Row Up is off because the row is at index 0.
    EXPECT_EQ(sections(menu).toStdString(),
              "Recent Files >\n"
              "  No recent files yet [off]\n"
              "---\n"
              "Show in Finder -> showInFinderClicked(file:///apps/term.desktop)\n"
              "---\n"
              "Shrink Row -> runningShrinkClicked\n"
              "Hide “Term” from Running Apps -> hideRunningClicked(app Term)\n"
              "Show Hidden Apps >\n"
              "  alpha -> showRunningClicked(\"a\")\n"
              "  Beta -> showRunningClicked(\"b\")\n"
              "  zeta -> showRunningClicked(\"z\")\n"
              "  ---\n"
              "  Show All -> showRunningClicked\n"
              "Rename Row… -> renameRunningClicked\n"
              "---\n"
              "Move Row Up -> moveUpClicked(0) [off]\n"
              "Move Row Down -> moveDownClicked(0)\n"
              "---");
    // The neighbour is -1 because the running row has no custom number.
    EXPECT_NE(menu.indexOf("newRowNextToClicked([\"folder\", -1, true])"), -1);
}

TEST(ContextMenu, automaticRowsGetTheirTileItemsButNoMovesOrRowsNextToThem) {
    const Queries q;
    // The frequent row comes first, so the first number of a hit below chooses the kind of row.
    const std::vector<SwitcherRow> rows{automatic(true), automatic(false)};
    struct Case {
        const char* what;
        TileRef hit;
        QString expected;
    } const cases[] = {
        {"a frequent tile",
         {0, 0},
         "Show in Finder -> showInFinderClicked(file:///docs/notes)\n---\n"
         "Remove “Notes” from Frequently Used -> forgetFrequentClicked(\"/docs/notes\")\n"
         "Clear Frequently Used -> clearFrequentClicked\n---\n"},
        {"a found tile",
         {1, 0},
         "Show in Finder -> showInFinderClicked(file:///docs/notes)\n---\n"},
        {"the Show All tile", {1, 1}, ""},
    };
    // The full menu is compared so that a move section or a submenu for neighbouring rows would
    // show up as extra text. The Show All tile expects nothing of its own: it has no URL to show
    // and is no entry to forget.
    for (const Case& c : cases)
        EXPECT_EQ(menuOf(rows, c.hit, c.hit.row, q), c.expected + plainNewRows + sizeAndSpacing)
            << c.what;
}

// Rules the cases pin down: a middle part is offered the join to its left, not to its right; a
// two-part line has no one-sided join, as joining the whole line does the same; a line of four
// parts offers no further split; and a line that holds running apps can be split or stacked but
// not joined.
TEST(ContextMenu, theLineItemsFollowTheLinesParts) {
    struct Case {
        const char* what;
        SwitcherRow row;
        bool held;
        QStringList expected;
    } const cases[] = {
        {"alone", stored(0), false, {"Split Row"}},
        {"left of 2",
         part(0, 1, 2),
         false,
         {"Split Again", "Join Into One Row", "Stack Halves as Two Rows"}},
        {"left of 3",
         part(0, 1, 3),
         false,
         {"Split Again", "Join with Part on the Right", "Join Into One Row",
          "Stack Parts as 3 Rows"}},
        {"middle of 3",
         part(0, 2, 3),
         false,
         {"Split Again", "Join with Part on the Left", "Join Into One Row",
          "Stack Parts as 3 Rows"}},
        {"right of 4",
         part(0, 4, 4),
         false,
         {"Join with Part on the Left", "Join Into One Row", "Stack Parts as 4 Rows"}},
        {"held by the running-apps row",
         part(0, 2, 3),
         true,
         {"Split Again", "Stack Parts as 3 Rows"}},
    };
    // Entries are picked by the first word of the title. A new line item whose title starts
    // differently would slip past this test until its word is added here.
    const QStringList lineTitles{"Split", "Join", "Stack"};
    for (const Case& c : cases) {
        Queries q;
        q.held = c.held;
        QStringList got;
        // One part alone is passed in, without its neighbours, so the titles must follow from the
        // row's own half and parts. For instance, half 1 of 3 gives a join to the right and "Stack
        // Parts as 3 Rows".
        for (const ContextMenuEntry& e : buildContextMenu({c.row}, std::nullopt, 0, &q))
            if (std::any_of(lineTitles.begin(), lineTitles.end(),
                            [&](const QString& t) { return e.title.startsWith(t); }))
                got << e.title;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ContextMenu, aStoredRowsTilesGetTheirOwnItems) {
    Queries q;
    q.driveSize = "Large";
    // Has neither a name nor a pinned path, so its removal item must do without a quoted name.
    SwitcherItem separator{.isSeparator = true};
    SwitcherItem usb = tile("USB", "/media/usb");
    usb.filePath = "/media/usb";
    SwitcherRow folder = stored(2, {tile("Notes", "/docs/notes")});
    // A folder row differs from the plain one in that its tiles get no New Launch Group item; the
    // last case checks this.
    folder.isFolder = true;
    // Both rows have the custom number 2, so the hit's row index is what tells them apart in the
    // expected actions. The first row has six tiles, at columns 0 to 5. Column 6 is therefore one
    // past the end and means the add tile, where a separator goes to column -1 but a launch group
    // keeps column 6.
    const std::vector<SwitcherRow> rows{
        stored(2, {tile("Site", "https://a.example"), tile("Tools", "group:two"),
                   tile("Empty", "group:none"), separator, usb, tile("Bad", "group:bad")}),
        folder};
    // The three launch groups show how items fall away: with members there is a removal submenu
    // indexed by member, without members that submenu goes but renaming and adding stay, and an
    // entry that does not decode keeps just the items that any tile of the row has.
    struct Case {
        const char* what;
        TileRef hit;
        QString expected;
    } const cases[] = {
        {"a website",
         {0, 0},
         "Rename Website… -> renameWebsiteClicked([0, 0])\n"
         "Remove “Site” from Row -> removeClicked([0, 0])\n"
         "Add Separator Here -> addSeparatorClicked([0, 0])\n---\n"
         "New Launch Group… -> newGroupClicked([0, 0])\n"},
        {"a launch group with members",
         {0, 1},
         "Rename Launch Group… -> renameGroupClicked([0, 1])\n"
         "Add to Launch Group… -> addToGroupClicked([0, 1])\n"
         "Remove from Launch Group >\n"
         "  a.desktop -> removeFromGroupClicked([0, 1, 0])\n"
         "  b.txt -> removeFromGroupClicked([0, 1, 1])\n"
         "---\n"
         "Remove “Tools” from Row -> removeClicked([0, 1])\n"
         "Add Separator Here -> addSeparatorClicked([0, 1])\n---\n"
         "New Launch Group… -> newGroupClicked([0, 1])\n"},
        {"a launch group without members",
         {0, 2},
         "Rename Launch Group… -> renameGroupClicked([0, 2])\n"
         "Add to Launch Group… -> addToGroupClicked([0, 2])\n---\n"
         "Remove “Empty” from Row -> removeClicked([0, 2])\n"
         "Add Separator Here -> addSeparatorClicked([0, 2])\n---\n"
         "New Launch Group… -> newGroupClicked([0, 2])\n"},
        {"a separator tile",
         {0, 3},
         "Remove Separator -> removeClicked([0, 3])\n"
         "Add Separator Here -> addSeparatorClicked([0, 3])\n---\n"
         "New Launch Group… -> newGroupClicked([0, 3])\n"},
        {"a drive",
         {0, 4},
         "Show in Finder -> showInFinderClicked(file:///media/usb)\n---\n"
         "Eject “USB” -> ejectClicked(\"/media/usb\")\n---\n"
         "Remove “USB” from Row -> removeClicked([0, 4])\n"
         "Add Separator Here -> addSeparatorClicked([0, 4])\n---\n"
         "New Launch Group… -> newGroupClicked([0, 4])\n"},
        {"a group that does not decode",
         {0, 5},
         "Remove “Bad” from Row -> removeClicked([0, 5])\n"
         "Add Separator Here -> addSeparatorClicked([0, 5])\n---\n"
         "New Launch Group… -> newGroupClicked([0, 5])\n"},
        {"the add tile",
         {0, 6},
         "Add Separator -> addSeparatorClicked([0, -1])\n"
         "New Launch Group… -> newGroupClicked([0, 6])\n"},
        {"a folder row's tile",
         {1, 0},
         "Show in Finder -> showInFinderClicked(file:///docs/notes)\n---\n"
         "Remove “Notes” from Row -> removeClicked([1, 0])\n"
         "Add Separator Here -> addSeparatorClicked([1, 0])\n---\n"},
    };
    for (const Case& c : cases) {
        const QString menu = sections(menuOf(rows, c.hit, c.hit.row, q));
        // The drive sizes belong to the row and not to the tile hit, so a website in the same row
        // as the drive gets them as well. They carry the custom number 2, while the items around
        // them carry the index.
        const QString drives = c.hit.row == 0 ? "Drive Icon Size >\n"
                                                "  Small -> driveSizeClicked([2, \"Small\"])\n"
                                                "  Medium -> driveSizeClicked([2, \"Medium\"])\n"
                                                "  Large -> driveSizeClicked([2, \"Large\"]) [on]\n"
                                              : "";
        const QString rowItems =
            QString("Add Dock Items -> addDockItemsClicked(%1)\n").arg(c.hit.row) + drives +
            QString("Split Row -> splitClicked(%1)\n").arg(c.hit.row);
        // Compares the start alone; the shrink, hide and move sections that follow are checked in
        // other tests.
        EXPECT_TRUE(menu.startsWith(c.expected + rowItems)) << c.what << "\n" << qPrintable(menu);
    }
}

TEST(ContextMenu, shrunkAndRecentRowsGetTheirVariants) {
    Queries q;
    SwitcherRow shrunk = stored(1);
    shrunk.isShrunk = true;
    // Being recent as well shows that shrinking wins: none of the recent-file items appear, nor do
    // the items to split the row or remove the tile.
    shrunk.isRecent = true;
    const QString shrunkMenu = sections(menuOf({shrunk}, TileRef{0, 0}, 0, q));
    EXPECT_TRUE(shrunkMenu.startsWith("Show in Finder -> showInFinderClicked(file:///docs/notes)\n"
                                      "---\n"
                                      "Expand Row -> expandRowClicked(1)\n"
                                      "Hide Row -> hideRowClicked(1)\n"
                                      "---\n"
                                      "Rename Row… -> renameClicked(1)\n"
                                      "Remove Row… -> deleteClicked(1)\n"
                                      "Duplicate Row -> duplicateRowClicked(1)\n"
                                      "---\n"
                                      "Move Row Up"))
        << qPrintable(shrunkMenu);

    SwitcherItem file = tile("Report", "/docs/report.odt");
    // The owner app is what the "Show Only Writer Files" item narrows to; its title comes from the
    // stub's fixed app name.
    file.ownerApp = "/apps/writer.desktop";
    // As the left part of three, an ordinary row would get "Join with Part on the Right" and "Join
    // Into One Row". The expected text has neither, so a recent row can be split and stacked but
    // not joined.
    SwitcherRow recent = part(4, 1, 3);
    recent.items = {file};
    recent.isRecent = true;
    const QString recentMenu = sections(menuOf({recent}, TileRef{0, 0}, 0, q));
    // The row's actions carry its number 4, while split and stack carry its index 0. Neither the
    // row nor the stub sets a file size here, and Medium is the one ticked.
    EXPECT_TRUE(recentMenu.startsWith(
        "Show in Finder -> showInFinderClicked(file:///docs/report.odt)\n---\n"
        "Show Only Writer Files -> recentOnlyAppClicked([4, \"/apps/writer.desktop\"])\n"
        "Remove “Report” from Recent Files -> hideRecentClicked([4, \"/docs/report.odt\"])\n"
        "Show Files From >\n"
        "  All Apps -> recentScopeClicked([4, false])\n"
        "  Only Apps in My Rows -> recentScopeClicked([4, true]) [on]\n"
        "Group by App -> recentGroupClicked(4) [on]\n"
        "Recent File Size >\n"
        "  Small -> recentSizeClicked([4, \"Small\"])\n"
        "  Medium -> recentSizeClicked([4, \"Medium\"]) [on]\n"
        "  Large -> recentSizeClicked([4, \"Large\"])\n"
        "Clear Recent Files -> clearRecentClicked(4)\n"
        "---\n"
        "Split Again -> splitClicked(0)\n"
        "Stack Parts as 3 Rows -> stackClicked(0)\n"
        "---\n"
        "Shrink Row -> shrinkRowClicked(4)\n"
        "Hide Row -> hideRowClicked(4)\n"
        "Rename Row… -> renameClicked(4)\n"))
        << qPrintable(recentMenu);

    // With a limit in force the item that sets it gives way to the one that lifts it, so the two
    // must not appear together.
    q.limit = "/apps/writer.desktop";
    const QString limited = sections(menuOf({recent}, TileRef{0, 0}, 0, q));
    EXPECT_EQ(limited.indexOf("Show Only"), -1);
    EXPECT_NE(limited.indexOf("Show All Recent Files Again -> recentOnlyAppClicked([4, \"\"])"),
              -1);
}

TEST(ContextMenu, itemsWhoseOperationIsMissingAreDisabledInPlace) {
    Queries q;
    // From here built() passes on the answer of contextActions, and the comparison below asks the
    // same function.
    q.allBuilt = false;
    // The middle row, which can move both ways.
    const std::vector<SwitcherRow> rows{stored(0), stored(1, {tile("Site", "https://a.example")}),
                                        stored(2)};
    const std::vector<ContextMenuEntry> menu = buildContextMenu(rows, TileRef{1, 0}, 1, &q);
    // Looks at top-level entries and skips those without an action. A row at either end would
    // break the comparison, since its move item is disabled by position even when the action is
    // built.
    for (const ContextMenuEntry& e : menu)
        if (e.kind == ContextMenuEntry::Kind::item && !e.action.isEmpty()) {
            EXPECT_EQ(e.enabled, contextActions::built(e.action)) << qPrintable(e.title);
        }
    // The built ones stay live.
    const QString text = describeMenu(menu);
    // The line break directly after the action is part of the check: a disabled item would have "
    // [off]" there and not match.
    EXPECT_NE(text.indexOf("Rename Website… -> renameWebsiteClicked([1, 0])\n"), -1);
    EXPECT_NE(text.indexOf("Remove “Site” from Row -> removeClicked([1, 0])\n"), -1);
}

TEST(ContextMenu, everyTitleHasATranslation) {
    Queries q;
    q.recent = QStringList{"/docs/a.txt"};
    q.hidden = {{"a", "alpha"}};
    q.workspaces = {{"w", "Work"}};
    q.driveSize = "Small";
    SwitcherItem file = tile("Report", "/docs/report.odt");
    file.ownerApp = "/apps/writer.desktop";
    SwitcherRow recent = stored(4, {file});
    recent.isRecent = true;
    SwitcherRow shrunk = stored(5);
    shrunk.isShrunk = true;
    // Chosen to bring out as many title variants as possible: running, part of a line, recent,
    // shrunk, with a launch group and a drive, and frequent. The answers set above fill the
    // submenus that would otherwise be missing or empty.
    const std::vector<SwitcherRow> rows{
        running(),
        part(0, 1, 3),
        recent,
        shrunk,
        stored(2, {tile("T", "group:two"), tile("U", "/media/usb")}),
        automatic(true)};
    Translator french(Translator::french());
    // A std::function held by reference, because a lambda has no name by which to call itself and
    // submenus have to be walked too.
    std::function<void(const std::vector<ContextMenuEntry>&)> visit =
        [&](const std::vector<ContextMenuEntry>& menu) {
            for (const ContextMenuEntry& e : menu) {
                // Named entries are the user's own words, and the icon size entry shows no title,
                // so neither needs a translation. A title counts as translated if it comes back
                // changed, so one whose French equals its English would fail here.
                if (!e.named && !e.title.isEmpty() && e.kind != ContextMenuEntry::Kind::iconSize) {
                    EXPECT_NE(french.translate(e.title), e.title) << qPrintable(e.title);
                }
                visit(e.children);
            }
        };
    // Two columns reach both tiles of the two-tile rows. In a row with one tile, column 1 lies
    // just past the end.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int col = 0; col < 2; ++col)
            visit(buildContextMenu(rows, TileRef{r, col}, r, &q));
}

// The menu's titles as shown, submenus indented: translated, names as they
// are, "&" doubled so that it shows as itself.
QString shown(const std::vector<ContextMenuEntry>& menu, int depth = 0) {
    const QFontMetrics metrics{QFont()};
    QString out;
    for (const ContextMenuEntry& e : menu) {
        out += QString(depth * 2, u' ');
        if (e.kind == ContextMenuEntry::Kind::separator)
            out += "---";
        else if (e.kind == ContextMenuEntry::Kind::iconSize)
            out += "[Icon Size]";
        else
            out += shownTitle(e, metrics, 100000);
        out += e.kind == ContextMenuEntry::Kind::submenu ? " >\n" : "\n";
        out += shown(e.children, depth + 1);
    }
    return out;
}

// A launch group's tile in the left part of a three-part line whose row holds a
// drive, as a French run shows its menu.
const char* const frenchSnapshot = "Renommer le groupe de lancement…\n"
                                   "Ajouter au groupe de lancement…\n"
                                   "Retirer du groupe de lancement >\n"
                                   "  a.desktop\n"
                                   "  b.txt\n"
                                   "---\n"
                                   "Retirer « Outils && co » de la rangée\n"
                                   "Ajouter un séparateur ici\n"
                                   "---\n"
                                   "Nouveau groupe de lancement…\n"
                                   "Ajouter les éléments du Dock\n"
                                   "Taille des icônes de disque >\n"
                                   "  Petites\n"
                                   "  Moyennes\n"
                                   "  Grandes\n"
                                   "Diviser encore\n"
                                   "Réunir avec la partie de droite\n"
                                   "Réunir en une seule rangée\n"
                                   "Empiler les parties en 3 rangées\n"
                                   "---\n"
                                   "Réduire la rangée\n"
                                   "Masquer la rangée\n"
                                   "Renommer la rangée…\n"
                                   "Supprimer la rangée…\n"
                                   "Dupliquer la rangée\n"
                                   "---\n"
                                   "Monter la rangée\n"
                                   "Descendre la rangée\n"
                                   "---\n"
                                   "Nouvelle rangée au-dessus >\n"
                                   "  Rangée pour apps et fichiers…\n"
                                   "  Rangée de dossier…\n"
                                   "  Rangée pour sites web…\n"
                                   "  Rangée depuis le Dock\n"
                                   "  Rangée pour disques durs…\n"
                                   "  Rangée pour fichiers récents…\n"
                                   "Nouvelle rangée en dessous >\n"
                                   "  Rangée pour apps et fichiers…\n"
                                   "  Rangée de dossier…\n"
                                   "  Rangée pour sites web…\n"
                                   "  Rangée depuis le Dock\n"
                                   "  Rangée pour disques durs…\n"
                                   "  Rangée pour fichiers récents…\n"
                                   "Nouvelle rangée pour apps ouvertes et disques durs…\n"
                                   "---\n"
                                   "[Icon Size]\n"
                                   "Espacement des icônes >\n"
                                   "  Adapter à l’écran\n"
                                   "  ---\n"
                                   "  Serré\n"
                                   "  Aéré\n";

TEST(ContextMenu, aFrenchRunShowsTheMenuInFrench) {
    // Neither building nor showing the menu takes a language as an argument, so this object has to
    // stay alive until shown() has returned.
    LanguageOverride french("fr");
    Queries q;
    q.held = false;
    SwitcherRow row = part(2, 1, 3);
    // The "&" in the first name must come out as "&&", since Qt menus take a single one as the
    // mark of a shortcut letter. The second tile is there for the drive sizes, which appear
    // although the first tile is the one hit.
    row.items = {tile("Outils & co", "group:two"), tile("USB", "/media/usb")};
    const QString menu = shown(buildContextMenu({row}, TileRef{0, 0}, 0, &q));
    EXPECT_EQ(menu.toStdString(), frenchSnapshot);
}

TEST(ContextMenu, hugeAndHostileInputStillMakeAMenu) {
    // A name of 10,000 characters with line breaks, "&" and right-to-left text.
    const QString name =
        "Début & " + QString(5000, u'x') + "\nשלום\r\n" + QString(5000, u'y') + " & fin";
    ContextMenuEntry entry{.title = name, .named = true};
    const QFontMetrics metrics{QFont()};
    const QString title = shownTitle(entry, metrics, 600);
    // Qt draws "&&" as one "&", so the pairs are folded before measuring; otherwise a title that
    // fits could seem too wide. The replacement works on a copy because it changes the string in
    // place.
    EXPECT_LE(metrics.horizontalAdvance(QString(title).replace("&&", "&")), 600);
    EXPECT_FALSE(title.contains('\n') || title.contains('\r'));
    // Together with the next check this shows that the title is cut in the middle: both ends
    // survive and the ellipsis stands between them.
    EXPECT_TRUE(title.startsWith("Début && x")) << qPrintable(title);
    EXPECT_TRUE(title.endsWith("y && fin")) << qPrintable(title);
    EXPECT_TRUE(title.contains(u'…'));

    // 1,000 hidden apps, in order, each carrying its id; then Show All.
    Queries q;
    // Added from last to first so that the menu has to sort them. The names are padded to four
    // digits, "App 0002" and "App 0010", because unpadded "App 10" would sort before "App 2" and
    // the ids would not run in step with the positions.
    for (int i = 999; i >= 0; --i)
        q.hidden.push_back({QString("id%1").arg(i), QString("App %1").arg(i, 4, 10, QChar('0'))});
    const std::vector<SwitcherRow> rows{running()};
    const std::vector<ContextMenuEntry> menu = buildContextMenu(rows, TileRef{0, 0}, 0, &q);
    const auto hiddenMenu = std::find_if(
        menu.begin(), menu.end(), [](const auto& e) { return e.title == "Show Hidden Apps"; });
    // Stops the test here if the submenu is missing, since the lines below would dereference the
    // end iterator.
    ASSERT_NE(hiddenMenu, menu.end());
    // 1,000 apps, one separator and Show All make 1,002.
    ASSERT_EQ(hiddenMenu->children.size(), 1002u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(hiddenMenu->children[size_t(i)].value, QString("id%1").arg(i));
    EXPECT_EQ(hiddenMenu->children.back().title, "Show All");

    // A launch group of 200 members: one removal item each, by member index.
    Queries big;
    for (int i = 0; i < 200; ++i)
        big.many << QString("/apps/m%1.desktop").arg(i);
    const std::vector<ContextMenuEntry> groupMenu =
        buildContextMenu({stored(0, {tile("Many", "group:many")})}, TileRef{0, 0}, 0, &big);
    const auto removal = std::find_if(groupMenu.begin(), groupMenu.end(), [](const auto& e) {
        return e.title == "Remove from Launch Group";
    });
    ASSERT_NE(removal, groupMenu.end());
    // Must hold before entry 199, the last of 200, is read by index.
    ASSERT_EQ(removal->children.size(), 200u);
    // Row 0, tile 0, member 199: the removal goes by position in the group, so the members must be
    // listed in the order the controller gives them.
    EXPECT_EQ(removal->children[199].value, (QVariantList{0, 0, 199}));
    EXPECT_EQ(removal->children[199].title, "m199.desktop");
}

} // namespace
