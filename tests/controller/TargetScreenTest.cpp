#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "widgets/KeyablePanel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Screens come from Qt's offscreen platform, which reads them from a file
// when the application starts. So each screen set runs this test program
// again with its file, and the child runs the DISABLED_ tests below.
const char* const screensCase = "QUILLOMAR_SCREENS_CASE";

void runChild(const QByteArray& screens, const char* caseName) {
    QTemporaryDir dir;
    const QString file = dir.filePath("screens.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(screens);
    out.close();
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + file);
    env.insert(screensCase, caseName);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=TargetScreenChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(TargetScreen, twoScreensOfDifferentSizesAndScales) {
    // A 1920 × 1080 screen at scale 1 and, to its right, a 2880 × 1800 one at
    // scale 2, which this platform gives in device-independent pixels
    // (1440 × 900), its top 100 lower.
    runChild(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1920, "y": 100, "width": 1440, "height": 900,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})",
             "two");
}

TEST(TargetScreen, aTinyScreen) {
    runChild(R"({"screens": [{"name": "tiny", "x": 0, "y": 0, "width": 200, "height": 150,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
             "tiny");
}

TEST(TargetScreenChild, DISABLED_placesThePanelOnTheScreensOfTheFile) {
    const QByteArray which = qgetenv(screensCase);
    ASSERT_FALSE(which.isEmpty()) << "run by the TargetScreen tests";
    QuillomarController c;
    c.startup().customTabs = {CustomTab{.name = "A", .paths = {"https://a.example"}}};
    if (which == "two") {
        const auto screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2);
        ASSERT_EQ(screens[1]->geometry(), QRect(1920, 100, 1440, 900));
        ASSERT_EQ(screens[1]->devicePixelRatio(), 2);
        // Bottom-left coordinates: y 0 is the primary screen's bottom edge.
        struct Case {
            QPoint pointer;
            const char* screen;
            QRectF frame;
        };
        const Case cases[] = {
            {QPoint(100, 100), "left", QRectF(0, 0, 1920, 1080)},
            {QPoint(2000, 500), "right", QRectF(1920, 80, 1440, 900)},
            {QPoint(1900, 1079), "left", QRectF(0, 0, 1920, 1080)},
            // Beneath the right screen, on none: the primary one.
            {QPoint(2500, 1050), "left", QRectF(0, 0, 1920, 1080)},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.screen);
            QCursor::setPos(k.pointer);
            ASSERT_EQ(QCursor::pos(), k.pointer);
            ASSERT_TRUE(c.panel().targetScreen());
            EXPECT_EQ(c.panel().targetScreen()->name(), k.screen);
            EXPECT_EQ(c.panel().targetScreenFrame(), k.frame);
            c.panel().reload();
            ASSERT_TRUE(c.panel().panelLayout);
            const QRectF panel = c.panel().panelLayout->panelFrame;
            EXPECT_EQ(panel.center(), k.frame.center());
            // Converted back with the same reference, the panel lies on the screen.
            const QRectF onScreen = panel::flipY(panel, c.panel().panelLayout->flipReference);
            EXPECT_TRUE(QRectF(c.panel().targetScreen()->availableGeometry()).contains(onScreen));
        }
        // Shown on the second screen, the window keeps its size in points,
        // centred on that screen's visible frame.
        c.panel().buildPanel();
        std::vector<QSize> sizes;
        for (const QPoint pointer : {QPoint(100, 100), QPoint(2000, 500)}) {
            QCursor::setPos(pointer);
            c.panel().show();
            ASSERT_TRUE(c.panel().isPanelVisible());
            const QScreen* target = c.panel().targetScreen();
            SCOPED_TRACE(target->name().toStdString());
            EXPECT_EQ(c.panel().panel->screen(), target);
            EXPECT_EQ(c.panel().panel->size(), c.panel().panelLayout->panelFrame.size().toSize());
            sizes.push_back(c.panel().panel->size());
            EXPECT_EQ(QRectF(c.panel().panel->geometry()).center(),
                      QRectF(target->availableGeometry()).center());
            c.panel().dismiss();
        }
        EXPECT_EQ(sizes[0], sizes[1]);
        // Opening on the primary screen whatever the pointer.
        test::env().settings->set("openOnMouseScreen", false);
        QCursor::setPos(2000, 500);
        EXPECT_EQ(c.panel().targetScreen()->name(), "left");
    } else {
        QCursor::setPos(10, 10);
        for (const char* side : {"", "Left", "Right"}) {
            SCOPED_TRACE(side);
            if (*side)
                PanelPart::storeSidebarSide(platform::SettingsStore::standard(),
                                            QString::fromLatin1(side));
            c.panel().setSidebarIconsAcross(10);
            c.panel().reload();
            ASSERT_TRUE(c.panel().panelLayout);
            const PanelLayout& l = *c.panel().panelLayout;
            EXPECT_EQ(l.screenFrame, QRectF(0, 0, 200, 150));
            EXPECT_GE(l.scrollViewFrame.height(), 0);
            EXPECT_LE(l.panelFrame.width(), 200);
            if (l.isSidebar()) {
                const double handle = l.panelFrame.x() + l.edgeHandleFrame.x();
                EXPECT_GE(handle, 0);
                EXPECT_LE(handle + 6, 200);
            }
        }
    }
}

} // namespace
