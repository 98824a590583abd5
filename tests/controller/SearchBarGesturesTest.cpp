// The panel's search bar hands its mouse events to the search field: a press
// and release is a click, a press moved past the drag distance a drag. With
// the panel built and shown on the offscreen platform, the label in DejaVu Sans.
#include "commands/CommandsPart.h"
#include "commands/SearchFieldState.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "view/CardView.h"
#include "view/SearchTextLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using test::field;
using test::setField;

TEST(SearchBarGestures, theBarsMouseEventsReachTheSearchField) {
    QuillomarController c;
    c.panel().buildPanel();
    auto* label = qobject_cast<SearchTextLabel*>(c.panel().searchLabel);
    ASSERT_TRUE(label);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    label->setFont(font);
    c.panel().show();
    c.panel().searchBar->show();
    // The bar and its label where the test measures them (the panel's layout
    // moves them when it shows).
    c.panel().searchBar->setGeometry(0, 0, 400, 40);
    label->setGeometry(40, 8, 200, 24);
    c.commands().searchBarKept = true;
    setField(c.commands(), "hello|");
    c.commands().drawSearchText();

    const double textLeft = 40 + SearchTextLabel::inset;
    // A press and release: a click. A press moved past the drag distance: a drag.
    const QPoint h(int(textLeft + 1), 20);
    const QPoint o(int(textLeft + QFontMetricsF(font).horizontalAdvance("hell") + 2), 20);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), c.panel().searchBar->mapToGlobal(QPointF(at)), button,
                      held, Qt::NoModifier);
        QApplication::sendEvent(c.panel().searchBar, &e);
    };
    send(QEvent::MouseButtonPress, h, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, h, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(field(c.commands()), "|hello");
    send(QEvent::MouseButtonPress, h, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, h + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(field(c.commands()), "|hello") << "within the drag distance: nothing yet";
    send(QEvent::MouseMove, o, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, o, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(field(c.commands()), "^hell|o") << "a drag, and no click at its end";
    c.panel().dismiss();
}

} // namespace
