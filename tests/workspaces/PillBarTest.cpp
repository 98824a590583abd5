// The workspace pill bar: its layout, its colours, and the press, drag and
// menu gestures on a fake host.
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"
#include "workspaces/PillBarHost.h"
#include "workspaces/PillSettings.h"
#include "workspaces/WorkspacePillBar.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Pill = WorkspacePillBar::Pill;
using test::env;

// Every name is as wide as its length times ten.
double tenEach(const QString& name) {
    return 10.0 * double(name.size());
}

std::vector<QRectF> lay(const QStringList& names, double width,
                        const QString& position = QStringLiteral("Left")) {
    return WorkspacePillBar::layout(names, width, position, tenEach);
}

TEST(PillLayout, placesPillsOnLinesByTheUsableWidth) {
    // "Default" alone: at (20, 10), the text plus 28 wide, 24 high.
    EXPECT_EQ(lay({"Default"}, 400), (std::vector<QRectF>{{20, 10, 98, 24}}));
    EXPECT_EQ(WorkspacePillBar::requiredHeight({"Default"}, 400, "Left", tenEach), 36);
    EXPECT_EQ(WorkspacePillBar::requiredHeight({}, 400, "Left", tenEach), 28);
    // Three pills of 100 with a usable width of 250: two share line 0.
    const QStringList three{"1234567", "1234567", "1234567"}; // 70 + 28 = 98
    const std::vector<QRectF> r = lay(three, 290);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1], QRectF(20 + 98 + 8, 10, 98, 24));
    EXPECT_EQ(r[2], QRectF(20, 40, 98, 24));
    EXPECT_EQ(WorkspacePillBar::requiredHeight(three, 290, "Left", tenEach), 66);
    // A narrow (or empty, or nonsense) bar still lays out against 60 points;
    // a long name is cut to the usable width.
    for (const double width : {80.0, 0.0, -1e18, std::nan("")})
        EXPECT_EQ(lay({QString(50, u'x')}, width), (std::vector<QRectF>{{20, 10, 60, 24}}));
}

TEST(PillLayout, thePositionSettingPlacesEachLine) {
    const struct {
        const char* position;
        double x;
    } cases[] = {{"Left", 20},
                 {"Center", 20 + (360 - 98) / 2.0},
                 {"Right", 20 + 360 - 98},
                 {"Sideways", 20},
                 {"", 20}};
    for (const auto& k : cases)
        EXPECT_EQ(lay({"Default"}, 400, k.position)[0].x(), k.x) << k.position;
    // A line filling the usable width starts at 20 whatever the setting.
    EXPECT_EQ(lay({QString(80, u'x')}, 400, "Center")[0].x(), 20);
}

TEST(PillLayout, manyAndHostileNamesStayOneLineEach) {
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("W%1").arg(i);
    const std::vector<QRectF> r = WorkspacePillBar::layout(many, 600, "Left");
    ASSERT_EQ(r.size(), 1000u);
    EXPECT_GT(r.back().y(), 10);
    const QString shown =
        WorkspacePillBar::shownName(QStringLiteral("a\nb\tc\u2028d") + QString(1 << 20, u'z'));
    EXPECT_TRUE(shown.startsWith("a b c d"));
    EXPECT_LE(shown.size(), 200);
}

TEST(PillLook, followsTheStateTable) {
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    const QColor label = Qt::black;
    const struct {
        std::optional<QString> color;
        bool active;
        double fillAlpha, strokeAlpha, line;
        QColor text;
    } cases[] = {
        {QStringLiteral("Blue"), true, 0.9, 1.0, 1.5, Qt::white},
        {QStringLiteral("Yellow"), true, 0.9, 1.0, 1.5, Qt::black},
        {QStringLiteral("#102030"), true, 0.9, 1.0, 1.5, Qt::white},
        {QStringLiteral("Blue"), false, 0.22, 0.6, 1, label},
        {std::nullopt, true, 0.22, 0.45, 1.5, label},
        {QStringLiteral("nothing"), true, 0.22, 0.45, 1.5, label},
        {std::nullopt, false, 0.07, 0.18, 1, label},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.color.value_or("none").toStdString() + (k.active ? " active" : ""));
        const WorkspacePillBar::Look look =
            WorkspacePillBar::lookOf(Pill{"x", "X", k.color, k.active}, palette);
        EXPECT_NEAR(look.fill.alphaF(), k.fillAlpha, 0.01);
        EXPECT_NEAR(look.stroke.alphaF(), k.strokeAlpha, 0.01);
        EXPECT_EQ(look.lineWidth, k.line);
        EXPECT_EQ(look.text, k.text);
    }
    const WorkspacePillBar::Look custom =
        WorkspacePillBar::lookOf(Pill{"x", "X", QStringLiteral("#102030"), false}, palette);
    EXPECT_EQ(custom.fill.rgb(), QColor(0x10, 0x20, 0x30).rgb());
}

