#pragma once

#include "app/CustomTab.h"

#include <QString>

#include <vector>

class QuillomarController;

// The controller's part for the row model: the stored row list, its storage,
// and undo and redo.
class StartupPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;

    struct UndoSnapshot {
        std::vector<CustomTab> tabs;
        int running = 0;
        QString what;
    };

    std::vector<CustomTab> customTabs;
    static inline const QString tabsKey = QStringLiteral("customTabs");
    int runningPosition = 0;
    static inline const QString runningPositionKey = QStringLiteral("runningAppsPosition");
    static inline const QString runningColorKey = QStringLiteral("runningAppsColor");
    std::vector<UndoSnapshot> undoSnapshots;
    std::vector<UndoSnapshot> redoSnapshots;

    // Pushes an undo snapshot before the row list changes.
    void rememberForUndo(const QString& what);
    // Stores the row list and the running-apps position, and copies both into
    // the active workspace.
    void saveTabs();

    // --- Interface language (LanguageMenu.cpp) ---
    // The Language submenu of the settings menu, made afresh each time it is
    // built; `parent` owns it.
    class QMenu* makeLanguageMenuItem(class QWidget* parent = nullptr);
    // The action of every item of the Language submenu: stores the chosen
    // language and offers to restart when the next start would change it.
    void languageChosen(class QAction* item);
};
