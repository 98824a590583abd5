#pragma once

#include "rows/RowsNeeds.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace rows_test {

// The displayed rows a rebuild would make of `tabs` when no two stand side
// by side: one a stored row, in order, each tile its stored entry.
inline std::vector<SwitcherRow> plainRows(const std::vector<CustomTab>& tabs) {
    std::vector<SwitcherRow> rows;
    for (int i = 0; i < int(tabs.size()); ++i) {
        const CustomTab& tab = tabs[size_t(i)];
        std::vector<SwitcherItem> items;
        for (const QString& p : tab.paths)
            items.push_back(SwitcherItem{.name = p, .pinnedPath = p});
        SwitcherRow row(tab.name, items, i, tab.foldersOnly.value_or(false),
                        tab.websitesOnly.value_or(false));
        row.isRecent = tab.recentFiles.value_or(false);
        row.isShrunk = tab.shrunk.value_or(false);
        rows.push_back(row);
    }
    return rows;
}

// The rest of the program as the row-editing part sees it, without a
// controller: the stored and displayed rows are plain lists, nothing is
// rebuilt or written, the panel never comes up, and each operation is written
// down in `calls` ("rememberRowEdit Remove Item"). An undo point keeps the
// stored rows as they were when it was taken, which is what undoing gives back.
struct FakeRowsNeeds final : RowsNeeds {
    QObject context;
    QStringList calls;
    std::vector<CustomTab> stored;
    std::vector<SwitcherRow> rows;
    int running = 0;
    std::vector<Workspace> workspaces;
    QString workspace = QStringLiteral("main");
    bool wraps = false, runningShrunk = false, showing = false;
    // Answers to askName in turn; none left: cancelled.
    std::vector<std::optional<QString>> names;
    struct UndoPoint {
        QString what;
        std::vector<CustomTab> rows;
    };
    std::vector<UndoPoint> undoPoints;
    // What a rebuild does to the displayed rows; none leaves them as they are.
    std::function<void(FakeRowsNeeds&)> rebuild;

    QObject* owner() override { return &context; }
    QString appName() const override { return QStringLiteral("Quillomar"); }

    const std::vector<CustomTab>& storedRows() const override { return stored; }
    std::vector<CustomTab>& rowsToChange() override { return stored; }
    int runningRowPosition() const override { return running; }
    void setRunningRowPosition(int position) override { running = position; }
    void showRows(std::vector<CustomTab> tabs, int position) override {
        stored = std::move(tabs);
        running = position;
        calls << QStringLiteral("showRows");
    }
    void rememberRowEdit(const QString& what) override {
        undoPoints.push_back({what, stored});
        calls << QStringLiteral("rememberRowEdit ") + what;
    }
    void storeRows() override { calls << QStringLiteral("storeRows"); }

    QString activeWorkspace() const override { return workspace; }
    std::vector<Workspace>& workspacesToChange() override { return workspaces; }
    void tellIfUnsaved(bool written) override {
        calls << QStringLiteral("tellIfUnsaved ") +
                     (written ? QStringLiteral("true") : QStringLiteral("false"));
    }

    const std::vector<SwitcherRow>& shownRows() const override { return rows; }
    void rebuildEdited() override {
        calls << QStringLiteral("rebuildEdited");
        if (rebuild)
            rebuild(*this);
    }
    bool panelWrapsRows() const override { return wraps; }
    bool runningRowShrunk() const override { return runningShrunk; }

    bool panelShowing() const override { return showing; }
    void showPanel() override {
        showing = true;
        calls << QStringLiteral("showPanel");
    }
    void putPanelAway() override {
        showing = false;
        calls << QStringLiteral("putPanelAway");
    }
    void bringProgramForward() override { calls << QStringLiteral("bringProgramForward"); }
    void setShowingMenu(bool on) override {
        calls << QStringLiteral("setShowingMenu ") +
                     (on ? QStringLiteral("true") : QStringLiteral("false"));
    }
    std::optional<QString> askName(const QString& title, const QString&) override {
        calls << QStringLiteral("askName ") + title;
        if (names.empty())
            return std::nullopt;
        std::optional<QString> next = names.front();
        names.erase(names.begin());
        return next;
    }

    void refreshRecentFiles() override { calls << QStringLiteral("refreshRecentFiles"); }
    void newDockRow() override { calls << QStringLiteral("newDockRow"); }
    void newDrivesRow() override { calls << QStringLiteral("newDrivesRow"); }
    void newDrivesRowChosen() override { calls << QStringLiteral("newDrivesRowChosen"); }
    void newRunningAndDrivesRowChosen() override {
        calls << QStringLiteral("newRunningAndDrivesRowChosen");
    }
};

} // namespace rows_test
