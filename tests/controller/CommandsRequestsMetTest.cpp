// What the controller does for the search field and commands part: what the
// part opens, asks and changes through its needs reaches the tiles, the
// panel, the stored rows, the file look-up and the assistant.
#include "app/StartupPart.h"
#include "assistant/AssistantPart.h"
#include "commands/CommandsPart.h"
#include "commands/ReadingAs.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Places.h"
#include "search/SearchPart.h"
#include "search/SearchToken.h"
#include "support/TestEnvironment.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TilesPart.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A shown panel over a file and a desktop entry this test writes, with the
// search of the computer held until the test runs it.
struct CommandsMet : ::testing::Test {
    QuillomarController c;
    test::FakeLauncher& launcher = *test::env().launcher;
    std::vector<std::function<void()>> searches;
    QString notes, budget, terminal;

    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        notes = test::writeFile("docs/notes.txt", "n");
        budget = test::writeFile("docs/budget.ods", "b");
        terminal = test::writeFile(".local/share/applications/term.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Terminal\nExec=true\n");
        c.tiles().runWindowWork = [](TilesPart::WindowWork work) {
            work.then(work.look(*test::env().windows));
        };
        c.commands().findOnComputer = [this](const QStringList& names,
                                             const std::shared_ptr<SearchToken>&) {
            return std::vector<QStringList>(size_t(names.size()), QStringList{budget});
        };
        c.commands().runOpenSearch = [this](std::function<void()> work) {
            searches.push_back(work);
        };
        c.panel().buildPanel();
        show();
    }
    // Shows the panel with a row of the notes (showing rebuilds the rows).
    void show() {
        c.panel().show();
        c.panel().rows = {
            SwitcherRow("Work", {{.name = "Notes", .filePath = notes, .pinnedPath = notes}}, 0)};
    }
    void runSearches() {
        for (const auto& work : std::exchange(searches, {}))
            work();
    }
};

TEST_F(CommandsMet, aRunningApplicationsWindowIsRaised) {
    test::env().runningApplications->apps = {
        {.pid = 77, .bundleIdentifier = "term.desktop", .bundlePath = terminal}};
    test::FakeWindowService::Window w;
    w.pid = 77;
    test::env().windows->addWindow(1, w);
    c.commands().openEntry(terminal);
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(test::env().windows->activations, std::vector<platform::WindowId>{1});
}

TEST_F(CommandsMet, aLaunchGroupOpensTheMembersThatExist) {
    const QString group = *tiles::encodeGroup(
        {.id = "g", .name = "Trip", .paths = {notes, budget, "/gone/away.txt"}});
    c.commands().openEntry(group);
    EXPECT_EQ(launcher.opened,
              (std::vector<QUrl>{QUrl::fromLocalFile(notes), QUrl::fromLocalFile(budget)}));
}

TEST_F(CommandsMet, whatOpensTakesThePanelAway) {
    c.commands().openSeveral({"notes"});
    EXPECT_FALSE(c.panel().isPanelVisible());
    show();
    c.commands().openAnywhere({"notes"});
    EXPECT_FALSE(c.panel().isPanelVisible());
    // Found on the computer: the panel is put away.
    show();
    c.commands().openAnywhere({"budget"});
    EXPECT_TRUE(c.panel().isPanelVisible());
    runSearches();
    test::env().scheduler->runPending();
    EXPECT_EQ(launcher.opened.back(), QUrl::fromLocalFile(budget));
    EXPECT_FALSE(c.panel().isPanelVisible());
}

