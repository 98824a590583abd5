// Opening what a typed command names, through the whole controller: the
// panel steps aside, a running application is handed the front, and Return
// prefers a selected tile; on this desktop's places, the fake launcher,
// running applications and clock.
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/Places.h"
#include "support/TestEnvironment.h"
#include "tiles/TilesPart.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

struct Opening : ::testing::Test {
    QuillomarController c;
    test::FakeLauncher& launcher = *test::env().launcher;
    QString clock;
    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        // A desktop entry in the test home's applications folder, so the name "Clock" can be found
        // by typing and the same path can be opened as a file.
        clock = test::writeFile(".local/share/applications/clock.desktop",
                                "[Desktop Entry]\nType=Application\nName=Clock\nExec=xclock\n");
        // Looks at the fake windows and takes the answer on the spot, so a hand-off can be checked
        // right after the call without waiting for a worker.
        c.tiles().runWindowWork = [](TilesPart::WindowWork work) {
            work.then(work.look(*test::env().windows));
        };
        c.panel().buildPanel();
        c.panel().show();
    }
    void type(const QString& text) {
        c.commands().setSearchText(text);
        c.commands().applySearch(false);
    }
};

TEST_F(Opening, launchesOpensOrBringsForward) {
    c.commands().openFound(QUrl::fromLocalFile(clock));
    // Nothing runs yet, so the desktop entry is started as a program. The folder further down goes
    // to the launcher's opened list instead.
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_FALSE(c.panel().isPanelVisible());

    c.panel().show();
    const QString folder = test::env().home + "/Projects";
    QDir().mkpath(folder);
    c.commands().openFound(QUrl::fromLocalFile(folder));
    EXPECT_EQ(launcher.opened, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_FALSE(c.panel().isPanelVisible());

    // Running: brought forward; the hand-off steps aside once it is in front.
    c.panel().show();
    // The running application is matched to the entry by its path or identifier, and the window
    // with the same pid gives the hand-off something to activate. The count of started programs
    // therefore stays at 1.
    test::env().runningApplications->apps = {
        {.pid = 77, .bundleIdentifier = "clock.desktop", .bundlePath = clock}};
    test::FakeWindowService::Window w;
    w.pid = 77;
    test::env().windows->addWindow(1, w);
    c.commands().openFound(QUrl::fromLocalFile(clock));
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(test::env().windows->activations, std::vector<platform::WindowId>{1});
    EXPECT_TRUE(c.tiles().handingOff);
    EXPECT_TRUE(c.panel().isPanelVisible());
    // The hand-off is still waiting for the window to come to the front. Its timer is cancelled so
    // that it does not outlive the check.
    c.tiles().handOffTimer.cancel();
}

TEST_F(Opening, returnOpensTheNamedApplicationUnlessATileIsSelected) {
    type("open clo");
    EXPECT_EQ(c.panel().searchCountLabel->text(), "Return opens Clock");
    c.returnPressed();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_FALSE(c.panel().isPanelVisible());

    c.panel().show();
    const QString notes = test::writeFile("docs/clock notes.txt", "x");
    // Set after show(), which rebuilds the rows and would discard this one. Typing again then runs
    // the search over it and selects the tile, so Return opens the notes and starts no second
    // Clock.
    c.panel().rows = {
        SwitcherRow("Work", {{.name = "Clock notes", .filePath = notes, .pinnedPath = notes}}, 0)};
    type("open clo");
    ASSERT_EQ(c.panel().selRow, 0);
    c.returnPressed();
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.opened, std::vector<QUrl>{QUrl::fromLocalFile(notes)});
}

TEST_F(Opening, aNewCatalogueReadsARunningSearchAgain) {
    c.commands().watchInstalledApps();
    auto& catalogue = *test::env().applications;
    // An empty catalogue knows no applications, so "open clo" names nothing at first. Going back
    // to the folders must update the label with no further typing, which needs the watch set up
    // above.
    catalogue.set(platform::Catalogue());
    type("open clo");
    EXPECT_NE(c.panel().searchCountLabel->text(), "Return opens Clock");
    catalogue.set(std::nullopt); // the folders again, with the clock
    EXPECT_EQ(c.panel().searchCountLabel->text(), "Return opens Clock");
}

} // namespace
