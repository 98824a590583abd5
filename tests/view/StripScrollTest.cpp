/*
 * Checks how wheel input, glides and direct calls move a row's strip sideways, and when the event
 * is left to the surrounding panel. StripScroller works out a result from the geometry and the
 * input; the view stores the offset under the row's key and runs animations on a fake clock, so
 * time passes only when a test advances it. The first tests hand results over by themselves, and
 * the later ones send Qt wheel events to a view inside a scroll area. Between them a spying
 * subclass records which regions get repainted.
 */
#include "support/TestEnvironment.h"
#include "view/StripScroller.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using test::makeRow;
using test::RecordingHost;
using test::stack;

namespace {

// Two overflowing stored rows and one that fits, on a 1000-point view.
// Row 0 ("C0"): 20 tiles and the add tile, 2352 points in a 904-point strip.
struct Scrolling : ::testing::Test {
    RecordingHost host;
    // Held by pointer so that a test can destroy the view while an animation is running.
    std::unique_ptr<SwitcherView> view;
    test::FakeScheduler& clock = *test::env().scheduler;
    const double max0 = 21 * 112.0 - 904;

    void SetUp() override {
        // With their add tiles the rows take 21, 31 and 3 cells, that is 2352, 3472 and 336
        // points. Only the last fits the 960 points of a row.
        host.rows = {makeRow(20, 0), makeRow(30, 1), makeRow(2, 2)};
        stack(host.rows);
        view = std::make_unique<SwitcherView>(platform::services::current(), &host, &host);
        view->resize(1000, 500);
    }
    double off(int row) const { return view->rowsGeometry().offset(row); }
    // This only computes what should happen; no row moves until the result is passed to apply().
    WheelResult wheel(StripScroller& s, WheelInput in, QPointF p = {500, 100}) {
        return s.handle(view->rowsGeometry(), in, p);
    }
    // Feeds one event through the view's own handling, as the wheel would.
    void apply(const WheelResult& r) {
        // A negative row means that there is nothing to move.
        if (r.row < 0)
            return;
        // The last argument lets the offset pass the ends, without which a stretch would be cut
        // off at once.
        view->setOffset(r.row, r.offset, true);
        if (r.snapBackTo)
            view->animateOffset(r.row, *r.snapBackTo, StripScroller::snapBackDuration);
    }
};

// Rows start at 14 and are 150 high, so these heights fall inside the first, second and third row.
constexpr QPointF overRow0{500, 100};
constexpr QPointF overRow1{500, 250};
constexpr QPointF overRow2{500, 400};

TEST_F(Scrolling, fingerPhaseStretchesWithResistanceThenSnapsBack) {
    view->setOffset(0, max0);
    StripScroller& s = view->scroller;
    // The strip is exactly at its end and not yet past it, so the first delta counts in full.
    apply(wheel(s, {-50, 0, true, ScrollPhase::Began}));
    EXPECT_DOUBLE_EQ(off(0), max0 + 50);
    apply(wheel(s, {-50, 0, true, ScrollPhase::Changed}));
    EXPECT_DOUBLE_EQ(off(0), max0 + 50 + 17.5) << "0.35 of the delta once past the end";
    // From 67.5 past the end, steps of 17.5 reach the limit of 110 with the third event; the
    // others must add nothing.
    for (int i = 0; i < 20; ++i)
        apply(wheel(s, {-50, 0, true, ScrollPhase::Changed}));
    EXPECT_DOUBLE_EQ(off(0), max0 + 110);
    const WheelResult end = wheel(s, {0, 0, true, ScrollPhase::Ended});
    ASSERT_TRUE(end.snapBackTo);
    EXPECT_DOUBLE_EQ(*end.snapBackTo, max0);
    EXPECT_FALSE(s.activeScrollRow);
    apply(end);
    EXPECT_TRUE(view->isAnimating());
    clock.advance(0.2);
    EXPECT_GT(off(0), max0);
    EXPECT_LT(off(0), max0 + 110);
    // Half a second in total is more than the snap back takes, so the row must rest exactly on its
    // end with no timer left.
    clock.advance(0.3);
    EXPECT_EQ(off(0), max0);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(Scrolling, momentumOvershootsAtMostThirtySixPointsAndSnapsBack) {
    StripScroller& s = view->scroller;
    // A positive delta moves towards the start, so from offset 0 it stretches the row to -10.
    apply(wheel(s, {10, 0, true, ScrollPhase::Began}));
    EXPECT_DOUBLE_EQ(off(0), -10);
    for (int i = 0; i < 10; ++i)
        apply(wheel(s, {40, 0, true, ScrollPhase::None, ScrollPhase::Changed}));
    EXPECT_DOUBLE_EQ(off(0), -36);
    const WheelResult end = wheel(s, {0, 0, true, ScrollPhase::None, ScrollPhase::Ended});
    // The row goes back to the end it overshot, here the start.
    EXPECT_EQ(end.snapBackTo, 0.0);
    EXPECT_FALSE(s.activeScrollRow);
}

TEST_F(Scrolling, classicWheelMovesTwelvePointsANotchAndNeverStretches) {
    StripScroller& s = view->scroller;
    apply(wheel(s, {-1, 0, false}));
    EXPECT_DOUBLE_EQ(off(0), 12);
    EXPECT_FALSE(s.activeScrollRow) << "each classic event stands alone";
    // A quarter of a notch is 3 points, added to the 12 from before.
    apply(wheel(s, {-0.25, 0, false})); // a touchpad's fractional step on X11
    EXPECT_DOUBLE_EQ(off(0), 15);
    // Five notches would lead to 15 - 60 = -45, but a classic wheel stops at 0.
    apply(wheel(s, {5, 0, false}));
    EXPECT_DOUBLE_EQ(off(0), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
    view->setOffset(0, max0);
    apply(wheel(s, {-3, 0, false}));
    EXPECT_DOUBLE_EQ(off(0), max0);
}

TEST_F(Scrolling, aMostlyVerticalFirstEventOrARowThatFitsScrollsThePanel) {
    StripScroller& s = view->scroller;
    EXPECT_FALSE(wheel(s, {5, 20, true, ScrollPhase::Began}).consumed);
    EXPECT_FALSE(wheel(s, {5, 5, true, ScrollPhase::Changed}).consumed) << "equal is not larger";
    // The gesture is sideways, but the third row has nothing to scroll; the next input lies below
    // the last row.
    EXPECT_FALSE(wheel(s, {30, 0, true, ScrollPhase::Began}, overRow2).consumed);
    EXPECT_FALSE(wheel(s, {30, 0, false}, QPointF(500, 2000)).consumed);
    EXPECT_EQ(off(0), 0);
}

TEST_F(Scrolling, aSidewaysGestureStaysWithItsRowWhereverThePointerGoes) {
    StripScroller& s = view->scroller;
    apply(wheel(s, {-20, 0, true, ScrollPhase::Began}, overRow0));
    // The direction is judged on the first event only. This one is mostly vertical and lies over
    // another row, yet it still moves row 0 by its sideways part.
    apply(wheel(s, {-20, 40, true, ScrollPhase::Changed}, overRow1));
    apply(wheel(s, {-20, 0, true, ScrollPhase::Changed}, overRow2));
    EXPECT_DOUBLE_EQ(off(0), 60);
    EXPECT_EQ(off(1), 0);
    apply(wheel(s, {0, 0, true, ScrollPhase::Ended}, overRow2));
    EXPECT_FALSE(s.activeScrollRow);
    // After the end the next gesture is judged afresh, and a vertical one goes to the panel.
    EXPECT_FALSE(wheel(s, {0, 20, true, ScrollPhase::Began}, overRow0).consumed);
}

TEST_F(Scrolling, aRebuildDuringAGestureKeepsMovingTheSameStoredRow) {
    StripScroller& s = view->scroller;
    apply(wheel(s, {-20, 0, true, ScrollPhase::Began}, overRow1));
    // The found row appears on top as the user types: every index shifts.
    SwitcherRow found = makeRow(30, std::nullopt);
    found.isFound = true;
    // "C1" moves from index 1 to 2, while the pointer now lies over "C0". The gesture has to find
    // its row by key to bring "C1" to 20 + 20 = 40.
    host.rows.insert(host.rows.begin(), found);
    stack(host.rows);
    apply(wheel(s, {-20, 0, true, ScrollPhase::Changed}, overRow1));
    EXPECT_DOUBLE_EQ(view->rowOffsets.value(QStringLiteral("C1")), 40);
    EXPECT_FALSE(view->rowOffsets.contains(QStringLiteral("X")));
    // Once the row fits, the gesture lets go and the panel scrolls.
    host.rows[2].items.resize(1, host.rows[2].items[0]);
    EXPECT_FALSE(wheel(s, {-20, 0, true, ScrollPhase::Changed}).consumed);
    EXPECT_FALSE(s.activeScrollRow);
}

TEST_F(Scrolling, deltasThatAreNoNumbersAreIgnored) {
    StripScroller& s = view->scroller;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const WheelInput& in : {WheelInput{nan, 0}, WheelInput{0, inf}, WheelInput{-inf, 1}}) {
        const WheelResult r = wheel(s, in);
        // The event is swallowed, so the panel does not scroll either, and row -1 keeps apply()
        // from storing anything. A plain zero delta is refused instead.
        EXPECT_TRUE(r.consumed);
        EXPECT_EQ(r.row, -1);
    }
    EXPECT_FALSE(wheel(s, {0, 0, false}).consumed);
    EXPECT_EQ(off(0), 0);
}

TEST_F(Scrolling, glidesChainFromWhereThePreviousOneStopped) {
    view->glide(0, 1);
    // A page is the strip less one tile, so that one tile of the old page stays in view.
    const double page = 904 - 112;
    clock.advance(0.1);
    const double mid = off(0);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, page);
    // The new target counts from the place reached so far, not from the first glide's target,
    // hence mid + page unless the end comes first.
    view->glide(0, 1);
    clock.advance(0.39);
    EXPECT_DOUBLE_EQ(off(0), std::min(mid + page, max0));
    // Five pages would lead far beyond the end, so the target is clamped.
    view->glide(0, 5);
    clock.advance(1);
    EXPECT_EQ(off(0), max0);
    // Already at the end: no animation starts.
    view->glide(0, 1);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(Scrolling, anAnimationFollowsItsRowThroughARebuildAndStopsWhenItFits) {
    view->glide(1, 1);
    clock.advance(0.05);
    SwitcherRow found = makeRow(30, std::nullopt);
    found.isFound = true;
    host.rows.insert(host.rows.begin(), found);
    stack(host.rows);
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(view->rowOffsets.value(QStringLiteral("C1")), 904 - 112);
    EXPECT_FALSE(view->rowOffsets.contains(QStringLiteral("X")));

    // "C1" is at index 2 since the insertion above.
    view->glide(2, 1);
    clock.advance(0.05);
    const double before = view->rowOffsets.value(QStringLiteral("C1"));
    // Two tiles fit, so the next tick has no range to animate in. The animation ends and leaves
    // the stored offset as it was.
    host.rows[2].items.resize(2, host.rows[2].items[0]);
    clock.advance(0.5);
    EXPECT_EQ(view->rowOffsets.value(QStringLiteral("C1")), before);
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(Scrolling, animationsStopWhenTheViewOrTheControllerGoes) {
    view->glide(0, 1);
    clock.advance(0.05);
    // The view goes in the middle of a glide. A tick still scheduled would run on a destroyed
    // object, so nothing may remain pending.
    view.reset();
    clock.advance(1);
    EXPECT_EQ(clock.pendingCount(), 0);

    auto owner = std::make_unique<RecordingHost>();
    owner->rows = host.rows;
    SwitcherView other(platform::services::current(), owner.get(), owner.get());
    other.resize(1000, 500);
    other.glide(0, 1);
    clock.advance(0.05);
    owner.reset();
    // One short step is enough: the first tick without the host has to stop and not schedule
    // another.
    clock.advance(1.0 / 120);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_FALSE(other.isAnimating());
}

TEST_F(Scrolling, ensureVisibleScrollsOnlyAsFarAsNeeded) {
    view->ensureVisible(0, 3);
    EXPECT_EQ(off(0), 0) << "already in view";
    // Column 20 is the last cell, so showing it in full takes the strip to its end, 1448.
    view->ensureVisible(0, 20); // the add tile
    EXPECT_DOUBLE_EQ(off(0), 21 * 112.0 - 904);
    // This tile lies off to the left, so the strip moves back just until the tile's cell starts at
    // the left edge, at 224.
    view->ensureVisible(0, 2);
    EXPECT_DOUBLE_EQ(off(0), 2 * 112.0);
    view->ensureVisible(0, -1);
    view->ensureVisible(2, 1); // a row that fits
    EXPECT_DOUBLE_EQ(off(0), 2 * 112.0);
    EXPECT_EQ(off(2), 0);
    EXPECT_EQ(clock.pendingCount(), 0) << "no animation";
}

// Records what the view is asked to paint.
struct PaintSpy : SwitcherView {
    using SwitcherView::SwitcherView;
    QRegion painted;
    void paintEvent(QPaintEvent* e) override {
        painted += e->region();
        SwitcherView::paintEvent(e);
    }
    // Lets the posted repaints run; the offscreen platform paints at once.
    QRegion flush() {
        // Cleared first, so the result holds only what was painted during this call.
        painted = QRegion();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return painted;
    }
};

TEST_F(Scrolling, aStripChangeRepaintsOnlyItsBand) {
    PaintSpy spy(platform::services::current(), &host, &host);
    spy.resize(1000, 500);
    spy.show();
    // Drains the paints caused by showing the window, which would otherwise count towards the
    // first change.
    spy.flush();
    spy.setOffset(1, 100);
    // The expected area is the band grown by 4 points on each side and rounded outwards to whole
    // pixels.
    const QRect band = spy.rowBand(1).adjusted(-4, -4, 4, 4).toAlignedRect();
    EXPECT_EQ(spy.flush().boundingRect(), band);
    // A difference of 0.005 is too small to count as a change and must cause no repaint.
    spy.setOffset(1, 100.005);
    spy.setOffset(2, 50); // a row that fits
    EXPECT_TRUE(spy.flush().isEmpty());
}

// Tiles drawn again (a picture came for them) repaint where they show and
// nowhere else: not their neighbours, not a tile scrolled out of its strip
// nor one below the view.
TEST_F(Scrolling, redrawnTilesRepaintOnlyWhereTheyShow) {
    PaintSpy spy(platform::services::current(), &host, &host);
    spy.resize(1000, 300); // row 2 lies below
    spy.show();
    spy.flush();
    const RowsGeometry g = spy.rowsGeometry();
    // These two make sure that the last case means something: tile 15 starts at 1680 in a strip of
    // 904, and row 2 begins below the view.
    ASSERT_FALSE(g.isShown(0, 15));
    ASSERT_GT(g.rowBand(2).top(), 300);
    struct Case {
        std::vector<TileRef> redrawn;
        std::vector<TileRef> painted;
        std::vector<TileRef> untouched;
    };
    const std::vector<Case> cases{
        {{{0, 1}}, {{0, 1}}, {{0, 3}, {1, 1}}},
        {{{0, 2}, {1, 4}}, {{0, 2}, {1, 4}}, {{0, 0}, {1, 2}, {1, 6}}},
        {{{0, 15}, {2, 0}}, {}, {}},
    };
    for (const Case& c : cases) {
        spy.updateTiles(c.redrawn);
        const QRegion painted = spy.flush();
        if (c.painted.empty()) {
            EXPECT_TRUE(painted.isEmpty()) << painted.boundingRect().y();
        }
        for (const TileRef& t : c.painted)
            EXPECT_TRUE(painted.contains(g.tileRect(t.row, t.col).toAlignedRect()))
                << t.row << "," << t.col;
        // Only the centres are tested, so a small margin painted around a redrawn tile does no
        // harm.
        for (const TileRef& t : c.untouched)
            EXPECT_FALSE(painted.contains(g.tileRect(t.row, t.col).center().toPoint()))
                << t.row << "," << t.col;
    }
}

TEST_F(Scrolling, onlyRealChangesAreStored) {
    view->setOffset(0, 100);
    view->setOffset(0, 100.005);
    EXPECT_DOUBLE_EQ(view->rowOffsets.value(QStringLiteral("C0")), 100);
    view->setOffset(0, std::numeric_limits<double>::quiet_NaN(), true);
    // There is no row 9, so nothing is stored for it, and the map keeps its single entry.
    view->setOffset(9, 50);
    EXPECT_EQ(view->rowOffsets.size(), 1);
    view->setOffset(0, 1e9);
    EXPECT_DOUBLE_EQ(view->rowOffsets.value(QStringLiteral("C0")), max0) << "clamped";
    view->setOffset(0, 1e9, true);
    EXPECT_DOUBLE_EQ(off(0), max0 + 120) << "stored as is, read clamped";
}

// ---- The Qt wheel event ------------------------------------------------------------

struct InScrollArea : Scrolling {
    QScrollArea area;
    void SetUp() override {
        Scrolling::SetUp();
        // Copies of the fitting row fill the list up to eight, which makes the view 1214 high
        // against an area of 400, so the panel can scroll vertically.
        host.rows.resize(8, host.rows[2]);
        stack(host.rows);
        area.resize(1000, 400);
        view->resize(1000, 14 + 8 * 150);
        area.setWidget(view.get());
        area.show();
    }
    // setWidget() made the area the view's owner. Taking the view back leaves it to the unique_ptr
    // alone; otherwise both would delete it.
    void TearDown() override { area.takeWidget(); }
    // Sends a wheel event at a point of the view and tells whether it was accepted in the end.
    bool send(QPoint angle, QPoint pixels, QPointF at, Qt::ScrollPhase phase = Qt::NoScrollPhase,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWheelEvent e(at, view->mapToGlobal(at), pixels, angle, Qt::NoButton, mods, phase, false);
        // As from the window system, so that a refused event goes on to the
        // parents (sendEvent would mark it as the program's own).
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(view.get(), &e);
        return e.isAccepted();
    }
};

TEST_F(InScrollArea, horizontalNotchesAndShiftWheelMoveTheRowUnderThePointer) {
    EXPECT_TRUE(send({-120, 0}, {}, overRow0));
    EXPECT_DOUBLE_EQ(off(0), 12);
    // With Shift held, a vertical turn counts as sideways: two notches of 120 make 24 points. The
    // half notch after it goes back by 6.
    EXPECT_TRUE(send({0, -240}, {}, overRow0, Qt::NoScrollPhase, Qt::ShiftModifier));
    EXPECT_DOUBLE_EQ(off(0), 36);
    EXPECT_TRUE(send({60, 0}, {}, overRow0));
    EXPECT_DOUBLE_EQ(off(0), 30);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}

TEST_F(InScrollArea, pixelDeltasArePreciseAndFollowQtPhases) {
    // Both kinds of delta are given, and the pixels win: the row moves 40 points, not the 12 of
    // one notch.
    EXPECT_TRUE(send({-120, 0}, {-40, 0}, overRow1, Qt::ScrollBegin));
    EXPECT_DOUBLE_EQ(off(1), 40);
    EXPECT_TRUE(send({}, {-20, 0}, overRow2, Qt::ScrollUpdate));
    EXPECT_DOUBLE_EQ(off(1), 60);
    // Momentum continues the same gesture, so row 1 still moves although the pointer is over a row
    // that fits.
    EXPECT_TRUE(send({}, {-20, 0}, overRow2, Qt::ScrollMomentum));
    EXPECT_DOUBLE_EQ(off(1), 80);
    EXPECT_TRUE(view->scroller.activeScrollRow);
    send({}, {}, overRow2, Qt::ScrollEnd);
    EXPECT_FALSE(view->scroller.activeScrollRow);
}

TEST_F(InScrollArea, aRefusedEventScrollsThePanelVertically) {
    // The view refuses a vertical turn, and Qt passes the event on to the scroll area.
    send({0, -360}, {}, overRow0);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(off(0), 0);
}

TEST_F(InScrollArea, theWheelPassesOnOnceTheControllerIsGone) {
    auto owner = std::make_unique<RecordingHost>();
    owner->rows = host.rows;
    QScrollArea other;
    other.resize(1000, 400);
    auto* gone = new SwitcherView(platform::services::current(), owner.get(), owner.get());
    gone->resize(1000, 14 + 8 * 150);
    // The area owns this view, which is why no smart pointer holds it.
    other.setWidget(gone);
    other.show();
    owner.reset();
    // Without its host the view must refuse both directions, so the vertical turn reaches the
    // panel and the sideways one stores no offset.
    for (QPoint angle : {QPoint(-240, 0), QPoint(0, -240)}) {
        QWheelEvent e(overRow0, gone->mapToGlobal(overRow0), {}, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(gone, &e);
    }
    EXPECT_TRUE(gone->rowOffsets.isEmpty());
    EXPECT_GT(other.verticalScrollBar()->value(), 0) << "the panel scrolled instead";
}

TEST_F(InScrollArea, revealRowScrollsThePanelToTheRowsBand) {
    view->revealRow(6);
    const int value = area.verticalScrollBar()->value();
    // The band is wanted in view with 6 points to spare above and below.
    const QRectF band = view->rowBand(6).adjusted(0, -6, 0, 6);
    EXPECT_LE(value, band.top());
    EXPECT_GE(value + area.viewport()->height(), band.bottom());
    view->revealRow(0);
    EXPECT_LE(area.verticalScrollBar()->value(), view->rowBand(0).top() - 6);
    // An index past the rows must leave the panel where it was, at the top.
    view->revealRow(99);
    EXPECT_LE(area.verticalScrollBar()->value(), view->rowBand(0).top());
}

} // namespace
