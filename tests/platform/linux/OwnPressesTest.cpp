#include "platform/linux/OwnPresses.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A menu holding the pointer is sent every press, with its place relative
// to the menu: one on the submenu beside it lies outside the menu itself.
TEST(OwnPresses, aPressCountsWhereverItLandsOnAWindowOfTheProgram) {
    platform::x11::OwnPresses presses;
    QWindow menu;
    menu.setFlags(Qt::Popup);
    menu.setGeometry(900, 100, 200, 300);
    menu.show();
    QWindow submenu;
    submenu.setFlags(Qt::Popup);
    submenu.setGeometry(700, 200, 150, 100);
    submenu.show();
    QWindow hidden;
    hidden.setGeometry(100, 600, 100, 100);

    struct Case {
        const char* what;
        QPointF onScreen;
        std::uint32_t time;
        bool own;
    };
    const Case cases[] = {
        {"on the menu itself", {950, 150}, 101, true},
        {"on the submenu, left of the menu", {710, 246}, 102, true},
        {"on the desktop", {300, 50}, 103, false},
        {"where a hidden window of the program stands", {150, 650}, 104, false},
    };
    for (const Case& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, c.onScreen - QPointF(menu.position()),
                          c.onScreen, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(c.time);
        QCoreApplication::sendEvent(&menu, &press);
        EXPECT_EQ(presses.contains(c.time), c.own) << c.what;
    }
    // A release is no press.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50), QPointF(950, 150),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(105);
    QCoreApplication::sendEvent(&menu, &release);
    EXPECT_FALSE(presses.contains(105));
}

} // namespace
