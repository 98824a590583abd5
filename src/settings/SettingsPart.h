#pragma once

#include "metrics/PanelMetrics.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Workers.h"
#include "settings/Presets.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsNeeds.h"
#include "settings/Sync.h"

#include <QCoreApplication>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace backups {
struct Request;
}
namespace platform {
class PowerWatch;
struct FileChoice;
} // namespace platform
namespace presets {
struct Read;
}
namespace supertab {
struct Import;
}

// The controller's part for settings, presets and sync: its stored properties
// and operations. It reaches the rest only through its needs. Main thread.
class SettingsPart {
public:
    SettingsPart(SettingsNeeds& needs, PanelShowing& panel, RowStore& rows,
                 const platform::Services& services);
    ~SettingsPart();
    SettingsPart(const SettingsPart&) = delete;
    SettingsPart& operator=(const SettingsPart&) = delete;

    // The extension of preset files.
    static inline const QString presetExtension = QStringLiteral("quillomarpreset");

    // ---- The settings menu (SettingsMenu.cpp) --------------------------------

    // Empties `menu` and fills it with the whole settings menu, checkmarks
    // from the current settings; the tray's menu (`fromMenuBar`) also carries
    // the items only it has.
    void fillSettingsMenu(class QMenu* menu, bool fromMenuBar);
    // The Appearance submenu and its Glass Style submenu.
    void fillAppearanceMenu(class QMenu* menu);
    void fillGlassStyleMenu(class QMenu* menu);
    // The sync, backup and preset submenus.
    void fillSyncMenu(class QMenu* menu);
    void fillBackupsMenu(class QMenu* menu);
    void fillPresetsMenu(class QMenu* menu);
    // The presets listed again by a worker; the menu last filled follows
    // a change. Start asks once, so that the menu's first opening shows them.
    void listPresetsAgain();
    // A section heading of a menu: a disabled line in capitals; the caller owns it.
    static class QAction* menuHeading(const QString& title);
    // The Icon Spacing submenu of the wide panel: Fit to Screen and the choices.
    void fillSpacingMenu(class QMenu* menu);
    // The version the menu's version line shows.
    static QString versionText();
    // The stored switch of media previews, read here until previews exist.
    static inline const QString previewMediaKey = QStringLiteral("previewMediaOnHover");
    // "Open Quillomar": opens the panel once the menu has closed.
    void openSwitcherChosen();
    // "Quit Quillomar": ends the program at once.
    void quitClicked();

    // ---- Appearance and option items (AppearanceItems.cpp) --------------------
    // A name-label size slider in its own submenu; the label follows the knob.
    class QAction* makePointsSliderItem(class QWidget* parent, const QString& title, double value,
                                        PanelMetrics::Range range,
                                        void (SettingsPart::*moved)(class QSlider*));
    class QAction* makeSidebarIconSizeItem(class QWidget* parent);
    class QAction* makeSidebarSpacingItem(class QWidget* parent);
    // "12 points", "12.5 points".
    static QString pointsText(double points);
    // The nearest half point, halves away from zero.
    static double halfPoints(double value);
    void widePillSliderMoved(class QSlider* slider);
    void sidebarPillSliderMoved(class QSlider* slider);
    void sidebarSpacingChosen(const class QAction* item);
    void sidebarIconSizeChosen(const class QAction* item);
    void spacingChosen(const class QAction* item);
    void toggleRunningDots();
    void toggleRunningRow();
    void toggleRowCards();
    void toggleHideSystemFiles();
    void toggleCatalogSearch();

    // ---- Import from SuperTab 5 (SuperTabActions.cpp) -------------------------
    void importFromSuperTabChosen();
    void importFromSuperTab5();
    // SuperTab's state file in its usual places under `home`; any thread.
    static std::optional<QString> findSuperTabStateFile(const QString& home);
    std::optional<QString> askForSuperTabStateFile();

    // ---- Settings files (SettingsDocuments.cpp) -------------------------------
    void exportSettingsChosen();
    void importSettingsChosen();
    void exportSettings();
    void importSettings(bool restoringBackup = false);
    // After a file replaced the settings: rows, workspaces, hotkeys and the
    // menu-bar item follow.
    void settingsReplaced();

    // ---- Backups (SettingsDocuments.cpp) --------------------------------------
    static constexpr int backupsToKeep = 7;
    QString backupFolder() const;
    backups::Request backupRequest(bool force) const;
    // The new backup's path, or nothing (not due, or it failed).
    std::optional<QString> backUp(bool force);
    // A forced backup of the settings as they are now, made off the main
    // thread; `then` gets its path (or nothing) on the main thread. What it
    // guards is done in `then`, so the copy is on disk before anything
    // replaces the settings.
    void backUpThen(std::function<void(std::optional<QString> made)> then);
    // A backup when one is due, made off the main thread from the settings
    // as they are now; the outcome is not used.
    void backUpIfDue();
    void backUpNowChosen();
    void restoreBackupChosen();
    void showBackupsChosen();

    // ---- Presets (PresetActions.cpp) ------------------------------------------
    QString presetFolder() const;
    void savePresetChosen();
    void importPresetChosen();
    void showPresetsChosen();
    void savePreset();
    void applyPreset(const QString& path);
    // A confirmed preset put in place, once its backup is made.
    void usePreset(const QVariantMap& preset, bool withRows);
    void exportPreset(const QString& path);
    void importPreset();
    void deletePreset(const QString& path);
    // Imports preset files; reports its own failures.
    void openPresetFiles(const QList<QUrl>& files);

