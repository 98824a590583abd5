/*
 * Stands in for everything the settings part asks of the rest of the program, so its actions can
 * be tested without a real panel. One object plays all three interfaces and is passed once for
 * each. Requests without a result worth keeping go into one ordered list, while values such as
 * spacings, colours and switches go into fields of their own. Answers come from fields that a test
 * sets beforehand, and the logged requests do not change those answers.
 */
#pragma once

#include "metrics/PanelMetrics.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsNeeds.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>

namespace test {

// The rest of the program as the settings part sees it, without a
// controller: each need is written down in `calls` by its name, the panel
// never comes up, and the rows are a plain list.
struct FakeSettingsNeeds final : SettingsNeeds, PanelShowing, RowStore {
    // owner() hands out its address, so the fake must outlive whatever is tied to it.
    QObject context;
    // Entries stay in the order of the calls. Tests compare the list exactly, so a newly logged
    // need changes what they expect.
    QStringList calls;
    // Set by the test alone. showPanel and putPanelAway only log, so they do not change this.
    bool showing = false;
    // Read once, when the fake is built. Nothing here reads it again after a setting changes.
    PanelMetrics metrics = PanelMetrics::read(platform::SettingsStore::standard());
    std::vector<CustomTab> rows;
    // The rows shown: none, the settings never look at them.
    std::vector<SwitcherRow> shown;
    int runningPosition = 0;
    // Each remembered row edit with the rows as they were before it.
    std::vector<std::pair<QString, std::vector<CustomTab>>> remembered;
    // Empty means there is nothing to undo or redo. Undoing an edit does not clear or swap them.
    std::optional<QString> undo, redo;
    // Any id that is not in this map has no name.
    std::map<QString, QString> hotkeyNames{
        {QStringLiteral("optionTab"), QStringLiteral("Option-Tab (⌥ Tab)")}};
    QString hotkey, runningColor;
    std::vector<double> spacings;
    // A switch that is not in the map is off.
    std::map<Switch, bool> switches;

    QObject* owner() override { return &context; }
    QString appName() const override { return QStringLiteral("Quillomar"); }
    qint64 buildNumber() const override { return 42; }

    void stepPanelAside() override { calls << QStringLiteral("stepPanelAside"); }
    bool panelShowing() const override { return showing; }
    void showPanel() override { calls << QStringLiteral("showPanel"); }
    void putPanelAway() override { calls << QStringLiteral("putPanelAway"); }
    void bringProgramForward() override { calls << QStringLiteral("bringProgramForward"); }
    void openPanel() override { calls << QStringLiteral("openPanel"); }
    void rebuildPanel() override { calls << QStringLiteral("rebuildPanel"); }
    void redrawRows() override { calls << QStringLiteral("redrawRows"); }
    const PanelMetrics& panelMetrics() const override { return metrics; }
    // Kept apart from `calls`, so a test can compare the widths as numbers and in order.
    void useSpacing(double width) override { spacings.push_back(width); }
    QString fitSpacingToScreen() override {
        calls << QStringLiteral("fitSpacingToScreen");
        return QStringLiteral("Medium");
    }
    void fitSpacingLater() override { calls << QStringLiteral("fitSpacingLater"); }

    const std::vector<CustomTab>& storedRows() const override { return rows; }
    const std::vector<SwitcherRow>& shownRows() const override { return shown; }
    // The same vector that storedRows() returns, so a change is seen there at once, before any
    // storeRows().
    std::vector<CustomTab>& rowsToChange() override { return rows; }
    void placeRunningRow(int position) override { runningPosition = position; }
    void storeRows() override { calls << QStringLiteral("storeRows"); }
    void readStoredRows() override { calls << QStringLiteral("readStoredRows"); }
    void showWorkspacesAgain() override { calls << QStringLiteral("showWorkspacesAgain"); }
    // Copies the rows as they are now, so it records the old state only if it is called before the
    // edit.
    void rememberRowEdit(const QString& what) override { remembered.emplace_back(what, rows); }
    void forgetRowUndo() override { calls << QStringLiteral("forgetRowUndo"); }
    std::optional<QString> undoName() const override { return undo; }
    std::optional<QString> redoName() const override { return redo; }
    void undoRowEdit() override { calls << QStringLiteral("undoRowEdit"); }
    void redoRowEdit() override { calls << QStringLiteral("redoRowEdit"); }
    // Only the title is kept; the rows, the optional text and the last argument are dropped.
    void chooseRowsToAdd(const std::vector<CustomTab>&, const std::optional<QString>&,
                         const QString& title, const QString&) override {
        calls << QStringLiteral("chooseRowsToAdd: ") + title;
    }
    void shareRows() override { calls << QStringLiteral("shareRows"); }
    void addSharedRows() override { calls << QStringLiteral("addSharedRows"); }
    std::function<QStringList()> dockItemReader() const override {
        // Gives out a copy of the function, so a test has to set `dock` before the reader is
        // fetched; a later change does not reach a reader already handed out.
        return dock ? dock : [] { return QStringList(); };
    }
    // What the Dock's reader gives (may run on any thread); none: no items.
    std::function<QStringList()> dock;

