#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspacesPart.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(Controller, startsEmptyAndStartStoresItselfLoadsRowsAndSetsTheIcon) {
    QGuiApplication::setWindowIcon(QIcon());
    {
        QuillomarController c;
        EXPECT_EQ(QuillomarController::shared(), nullptr);
        EXPECT_TRUE(c.currentRows().empty());
        EXPECT_TRUE(c.startup().customTabs.empty());
        EXPECT_EQ(c.panel().selRow, -1);
        EXPECT_EQ(c.panel().selCol, -1);
        EXPECT_EQ(c.workspacesPart().activeWorkspaceID, QStringLiteral("default"));

        c.start();
        EXPECT_EQ(QuillomarController::shared(), &c);
        // The rows and the icon come right after the start steps.
        test::env().scheduler->runPending();
        // Nothing stored: the one fallback row.
        ASSERT_EQ(c.startup().customTabs.size(), 1u);
        EXPECT_EQ(c.startup().customTabs[0].name, QStringLiteral("Favorites"));
        EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    }
    // The shared reference is weak: it does not outlive the controller.
    EXPECT_EQ(QuillomarController::shared(), nullptr);
}

} // namespace
