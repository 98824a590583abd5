// The panel part alone, on a fake of its needs: what it builds the shown rows
// from and which tiles a rebuild after an edit makes again.
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QObject>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The path doubles as the name and the pinned path, so that names() below can tell from a tile
// which entry it was made for.
SwitcherItem tile(const QString& path) {
    SwitcherItem item;
    item.name = path;
    item.pinnedPath = path;
    return item;
}

// The stored rows, the running applications and the frequent files as plain
// values; every tile asked for is written down. The rest answers nothing.
struct FakeNeeds final : PanelNeeds {
    // Handed out by owner() as a plain pointer, so it has to live as long as the part that uses
    // it.
    QObject context;
    std::vector<CustomTab> rows;
    qint64 position = 0;
    std::vector<SwitcherItem> running;
    QStringList frequent;
    bool frequentShown = false;
    QStringList made; // the stored rows whose tiles were made, by name
    // passes counts the tile passes begun, passesKept those that ended by dropping the tiles they
    // had not used. The gap between the two shows the rebuilds that kept older tiles.
    int passes = 0, passesKept = 0;

    QObject* owner() override { return &context; }
    QObject* panelDelegate() override { return nullptr; }
    // There is no host to return a reference to, so a test that gets here stops at once.
    SwitcherHost& rowsViewHost() override { std::abort(); }
    QString appName() const override { return QStringLiteral("Quillomar"); }
    QString websiteHost() const override { return {}; }
    // Gives out the vector itself, so a test can change needs.rows directly and the next rebuild
    // sees it.
    std::vector<CustomTab>& storedRows() override { return rows; }
    qint64 runningPosition() const override { return position; }
    void setStoredRows(std::vector<CustomTab> r, qint64 p) override {
        rows = std::move(r);
        position = p;
    }
    bool keepUnreadableRows(const QVariant&) override { return false; }
    void queueAlert(const QString&, const QString&) override {}
    void newTilePass() override { ++passes; }
    bool looksAtEntry(const QString&) const override { return false; }
    bool isNetworkEntry(const QString&) const override { return false; }
    void refreshMounts() override {}
    // No row counts as a drives row, so the two drives methods below can answer with nothing.
    bool isDrivesRow(const CustomTab&) const override { return false; }
    // Makes one tile for each path, in the row's order, and notes the row's name first. A row
    // whose tiles the part reuses never gets here, which is how the tests tell reuse from making
    // again.
    std::vector<SwitcherItem> makeItems(const CustomTab& row, const QSet<QString>&,
                                        const Looks*) override {
        made << row.name;
        std::vector<SwitcherItem> items;
        for (const QString& path : row.paths)
            items.push_back(tile(path));
        return items;
    }
    QStringList drivesRowPaths(const CustomTab&) override { return {}; }
    std::vector<SwitcherItem> drivesRowExtras(const CustomTab&, const Looks&) override {
        return {};
    }
    void keepTiles(std::vector<SwitcherItem>&, const QSet<QString>*) override {}
    void keepOnlyTilesOfThisPass() override { ++passesKept; }
    void applyBadges() override {}
    // Only the list of applications is filled; the second part of the answer stays empty.
    Running runningApps() override { return {running, {}}; }
    void rememberRunningAppsLook() override {}
    std::optional<QString> runningPairID() const override { return std::nullopt; }
    void rowsScrolled() override {}
    std::vector<SwitcherItem> recentItems(const CustomTab&) override { return {}; }
    bool showsFrequentRow() const override { return frequentShown; }
    std::optional<QString> frequentRowColor() const override { return std::nullopt; }
    QStringList frequentPaths() override { return frequent; }
    SwitcherItem pathItem(const QString& path, const QSet<QString>&) override { return tile(path); }
    bool searching() const override { return false; }
    bool searchBarShown() const override { return false; }
    const TypedCommand* typedCommand() const override { return nullptr; }
    std::optional<std::pair<int, int>> searchSelection() const override { return std::nullopt; }
    void showSearchStatus() override {}
    void applySearch(bool) override {}
    void moveBetweenMatches(int) override {}
    void freshSearch() override {}
    void emptySearch(bool) override {}
    void watchSearchBarGestures(QWidget*) override {}
    const std::optional<SpotlightResults>& foundFiles() const override { return found; }
    QStringList exactFoundPaths(const SpotlightResults&) const override { return {}; }
    void setFoundShown(int) override {}
    QIcon showAllIcon() const override { return {}; }
    bool quickLookOpen() const override { return false; }
    void reloadQuickLook() override {}
    void scheduleHoverPreview(int, int) override {}
    void closePreview() override {}
    // With no view to update, the outcome of a rebuild is read from part.rows.
    SwitcherView* rowsView() const override { return nullptr; }
    void rowsViewMade(SwitcherView*) override {}
    void rowsRebuilt() override {}
    QStringList workspaceNames() const override { return {}; }
    bool showsWorkspacePills() const override { return false; }
    double pillBarHeight(const QStringList&, double) const override { return 0; }
    void hostPillBar(WorkspacePillBar*) override {}
    void loadWorkspaces() override {}
    void updateWorkspaceUI() override {}
    void showWorkspaceForCurrentView() override {}
    void workspaceButtonClicked(QWidget*) override {}
    bool opensOnMouseScreen() const override { return false; }
    void rememberPreviousApp() override {}
    std::optional<std::pair<platform::WindowId, qint64>> previousApp() const override {
        return std::nullopt;
    }
    void showingBegins() override {}
    void watchForClicksElsewhere() override {}
    void listenAfterShowing() override {}
    void panelPutAway() override {}
    void startBadgeUpdates() override {}
    void readyPanel() override {}
    void attachEditMenu() override {}
    void newRowClicked(QWidget*) override {}
    void cogClicked(QWidget*) override {}
    void openWebsite() override {}
    std::optional<QString> assistantDoneNote() const override { return std::nullopt; }
    bool voiceListening() const override { return false; }

