#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class PanelMetrics;
class QAction;
class QMenu;
class QObject;
class QWidget;

// What the settings part needs of the rest of the program.
class SettingsNeeds {
public:
    // What the part's connections, timers and queued calls hold: once it is
    // gone, they do nothing.
    virtual QObject* owner() = 0;
    virtual QString appName() const = 0;
    // The number of this build, shown beside the version.
    virtual qint64 buildNumber() const = 0;

    // ---- The panel ----------------------------------------------------------

    // Opens the panel as a summons by the user does.
    virtual void openPanel() = 0;
    // Builds the panel again from the stored rows and settings.
    virtual void rebuildPanel() = 0;
    // Draws the rows again, as they are.
    virtual void redrawRows() = 0;
    // The panel's settings as its last rebuild read them.
    virtual const PanelMetrics& panelMetrics() const = 0;
    // The wide panel's icon spacing: a chosen width, or the width that fits
    // the rows on the screen (its choice's name), now or once the menu closed.
    virtual void useSpacing(double width) = 0;
    virtual QString fitSpacingToScreen() = 0;
    virtual void fitSpacingLater() = 0;

    // ---- Rows and their undo --------------------------------------------------

    // Where the running-apps row stands among the rows.
    virtual void placeRunningRow(int position) = 0;
    // Reads the stored rows and workspaces again, after the store changed
    // under them.
    virtual void readStoredRows() = 0;
    virtual void showWorkspacesAgain() = 0;
    virtual void forgetRowUndo() = 0;
    // What the newest edit to undo or redo names; none when there is none.
    virtual std::optional<QString> undoName() const = 0;
    virtual std::optional<QString> redoName() const = 0;
    virtual void undoRowEdit() = 0;
    virtual void redoRowEdit() = 0;
    // The user picks some of `rows` (or items of them) to add; ends by
    // showing the panel.
    virtual void chooseRowsToAdd(const std::vector<CustomTab>& rows,
                                 const std::optional<QString>& fromHome, const QString& title,
                                 const QString& message) = 0;
    virtual void shareRows() = 0;
    virtual void addSharedRows() = 0;
    // What reads the paths of the items the Dock keeps: it carries what it
    // reads and may run on any thread.
    virtual std::function<QStringList()> dockItemReader() const = 0;

    // ---- Hotkeys and the menu-bar item --------------------------------------

    // The name of the hotkey choice `id`; none when no choice has that id.
    virtual std::optional<QString> hotkeyName(const QString& id) const = 0;
    // Stores `id` as the hotkey and takes it as the current one.
    virtual void useHotkey(const QString& id) = 0;
    // Reads both hotkeys and the menu-bar item's setting again.
    virtual void reloadHotkeys() = 0;
    virtual void updateMenuBarItem() = 0;
    // Stores the running-apps row's colour.
    virtual void useRunningRowColor(const QString& color) = 0;

    // ---- Other parts' items in the settings menu ----------------------------

    // The switches the menu shows with a check.
    enum class Switch {
        frequentRow,
        badges,
        mediaPreviews,
        mouseScreen,
        menuBarDoubleClick,
        menuBarIcon,
        solidCards,
        juggler,
        sidebarStaysOpen,
        hideSystemFiles,
        searchWithoutLocator,
    };
    virtual bool isOn(Switch which) const = 0;
    virtual void flip(Switch which) = 0;

    // Submenus other parts fill. The made ones have their title; `parent` owns them.
    virtual QMenu* makeWorkspacesMenu(QWidget* parent) = 0;
    virtual void fillHotkeyMenu(QMenu* menu) = 0;
    virtual void fillNewRowMenu(QMenu* menu) = 0;
    virtual QMenu* makeShowRowMenu(QWidget* parent) = 0;
    virtual QMenu* makeLanguageMenu(QWidget* parent) = 0;
    virtual void fillSmartFeaturesMenu(QMenu* menu) = 0;
    // Items of the Appearance submenu that belong to the panel and the hotkeys.
    virtual QAction* makeRowHeightItem(QWidget* parent) = 0;
    virtual QAction* makeRowSizeItem(QWidget* parent) = 0;
    virtual QAction* makeIconSizeItem(QWidget* parent) = 0;
    virtual QAction* makeLayoutItem(QWidget* parent) = 0;
    virtual QAction* makeSidebarWidthItem(QWidget* parent) = 0;
    virtual QAction* makeSidebarHotkeyItem(QWidget* parent) = 0;
    // The Glass Style submenu's choices; the item carries its choice as data.
    virtual void chooseGlassStyle(const QAction* item) = 0;
    virtual void chooseColorIntensity(const QAction* item) = 0;

    // Commands of the menu that other parts carry out.
    virtual void showAbout() = 0;
    virtual void chooseStayOpenApps() = 0;
    virtual void colorFolders() = 0;
    virtual void resetFolderColors() = 0;
    virtual void showSetup() = 0;
    virtual void install() = 0;
    virtual void showQuickStart() = 0;
    virtual void showLicense() = 0;
    virtual void showManual() = 0;
    virtual void checkForUpdates() = 0;

    // ---- File search ----------------------------------------------------------

    // Forgets the last file look-up, so that the next runs under new settings.
    virtual void forgetFileLookUp() = 0;
    // Starts or stops the own file-name index.
    virtual void runFileIndex(bool on) = 0;

protected:
    ~SettingsNeeds() = default;
};
