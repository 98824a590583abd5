// The way from the hotkey to the panel on screen: the panel was made at start
// and waits hidden, so this way makes no window, reads no file and starts no
// program before the panel is mapped.
#include "OutsideEffects.h"
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Workers.h"
#include "summon/SummonPart.h"
#include "support/FakeKeyTap.h"
#include "support/TestEnvironment.h"
#include "widgets/KeyablePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using platform::TapKeyEvent;
namespace f = platform::modifierFlags;

// Counts the native windows made while it lives, even those gone again.
class SurfaceCounter final : public QObject {
public:
    int made = 0;
    SurfaceCounter() { qApp->installEventFilter(this); }
    ~SurfaceCounter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
            ++made;
        return false;
    }
};

// Rows of folders, files and an application.
std::vector<CustomTab> rowsUnder(const QString& home) {
    QStringList paths;
    for (const char* name : {"Documents", "Pictures", "Applications/Notes.app/Contents"}) {
        QDir(home).mkpath(QString::fromLatin1(name));
    }
    paths << home + "/Documents" << home + "/Pictures" << home + "/Applications/Notes.app";
    for (int i = 0; i < 5; ++i) {
        QFile file(home + QStringLiteral("/Documents/note-%1.txt").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("note\n");
        paths << file.fileName();
    }
    return {CustomTab{.name = "Work", .paths = paths}};
}

TEST(HotkeyPath, aDoubleTapShowsThePanelWithoutMakingAWindowReadingAFileOrStartingAProgram) {
    auto& windows = *test::env().windows;
    test::FakeWindowService::Window front;
    front.pid = 4242;
    windows.addWindow(10, front);
    windows.active = 10;
    QuillomarController c;
    test::FakeKeyTap* tap = test::env().keyTap.get();
    c.startup().customTabs = rowsUnder(QDir::homePath());
    c.startup().saveTabs();
    // Started: the panel made and waiting hidden, the tap installed.
    c.start();
    test::env().scheduler->runPending();
    // The start's own background looks (the locator asked whether it has its
    // database) are done before the summons whose effects are counted.
    platform::workers().waitForDone();
    QCoreApplication::processEvents();
    ASSERT_FALSE(c.panel().isPanelVisible());
    const auto doubleTap = [&](double t) {
        tap->key({TapKeyEvent::Type::flagsChanged, 58, false, f::option, t});
        tap->key({TapKeyEvent::Type::flagsChanged, 58, false, 0, t + 0.05});
        tap->key({TapKeyEvent::Type::flagsChanged, 58, false, f::option, t + 0.2});
        tap->key({TapKeyEvent::Type::flagsChanged, 58, false, 0, t + 0.25});
    };

    double t = 0;
    for (const char* round : {"the first summons", "summoned again", "a third time"}) {
        SCOPED_TRACE(round);
        t += 10;
        const QList<QWindow*> before = QGuiApplication::allWindows();
        SurfaceCounter surfaces;
        std::vector<std::string> opened;
        int started = 0;
        {
            OutsideEffects effects;
            doubleTap(t);
            test::env().scheduler->runPending();
            opened = effects.openedFiles();
            started = effects.startedPrograms();
        }
        ASSERT_TRUE(c.panel().isPanelVisible());
        EXPECT_EQ(surfaces.made, 0);
        EXPECT_EQ(QGuiApplication::allWindows(), before);
        EXPECT_EQ(started, 0);
        std::string list;
        for (const std::string& path : opened)
            list += path + "\n";
        EXPECT_TRUE(opened.empty()) << list;
        c.summon().closeAndReturn();
        test::env().scheduler->runPending();
    }
}

} // namespace
