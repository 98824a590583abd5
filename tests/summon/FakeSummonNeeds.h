#pragma once

#include "summon/SummonNeeds.h"

#include <QObject>
#include <QStringList>

namespace test {

// The panel a summoning part is given, without a controller: it never
// comes up, and the alerts are only recorded.
struct FakeSummonNeeds final : SummonNeeds {
    QObject context;
    QStringList alerts; // "title: text"
    std::optional<QString> side;
    bool showing = false, focused = false, heldOpen = false, searchBar = false;
    int shown = 0, putAway = 0, lowered = 0, returned = 0, workspacesShown = 0, searchBarsKept = 0;
    std::vector<bool> menusFilled; // each fill's `fromMenuBar`

    QObject* owner() override { return &context; }
    QString appName() const override { return QStringLiteral("Quillomar"); }
    bool panelShowing() const override { return showing; }
    bool panelHasFocus() const override { return focused; }
    quintptr panelWindowId() const override { return 77; }
    bool panelHeldOpen() const override { return heldOpen; }
    void showPanel() override { ++shown; }
    void putPanelAway() override {
        ++putAway;
        showing = false;
    }
    void lowerPanel() override { ++lowered; }
    bool returnToPreviousApp() override {
        ++returned;
        return false;
    }
    std::optional<QString> storedSidebarSide() const override { return side; }
    void storeSidebarSide(const std::optional<QString>& s) override { side = s; }
    QString lastSidebarSide() const override { return QStringLiteral("left"); }
    void showLayoutWorkspace() override { ++workspacesShown; }
    bool searchBarShown() const override { return searchBar; }
    void keepSearchBarShown() override { ++searchBarsKept; }
    void fillSettingsMenu(QMenu*, bool fromMenuBar) override { menusFilled.push_back(fromMenuBar); }
    void alertLater(const QString& title, const QString& text) override {
        alerts << title + QStringLiteral(": ") + text;
    }
};

} // namespace test
