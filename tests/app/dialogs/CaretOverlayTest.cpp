/*
 * Checks the caret that CaretOverlay draws over a line edit: when it shows, where it stands, its
 * colour and how it ends. Each test builds a Caret, which focuses a field, starts the overlay and
 * hands it a scheduler whose time moves when the test says so. The test then changes the field,
 * lets ticks pass and reads the caret's view. After a change to text cursor, selection or focus at
 * least one tick passes before the caret is read.
 */
#include "app/dialogs/CaretOverlay.h"

#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A host with a focused field at (20, 30) and the caret blinking over it, on
// a scheduler of its own rather than the installed one.
struct Caret {
    // A line edit given text starts with its cursor at the end; it is put at 0 so that the blink
    // test has room to move right. Focus comes before start(), as the caret hides over an
    // unfocused field.
    explicit Caret(QSize fieldSize = QSize(200, 24), const QString& text = QString()) {
        host.resize(400, 120);
        field = new QLineEdit(text, &host);
        field->setGeometry(QRect(QPoint(20, 30), fieldSize));
        other = new QLineEdit(&host);
        other->setGeometry(20, 80, 100, 24);
        host.show();
        field->setFocus();
        field->setCursorPosition(0);
        overlay = std::make_unique<CaretOverlay>(scheduler, field, &host);
        overlay->start();
        // Half a tick in, so that every later step of 0.05 s crosses exactly one tick.
        scheduler.advance(0.025);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            scheduler.advance(CaretOverlay::interval);
    }
    QWidget* view() const { return overlay->caretView(); }
    bool shown() const { return view()->isVisibleTo(&host); }

    // Scheduler and host stand before the overlay, so they are destroyed after it.
    test::FakeScheduler scheduler;
    QWidget host;
    QLineEdit* field;
    QLineEdit* other;
    std::unique_ptr<CaretOverlay> overlay;
};

TEST(CaretOverlay, BlinksEveryHalfSecondAndShowsAtOnceWhenMoved) {
    Caret c(QSize(200, 24), QStringLiteral("hello"));
    // Ticks since the last move: shown for 0 to 9, hidden for 10 to 19, shown again.
    const std::pair<int, bool> steps[] = {{0, true},   {9, true},  {10, false},
                                          {19, false}, {20, true}, {30, false}};
    int at = 0;
    for (const auto& [tick, shown] : steps) {
        c.ticks(tick - at);
        at = tick;
        EXPECT_EQ(c.shown(), shown) << "tick " << tick;
    }
    // The caret is hidden here, at tick 30. Moving the cursor starts the count afresh: the next
    // tick is 0 and shows it, nine more reach 9, still shown, and one more reaches 10 and hides
    // it.
    const int before = c.view()->x();
    c.field->setCursorPosition(5);
    c.ticks(1);
    EXPECT_TRUE(c.shown());
    EXPECT_GT(c.view()->x(), before);
    c.ticks(9);
    EXPECT_TRUE(c.shown());
    c.ticks(1);
    EXPECT_FALSE(c.shown());
}

TEST(CaretOverlay, HidesWhileTextIsSelectedOrTheFieldIsNotFocused) {
    Caret c(QSize(200, 24), QStringLiteral("hello"));
    ASSERT_TRUE(c.shown());
    c.field->selectAll();
    c.ticks(1);
    EXPECT_FALSE(c.shown());
    c.field->deselect();
    c.ticks(1);
    EXPECT_TRUE(c.shown());
    c.other->setFocus();
    c.ticks(1);
    EXPECT_FALSE(c.shown());
    c.field->setFocus();
    c.ticks(1);
    EXPECT_TRUE(c.shown());
}

struct ClampCase {
    const char* name;
    QSize field;
    QString text;
    bool atEnd;
};

class CaretPlace : public ::testing::TestWithParam<ClampCase> {};

TEST_P(CaretPlace, StaysInsideTheFieldCentredOnItsHeight) {
    const ClampCase& p = GetParam();
    Caret c(p.field, p.text);
    // The argument false moves the cursor without selecting; a selection would hide the caret.
    if (p.atEnd)
        c.field->end(false);
    c.ticks(1);
    ASSERT_TRUE(c.shown());
    const QRect f = c.field->geometry();
    const QRect caret = c.view()->geometry();
    // Where the field itself would draw its insertion point.
    const QRectF cursor = c.field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const int insertion = qRound(c.field->mapTo(&c.host, cursor.center()).x());
    const int lineHeight = qRound(cursor.height());
    EXPECT_EQ(caret.width(), 2);
    // Three pixels stay free on both sides of the caret. For the field 40 wide at x 20 the range
    // is 23 to 55.
    EXPECT_GE(caret.x(), f.x() + 3);
    EXPECT_LE(caret.x(), f.x() + f.width() - 5);
    EXPECT_EQ(caret.x(), std::clamp(insertion, f.x() + 3, f.x() + f.width() - 5));
    // The field's height wins over the minimum of 14: a field 16 high gives 10, one 24 high at
    // most 18.
    EXPECT_EQ(caret.height(), std::min(std::max(lineHeight, 14), f.height() - 6));
    EXPECT_NEAR(caret.y() + caret.height() / 2.0, f.y() + f.height() / 2.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, CaretPlace,
    ::testing::Values(ClampCase{"emptyField", {200, 24}, "", false},
                      ClampCase{"lowField", {200, 16}, "abc", true},
                      ClampCase{"tallField", {200, 60}, "abc", true},
                      ClampCase{"narrowFieldLongText", {40, 24}, QString(300, u'M'), true},
                      ClampCase{"wideField", {400, 24}, "Quillomar", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaretOverlay, DrawsInTheTextColourOverAFieldWithoutItsOwnCaret) {
    Caret c;
    EXPECT_EQ(c.view()->palette().color(QPalette::Window), c.host.palette().color(QPalette::Text));
    EXPECT_EQ(c.field->style()->pixelMetric(QStyle::PM_TextCursorWidth), 0);
}

TEST(CaretOverlay, StopEndsTheTimerAndRemovesTheCaret) {
    Caret c;
    const int pending = c.scheduler.pendingCount();
    c.overlay->stop();
    EXPECT_EQ(c.scheduler.pendingCount(), pending - 1);
    EXPECT_NE(c.view()->parentWidget(), &c.host);
    // Twenty ticks are a full blink, so a timer still running would have had its turn to show the
    // caret.
    c.ticks(20);
    EXPECT_FALSE(c.view()->isVisible());
}

} // namespace
