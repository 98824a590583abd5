#pragma once

#include <QString>

class QMenu;
class QWidget;

// What the workspace pill bar asks of its host (the controller). The bar
// never changes the workspace list itself: every gesture ends in one of these.
class PillBarHost {
public:
    virtual ~PillBarHost() = default;

    virtual void switchWorkspace(const QString& id) = 0;
    // `to` is a slot: slot i lies before workspace i.
    virtual void moveWorkspace(int from, int to) = 0;
    virtual void renameWorkspace(const QString& id) = 0;
    virtual void removeWorkspace(const QString& id) = 0;
    virtual void newWorkspace() = 0;
    virtual void setShowsWorkspacePills(bool shown) = 0;
    // New menus, owned by `parent`.
    virtual QMenu* makePillColorMenu(const QString& id, QWidget* parent) = 0;
    virtual QMenu* makePillPositionMenu(QWidget* parent) = 0;
    // Set while one of the panel's menus is open, so a click elsewhere leaves
    // the panel up.
    virtual void setShowingMenu(bool showing) = 0;
};
