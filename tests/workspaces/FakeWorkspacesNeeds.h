/*
 * Stands in for everything a workspaces part asks of the program around it, so that a test can run
 * the part alone. One object serves as all three interfaces: rows handed to showRows come back
 * from storedRows, and the panel is a flag that showPanel and putPanelAway flip. Other calls are
 * counted or listed for the test to compare, and calls the part is not expected to make fail the
 * test.
 */
#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "workspaces/WorkspacesNeeds.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <utility>

namespace test {

// The live rows and the panel a workspaces part is given, without a controller:
// storing the rows and forgetting their undo are counted, the panel is a flag.
struct FakeWorkspacesNeeds final : WorkspacesNeeds, PanelShowing, RowStore {
    std::vector<CustomTab> rows;
    int position = 0;
    std::vector<std::pair<QString, QVariant>> keptAside;
    QStringList alerts;
    std::vector<bool> saves; // each write reported, in order
    int stored = 0, rebuilt = 0, undoForgotten = 0, rowLinksEnded = 0;
    // The sidebar flag answers both sidebarStored and panelIsSidebar, so the two cannot differ in
    // a test.
    bool showing = false, sidebar = false;
    // Answers to askName in turn (none left: cancelled), and the titles asked.
    std::vector<std::optional<QString>> names;
    QStringList asked;

    std::vector<CustomTab>& rowsToChange() override {
        // ADD_FAILURE lets the test run on, so a reference that outlives the call still has to be
        // returned.
        static std::vector<CustomTab> none;
        ADD_FAILURE() << "the part changes the stored rows";
        return none;
    }
    void rememberRowEdit(const QString&) override {
        ADD_FAILURE() << "the part remembers a row edit";
    }
    const std::vector<SwitcherRow>& shownRows() const override {
        static const std::vector<SwitcherRow> none;
        ADD_FAILURE() << "the part reads the shown rows";
        return none;
    }
    const std::vector<CustomTab>& storedRows() const override { return rows; }
    int runningRowPosition() const override { return position; }
    // Replaces rows and position together without raising any count; only storeRows counts as
    // storing.
    void showRows(std::vector<CustomTab> tabs, qint64 at) override {
        rows = std::move(tabs);
        position = int(at);
    }
    void storeRows() override { ++stored; }
    void forgetRowUndo() override { ++undoForgotten; }
    void tellIfUnsaved(bool written) override { saves.push_back(written); }
    // Keeps a value once, as the program does.
    bool keepUnreadableAside(const QString& keptKey, const QVariant& value) override {
        // The first value kept under a key stays: a second call with that key returns false and
        // drops its value.
        for (const auto& kept : keptAside)
            if (kept.first == keptKey)
                return false;
        keptAside.emplace_back(keptKey, value);
        return true;
    }
    void alertLater(const QString& title, const QString&) override { alerts << title; }
    void bringProgramForward() override { ADD_FAILURE() << "the part brings the program forward"; }
    void stepPanelAside() override { ADD_FAILURE() << "the part steps the panel aside"; }
    bool panelShowing() const override { return showing; }
    void rebuildRows() override { ++rebuilt; }
    bool sidebarStored() const override { return sidebar; }
    bool panelIsSidebar() const override { return sidebar; }
    void putPanelAway() override { showing = false; }
    void showPanel() override { showing = true; }
    void bringPanelForward() override {}
    void raiseShowingPanel() override {}
    // No button and no pill bar: the part has to cope with null for both.
    LinkButton* footerWorkspaceButton() override { return nullptr; }
    WorkspacePillBar* pillBar() override { return nullptr; }
    double footerHintAlpha() const override { return 0.35; }
    void relayoutFooter() override {}
    void setShowingMenu(bool) override {}
    void endRowColorLink() override { ++rowLinksEnded; }
    std::optional<QString> askName(const QString& title, const QString&) override {
        // The title is listed even when the answer is a cancel. With names {"A", nullopt}, the
        // first call returns "A", and the second and every later one return nullopt.
        asked << title;
        if (names.empty())
            return std::nullopt;
        std::optional<QString> next = names.front();
        names.erase(names.begin());
        return next;
    }
};

} // namespace test
