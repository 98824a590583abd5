#pragma once

#include "metrics/PanelLayout.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "rows/RowsNeeds.h"

#include <QObject>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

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

// The displayed rows a rebuild makes of `tabs`: the visible ones in order,
// the running-apps row (no stored index) where `running` puts it among them,
// and the lines formed as the panel forms them.
inline std::vector<SwitcherRow> shownLines(const std::vector<CustomTab>& tabs, int running,
                                           const std::optional<QString>& runningPair,
                                           bool runningShrunk, bool wraps) {
    std::vector<SwitcherRow> rows;
    size_t insertion = 0;
    for (int i = 0; i < int(tabs.size()); ++i) {
        const CustomTab& tab = tabs[size_t(i)];
        if (tab.hidden.value_or(false))
            continue;
        if (i < running)
            ++insertion;
        std::vector<SwitcherItem> items;
        for (const QString& p : tab.paths)
            items.push_back(SwitcherItem{.name = p, .pinnedPath = p});
        SwitcherRow row(tab.name, items, i, tab.foldersOnly.value_or(false),
                        tab.websitesOnly.value_or(false), tab.color, tab.pairID);
        row.isRecent = tab.recentFiles.value_or(false);
        row.isShrunk = tab.shrunk.value_or(false);
        rows.push_back(row);
    }
    SwitcherRow runningRow(QStringLiteral("Running Apps"), {}, std::nullopt, false, false,
                           std::nullopt, runningPair);
    runningRow.isShrunk = runningShrunk;
    rows.insert(rows.begin() + qsizetype(std::min(insertion, rows.size())), runningRow);
    panel::placeLines(rows, wraps);
    return rows;
}

// The rest of the program as the row-editing part sees it, without a
// controller: the stored and displayed rows are plain lists, nothing is
// rebuilt or written (storeRows keeps a copy in `written`), the panel never
// comes up, and each operation is written down in `calls` ("rememberRowEdit
// Remove Item"). An undo point keeps the
// stored rows and the running-apps row's place as they were when it was taken,
// which is what undoing gives back.
struct FakeRowsNeeds final : RowsNeeds, PanelShowing, RowStore {
    QObject context;
    QStringList calls;
    std::vector<CustomTab> stored;
    std::vector<SwitcherRow> rows;
    int running = 0;
    std::vector<Workspace> workspaces;
    QString workspace = QStringLiteral("main");
    bool wraps = false, runningShrunk = false, showing = false;
    // Answers to askName in turn; none left: cancelled. `whileAsked` runs
    // once while the next name is asked, as a sync may change the rows while
    // a modal prompt is up.
    std::vector<std::optional<QString>> names;
    std::function<void(FakeRowsNeeds&)> whileAsked;
    struct Asked {
        QString title, initial;
    };
    std::vector<Asked> asked;
    struct UndoPoint {
        QString what;
        std::vector<CustomTab> rows;
        int running = 0;
    };
    std::vector<UndoPoint> undoPoints;
    // What a rebuild does to the displayed rows; none leaves them as they are.
    // With `rebuildOnShow`, showing the panel rebuilds them too, as the
    // program's panel does each time it comes up.
    std::function<void(FakeRowsNeeds&)> rebuild;
    bool rebuildOnShow = false;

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
        undoPoints.push_back({what, stored, running});
        calls << QStringLiteral("rememberRowEdit ") + what;
    }
    // The rows as the last storeRows found them.
    std::optional<std::vector<CustomTab>> written;
    void storeRows() override {
        written = stored;
        calls << QStringLiteral("storeRows");
    }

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

    void stepPanelAside() override { ADD_FAILURE() << "the part steps the panel aside"; }
    bool panelShowing() const override { return showing; }
    void showPanel() override {
        showing = true;
        calls << QStringLiteral("showPanel");
        if (rebuildOnShow && rebuild)
            rebuild(*this);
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
    std::optional<QString> askName(const QString& title, const QString& initial) override {
        calls << QStringLiteral("askName ") + title;
        asked.push_back({title, initial});
        if (auto meanwhile = std::exchange(whileAsked, {}))
            meanwhile(*this);
        if (names.empty())
            return std::nullopt;
        std::optional<QString> next = names.front();
        names.erase(names.begin());
        return next;
    }

    void refreshRecentFiles() override { calls << QStringLiteral("refreshRecentFiles"); }
    // Runs while another part makes a dock or drives row.
    std::function<void()> whileMaking;
    void newDockRow() override {
        calls << QStringLiteral("newDockRow");
        if (whileMaking)
            whileMaking();
    }
    void newDrivesRow() override {
        calls << QStringLiteral("newDrivesRow");
        if (whileMaking)
            whileMaking();
    }
    void newDrivesRowChosen() override { calls << QStringLiteral("newDrivesRowChosen"); }
    void newRunningAndDrivesRowChosen() override {
        calls << QStringLiteral("newRunningAndDrivesRowChosen");
    }
};

} // namespace rows_test
