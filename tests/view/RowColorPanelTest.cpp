#include "controller/QuillomarController.h"
#include "model/CustomTab.h"
#include "support/TestEnvironment.h"
#include "view/ViewFakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

platform::SettingsStore& store() {
    return *test::env().settings;
}
test::FakeColorPicker& picker() {
    return *test::env().colorPicker;
}

// The stored rows' colours as the settings file has them.
QStringList storedColors() {
    QStringList out;
    const auto tabs = CustomTab::decodeList(store().data("customTabs").value_or(QByteArray()));
    for (const CustomTab& t : tabs.value_or(std::vector<CustomTab>{}))
        out << t.color.value_or("-");
    return out;
}

// Two stored rows, the running-apps row, the frequent row and the found row,
// shown as a rebuild would show them.
struct RowColors : ::testing::Test {
    QuillomarController c;
    void SetUp() override {
        c.customTabs.resize(2);
        c.customTabs[0].name = "Apps";
        c.customTabs[1].name = "Work";
        c.customTabs[1].color = "Blue";
        show();
    }
    void show() {
        c.rows.clear();
        for (int i = 0; i < int(c.customTabs.size()); ++i) {
            c.rows.push_back(test::makeRow(1, i, c.customTabs[size_t(i)].name));
            c.rows.back().color = c.customTabs[size_t(i)].color;
        }
        c.rows.push_back(test::makeRow(1, std::nullopt, "Running Apps"));
        c.rows.push_back(test::makeRow(1, std::nullopt, "Frequent"));
        c.rows.back().isFrequent = true;
        c.rows.push_back(test::makeRow(1, std::nullopt, "Found"));
        c.rows.back().isFound = true;
    }
};

TEST_F(RowColors, eachKindOfRowKeepsItsColourInItsOwnPlace) {
    struct Case {
        int row;
        std::optional<QString> color;
        QStringList stored;        // the stored rows' colours afterwards
        QString running, frequent; // the two settings afterwards ("-": none)
    };
    const Case cases[] = {
        {0, "Red", {"Red", "Blue"}, "-", "-"},
        {1, std::nullopt, {"Red", "-"}, "-", "-"},
        {2, "#1A2B3C", {"Red", "-"}, "#1A2B3C", "-"},
        {3, "Grey", {"Red", "-"}, "#1A2B3C", "Grey"},
        {4, "Green", {"Red", "-"}, "#1A2B3C", "Grey"}, // the found row: never
        {2, std::nullopt, {"Red", "-"}, "-", "Grey"},
        {3, std::nullopt, {"Red", "-"}, "-", "-"},
        {9, "Red", {"Red", "-"}, "-", "-"},
    };
    for (const Case& k : cases) {
        c.setRowColor(k.row, k.color);
        EXPECT_EQ(storedColors(), k.stored) << k.row;
        EXPECT_EQ(store().string("runningAppsColor").value_or("-"), k.running) << k.row;
        EXPECT_EQ(store().string("frequentRowColor").value_or("-"), k.frequent) << k.row;
        if (k.row < int(c.rows.size()) && !c.rows[size_t(k.row)].isFound) {
            EXPECT_EQ(c.rows[size_t(k.row)].color, k.color) << "drawn at once, no rebuild";
        }
    }
    const QJsonArray json = QJsonDocument::fromJson(*store().data("customTabs")).array();
    EXPECT_FALSE(json.at(1).toObject().contains("color")) << "no colour: no key";
    EXPECT_TRUE(c.undoSnapshots.empty()) << "colours are not undone";
}

TEST_F(RowColors, thePickerStoresUpperCaseValuesForTheOneRowItIsLinkedTo) {
    c.pickCustomColor(0);
    EXPECT_EQ(picker().links, 1);
    EXPECT_FALSE(picker().shownInitial) << "a row without colour keeps the picker's colour";
    EXPECT_EQ(storedColors(), QStringList()) << "nothing written before a change";
    EXPECT_EQ(c.colorPanelRow(), 0);

    picker().choose(QColor(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(storedColors(), (QStringList{"#1A2B3C", "Blue"}));
    picker().choose(QColor(Qt::red));
    EXPECT_EQ(storedColors(), (QStringList{"#FF0000", "Blue"})) << "never a colour name";

    // Linked again to another row: one link, so one row changes.
    c.pickCustomColor(1);
    EXPECT_TRUE(picker().shownInitial.has_value());
    picker().choose(QColor(0, 0, 255));
    EXPECT_EQ(storedColors(), (QStringList{"#FF0000", "#0000FF"}));

    picker().close();
    EXPECT_FALSE(c.colorPanelRow());
    EXPECT_FALSE(c.isPanelVisible()) << "a hidden panel stays hidden";
}

TEST_F(RowColors, aRebuildThatMovesTheLinkedRowAwayEndsTheLink) {
    c.pickCustomColor(1);
    // A sync puts another row first: row 1 is now "Apps".
    std::swap(c.customTabs[0], c.customTabs[1]);
    show();
    EXPECT_FALSE(c.colorPanelRow());
    picker().choose(QColor(Qt::green));
    EXPECT_EQ(storedColors(), QStringList()) << "nothing written to any row";
    EXPECT_FALSE(c.colorPanelLink);

    // A row that merely moved down is followed.
    c.pickCustomColor(1); // "Apps"
    CustomTab fresh;
    fresh.name = "New";
    c.customTabs.insert(c.customTabs.begin(), fresh);
    show();
    EXPECT_FALSE(c.colorPanelRow()) << "its stored index changed: not the same row";

    c.pickCustomColor(3); // the running-apps row is found by its kind
    c.rows.erase(c.rows.begin());
    EXPECT_EQ(c.colorPanelRow(), 2);
    c.activeWorkspaceID = "other";
    EXPECT_FALSE(c.colorPanelRow()) << "another workspace's rows";
}

} // namespace
