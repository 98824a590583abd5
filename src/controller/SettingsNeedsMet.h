/*
 * Declares the object through which settings code reaches the panel, rows, hotkeys, menus and
 * installation without including the controller. Some methods work together: isOn reads the
 * switches that flip changes, undoName and redoName tell whether undoRowEdit and redoRowEdit have
 * a step to act on, and useHotkey stores a choice that reloadHotkeys then applies. The object
 * keeps no copies, so answers follow the parts' current state.
 */
#pragma once

#include "settings/SettingsNeeds.h"

// Enough for a reference member; only the definitions need the full class.
class QuillomarController;

// The settings part's needs, met by the controller. A member rather than a
// base: its names would hide the other parts' own in the controller.
class SettingsNeedsMet final : public SettingsNeeds {
public:
    explicit SettingsNeedsMet(QuillomarController& c) : m_c(c) {}
    QObject* owner() override;
    QString appName() const override;
    qint64 buildNumber() const override;

    void openPanel() override;
    void rebuildPanel() override;
    void redrawRows() override;
    const PanelMetrics& panelMetrics() const override;
    void useSpacing(double width) override;
    QString fitSpacingToScreen() override;
    void fitSpacingLater() override;

    void placeRunningRow(int position) override;
    void readStoredRows() override;
    void showWorkspacesAgain() override;
    void forgetRowUndo() override;
    // nullopt means there is nothing to undo, which differs from a step whose name is empty.
    std::optional<QString> undoName() const override;
    std::optional<QString> redoName() const override;
    void undoRowEdit() override;
    void redoRowEdit() override;
    void chooseRowsToAdd(const std::vector<CustomTab>& rows, const std::optional<QString>& fromHome,
                         const QString& title, const QString& message) override;
    void shareRows() override;
    void addSharedRows() override;
    // Returns a function rather than the list, so the caller chooses when and on which thread to
    // read.
    std::function<QStringList()> dockItemReader() const override;

    std::optional<QString> hotkeyName(const QString& id) const override;
    void useHotkey(const QString& id) override;
    void reloadHotkeys() override;
    void updateMenuBarItem() override;
    void useRunningRowColor(const QString& color) override;

    bool isOn(Switch which) const override;
    void flip(Switch which) override;

    QMenu* makeWorkspacesMenu(QWidget* parent) override;
    void fillHotkeyMenu(QMenu* menu) override;
    void fillNewRowMenu(QMenu* menu) override;
    QMenu* makeShowRowMenu(QWidget* parent) override;
    QMenu* makeLanguageMenu(QWidget* parent) override;
    void fillSmartFeaturesMenu(QMenu* menu) override;
    QAction* makeRowHeightItem(QWidget* parent) override;
    QAction* makeRowSizeItem(QWidget* parent) override;
    QAction* makeIconSizeItem(QWidget* parent) override;
    QAction* makeLayoutItem(QWidget* parent) override;
    QAction* makeSidebarWidthItem(QWidget* parent) override;
    QAction* makeSidebarHotkeyItem(QWidget* parent) override;
    void chooseGlassStyle(const QAction* item) override;
    void chooseColorIntensity(const QAction* item) override;

    void showAbout() override;
    void chooseStayOpenApps() override;
    void colorFolders() override;
    void resetFolderColors() override;
    void showSetup() override;
    void install() override;
    void showQuickStart() override;
    void showLicense() override;
    void showManual() override;
    void checkForUpdates() override;

    void forgetFileLookUp() override;
    void runFileIndex(bool on) override;

private:
    // Not owned: the controller must outlive this object. Const does not reach through a
    // reference, so const methods can still call the controller's non-const ones.
    QuillomarController& m_c;
};
