// What the controller does for the rows-view part: a row's colour lands in
// the settings file where its kind of row keeps it, and is no undo step.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "view/ViewPart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(ViewNeedsMet, aRowColourIsStoredWhereItsKindKeepsItAndIsNoUndoStep) {
    QuillomarController c;
    platform::SettingsStore& store = *test::env().settings;
    c.startup().customTabs.resize(2);
    c.startup().customTabs[1].color = "Blue";
    c.panel().rows = {SwitcherRow("A", {}, 0), SwitcherRow("B", {}, 1),
                      SwitcherRow("Running Apps", {}), SwitcherRow("Frequent", {})};
    c.panel().rows[3].isFrequent = true;

    struct Case {
        int row;
        std::optional<QString> color;
        QString running, frequent; // the two settings afterwards ("-": none)
    };
    const Case cases[] = {
        {2, "#1A2B3C", "#1A2B3C", "-"},
        {3, "Grey", "#1A2B3C", "Grey"},
        {2, std::nullopt, "-", "Grey"},
        {3, std::nullopt, "-", "-"},
    };
    for (const Case& k : cases) {
        c.view().setRowColor(k.row, k.color);
        EXPECT_EQ(store.string("runningAppsColor").value_or("-"), k.running) << k.row;
        EXPECT_EQ(store.string("frequentRowColor").value_or("-"), k.frequent) << k.row;
    }

    c.view().setRowColor(0, "Red");
    c.view().setRowColor(1, std::nullopt);
    const QJsonArray json = QJsonDocument::fromJson(*store.data("customTabs")).array();
    EXPECT_EQ(json.at(0).toObject().value("color").toString(), "Red");
    EXPECT_FALSE(json.at(1).toObject().contains("color")) << "no colour: no key";
    EXPECT_TRUE(c.startup().undoSnapshots.empty()) << "colours are not undone";
}

} // namespace
