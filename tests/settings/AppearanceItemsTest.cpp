// The settings menu's own actions: name-label sliders, the sidebar's choices,
// the row and indicator switches and the file-search switches.
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

// The tests read back through the same shared store that the settings part writes to.
platform::SettingsStore& store() {
    return platform::SettingsStore::standard();
}

// Both pointers stay null when the item is not built as expected, so a test must assert them
// before use. The widgets belong to the item's holder, not to this struct.
struct Slider {
    QSlider* slider = nullptr;
    QLabel* label = nullptr;
};

// Digs the slider and its value label out of a menu item: the item must have a submenu with
// exactly one action, and that action must carry a widget. Anything else gives back null pointers.
Slider sliderOf(QAction* item) {
    Slider found;
    if (!item || !item->menu() || item->menu()->actions().size() != 1)
        return found;
    auto* holder = qobject_cast<QWidgetAction*>(item->menu()->actions()[0]);
    if (!holder || !holder->defaultWidget())
        return found;
    found.slider = holder->defaultWidget()->findChild<QSlider*>();
    // The value label is told from the other labels by its "tag" property of 78. A label without
    // that property reads as 0 and is passed over.
    for (QLabel* l : holder->defaultWidget()->findChildren<QLabel*>())
        if (l->property("tag").toInt() == 78)
            found.label = l;
    return found;
}

// Counts the whole entries the fake wrote down, so a test can tell one rebuild from two.
qsizetype rebuilds(const test::FakeSettingsNeeds& needs) {
    return needs.calls.count(QStringLiteral("rebuildPanel"));
}

TEST(AppearanceItems, pointsTextShowsHalvesAndWholeNumbers) {
    const struct {
        double points;
        const char* text;
    } cases[] = {{12, "12 points"}, {12.5, "12.5 points"}, {6, "6 points"}, {8.5, "8.5 points"}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingsPart::pointsText(c.points), c.text);
    // Halves round away from zero. 12.25 lies midway between 12 and 12.5 and goes up, 12.2 is
    // nearer to 12, and -0.25 goes down to -0.5.
    EXPECT_EQ(SettingsPart::halfPoints(12.25), 12.5);
    EXPECT_EQ(SettingsPart::halfPoints(12.2), 12);
    EXPECT_EQ(SettingsPart::halfPoints(-0.25), -0.5);
}

TEST(AppearanceItems, theNameLabelSlidersStoreAtEveryStepAndRebuildOnlyTheirLayout) {
    // The wide layout.
    PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    test::FakeSettingsNeeds needs;
    // The fake is passed three times because it plays three interfaces at once: SettingsNeeds,
    // PanelShowing and RowStore.
    SettingsPart part(needs, needs, needs, platform::services::current());
    QWidget owner;
    QAction* wide =
        part.makePointsSliderItem(&owner, QStringLiteral("Name Label Size"), 12,
                                  PanelMetrics::widePillRange, &SettingsPart::widePillSliderMoved);
    QAction* side = part.makePointsSliderItem(
        &owner, QStringLiteral("Name Label Size"),
        PanelMetrics::read(platform::SettingsStore::standard()).sidebarPillPoints(),
        PanelMetrics::sidebarPillRange, &SettingsPart::sidebarPillSliderMoved);
    const Slider w = sliderOf(wide);
    const Slider s = sliderOf(side);
    ASSERT_TRUE(w.slider && w.label && s.slider && s.label);
    // 17 stops from 8 to 16 points, and from 6 to 14.
    EXPECT_EQ(w.slider->maximum() - w.slider->minimum() + 1, 17);
    // Stops are half a point apart: (14 - 6) / 0.5 + 1 = 17.
    EXPECT_EQ(s.slider->maximum() - s.slider->minimum() + 1, 17);
    EXPECT_EQ(w.label->text(), "12 points");
    EXPECT_EQ(s.label->text(), "6 points");

    needs.showing = true;
    // The wide layout is shown: the wide slider rebuilds at once.
    QTest::keyClick(w.slider, Qt::Key_Right);
    // One key press moves one stop, from 12 to 12.5.
    EXPECT_EQ(w.label->text(), "12.5 points");
    EXPECT_EQ(store().doubleValue(PanelMetrics::widePillPointsKey), 12.5);
    EXPECT_EQ(rebuilds(needs), 1);

    // The sidebar slider stores and updates its label but rebuilds nothing.
    QTest::keyClick(s.slider, Qt::Key_End);
    // End jumps to the top of the sidebar range. The rebuild count stays at 1 because the wide
    // layout is the one shown.
    EXPECT_EQ(s.label->text(), "14 points");
    EXPECT_EQ(store().doubleValue(PanelMetrics::sidebarPillPointsKey), 14);
    EXPECT_EQ(rebuilds(needs), 1);
    // A fresh read must give the value just stored, so the slider's key and the reader's key have
    // to agree.
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarPillPoints(), 14);

    // Hidden: only stored.
    needs.showing = false;
    QTest::keyClick(w.slider, Qt::Key_Home);
    // Home jumps to the bottom of the wide range, 8. With the panel hidden, the count of rebuilds
    // must not move.
    EXPECT_EQ(store().doubleValue(PanelMetrics::widePillPointsKey), 8);
    EXPECT_EQ(rebuilds(needs), 1);
}