struct FakeHost : QObject, PillBarHost {
    QStringList calls;
    void switchWorkspace(const QString& id) override { calls << "switch " + id; }
    void moveWorkspace(int from, int to) override {
        calls << QStringLiteral("move %1 %2").arg(from).arg(to);
    }
    void renameWorkspace(const QString& id) override { calls << "rename " + id; }
    void removeWorkspace(const QString& id) override { calls << "remove " + id; }
    void newWorkspace() override { calls << "new"; }
    void setShowsWorkspacePills(bool shown) override {
        calls << QStringLiteral("pills %1").arg(shown);
    }
    QMenu* makePillColorMenu(const QString& id, QWidget* parent) override {
        auto* m = new QMenu(parent);
        m->addAction("colours of " + id);
        return m;
    }
    QMenu* makePillPositionMenu(QWidget* parent) override { return new QMenu(parent); }
    void setShowingMenu(bool showing) override { calls << QStringLiteral("menu %1").arg(showing); }
};

struct PillBarFixture : ::testing::Test {
    FakeHost host;
    WorkspacePillBar bar{platform::Scheduler::shared(), platform::SettingsStore::standard()};
    QStringList menus; // the menus shown, by their items

    void SetUp() override {
        bar.setHost(&host, &host);
        bar.resize(400, 36);
        bar.setPills({{"A", "Alpha", std::nullopt, true},
                      {"B", "Beta", QStringLiteral("Blue"), false},
                      {"C", "Gamma", std::nullopt, false}});
        bar.setMenuRunner([this](QMenu& menu, QPoint) {
            menus << test::menuTitles(&menu, {.disabled = true}).join('|');
        });
    }
    QPoint centre(int i) const { return bar.layoutPills()[size_t(i)].center().toPoint(); }
    void drag(int pill, QPoint to) {
        QTest::mousePress(&bar, Qt::LeftButton, {}, centre(pill));
        QMouseEvent move(QEvent::MouseMove, to, bar.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         {});
        QCoreApplication::sendEvent(&bar, &move);
    }
    void release(QPoint at) { QTest::mouseRelease(&bar, Qt::LeftButton, {}, at); }
};

TEST_F(PillBarFixture, aClickSwitchesOnlyToAnotherPillReleasedOnItself) {
    QTest::mouseClick(&bar, Qt::LeftButton, {}, centre(1));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, centre(0));       // the active one
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(395, 30)); // between pills
    // Pressed on one, released over another.
    QTest::mousePress(&bar, Qt::LeftButton, {}, centre(2));
    release(centre(1));
    EXPECT_EQ(host.calls, (QStringList{"switch B"}));
}

TEST_F(PillBarFixture, fourPointsIsAClickFiveADrag) {
    drag(1, centre(1) + QPoint(4, 0));
    EXPECT_FALSE(bar.isDragging());
    release(centre(1) + QPoint(4, 0));
    drag(2, centre(2) - QPoint(5, 0));
    EXPECT_TRUE(bar.isDragging());
    release(centre(2) - QPoint(5, 0));
    // Slot 2 is the pill's own place: the host ignores it, the bar still asks.
    EXPECT_EQ(host.calls, (QStringList{"switch B", "move 2 2"}));
}

TEST_F(PillBarFixture, dropsGoToTheSlotUnderThePointer) {
    drag(2, QPoint(21, 20));
    EXPECT_EQ(bar.dropSlot(), 0);
    // The marker sits 4 points left of the pill at the slot.
    EXPECT_NEAR(bar.dropMarker().center().x(), bar.layoutPills()[0].left() - 4, 0.01);
    release(QPoint(21, 20));
    drag(0, QPoint(399, 20));
    EXPECT_EQ(bar.dropSlot(), 3);
    release(QPoint(399, 20));
    EXPECT_EQ(host.calls, (QStringList{"move 2 0", "move 0 3"}));
}

