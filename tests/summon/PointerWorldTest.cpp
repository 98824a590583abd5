// The program's own desktop for the click rules, over made-up windows and
// screens that no sane desktop reports: what comes out is cut, converted
// without overflow and answered sanely.
#include "summon/FakeSummonNeeds.h"
#include "summon/SummonPart.h"
#include "summon/UnderMouse.h"
#include "support/FakePointerWorld.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <gtest/gtest.h>

namespace {

using platform::WindowId;
using test::env;

test::FakeWindowService::Window window(qint64 pid, QRect geometry, QMargins frame = {}) {
    test::FakeWindowService::Window w;
    w.pid = pid;
    w.geometry = geometry;
    w.frame = frame;
    return w;
}

// The main screen's height in points: the rules' y grows upwards from its bottom.
double mainHeight() {
    return QGuiApplication::screens().front()->geometry().height();
}

TEST(DesktopPointerWorld, aHugeStackingListIsCutToItsFrontMostWindows) {
    auto& fake = *env().windows;
    // Filled directly: adding one by one keeps the stack free of repeats at
    // a cost that grows with it.
    constexpr WindowId count = 100000;
    for (WindowId id = 1; id <= count; ++id) {
        fake.windows[id] = window(id, QRect(0, 0, 100, 100));
        fake.stack.push_back(id);
    }
    const auto world = makeDesktopPointerWorld(platform::services::current());
    const auto list = world->windowList(true);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2048u);
    EXPECT_EQ(list->front().ownerPid, qint64(count)); // front to back
    EXPECT_EQ(list->back().ownerPid, qint64(count - 2047));

    // The rules answer from it: the front-most window covers the point.
    test::SummonOnFakes s;
    EXPECT_FALSE(s.part.isDesktop(QPointF(50, mainHeight() - 50)));
    EXPECT_TRUE(s.part.isDesktop(QPointF(150, mainHeight() - 150)));
}

TEST(DesktopPointerWorld, absurdGeometryIsConvertedWithoutOverflowOrLeftOut) {
    // Root pixels on the offscreen screen: one point a pixel, origin at its
    // top left, so a window's bounds in the flipped space are its pixels.
    const QPoint top(INT_MAX, INT_MAX);
    const QPoint bottom(INT_MIN, INT_MIN);
    const QMargins huge(65536, 65536, 65536, 65536);
    struct Case {
        const char* what;
        QRect geometry;
        QMargins frame;
        std::optional<QRectF> bounds; // nothing: left out of the list
        bool coversProbe;             // the flipped point (200, 200)
    };
    const Case cases[] = {
        {"at the top end of int, with a huge frame", QRect(top - QPoint(99, 99), top), huge,
         QRectF(double(INT_MAX) - 99 - 65536, double(INT_MAX) - 99 - 65536, 100 + 131072,
                100 + 131072),
         false},
        {"at the bottom end of int, with a huge frame", QRect(bottom, bottom + QPoint(99, 99)),
         huge, QRectF(double(INT_MIN) - 65536, double(INT_MIN) - 65536, 100 + 131072, 100 + 131072),
         false},
        {"across all of int",
         QRect(bottom, top),
         {},
         QRectF(INT_MIN, INT_MIN, 4294967296.0, 4294967296.0),
         true},
        {"a negative size", QRect(QPoint(300, 300), QPoint(100, 100)), {}, std::nullopt, false},
        {"no size", QRect(150, 150, 0, 0), {}, std::nullopt, false},
        {"a frame far bigger than the window", QRect(100, 100, 10, 10),
         QMargins(500, 400, 300, 200), QRectF(-400, -300, 810, 610), true},
        {"a frame that eats the window", QRect(150, 150, 100, 100), QMargins(-60, 0, -60, 0),
         std::nullopt, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto& fake = *env().windows;
        fake.windows.clear();
        fake.stack.clear();
        fake.addWindow(1, window(42, k.geometry, k.frame));
        const auto list = makeDesktopPointerWorld(platform::services::current())->windowList(true);
        ASSERT_TRUE(list);
        if (k.bounds) {
            ASSERT_EQ(list->size(), 1u);
            EXPECT_EQ(list->front().bounds, k.bounds);
        } else {
            EXPECT_TRUE(list->empty());
        }
        test::SummonOnFakes s;
        EXPECT_EQ(s.part.isDesktop(QPointF(200, mainHeight() - 200)), !k.coversProbe);
    }
    // The pointer at the ends of int is a point like any other.
    const auto world = makeDesktopPointerWorld(platform::services::current());
    EXPECT_EQ(world->pointFromRoot(QPoint(INT_MIN, INT_MAX)),
              QPointF(INT_MIN, mainHeight() - double(INT_MAX)));
}

TEST(UnderMouse, oddScreensAnswerWithoutFailing) {
    using undermouse::Screen;
    struct Case {
        const char* what;
        std::vector<Screen> screens;
        QPointF p;
        bool inStrip;
    };
    const Case cases[] = {
        {"a main screen of no size holds no point",
         {{QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0)}},
         {0, 0},
         false},
        {"a screen at negative coordinates has its own strip",
         {{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)},
          {QRectF(-1000, -700, 1000, 800), QRectF(-1000, -700, 1000, 770)}},
         {-500, 71},
         true},
        {"below its 30-point strip",
         {{QRectF(-1000, -700, 1000, 800), QRectF(-1000, -700, 1000, 770)}},
         {-500, 69},
         false},
        {"a visible frame above the screen's top still leaves 24 points",
         {{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 5000)}},
         {10, 877},
         true},
        {"coordinates far beyond any screen",
         {{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}},
         {1e300, -1e300},
         false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(undermouse::isInMenuBar(k.p, k.screens, 24), k.inStrip) << k.what;

    // The flip over a main screen of no size: the window list still decides.
    test::SummonOnFakes s;
    SummonPart& c = s.part;
    test::FakePointerWorld& w = s.giveWorld();
    w.screenList = {{QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0)}};
    w.addWindow(500, QRectF(0, 0, 100, 100));
    w.identifiers[500] = QStringLiteral("com.apple.calculator");
    EXPECT_FALSE(c.isDesktop(QPointF(50, -50)));
    EXPECT_TRUE(c.isStayOpenApp(QPointF(50, -50)));
    EXPECT_TRUE(c.isDesktop(QPointF(50, 50)));
    EXPECT_FALSE(c.isInMenuBar(QPointF(0, 0)));
}

} // namespace
