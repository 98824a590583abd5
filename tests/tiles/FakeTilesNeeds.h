#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/DialogService.h"
#include "tiles/TilesNeeds.h"
#include "tiles/TilesPart.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

namespace test {

// The rest of the program as the tiles part sees it, without a controller:
// each operation is written down in `calls` ("storeRows", "askName Rename
// Launch Group"), the panel is a flag and the displayed and stored rows are
// plain lists.
struct FakeTilesNeeds final : TilesNeeds, PanelShowing, RowStore {
    QObject context;
    QStringList calls;
    std::vector<SwitcherRow> rows;
    std::vector<CustomTab> stored;
    TileRef selected{-1, -1};
    int runningPosition = 0;
    bool showing = false;
    bool pinned = false;
    bool typed = false;
    bool searchBar = false;
    bool preview = false;
    bool ignoresMouse = false;
    // Whether a new row's place is still there.
    bool placeKept = true;
    // The tiles that keep the panel on screen when opened, by name.
    QStringList stayingOpen;
    std::optional<AnimationSpot> spot;
    std::optional<FoundFiles> found;

    void note(const QString& call) { calls << call; }
    // Whether `call` was made, and how often.
    qsizetype count(const QString& call) const { return calls.count(call); }

    QObject* owner() override { return &context; }

    const std::vector<SwitcherRow>& shownRows() const override { return rows; }
    std::vector<SwitcherRow>& shownRowsToChange() override { return rows; }
    TileRef selection() const override { return selected; }
    void rebuildRows() override { note(QStringLiteral("rebuildRows")); }
    void redrawRows() override { note(QStringLiteral("redrawRows")); }
    std::vector<TileRef> redrawn;
    void redrawTiles(const std::vector<TileRef>& tiles) override {
        note(QStringLiteral("redrawTiles"));
        redrawn.insert(redrawn.end(), tiles.begin(), tiles.end());
    }

    const std::vector<CustomTab>& storedRows() const override { return stored; }
    std::vector<CustomTab>& rowsToChange() override { return stored; }
    void storeRows() override { note(QStringLiteral("storeRows")); }
    void rememberRowEdit(const QString& what) override {
        note(QStringLiteral("rememberRowEdit ") + what);
    }
    bool settleNewRowPlace() override {
        note(QStringLiteral("settleNewRowPlace"));
        return placeKept;
    }
    void addNewRow(CustomTab row) override {
        note(QStringLiteral("addNewRow ") + row.name);
        stored.push_back(std::move(row));
    }
    void addItemsToRow(int custom) override {
        note(QStringLiteral("addItemsToRow ") + QString::number(custom));
    }
    int runningRowPosition() const override { return runningPosition; }
    void showRunningRow() override { note(QStringLiteral("showRunningRow")); }
    void pairRunningRow(const QString& pairID) override {
        note(QStringLiteral("pairRunningRow ") + pairID);
    }

    bool panelShowing() const override { return showing; }
    bool panelPinnedOpen() const override { return pinned; }
    void showPanel() override {
        note(QStringLiteral("showPanel"));
        showing = true;
    }
    void putPanelAway() override {
        note(QStringLiteral("putPanelAway"));
        showing = false;
    }
    void putPanelAwayAndReturn() override {
        note(QStringLiteral("putPanelAwayAndReturn"));
        showing = false;
    }
    void stepPanelAside() override { note(QStringLiteral("stepPanelAside")); }
    void bringProgramForward() override { note(QStringLiteral("bringProgramForward")); }
    bool staysOpen(const SwitcherItem& tile) const override {
        return stayingOpen.contains(tile.name);
    }
    void lowerPanelBehindApps() override { note(QStringLiteral("lowerPanelBehindApps")); }
    void setPanelIgnoresMouse(bool ignores) override { ignoresMouse = ignores; }
    std::optional<AnimationSpot> launchAnimationSpot() const override { return spot; }

    bool searchTyped() const override { return typed; }
    bool searchBarShowing() const override { return searchBar; }
    void clearSearch() override { note(QStringLiteral("clearSearch")); }
    bool previewShowing() const override { return preview; }
    void closePreview() override {
        note(QStringLiteral("closePreview"));
        preview = false;
    }
    void closeQuickLook() override { note(QStringLiteral("closeQuickLook")); }
    std::optional<FoundFiles> foundFiles() const override { return found; }
    void showFoundList(const QString& title, const QStringList& paths) override {
        note(QStringLiteral("showFoundList ") + title + u' ' + paths.join(u','));
    }

    // The prompt goes to the desktop's dialog service, whose fake the test
    // scripts; the panel goes first.
    std::optional<QString> askName(const QString& title, const QString& initial) override {
        note(QStringLiteral("askName ") + title);
        showing = false;
        return platform::DialogService::shared().askForName(title, initial);
    }
};

// A tiles part built on fakes of its needs; the part goes before them, as
// it goes before the controller that meets them in the program.
struct TilesOnFakes {
    FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
};

} // namespace test