TEST_F(PillBarFixture, aSinglePillNeverDrags) {
    bar.setPills({{"A", "Alpha", std::nullopt, false}});
    drag(0, centre(0) + QPoint(30, 0));
    EXPECT_FALSE(bar.isDragging());
    release(centre(0));
    EXPECT_EQ(host.calls, (QStringList{"switch A"}));
}

TEST_F(PillBarFixture, aListReplacedUnderThePressFindsThePillByID) {
    QTest::mousePress(&bar, Qt::LeftButton, {}, centre(1));
    // A sync puts B last while the button is down.
    bar.setPills({{"A", "Alpha", std::nullopt, true},
                  {"C", "Gamma", std::nullopt, false},
                  {"B", "Beta", std::nullopt, false}});
    release(centre(1));
    // The release lies over C now: not the pressed pill, so nothing.
    EXPECT_TRUE(host.calls.isEmpty());
    drag(1, QPoint(21, 20)); // presses C
    bar.setPills({{"C", "Gamma", std::nullopt, false}, {"A", "Alpha", std::nullopt, true}});
    release(QPoint(21, 20));
    // C moved from its new index.
    EXPECT_EQ(host.calls, (QStringList{"move 0 0"}));
    host.calls.clear();
    drag(1, QPoint(21, 20));
    bar.setPills({{"C", "Gamma", std::nullopt, false}});
    release(QPoint(21, 20));
    EXPECT_TRUE(host.calls.isEmpty()); // gone: nothing
}

TEST_F(PillBarFixture, dropsOnAWrappedBarLandOnTheLineUnderThePointer) {
    bar.resize(130, 96); // usable 90: one pill a line
    const std::vector<QRectF> r = bar.layoutPills();
    ASSERT_GT(r[1].y(), r[0].y());
    // Left of the second line's pill: its slot, not the first line's.
    drag(0, QPoint(int(r[1].left()) + 2, int(r[1].center().y())));
    EXPECT_EQ(bar.dropSlot(), 1);
    // Right of the third line's pill: after it.
    drag(0, QPoint(int(r[2].right()) - 2, int(r[2].center().y())));
    EXPECT_EQ(bar.dropSlot(), 3);
    EXPECT_NEAR(bar.dropMarker().center().y(), r[2].center().y(), 0.01);
}

TEST_F(PillBarFixture, theRightClickAndSuperClickOpenThePillMenu) {
    QTest::mouseClick(&bar, Qt::RightButton, {}, centre(1));
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::MetaModifier, centre(0));
    QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(395, 30));
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0], "Pill Color for “Beta”|Rename “Beta”…|Remove “Beta”|-|New Workspace…|-|"
                        "Pill Position|Hide Workspace Pills");
    EXPECT_TRUE(menus[1].startsWith("Pill Color for “Alpha”|"));
    EXPECT_EQ(menus[2], "New Workspace…|-|Pill Position|Hide Workspace Pills");
    // The Super click started no press; the flag is set around each menu.
    EXPECT_EQ(host.calls.count("menu 1"), 3);
    env().scheduler->runPending();
    EXPECT_EQ(host.calls.count("menu 0"), 3);
    EXPECT_EQ(host.calls.filter("switch").size(), 0);
}

TEST_F(PillBarFixture, menuActionsWaitForTheMenuToClose) {
    bar.setPills({{"A", "Al & Co", std::nullopt, true}});
    std::unique_ptr<QMenu> menu = bar.makeMenu(0);
    const QList<QAction*> items = menu->actions();
    EXPECT_FALSE(items[2]->isEnabled()); // Remove, with one pill
    for (QAction* a : items)
        if (!a->isSeparator() && !a->menu())
            a->trigger();
    EXPECT_TRUE(host.calls.isEmpty());
    env().scheduler->runPending();
    // Remove is off with one pill, so it was never chosen.
    EXPECT_EQ(host.calls, (QStringList{"rename A", "new", "pills 0"}));
    // A menu title shows "&" as itself.
    WorkspacePillBar::keepAmpersands(menu.get());
    EXPECT_EQ(items[1]->text(), "Rename “Al && Co”…");
}

TEST_F(PillBarFixture, aGoneHostEndsEveryGesture) {
    auto* gone = new FakeHost;
    bar.setHost(gone, gone);
    delete gone;
    QTest::mouseClick(&bar, Qt::LeftButton, {}, centre(1));
    QTest::mouseClick(&bar, Qt::RightButton, {}, centre(1));
    EXPECT_TRUE(menus.isEmpty());
    EXPECT_EQ(bar.makeMenu(0), nullptr);
}

} // namespace
