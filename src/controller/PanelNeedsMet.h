/*
 * Declares the adapter through which the panel reaches the rest of the controller without knowing
 * it: callers hold a PanelNeeds, and each override is carried out by the controller or one of its
 * parts. The object has no data besides the controller reference, so whatever it returns or
 * changes lives elsewhere. Some methods hand out references or pointers to that outside state,
 * while others return copies.
 */
#pragma once

#include "panel/PanelNeeds.h"
#include "tiles/TilesPart.h"

// A reference member needs no full type, so the controller's own header can include this one
// without a cycle.
class QuillomarController;

// The panel part's needs, met by the controller. A member rather than a base:
// its names would hide the other parts' own in the controller.
class PanelNeedsMet final : public PanelNeeds {
public:
    // Only stores the reference and calls nothing on it, so it can run while the controller that
    // holds this member is still being constructed. The controller has to outlive this object.
    explicit PanelNeedsMet(QuillomarController& c) : m_c(c) {}
    // A copy would refer to the same controller and could outlive it, so there is none.
    PanelNeedsMet(const PanelNeedsMet&) = delete;
    PanelNeedsMet& operator=(const PanelNeedsMet&) = delete;

    QObject* owner() override;
    QObject* panelDelegate() override;
    SwitcherHost& rowsViewHost() override;
    QString appName() const override;
    QString websiteHost() const override;
    // The reference leads to the live rows; to replace all of them together with the running
    // position, use setStoredRows().
    std::vector<CustomTab>& storedRows() override;
    qint64 runningPosition() const override;
    // Taken by value and moved on, so a caller done with its rows can move them in and avoid a
    // copy.
    void setStoredRows(std::vector<CustomTab> rows, qint64 runningPosition) override;
    bool keepUnreadableRows(const QVariant& stored) override;
    void queueAlert(const QString& title, const QString& text) override;
    void newTilePass() override;
    bool looksAtEntry(const QString& entry) const override;
    bool isNetworkEntry(const QString& entry) const override;
    void refreshMounts() override;
    bool isDrivesRow(const CustomTab& row) const override;
    std::vector<SwitcherItem> makeItems(const CustomTab& row, const QSet<QString>& running,
                                        const Looks* looked) override;
    QStringList drivesRowPaths(const CustomTab& row) override;
    std::vector<SwitcherItem> drivesRowExtras(const CustomTab& row, const Looks& looks) override;
    void keepTiles(std::vector<SwitcherItem>& items, const QSet<QString>* running) override;
    void keepOnlyTilesOfThisPass() override;
    void applyBadges() override;
    Running runningApps() override;
    void rememberRunningAppsLook() override;
    std::optional<QString> runningPairID() const override;
    void rowsScrolled() override;
    std::vector<SwitcherItem> recentItems(const CustomTab& row) override;
    bool showsFrequentRow() const override;
    std::optional<QString> frequentRowColor() const override;
    QStringList frequentPaths() override;
    SwitcherItem pathItem(const QString& path, const QSet<QString>& running) override;
    bool searching() const override;
    bool searchBarShown() const override;
    const TypedCommand* typedCommand() const override;
    std::optional<std::pair<int, int>> searchSelection() const override;
    void showSearchStatus() override;
    void applySearch(bool layoutChanged) override;
    void moveBetweenMatches(int step) override;
    void freshSearch() override;
    void emptySearch(bool keepOpen) override;
    void watchSearchBarGestures(QWidget* bar) override;
    // Refers to the search part's own optional, which panelPutAway() empties; copy the results if
    // they are needed beyond that.
    const std::optional<SpotlightResults>& foundFiles() const override;
    QStringList exactFoundPaths(const SpotlightResults& result) const override;
    void setFoundShown(int count) override;
    QIcon showAllIcon() const override;
    bool quickLookOpen() const override;
    void reloadQuickLook() override;
    void scheduleHoverPreview(int row, int col) override;
    void closePreview() override;
    SwitcherView* rowsView() const override;
    void rowsViewMade(SwitcherView* view) override;
    void rowsRebuilt() override;
    QStringList workspaceNames() const override;
    bool showsWorkspacePills() const override;
    double pillBarHeight(const QStringList& names, double panelWidth) const override;
    void hostPillBar(WorkspacePillBar* bar) override;
    void loadWorkspaces() override;
    void updateWorkspaceUI() override;
    void showWorkspaceForCurrentView() override;
    void workspaceButtonClicked(QWidget* button) override;
    bool opensOnMouseScreen() const override;
    void rememberPreviousApp() override;
    std::optional<std::pair<platform::WindowId, qint64>> previousApp() const override;
    void showingBegins() override;
    void watchForClicksElsewhere() override;
    void listenAfterShowing() override;
    // Counterpart of the three calls made while showing: it also stops listening, stops watching
    // for clicks elsewhere and closes the previews.
    void panelPutAway() override;
    void startBadgeUpdates() override;
    void readyPanel() override;
    void attachEditMenu() override;
    void newRowClicked(QWidget* button) override;
    void cogClicked(QWidget* button) override;
    void openWebsite() override;
    std::optional<QString> assistantDoneNote() const override;
    bool voiceListening() const override;

private:
    QuillomarController& m_c;
};