TEST_F(CommandsMet, dismissingThePanelEndsASearchForNamedItems) {
    // Before the search ran.
    c.commands().openAnywhere({"budget"});
    c.panel().dismiss();
    runSearches();
    test::env().scheduler->runPending();
    EXPECT_TRUE(launcher.opened.empty());

    // While its answer waits on the main queue.
    show();
    c.commands().openAnywhere({"budget"});
    runSearches();
    c.panel().dismiss();
    test::env().scheduler->runPending();
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(CommandsMet, escapeEndsASearchForNamedItems) {
    // With text typed, Escape only clears it: the panel stays, the look ends.
    std::shared_ptr<SearchToken> seen;
    c.commands().findOnComputer = [&](const QStringList& names,
                                      const std::shared_ptr<SearchToken>& token) {
        c.escapePressed(); // pressed while the look runs
        seen = token;
        return std::vector<QStringList>(size_t(names.size()), QStringList{budget});
    };
    c.commands().setSearchText(QStringLiteral("open the budget"));
    c.commands().applySearch(false);
    ASSERT_TRUE(c.panel().showsSearchBar());
    c.commands().openAnywhere({"budget"});
    runSearches();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->cancelled());
    EXPECT_TRUE(c.panel().isPanelVisible());
    test::env().scheduler->runPending();
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(CommandsMet, aRowMadeFromWordsIsOneUndoStepAndShownSelected) {
    c.startup().customTabs = {CustomTab{.name = "Work", .paths = {notes}},
                              CustomTab{.name = "Old", .paths = {budget}, .hidden = true}};
    c.startup().undoSnapshots.clear();
    c.panel().reload();
    c.commands().setSearchText("new row with notes");
    test::env().dialogs->answer(platform::DialogService::firstButton);
    c.commands().carryOut(
        {.action = AIPlan::Action::newRowWithItems, .rowNames = {"timers"}, .items = {"notes"}});
    EXPECT_TRUE(c.commands().searchText().isEmpty());
    ASSERT_EQ(c.startup().customTabs.size(), 3u);
    EXPECT_EQ(c.startup().customTabs.back().name, "Timers");
    ASSERT_EQ(c.startup().undoSnapshots.size(), 1u);
    EXPECT_EQ(c.startup().undoSnapshots.back().what, "New Row");
    EXPECT_TRUE(c.panel().isPanelVisible());
    ASSERT_GE(c.panel().selRow, 0);
    ASSERT_LT(size_t(c.panel().selRow), c.panel().rows.size());
    EXPECT_EQ(c.panel().rows[size_t(c.panel().selRow)].customIndex, 2);
    EXPECT_EQ(c.panel().selCol, 0);
}

// Return reaches the part that acts on what the text was read as.
TEST_F(CommandsMet, returnReachesTheOtherParts) {
    c.startup().customTabs = {CustomTab{.name = "Work", .paths = {notes}}};
    c.panel().selRow = -1;
    c.panel().selCol = -1;
    const auto typed = [&](const QString& text, std::optional<TypedCommand> command) {
        c.commands().setSearchText(text);
        test::readAs(c.commands(), command);
    };

    // A waiting plan hides the stored row.
    typed("hide work", std::nullopt);
    c.assistantPart().aiPending = AIPlan{.action = AIPlan::Action::hideRow, .targetRow = "Work"};
    c.returnPressed();
    EXPECT_TRUE(c.startup().customTabs[0].hidden.value_or(false));

    // A request goes to the assistant, which has no server to ask.
    typed("mai", std::nullopt);
    c.assistantPart().aiWanted = true;
    c.returnPressed();
    EXPECT_TRUE(c.panel().searchCountLabel->text().startsWith("Quillomar AI needs"));
    c.assistantPart().aiWanted = false;

    // A find while the look-up runs waits; without one it beeps.
    test::BeepCounter beeps;
    typed("find mai", TypedCommand{TypedCommand::Verb::find, "mai", FindKind::any});
    c.search().spotlightLooking = SearchPart::Looking{"elsewhere", FindKind::any};
    c.returnPressed();
    EXPECT_EQ(beeps.take(), 0);
    c.search().spotlightLooking.reset();
    c.returnPressed();
    EXPECT_EQ(beeps.take(), 1);

    // Kept results of the same target and kind open their first path.
    typed("open report", TypedCommand{TypedCommand::Verb::open, "report", FindKind::files});
    c.search().spotlightResults =
        SearchPart::SpotlightResults{"report", FindKind::files, QStringList{budget}, false};
    c.returnPressed();
    EXPECT_EQ(launcher.opened.back(), QUrl::fromLocalFile(budget));

    // Results of another kind start a look-up that opens what it finds.
    c.panel().show();
    typed("open report", TypedCommand{TypedCommand::Verb::open, "report", FindKind::folders});
    c.returnPressed();
    EXPECT_TRUE(c.search().openWhenFound);
    ASSERT_TRUE(c.search().spotlightLooking);
    EXPECT_EQ(c.search().spotlightLooking->target, "report");
    EXPECT_EQ(c.search().spotlightLooking->kind, FindKind::folders);
}

} // namespace
