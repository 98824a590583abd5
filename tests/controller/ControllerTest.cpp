#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Workers.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspacesPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QThreadPool>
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

// The presets menu shows the presets as last listed by a worker: start lists
// them once, so that the menu's first opening is not "No Presets Yet" while
// presets are there.
TEST(Controller, theFirstOpeningOfThePresetsMenuShowsThePresets) {
    QuillomarController c;
    ASSERT_TRUE(QDir().mkpath(c.settings().presetFolder()));
    QFile preset(c.settings().presetFolder() + QStringLiteral("/Evening.quillomarpreset"));
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.close();

    c.start();
    test::env().scheduler->runPending();
    platform::workers().waitForDone();
    QCoreApplication::sendPostedEvents();

    QMenu menu;
    c.settings().fillPresetsMenu(&menu);
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Evening"))) << titles.join(u'|').toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("No Presets Yet")));
}

} // namespace
