#pragma once

#include "model/CustomTab.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "search/SearchNeeds.h"
#include "view/CardView.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// The rest of the program as the file-search part sees it, without a
// controller: what the part asks is written down in `calls` ("openSelected",
// "applySearch true", "moveSelection 1 0"…), the status line keeps every
// text written, and the panel is a plain window holding a rows view of
// `rows()`, shown only once `showPanel` is called.
struct FakeSearchNeeds final : SearchNeeds, PanelShowing, RowStore {
    QObject context;
    QStringList calls;
    QStringList statuses;
    std::vector<QUrl> opened;
    std::optional<TypedCommand> command;
    // What the search pass does when the part asks for it; nothing unless set.
    std::function<void(bool layoutChanged)> onApplySearch;
    // The rows and the selection live in the view's host, as the panel's do.
    // The window, and the view in it, go before the host they ask.
    RecordingHost host;
    std::unique_ptr<QWidget> panel;
    SwitcherView* view = nullptr;

    std::vector<SwitcherRow>& rows() { return host.rows; }
    // Lays `rows` out one a line and shows them in the panel's window.
    void showPanel(std::vector<SwitcherRow> rows) {
        host.rows = std::move(rows);
        stack(host.rows);
        if (!panel) {
            panel = std::make_unique<QWidget>();
            panel->resize(1000, 600);
            view = new SwitcherView(platform::services::current(), &host, &host, panel.get());
            view->resize(1000, 600);
        }
        panel->show();
        QApplication::processEvents();
    }
    void hidePanel() {
        if (panel)
            panel->hide();
    }
    void select(int row, int col) { host.selected = {row, col}; }
    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    QObject* owner() override { return &context; }
    void showPanel() override { ADD_FAILURE() << "the part shows the panel"; }
    void putPanelAway() override { ADD_FAILURE() << "the part puts the panel away"; }
    void bringProgramForward() override { ADD_FAILURE() << "the part brings the program forward"; }
    void stepPanelAside() override { ADD_FAILURE() << "the part steps the panel aside"; }
    bool panelShowing() const override { return panel && panel->isVisible(); }
    QWidget* panelWindow() const override { return panel.get(); }
    SwitcherView* rowsView() const override { return view; }
    void takeKeyboardBack() override { calls << QStringLiteral("takeKeyboardBack"); }
    CardView* makeCard(const QRect& frame, double radius) override {
        auto* card = new CardView;
        card->setGeometry(frame);
        card->radius = radius;
        return card;
    }
    const std::vector<CustomTab>& storedRows() const override {
        static const std::vector<CustomTab> none;
        ADD_FAILURE() << "the part reads the stored rows";
        return none;
    }
    std::vector<CustomTab>& rowsToChange() override {
        static std::vector<CustomTab> none;
        ADD_FAILURE() << "the part changes the stored rows";
        return none;
    }
    void storeRows() override { ADD_FAILURE() << "the part stores the rows"; }
    void rememberRowEdit(const QString&) override {
        ADD_FAILURE() << "the part remembers a row edit";
    }
    const std::vector<SwitcherRow>& shownRows() const override { return host.rows; }
    int selectedRow() const override { return host.selected.row; }
    int selectedColumn() const override { return host.selected.col; }
    void moveSelection(int dx, int dy) override {
        calls << QStringLiteral("moveSelection %1 %2").arg(dx).arg(dy);
        host.selected = {host.selected.row + dy, host.selected.col + dx};
    }
    void openSelected() override { calls << QStringLiteral("openSelected"); }
    void openTileAt(int row, int col) override {
        calls << QStringLiteral("openTileAt %1 %2").arg(row).arg(col);
    }
    void openFound(const QUrl& url) override { opened.push_back(url); }
    std::optional<TypedCommand> typedCommand() const override { return command; }
    void applySearch(bool layoutChanged) override {
        calls << QStringLiteral("applySearch ") +
                     (layoutChanged ? QStringLiteral("true") : QStringLiteral("false"));
        if (onApplySearch)
            onApplySearch(layoutChanged);
    }
    void setStatus(const QString& text) override { statuses << text; }
};

} // namespace test
