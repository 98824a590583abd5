#include "widgets/KeyablePanel.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A panel of 400 × 300 whose content holds a focusable rows view at `rowsAt`.
struct KeyablePanelWithRows {
    KeyablePanel panel{platform::services::current()};
    QWidget* content = new QWidget;
    QWidget* rows = new QWidget(content);
    explicit KeyablePanelWithRows(QRect rowsAt) {
        panel.resize(400, 300);
        panel.setContentView(content);
        rows->setFocusPolicy(Qt::StrongFocus);
        rows->setGeometry(rowsAt);
    }
};

} // namespace

// A click on a part of the panel that takes no focus (the workspace pills, the
// background between cards) once left the keyboard on the panel itself, where
// every later key was lost.
TEST(KeyablePanel, aClickAnywhereLeavesTheKeysWithItsTarget) {
    KeyablePanelWithRows made(QRect(0, 100, 400, 200));
    KeyablePanel& panel = made.panel;
    QWidget* content = made.content;
    QWidget* rows = made.rows;
    auto* pills = new QWidget(content);
    pills->setGeometry(0, 0, 400, 40);
    panel.setKeyTarget(rows);
    panel.show();
    rows->setFocus();
    ASSERT_EQ(panel.focusWidget(), rows);

    for (QWidget* clicked : {pills, content}) {
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(panel.focusWidget(), rows) << clicked->geometry().y();
    }
}

namespace {

// A content that records what it was last asked to draw.
class Recorded : public QWidget {
public:
    int paints = 0;
    QRect drawn;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        drawn = event->rect();
        QPainter(this).fillRect(event->rect(), Qt::blue);
    }
};

} // namespace

// A hidden panel gives back its drawing buffer; the next show must draw the
// whole window again, since the buffer no longer holds what was drawn.
TEST(KeyablePanel, aReleasedBufferIsDrawnWholeOnTheNextShow) {
    KeyablePanel panel(platform::services::current());
    panel.resize(400, 300);
    auto* content = new Recorded;
    panel.setContentView(content);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QBackingStore* store = panel.backingStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->paints > 0; }));

    panel.releaseDrawingBuffer();
    EXPECT_EQ(store->size(), QSize(400, 300)) << "kept while shown";

    panel.hide();
    panel.releaseDrawingBuffer();
    EXPECT_EQ(store->size(), QSize(1, 1));

    const int before = content->paints;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->paints > before; }));
    EXPECT_EQ(store->size(), QSize(400, 300));
    EXPECT_EQ(content->drawn, content->rect());
}

// A window of the program that had the keyboard (the assistant's result, a
// prompt) gives it back to the panel and its key target when it closes; a
// window that never had it (the hover preview) changes nothing, and neither
// does one that closes while another window has the keyboard.
TEST(KeyablePanel, theKeyboardComesBackAfterAWindowThatHadIt) {
    KeyablePanelWithRows made(QRect(0, 0, 400, 300));
    KeyablePanel& panel = made.panel;
    QWidget* rows = made.rows;
    panel.setKeyTarget(rows);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

    // The result window takes the keyboard, then closes.
    QWidget result(nullptr, Qt::Window);
    result.resize(200, 100);
    auto* edit = new QWidget(&result);
    edit->setFocusPolicy(Qt::StrongFocus);
    result.show();
    result.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&result));
    edit->setFocus();
    result.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), rows);

    // Another window has the keyboard; a window that never had it closes.
    QWidget other(nullptr, Qt::Window);
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QWidget preview(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    preview.setAttribute(Qt::WA_ShowWithoutActivating);
    preview.resize(100, 100);
    preview.show();
    preview.hide();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.isActiveWindow());
    EXPECT_NE(QApplication::focusWidget(), rows);
}
