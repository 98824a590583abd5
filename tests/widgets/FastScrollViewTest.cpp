/*
 * Sends hand-made wheel events to a scroll view of 300 × 200 and checks where its vertical scroll
 * bar ends up. Events with pixels or a scroll phase must move the content three times their
 * distance, while a classic wheel notch must move it exactly as far as a plain QScrollArea moves.
 * Each case builds its own view, so no scroll position carries over to the next.
 */
#include "widgets/FastScrollView.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

struct Scroller {
    FastScrollView view;
    explicit Scroller(int contentHeight) {
        view.resize(300, 200);
        view.setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(300, contentHeight);
        view.setWidget(content);
        view.show();
    }
    // sendEvent delivers at once, so the bar's value is already the new one when it is read.
    int wheel(QPoint pixels, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        QWheelEvent e(QPointF(50, 50), view.mapToGlobal(QPoint(50, 50)), pixels, angle,
                      Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(view.viewport(), &e);
        return view.verticalScrollBar()->value();
    }
};

TEST(FastScrollView, touchpadScrollingGoesThreeTimesAsFarWithinTheContent) {
    struct Case {
        int start;
        QPoint pixels, angle;
        Qt::ScrollPhase phase;
        int expected;
    };
    // Without pixels, 8 units of angle count as one pixel: -80 is 10 down, tripled to 30, so 100
    // becomes 130. From 780 the tripled 150 would reach 930, but the content ends at 1000 - 200 =
    // 800.
    const std::vector<Case> cases = {
        {100, {0, -10}, {0, -80}, Qt::ScrollUpdate, 130},  // down by 10: 30
        {100, {0, 10}, {0, 80}, Qt::NoScrollPhase, 70},    // pixels alone are precise
        {100, {0, 0}, {0, -80}, Qt::ScrollMomentum, 130},  // a phase without pixels
        {20, {0, 50}, {0, 400}, Qt::ScrollUpdate, 0},      // stops at the top
        {780, {0, -50}, {0, -400}, Qt::ScrollUpdate, 800}, // and at the end
        {100, {-40, 0}, {-320, 0}, Qt::ScrollUpdate, 100}, // never sideways
    };
    for (const Case& c : cases) {
        Scroller s(1000);
        s.view.verticalScrollBar()->setValue(c.start);
        EXPECT_EQ(s.wheel(c.pixels, c.angle, c.phase), c.expected)
            << c.start << " " << c.pixels.y();
        EXPECT_EQ(s.view.horizontalScrollBar()->value(), 0);
    }
}

TEST(FastScrollView, shortContentStaysAndAClassicWheelScrollsAsUsual) {
    Scroller shortOne(150);
    EXPECT_EQ(shortOne.wheel({0, -30}, {0, -240}, Qt::ScrollUpdate), 0);

    Scroller fast(1000);
    QScrollArea plain;
    plain.resize(300, 200);
    plain.setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->resize(300, 1000);
    plain.setWidget(content);
    plain.show();
    QWheelEvent e(QPointF(50, 50), plain.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plain.viewport(), &e);
    // Without this check, two views that both stayed at 0 would pass as equal.
    ASSERT_GT(plain.verticalScrollBar()->value(), 0);
    EXPECT_EQ(fast.wheel({}, {0, -120}), plain.verticalScrollBar()->value());
}

} // namespace
