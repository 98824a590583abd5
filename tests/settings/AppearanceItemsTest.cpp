// The settings menu's own actions: name-label sliders, the sidebar's choices,
// the row and indicator switches and the file-search switches.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "search/FileNameIndex.h"
#include "support/TestEnvironment.h"
#include "widgets/KeyablePanel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

platform::SettingsStore& store() {
    return platform::SettingsStore::standard();
}

struct Slider {
    QSlider* slider = nullptr;
    QLabel* label = nullptr;
};

Slider sliderOf(QAction* item) {
    Slider found;
    if (!item || !item->menu() || item->menu()->actions().size() != 1)
        return found;
    auto* holder = qobject_cast<QWidgetAction*>(item->menu()->actions()[0]);
    if (!holder || !holder->defaultWidget())
        return found;
    found.slider = holder->defaultWidget()->findChild<QSlider*>();
    for (QLabel* l : holder->defaultWidget()->findChildren<QLabel*>())
        if (l->property(QuillomarController::tagProperty).toInt() == 78)
            found.label = l;
    return found;
}

// A row added without a rebuild shows only once the panel reloads.
bool reloadedSince(QuillomarController& c, size_t rowsBefore) {
    return c.rows.size() != rowsBefore;
}

TEST(AppearanceItems, pointsTextShowsHalvesAndWholeNumbers) {
    const struct {
        double points;
        const char* text;
    } cases[] = {{12, "12 points"}, {12.5, "12.5 points"}, {6, "6 points"}, {8.5, "8.5 points"}};
    for (const auto& c : cases)
        EXPECT_EQ(QuillomarController::pointsText(c.points), c.text);
    EXPECT_EQ(QuillomarController::halfPoints(12.25), 12.5);
    EXPECT_EQ(QuillomarController::halfPoints(12.2), 12);
    EXPECT_EQ(QuillomarController::halfPoints(-0.25), -0.5);
}

TEST(AppearanceItems, theNameLabelSlidersStoreAtEveryStepAndRebuildOnlyTheirLayout) {
    // The wide layout.
    QuillomarController::storeSidebarSide(std::nullopt);
    QuillomarController c;
    QWidget owner;
    QAction* wide = c.makePointsSliderItem(&owner, QStringLiteral("Name Label Size"), 12,
                                           PanelMetrics::widePillRange,
                                           &QuillomarController::widePillSliderMoved);
    QAction* side = c.makePointsSliderItem(
        &owner, QStringLiteral("Name Label Size"), PanelMetrics::current().sidebarPillPoints(),
        PanelMetrics::sidebarPillRange, &QuillomarController::sidebarPillSliderMoved);
    const Slider w = sliderOf(wide);
    const Slider s = sliderOf(side);
    ASSERT_TRUE(w.slider && w.label && s.slider && s.label);
    // 17 stops from 8 to 16 points, and from 6 to 14.
    EXPECT_EQ(w.slider->maximum() - w.slider->minimum() + 1, 17);
    EXPECT_EQ(s.slider->maximum() - s.slider->minimum() + 1, 17);
    EXPECT_EQ(w.label->text(), "12 points");
    EXPECT_EQ(s.label->text(), "6 points");

    c.buildPanel();
    c.panel->show();
    ASSERT_TRUE(c.isPanelVisible());
    // The wide layout is shown: the wide slider rebuilds at once.
    c.customTabs.push_back(CustomTab{.name = QStringLiteral("New"), .paths = {"/Applications"}});
    size_t before = c.rows.size();
    w.slider->setFocus();
    QTest::keyClick(w.slider, Qt::Key_Right);
    EXPECT_EQ(w.label->text(), "12.5 points");
    EXPECT_EQ(store().doubleValue(PanelMetrics::widePillPointsKey), 12.5);
    EXPECT_TRUE(reloadedSince(c, before));

    // The sidebar slider stores and updates its label but rebuilds nothing.
    c.customTabs.pop_back();
    before = c.rows.size();
    QTest::keyClick(s.slider, Qt::Key_End);
    EXPECT_EQ(s.label->text(), "14 points");
    EXPECT_EQ(store().doubleValue(PanelMetrics::sidebarPillPointsKey), 14);
    EXPECT_FALSE(reloadedSince(c, before));
    EXPECT_EQ(PanelMetrics::current().sidebarPillPoints(), 14);

    // Hidden: only stored.
    c.panel->hide();
    QTest::keyClick(w.slider, Qt::Key_Home);
    EXPECT_EQ(store().doubleValue(PanelMetrics::widePillPointsKey), 8);
    EXPECT_FALSE(reloadedSince(c, before));
}

