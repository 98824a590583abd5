#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class QMenu;
class QObject;

// What the summoning part needs of the rest of the program.
class SummonNeeds {
public:
    // What the part's timers and queued calls hold weakly: once it is gone,
    // they do nothing.
    virtual QObject* owner() = 0;
    virtual QString appName() const = 0;

    // Whether the panel's window has the keyboard focus, and its window id.
    virtual bool panelHasFocus() const = 0;
    virtual quintptr panelWindowId() const = 0;
    // Something holds the panel up against a click elsewhere: it is pinned,
    // a colour panel serves it, or it is handing off to another application.
    virtual bool panelHeldOpen() const = 0;
    // Drops a showing panel to the normal window level, still visible.
    virtual void lowerPanel() = 0;
    // Activates the application remembered when the panel was summoned;
    // false when it is gone.
    virtual bool returnToPreviousApp() = 0;

    // The stored layout: the sidebar's side, none for the wide panel; and
    // the side the sidebar last had.
    virtual std::optional<QString> storedSidebarSide() const = 0;
    virtual void storeSidebarSide(const std::optional<QString>& side) = 0;
    virtual QString lastSidebarSide() const = 0;
    // Brings up the workspace remembered for the layout now in force.
    virtual void showLayoutWorkspace() = 0;

    virtual bool searchBarShown() const = 0;
    // Shows the search bar and keeps it while the text is empty.
    virtual void keepSearchBarShown() = 0;

    // Fills the settings menu; `fromMenuBar` for the tray item's.
    virtual void fillSettingsMenu(QMenu* menu, bool fromMenuBar) = 0;
    // An alert shown once the current event is handled.
    virtual void alertLater(const QString& title, const QString& text) = 0;

protected:
    ~SummonNeeds() = default;
};
