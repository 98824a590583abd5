/*
 * Exercises the rows view as a widget: its hold on the host, the pixels it paints, the keys it
 * takes and the screen position of an icon. Each test builds a view on a recording host, drives it
 * with a render, a synthetic event or a direct call, and compares pixels, rectangles or the host's
 * logs. The expected positions are worked out by hand from the layout's distances, so a change of
 * spacing in the view has to be carried over here.
 */
#include "view/SwitcherView.h"

#include "support/TestEnvironment.h"
#include "view/ViewFakes.h"
#include "widgets/NamePill.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>

using test::makeRow;
using test::RecordingHost;
using test::stack;

namespace {

// One solid colour lets a single probed pixel tell which icon was drawn there.
QIcon filledIcon(Qt::GlobalColor color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TEST(SwitcherView, isMadeWithItsHostAndHoldsItWeakly) {
    auto host = std::make_unique<RecordingHost>();
    host->rows = {makeRow(2, 0)};
    stack(host->rows);
    SwitcherView view(platform::services::current(), host.get(), host.get());
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(view.host(), static_cast<SwitcherHost*>(host.get()));
    // Comparing addresses proves that there is no copy: a change to the host's rows is seen by the
    // view at once.
    EXPECT_EQ(&view.rows(), &host->rows) << "rows are read in place";
    host.reset();
    EXPECT_EQ(view.host(), nullptr);
    // With the host gone, the view still has to return a reference to something valid, here an
    // empty list.
    EXPECT_TRUE(view.rows().empty());
    view.resize(400, 300);
    QImage image(400, 300, QImage::Format_ARGB32);
    view.render(&image); // paints nothing, and does not crash
}

TEST(SwitcherView, paintsEachRowsIconsInTheirPlaces) {
    RecordingHost host;
    host.rows = {makeRow(2, 0), makeRow(12, 1)};
    host.rows[0].items[1].icon = filledIcon(Qt::red);
    host.rows[1].items[0].icon = filledIcon(Qt::blue);
    // Tile 8 starts at 48 + 8 × 112 = 944 and its icon 24 further on, at 968. The strip ends at
    // 952, so the whole icon lies beyond the clip.
    host.rows[1].items[8].icon = filledIcon(Qt::green);
    stack(host.rows);
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(1000, 400);
    QImage image(1000, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren without the window background flag leaves the white fill wherever the view
    // paints nothing, which gives the comparison with white below its meaning.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Tile 1 of row 0: centred at 20 + 112 + 56, icon from y 14 + 24 + 10.
    EXPECT_EQ(image.pixelColor(188, 14 + 24 + 10 + 32), QColor(Qt::red));
    // The second row overflows: its strip starts after the left arrow.
    EXPECT_EQ(image.pixelColor(48 + 56, 164 + 24 + 10 + 32), QColor(Qt::blue));
    // Tile 8 reaches past the strip's end (its icon from x 968): clipped away.
    EXPECT_NE(image.pixelColor(952 + 20, 164 + 24 + 10 + 32), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(952 + 14, 164 + 24 + 42), QColor(Qt::white)) << "the right arrow";
}

TEST(SwitcherView, keysGoToTheSearchFieldOrMoveTheSelection) {
    RecordingHost host;
    SwitcherView view(platform::services::current(), &host, &host);
    view.show();
    auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
        // The event is delivered directly and handled before sendEvent returns, so the logs can be
        // read right after a press. The result tells whether the view kept the key.
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&view, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(press(Qt::Key_Escape)) << "every key ends in the view";
    EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_C, Qt::ControlModifier, "\x03")) << "swallowed, typing nothing";
    EXPECT_TRUE(press(Qt::Key_A, Qt::NoModifier, "a"));
    // A modifier does not by itself stop typing: this combination carries a printable character,
    // unlike the control character above.
    EXPECT_TRUE(press(Qt::Key_E, Qt::AltModifier | Qt::GroupSwitchModifier, "\u20ac"));
    EXPECT_TRUE(press(Qt::Key_Backspace));
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_TRUE(press(Qt::Key_Return, Qt::AltModifier));
    // From here Left and Right move the caret and no longer the selection. Control takes it to the
    // edge, Alt by a word, and Shift extends.
    host.searching = true;
    EXPECT_TRUE(press(Qt::Key_Left)) << "the search caret's";
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::Key_Left, Qt::AltModifier));
    // Up and Down are offered to the history first. If it takes the key, the selection stays, so
    // "recall down" is logged twice below but one downward move is.
    host.recalls = true;
    EXPECT_TRUE(press(Qt::Key_Down)) << "the history takes it";
    host.recalls = false;
    EXPECT_TRUE(press(Qt::Key_Down));
    // Column and row steps, in order: Right, Up, Control+Left before the search began, and the
    // last Down.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    EXPECT_EQ(host.moves, expected);
    EXPECT_EQ(host.searchKeys,
              (QStringList{"recall up", "type a", "type \u20ac", "back", "forward", "return",
                           "return", "web", "caret -1", "caret 1 edge extend", "caret -1 word",
                           "recall down", "recall down"}));

    // A key that was on its way as the panel went away acts on nothing.
    view.hide();
    host.searchKeys.clear();
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(host.searchKeys.isEmpty());
    // The moves were not cleared, so an unchanged count shows that Right added none.
    EXPECT_EQ(host.moves.size(), expected.size());
}

TEST(SwitcherView, screenRectGivesTheIconPlateOnScreen) {
    RecordingHost host;
    host.rows = {makeRow(3, 0)};
    stack(host.rows);
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(1000, 300);
    EXPECT_EQ(view.screenRect(0, 1), QRect()) << "in no window on screen";
    view.move(30, 40);
    view.show();
    // Tile 1: x 20 + 112 + 14, 84 wide; the 78-point plate is centred, 42 down.
    const QRect expected(view.mapToGlobal(QPoint(20 + 112 + 56 - 39, 14 + 24 + 42 - 39)),
                         QSize(78, 78));
    EXPECT_EQ(view.screenRect(0, 1), expected);
}

} // namespace