TEST(AppearanceItems, sidebarChoicesStoreOnlyWhatTheirDataHolds) {
    QuillomarController c;
    c.buildPanel();
    QAction spacing;
    spacing.setData(QStringLiteral("wide"));
    c.sidebarSpacingChosen(&spacing);
    c.sidebarSpacingChosen(nullptr);
    QAction size;
    size.setData(91.0);
    c.sidebarIconSizeChosen(&size);
    c.spacingChosen(&spacing);
    test::env().scheduler->runPending();
    EXPECT_FALSE(store().contains(PanelMetrics::sidebarSpacingKey));
    EXPECT_FALSE(store().contains(PanelMetrics::sidebarIconSizeKey));
    EXPECT_FALSE(store().contains(PanelMetrics::spacingKey));

    spacing.setData(91.0);
    size.setData(QStringLiteral("Small"));
    c.sidebarSpacingChosen(&spacing);
    c.sidebarIconSizeChosen(&size);
    EXPECT_EQ(store().doubleValue(PanelMetrics::sidebarSpacingKey), 91);
    EXPECT_EQ(PanelMetrics::current().sidebarIconSizeSetting(), "Small");
    // spacingChosen rebuilds even with the panel hidden.
    c.customTabs.push_back(CustomTab{.name = QStringLiteral("New"), .paths = {"/Applications"}});
    const size_t before = c.rows.size();
    c.spacingChosen(&spacing);
    EXPECT_FALSE(store().contains(PanelMetrics::spacingKey)) << "waits for the menu to close";
    test::env().scheduler->runPending();
    EXPECT_EQ(PanelMetrics::current().spacingSetting(), 91);
    EXPECT_TRUE(reloadedSince(c, before));
}

TEST(AppearanceItems, switchesFlipFromWhatTheReadersSay) {
    QuillomarController c;
    c.buildPanel();
    const struct {
        const char* key;
        void (*toggle)(QuillomarController&);
        bool (*reader)();
        bool initial;
    } cases[] = {
        {"showRunningDots", [](QuillomarController& q) { q.toggleRunningDots(); },
         [] { return PanelMetrics::current().showsRunningDots(); }, true},
        {"showRunningAppsRow", [](QuillomarController& q) { q.toggleRunningRow(); },
         [] { return PanelMetrics::current().showsRunningRow(); }, true},
        {"individualRowCards", [](QuillomarController& q) { q.toggleRowCards(); },
         [] { return PanelMetrics::current().usesRowCards(); }, false},
        {"hideSystemFilesInSearch", [](QuillomarController& q) { q.toggleHideSystemFiles(); },
         &SearchPart::hidesSystemFiles, true},
    };
    for (const auto& sw : cases) {
        SCOPED_TRACE(sw.key);
        // A value of the wrong type reads as the default.
        store().set(QString::fromLatin1(sw.key), QVariantList{1});
        EXPECT_EQ(sw.reader(), sw.initial);
        sw.toggle(c);
        test::env().scheduler->runPending();
        EXPECT_EQ(store().boolIfBool(QString::fromLatin1(sw.key)), !sw.initial);
        sw.toggle(c);
        EXPECT_EQ(sw.reader(), sw.initial);
    }
}

TEST(AppearanceItems, hidingSystemFilesForgetsTheLastLookUp) {
    QuillomarController c;
    c.spotlightResults = SearchPart::SpotlightResults{};
    c.toggleHideSystemFiles();
    EXPECT_FALSE(c.spotlightResults);
}

} // namespace