    // Stays empty. It is a member because foundFiles() returns a reference, which could not refer
    // to a temporary.
    std::optional<SpotlightResults> found;
};

// Writes each row as its name and its tiles' paths, as in "A: /a1 /a2". Rows without a customIndex
// do not come from the stored ones and are written as "auto", so their own names are not compared;
// a tile without a pinned path shows as "?".
QStringList names(const std::vector<SwitcherRow>& rows) {
    QStringList out;
    for (const SwitcherRow& row : rows) {
        QStringList tiles;
        for (const SwitcherItem& item : row.items)
            tiles << item.pinnedPath.value_or(QStringLiteral("?"));
        out << (row.customIndex ? row.name : QStringLiteral("auto")) + QStringLiteral(": ") +
                   tiles.join(QLatin1Char(' '));
    }
    return out;
}

class PanelAlone : public ::testing::Test {
protected:
    void SetUp() override {
        // The hidden row lies between the two shown ones, so that a stored index and a place on
        // the panel differ: C has index 2 among the stored rows but is the second one shown.
        CustomTab hidden{QStringLiteral("B"), {QStringLiteral("/b")}};
        hidden.hidden = true;
        needs.rows = {
            CustomTab{QStringLiteral("A"), {QStringLiteral("/a1"), QStringLiteral("/a2")}}, hidden,
            CustomTab{QStringLiteral("C"), {QStringLiteral("/c")}}};
        needs.running = {tile(QStringLiteral("/run"))};
    }
    // Declared before part, which takes a reference to it on construction and is destroyed first.
    FakeNeeds needs;
    PanelPart part{needs, platform::services::current()};
};

TEST_F(PanelAlone, showsTheStoredRowsWithTheRunningRowAtItsPlaceAndTheFrequentRowLast) {
    // Before the third stored row; a hidden row before it takes no place.
    needs.position = 2;
    needs.frequentShown = true;
    needs.frequent = {QStringLiteral("/often")};
    part.reload();
    // Position 2 counts stored rows, B included, which puts the running row before C. Counted over
    // the shown rows A and C alone, 2 would have put it after C.
    EXPECT_EQ(names(part.rows), (QStringList{"A: /a1 /a2", "auto: /run", "C: /c", "auto: /often"}));

    // The same part is rebuilt, so the setting has to be read again at each reload and not just
    // once.
    platform::SettingsStore::standard().set(PanelMetrics::showRunningKey, false);
    needs.frequentShown = false;
    part.reload();
    EXPECT_EQ(names(part.rows), (QStringList{"A: /a1 /a2", "C: /c"}));
}

TEST_F(PanelAlone, anEditMakesOnlyTheChangedRowsTilesAgain) {
    // Leaves out the running row, so that the rows compared below are the stored ones alone.
    platform::SettingsStore::standard().set(PanelMetrics::showRunningKey, false);
    part.reload();
    // The first build has nothing to reuse and makes each shown row's tiles. B is hidden, and none
    // are made for it.
    EXPECT_EQ(needs.made, (QStringList{"A", "C"}));
    EXPECT_EQ(needs.passesKept, 1);

    // Forgets the first build's names, so that the list holds just what the next rebuild asks for.
    needs.made.clear();
    // Changes C behind the part's back. reloadEdited() is not told which row it was and has to
    // find the difference itself.
    needs.rows[2].paths << QStringLiteral("/c2");
    part.reloadEdited();
    EXPECT_EQ(needs.made, QStringList{"C"}) << "A's tiles are kept";
    EXPECT_EQ(names(part.rows), (QStringList{"A: /a1 /a2", "C: /c /c2"}));
    // Kept tiles are not let go: only a full rebuild drops what it did not make.
    EXPECT_EQ(needs.passes, 2);
    // Both rebuilds began a pass, but the second did not end by dropping unused tiles, so this
    // count stays at 1 while passes is 2.
    EXPECT_EQ(needs.passesKept, 1);

    // A full rebuild that finds every entry as it was keeps every tile too.
    needs.made.clear();
    // Nothing has changed since the edit, so even C's tiles, made by the partial rebuild, must be
    // found again. This pass does end by dropping unused tiles, which raises passesKept to 2.
    part.reload();
    EXPECT_TRUE(needs.made.isEmpty()) << needs.made.join(u' ').toStdString();
    EXPECT_EQ(needs.passesKept, 2);
}

} // namespace
