#pragma once

#include "app/StartupNeeds.h"
#include "model/CustomTab.h"
#include "model/RowColor.h"
#include "platform/Services.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The controller's part for the row model: the stored row list, its storage,
// and undo and redo.
class StartupPart {
public:
    StartupPart(StartupNeeds& needs, const platform::Services& services)
        : m_needs(needs), m_services(services) {}

    struct UndoSnapshot {
        std::vector<CustomTab> tabs;
        int running = 0;
        QString what;
        // The running-apps row's switch and pairing, which a new row beside
        // it changes with the rows; nothing when they were not stored.
        std::optional<QVariant> showRunningRow{};
        std::optional<QVariant> runningPairID{};
    };

    std::vector<CustomTab> customTabs;
    static inline const QString& tabsKey = CustomTab::listKey;
    int runningPosition = 0;
    std::vector<UndoSnapshot> undoSnapshots;
    std::vector<UndoSnapshot> redoSnapshots;

    // Snapshots kept for undo and redo together.
    static constexpr int maxUndoSnapshots = 20;
    // Where an unreadable stored row list is kept, byte for byte, so that the
    // fallback row never costs the user's rows.
    static inline const QString unreadableTabsKey = QStringLiteral("customTabsUnreadable");

    // Restore the newest snapshot of their list; a beep when it is empty.
    void undo();
    void redo();
    // Menu actions: hop to the main queue so the menu closes, then undo/redo.
    void undoChosen();
    void redoChosen();

    // How the rows' backgrounds are drawn (kept with the row colours).
    static constexpr bool liquidGlassAvailable = RowColor::liquidGlassAvailable;
    static bool usesLiquidGlass(const platform::Services& services) {
        return RowColor::usesLiquidGlass(platform::SettingsStore::of(services));
    }
    static bool usesSolidCards(const platform::Services& services) {
        return RowColor::usesSolidCards(platform::SettingsStore::of(services));
    }

    // Keeps an unreadable stored value under `keptKey` unless it is empty or
    // already kept; true when it was newly kept (and the user should be told).
    bool keepUnreadable(const QString& keptKey, const QVariant& value);
    // Shows a simple alert once the current event is handled, so that a
    // load or a save never blocks halfway in a modal dialog.
    void queueAlert(const QString& title, const QString& text);
    // A failed save is told once, until a save succeeds again.
    bool saveFailureTold = false;
    // Takes the outcome of writing the rows or the workspace list, once the
    // store's writer has written them: a failure is told (once), a success
    // lets the next failure be told again.
    void noteSaved(bool written);
    void settleSave(bool written);

    // Puts `tabs` in force with the running-apps row at `position`, held
    // within 0…tabs.size(): the one place the two change together.
    void setRows(std::vector<CustomTab> tabs, qint64 position);

    // Pushes an undo snapshot before the row list changes.
    void rememberForUndo(const QString& what);
    // The row list and what belongs with it, labelled `what`.
    UndoSnapshot snapshot(const QString& what) const;
    // Stores the row list and the running-apps position (first brought within
    // the rows), and copies both into the active workspace.
    void saveTabs();

    // --- Interface language (LanguageMenu.cpp) ---
    // The Language submenu of the settings menu, made afresh each time it is
    // built; `parent` owns it.
    class QMenu* makeLanguageMenuItem(class QWidget* parent = nullptr);
    // The action of every item of the Language submenu: stores the chosen
    // language and offers to restart when the next start would change it.
    void languageChosen(class QAction* item);

private:
    StartupNeeds& m_needs;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
};
