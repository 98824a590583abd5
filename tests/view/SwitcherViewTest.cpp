#include "view/SwitcherView.h"

#include "controller/QuillomarController.h"
#include "support/TestEnvironment.h"
#include "view/NamePill.h"
#include "view/ViewFakes.h"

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

QIcon solidIcon(Qt::GlobalColor color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(color);
    return QIcon(pixmap);
}

TEST(SwitcherView, isMadeWithTheControllerAndHoldsItWeakly) {
    auto controller = std::make_unique<QuillomarController>();
    SwitcherView view(controller.get());
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(view.host(), static_cast<SwitcherHost*>(controller.get()));
    EXPECT_EQ(&view.rows(), &controller->rows) << "rows are read in place";
    controller.reset();
    EXPECT_EQ(view.host(), nullptr);
    EXPECT_TRUE(view.rows().empty());
    view.resize(400, 300);
    QImage image(400, 300, QImage::Format_ARGB32);
    view.render(&image); // paints nothing, and does not crash
}

TEST(SwitcherView, paintsEachRowsIconsInTheirPlaces) {
    RecordingHost host;
    host.rows = {makeRow(2, 0), makeRow(12, 1)};
    host.rows[0].items[1].icon = solidIcon(Qt::red);
    host.rows[1].items[0].icon = solidIcon(Qt::blue);
    host.rows[1].items[9].icon = solidIcon(Qt::green);
    stack(host.rows);
    SwitcherView view(&host, &host);
    view.resize(1000, 400);
    QImage image(1000, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Tile 1 of row 0: centred at 20 + 112 + 56, icon from y 14 + 24 + 10.
    EXPECT_EQ(image.pixelColor(188, 14 + 24 + 10 + 32), QColor(Qt::red));
    // The second row overflows: its strip starts after the left arrow.
    EXPECT_EQ(image.pixelColor(48 + 56, 164 + 24 + 10 + 32), QColor(Qt::blue));
    // Tile 9 lies beyond the strip's end and is clipped away.
    EXPECT_EQ(image.pixelColor(952 + 10, 164 + 24 + 10 + 32), QColor(Qt::white));
}

TEST(SwitcherView, arrowKeysMoveTheSelectionLeftAndRightOnlyWhenNotSearching) {
    RecordingHost host;
    SwitcherView view(&host, &host);
    auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&view, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_FALSE(press(Qt::Key_Escape)) << "other keys go on to the panel";
    EXPECT_FALSE(press(Qt::Key_Left, Qt::ControlModifier));
    host.searching = true;
    EXPECT_FALSE(press(Qt::Key_Left)) << "the search caret's";
    EXPECT_TRUE(press(Qt::Key_Down));
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, -1}, {0, 1}};
    EXPECT_EQ(host.moves, expected);
}

} // namespace
