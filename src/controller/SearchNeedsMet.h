#pragma once

#include "search/SearchNeeds.h"

class QuillomarController;

// The file-search part's needs, met by the controller. A member rather than
// a base: its names would hide the panel's own in the controller.
class SearchNeedsMet final : public SearchNeeds {
public:
    explicit SearchNeedsMet(QuillomarController& c) : m_c(c) {}
    QObject* owner() override;
    QWidget* panelWindow() const override;
    SwitcherView* rowsView() const override;
    void takeKeyboardBack() override;
    CardView* makeCard(const QRect& frame, double radius) override;
    int selectedRow() const override;
    int selectedColumn() const override;
    void moveSelection(int dx, int dy) override;
    void openSelected() override;
    void openTileAt(int row, int col) override;
    void openFound(const QUrl& url) override;
    std::optional<TypedCommand> typedCommand() const override;
    void applySearch(bool layoutChanged) override;
    void setStatus(const QString& text) override;

private:
    QuillomarController& m_c;
};
