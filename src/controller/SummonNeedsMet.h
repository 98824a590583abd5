#pragma once

#include "summon/SummonNeeds.h"

class QuillomarController;

// The summoning part's needs, met by the controller. A member rather than a
// base: its names would hide the panel's own in the controller.
class SummonNeedsMet final : public SummonNeeds {
public:
    explicit SummonNeedsMet(QuillomarController& c) : m_c(c) {}
    QObject* owner() override;
    QString appName() const override;
    bool panelHasFocus() const override;
    quintptr panelWindowId() const override;
    bool panelHeldOpen() const override;
    void lowerPanel() override;
    bool returnToPreviousApp() override;
    std::optional<QString> storedSidebarSide() const override;
    void storeSidebarSide(const std::optional<QString>& side) override;
    QString lastSidebarSide() const override;
    void showLayoutWorkspace() override;
    bool searchBarShown() const override;
    void keepSearchBarShown() override;
    void fillSettingsMenu(QMenu* menu, bool fromMenuBar) override;
    void alertLater(const QString& title, const QString& text) override;

private:
    QuillomarController& m_c;
};