TEST(AppearanceItems, sidebarChoicesStoreOnlyWhatTheirDataHolds) {
    // With a side stored, the sidebar is the layout shown, so its choices are the ones that lead
    // to a rebuild.
    PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Left"));
    test::FakeSettingsNeeds needs;
    needs.showing = true;
    SettingsPart c(needs, needs, needs, platform::services::current());
    QAction spacing;
    // Each action first carries data of the wrong type: text where a spacing is a number, a number
    // where an icon size is text. Those and a null action must store nothing.
    spacing.setData(QStringLiteral("wide"));
    c.sidebarSpacingChosen(&spacing);
    c.sidebarSpacingChosen(nullptr);
    QAction size;
    size.setData(91.0);
    c.sidebarIconSizeChosen(&size);
    c.spacingChosen(&spacing);
    // Runs the deferred work before looking, so that a wrong choice acted on late would show up
    // too.
    test::env().scheduler->runPending();
    EXPECT_FALSE(store().contains(PanelMetrics::sidebarSpacingKey));
    EXPECT_FALSE(store().contains(PanelMetrics::sidebarIconSizeKey));
    EXPECT_FALSE(store().contains(PanelMetrics::spacingKey));
    EXPECT_TRUE(needs.spacings.empty());

    // The types are swapped to the right ones, and the same calls now store.
    spacing.setData(91.0);
    size.setData(QStringLiteral("Small"));
    c.sidebarSpacingChosen(&spacing);
    c.sidebarIconSizeChosen(&size);
    EXPECT_EQ(store().doubleValue(PanelMetrics::sidebarSpacingKey), 91);
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarIconSizeSetting(),
              "Small");
    // The sidebar is the layout shown: each rebuilds it once the menu has closed.
    EXPECT_EQ(rebuilds(needs), 0);
    test::env().scheduler->runPending();
    // Two choices give two rebuilds; they are not merged into one.
    EXPECT_EQ(rebuilds(needs), 2);
    // The wide spacing goes to the panel even while it is hidden, once the menu has closed.
    needs.showing = false;
    c.spacingChosen(&spacing);
    EXPECT_TRUE(needs.spacings.empty()) << "waits for the menu to close";
    test::env().scheduler->runPending();
    EXPECT_EQ(needs.spacings, std::vector<double>{91});
}

TEST(AppearanceItems, switchesFlipFromWhatTheReadersSay) {
    test::FakeSettingsNeeds needs;
    SettingsPart c(needs, needs, needs, platform::services::current());
    const struct {
        const char* key;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*toggle)(SettingsPart&);
        bool (*reader)();
        bool initial;
    } cases[] = {
        {"showRunningDots", [](SettingsPart& q) { q.toggleRunningDots(); },
         [] { return PanelMetrics::read(platform::SettingsStore::standard()).showsRunningDots(); },
         true},
        {"showRunningAppsRow", [](SettingsPart& q) { q.toggleRunningRow(); },
         [] { return PanelMetrics::read(platform::SettingsStore::standard()).showsRunningRow(); },
         true},
        {"individualRowCards", [](SettingsPart& q) { q.toggleRowCards(); },
         [] { return PanelMetrics::read(platform::SettingsStore::standard()).usesRowCards(); },
         false},
    };
    for (const auto& sw : cases) {
        SCOPED_TRACE(sw.key);
        // A value of the wrong type reads as the default.
        store().set(QString::fromLatin1(sw.key), QVariantList{1});
        EXPECT_EQ(sw.reader(), sw.initial);
        // The switch starts from what the reader says, not from the raw value. For showRunningDots
        // the stored list reads as true, so the first toggle stores false and the second brings
        // true back.
        sw.toggle(c);
        test::env().scheduler->runPending();
        EXPECT_EQ(store().boolIfBool(QString::fromLatin1(sw.key)), !sw.initial);
        sw.toggle(c);
        EXPECT_EQ(sw.reader(), sw.initial);
    }
}

TEST(AppearanceItems, hidingSystemFilesForgetsTheLastLookUp) {
    using Switch = SettingsNeeds::Switch;
    test::FakeSettingsNeeds needs;
    SettingsPart c(needs, needs, needs, platform::services::current());
    c.toggleHideSystemFiles();
    EXPECT_TRUE(needs.isOn(Switch::hideSystemFiles));
    // The whole list is compared, so any further call written down by the fake would fail the
    // test.
    EXPECT_EQ(needs.calls, QStringList{"forgetFileLookUp"});
}

TEST(AppearanceItems, theOwnIndexRunsWhileSearchingWithoutTheLocator) {
    using Switch = SettingsNeeds::Switch;
    test::FakeSettingsNeeds needs;
    SettingsPart c(needs, needs, needs, platform::services::current());
    c.toggleCatalogSearch();
    EXPECT_TRUE(needs.isOn(Switch::searchWithoutLocator));
    c.toggleCatalogSearch();
    EXPECT_FALSE(needs.isOn(Switch::searchWithoutLocator));
    // The order matters: the last look-up is forgotten before the index is started or stopped, on
    // both toggles.
    EXPECT_EQ(needs.calls, (QStringList{"forgetFileLookUp", "startFileIndex", "forgetFileLookUp",
                                        "stopFileIndex"}));
}

} // namespace