    // ---- Sync between computers (SyncActions.cpp) -----------------------------
    cloudsync::SyncEngine& syncEngine();
    void pullFromICloud(bool force);
    // What a showing of the panel does with the disk, in this order: the
    // sync pull, then the daily backup. The sync file is read off the main
    // thread and the pull applied on it after, while still current; the
    // panel shows meanwhile from what is in memory.
    void pullAndBackUpAfterShowing();
    // A pull on what a worker reads, then `then` on the main thread.
    void pullInBackground(std::function<void()> then = {}, bool force = false);
    // Work off the main thread: the program's workers unless a test runs it
    // elsewhere. The work hands its result back itself.
    using Background = std::function<void(std::function<void()>)>;
    void setBackground(Background run) { m_background = std::move(run); }
    // A push whose reading and writing of the file run off the main
    // thread; `then` follows on it.
    void pushToICloud(bool force, cloudsync::MainMacChange mainMac,
                      std::function<void()> then = {});
    void startSync();
    void stopSync();
    // A full exchange, its file work off the main thread; `then` follows.
    void syncNow(std::function<void()> then = {});
    void setSyncTiming(cloudsync::SyncTiming timing);
    void toggleICloudSync();
    // Sync turned on once the backup before it is made (or failed).
    void turnSyncOn(bool backedUp);
    void syncNowChosen();
    void toggleMainMacChosen();
    void updateFromMainMacChosen();
    void chooseFromMainMacChosen();
    // The wording of a past moment (seconds since 1970) for "Last synced".
    static QString relativeSyncTime(double when, double now);
    // The cloud folder this computer chose, put in the places record.
    void adoptCloudFolder();
    bool syncRunning() const { return m_syncTimer.isActive(); }

    // ---- Opening at login (LoginActions.cpp) ----------------------------------
    // Machine-specific: the first registration is made, and where the
    // program ran at its last start.
    static inline const QString loginSetUpKey = QStringLiteral("loginItemSetUp");
    static inline const QString loginPathKey = QStringLiteral("loginItemPath");
    // At start: the installed copy registers once, and follows a move.
    void setUpLoginItemIfNeeded();
    // "Open at Login": switches the registration, or explains why it can't.
    void toggleLogin();
    // The menu's check: the installed copy, registered.
    static bool opensAtLogin(const platform::Services& services);

private:
    // Runs `work` by the background and `then` with what it returned on the
    // main thread, unless the part's owner is gone by then.
    template <typename Work, typename Then> void offMainThread(Work work, Then then);
    // The sync file read and parsed on a worker, as the engine knows it now;
    // `then` takes the read on the main thread.
    void readSyncFile(std::function<void(const cloudsync::FileRead&)> then);
    // The import's reading of the chosen file, off the main thread, and
    // what follows on it with the file read (SettingsDocuments.cpp).
    void importRead(const QString& path, quint64 ticket);
    // The open panel of an import, then the read of the file chosen.
    void importFrom(const platform::FileChoice& choice);
    void importChecked(const QString& path, const std::optional<settingsfile::Prepared>& prepared,
                       qsizetype items, qsizetype missing);
    // A preset's file read off the main thread; `then` takes it on the
    // main thread unless a newer preset was chosen since (PresetActions.cpp).
    void presetReadThen(const QString& path, std::function<void(const presets::Read&)> then);
    // What follows once a chosen preset is read: to use, to export.
    void presetChosen(const presets::Read& read);
    void presetToExport(const presets::Read& read);
    // The presets menu's items, from the presets as last listed.
    void fillPresetItems(class QMenu* menu);
    // What follows once opened presets are copied in.
    void presetsCopiedIn(const QStringList& added, const QString& firstName);
    // SuperTab's rows as a worker read them: asked about and applied
    // (SuperTabActions.cpp).
    void superTabRead(const std::optional<supertab::Import>& found);
    // The sync file looked at again by a worker and taken while current, so
    // that the menu's main computer's items follow it (SyncActions.cpp).
    void lookAtSyncFileAgain();
    // Sync turned on: what follows once a worker looked at the file.
    void syncFileLooked(const cloudsync::FileRead& read);
    // The main computer's actions: the file read off the main thread, then
    // `then` on it with the read taken, unless a newer action was chosen.
    void mainMacLookThen(std::function<void(cloudsync::SyncEngine&)> then);
    void toggleMainMac(cloudsync::SyncEngine& engine);
    void updateFromMainMac(cloudsync::SyncEngine& engine);
    void chooseFromMainMac(cloudsync::SyncEngine& engine);
    void pillSliderMoved(class QSlider* slider, const QString& key, bool sidebar);
    void settingChangedForSync(const QString& key);
    void powerEvent(bool wake);
    // The synced folder the user chooses; nothing when none was.
    std::optional<QString> chooseCloudFolder();

    SettingsNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    std::unique_ptr<cloudsync::SyncEngine> m_sync;
    platform::TimerHandle m_syncTimer;
    platform::TimerHandle m_syncWriteWork;
    std::unique_ptr<class QObject> m_syncWatchers; // owns the change and power connections
    platform::PowerWatch* m_powerWatch = nullptr;
    Background m_background;
    // The newest import asked for: a file read for an older one is dropped.
    quint64 m_importTicket = 0;
    // The newest preset chosen to use, export or delete.
    quint64 m_presetTicket = 0;
    // The presets as last listed, the newest listing asked for, and the
    // presets menu last filled.
    std::vector<presets::Listed> m_presets;
    quint64 m_presetListTicket = 0;
    QPointer<QMenu> m_presetsMenu;
    // The newest import from SuperTab asked for.
    quint64 m_superTabTicket = 0;
    // The newest turning on of sync, and the newest main computer's action.
    quint64 m_syncOnTicket = 0;
    quint64 m_mainMacTicket = 0;
};

template <typename Work, typename Then> void SettingsPart::offMainThread(Work work, Then then) {
    platform::offMainThread(m_background, m_needs.owner(), std::move(work), std::move(then));
}
