#include "widgets/KeyablePanel.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A click on a part of the panel that takes no focus (the workspace pills, the
// background between cards) once left the keyboard on the panel itself, where
// every later key was lost.
TEST(KeyablePanel, aClickAnywhereLeavesTheKeysWithItsTarget) {
    KeyablePanel panel;
    panel.resize(400, 300);
    auto* content = new QWidget;
    panel.setContentView(content);
    auto* rows = new QWidget(content);
    rows->setFocusPolicy(Qt::StrongFocus);
    rows->setGeometry(0, 100, 400, 200);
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