    std::optional<QString> hotkeyName(const QString& id) const override {
        const auto it = hotkeyNames.find(id);
        // The explicit type is needed because both branches of the conditional must share one.
        return it == hotkeyNames.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void useHotkey(const QString& id) override { hotkey = id; }
    void reloadHotkeys() override { calls << QStringLiteral("reloadHotkeys"); }
    void updateMenuBarItem() override { calls << QStringLiteral("updateMenuBarItem"); }
    void useRunningRowColor(const QString& color) override { runningColor = color; }

    bool isOn(Switch which) const override {
        // find() leaves the map alone, where operator[] would add an entry and could not be used
        // in a const method.
        const auto it = switches.find(which);
        return it != switches.end() && it->second;
    }
    // The first flip of a switch not yet in the map turns it on: isOn() says false, so true is
    // stored.
    void flip(Switch which) override { switches[which] = !isOn(which); }

    // Other parts' submenus and items: one line or item naming what made it.
    QMenu* makeWorkspacesMenu(QWidget* parent) override {
        // The parent takes ownership of the menu under Qt's rules; with a null parent it falls to
        // the caller.
        return new QMenu(QStringLiteral("Workspaces"), parent);
    }
    void fillHotkeyMenu(QMenu* menu) override { menu->addAction(QStringLiteral("(hotkeys)")); }
    void fillNewRowMenu(QMenu* menu) override { menu->addAction(QStringLiteral("(new rows)")); }
    QMenu* makeShowRowMenu(QWidget* parent) override {
        return new QMenu(QStringLiteral("Show Row"), parent);
    }
    QMenu* makeLanguageMenu(QWidget* parent) override {
        return new QMenu(QStringLiteral("Language"), parent);
    }
    void fillSmartFeaturesMenu(QMenu* menu) override {
        menu->addAction(QStringLiteral("(smart features)"));
    }
    QAction* makeRowHeightItem(QWidget* parent) override { return item("Row Height", parent); }
    QAction* makeRowSizeItem(QWidget* parent) override { return item("Row Size", parent); }
    QAction* makeIconSizeItem(QWidget* parent) override { return item("Icon Size", parent); }
    QAction* makeLayoutItem(QWidget* parent) override { return item("Layout", parent); }
    QAction* makeSidebarWidthItem(QWidget* parent) override {
        return item("Sidebar Width", parent);
    }
    QAction* makeSidebarHotkeyItem(QWidget* parent) override {
        return item("Sidebar Hotkey", parent);
    }
    void chooseGlassStyle(const QAction*) override { calls << QStringLiteral("chooseGlassStyle"); }
    void chooseColorIntensity(const QAction*) override {
        calls << QStringLiteral("chooseColorIntensity");
    }

    void showAbout() override { calls << QStringLiteral("showAbout"); }
    void chooseStayOpenApps() override { calls << QStringLiteral("chooseStayOpenApps"); }
    void colorFolders() override { calls << QStringLiteral("colorFolders"); }
    void resetFolderColors() override { calls << QStringLiteral("resetFolderColors"); }
    void showSetup() override { calls << QStringLiteral("showSetup"); }
    void install() override { calls << QStringLiteral("install"); }
    void showQuickStart() override { calls << QStringLiteral("showQuickStart"); }
    void showLicense() override { calls << QStringLiteral("showLicense"); }
    void showManual() override { calls << QStringLiteral("showManual"); }
    void checkForUpdates() override { calls << QStringLiteral("checkForUpdates"); }

    void forgetFileLookUp() override { calls << QStringLiteral("forgetFileLookUp"); }
    void runFileIndex(bool on) override {
        // One need is written down under two names, so the log alone tells starting from stopping.
        calls << (on ? QStringLiteral("startFileIndex") : QStringLiteral("stopFileIndex"));
    }

private:
    // Makes a bare action that carries only its title and belongs to the parent.
    static QAction* item(const char* title, QWidget* parent) {
        return new QAction(QString::fromUtf8(title), parent);
    }
};

} // namespace test
