#pragma once

#include "rows/RowsNeeds.h"

class QuillomarController;

// The row-editing part's needs, met by the controller. A member rather than a
// base: its names would hide the other parts' own in the controller.
class RowsNeedsMet final : public RowsNeeds {
public:
    explicit RowsNeedsMet(QuillomarController& c) : m_c(c) {}
    RowsNeedsMet(const RowsNeedsMet&) = delete;
    RowsNeedsMet& operator=(const RowsNeedsMet&) = delete;

    QObject* owner() override;
    QString appName() const override;

    int runningRowPosition() const override;
    void setRunningRowPosition(int position) override;
    void showRows(std::vector<CustomTab> tabs, int position) override;

    QString activeWorkspace() const override;
    std::vector<Workspace>& workspacesToChange() override;
    void tellIfUnsaved(bool written) override;

    void rebuildEdited() override;
    bool panelWrapsRows() const override;
    bool runningRowShrunk() const override;

    void setShowingMenu(bool showing) override;
    std::optional<QString> askName(const QString& title, const QString& initial) override;

    void refreshRecentFiles() override;
    void newDockRow() override;
    void newDrivesRow() override;
    void newDrivesRowChosen() override;
    void newRunningAndDrivesRowChosen() override;

private:
    QuillomarController& m_c;
};
