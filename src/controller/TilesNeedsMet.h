/*
 * Declares the object through which the tiles part reaches the controller without knowing the
 * controller's type. The tiles part sees only the TilesNeeds interface, and the overrides pass its
 * calls on. The groups below follow what is asked for: displayed rows, stored rows, the panel, the
 * search, and dialogs.
 */
#pragma once

#include "tiles/TilesNeeds.h"

class QuillomarController;

// The tiles part's needs, met by the controller. A member rather than a base:
// its names would hide the other parts' own in the controller.
class TilesNeedsMet final : public TilesNeeds {
public:
    explicit TilesNeedsMet(QuillomarController& c) : m_c(c) {}
    // The object stands for one controller and is used through its base, so copying is ruled out.
    TilesNeedsMet(const TilesNeedsMet&) = delete;
    TilesNeedsMet& operator=(const TilesNeedsMet&) = delete;

    QObject* owner() override;

    std::vector<SwitcherRow>& shownRowsToChange() override;
    TileRef selection() const override;
    void rebuildRows() override;
    void redrawRows() override;
    void redrawTiles(const std::vector<TileRef>& tiles) override;

    // The calls from here to pairRunningRow() concern stored rows and settings; the ones above
    // concern what is on show.
    bool settleNewRowPlace() override;
    void addNewRow(CustomTab row) override;
    void addItemsToRow(int custom) override;
    int runningRowPosition() const override;
    void showRunningRow() override;
    void pairRunningRow(const QString& pairID) override;

    bool panelPinnedOpen() const override;
    void putPanelAwayAndReturn() override;
    bool staysOpen(const SwitcherItem& tile) const override;
    void lowerPanelBehindApps() override;
    void setPanelIgnoresMouse(bool ignores) override;
    std::optional<AnimationSpot> launchAnimationSpot() const override;

    bool searchTyped() const override;
    bool searchBarShowing() const override;
    void clearSearch() override;
    bool previewShowing() const override;
    void closePreview() override;
    void closeQuickLook() override;
    std::optional<FoundFiles> foundFiles() const override;
    void showFoundList(const QString& title, const QStringList& paths) override;

    std::optional<QString> askName(const QString& title, const QString& initial) override;

private:
    // Not owned. The controller must outlive this object, which holds as long as it is the
    // controller's member.
    QuillomarController& m_c;
};
