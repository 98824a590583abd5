// Opening items named in words: the candidates and their scores, the tile
// matcher, and what openEntry, openSeveral and openAnywhere open, over this
// desktop's places, the fake launcher, the part's fake needs, a fake search
// of the computer and virtual time.
#include "commands/FakeCommandsNeeds.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "search/SearchToken.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"
#include "tiles/LaunchGroups.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <map>

namespace {

using Candidate = CommandsPart::VoiceCandidate;

std::vector<Candidate> named(const QStringList& names) {
    std::vector<Candidate> list;
    for (const QString& name : names)
        list.push_back({name, "/entries/" + name});
    return list;
}

TEST(VoiceRowMatch, scoresEqualThenBeginningThenContaining) {
    struct Case {
        QStringList names;
        const char* query;
        std::optional<QString> best;
    };
    const std::vector<Case> cases{
        {{"My Notes", "Notes"}, "notes", "Notes"},
        {{"Mailbox", "Email"}, "mail", "Mailbox"},
        // Capitals still match but only score 1: the shorter name wins.
        {{"Mailbox", "Email"}, "MAIL", "Email"},
        // Both begin with the query: the shorter one, then the earlier one.
        {{"Notes Archive", "Notes App"}, "notes", "Notes App"},
        {{"Notes Two", "Notes One"}, "notes", "Notes Two"},
        // Accents match either way but score only as written.
        {{"Café Notes", "Cafe"}, "café", "Café Notes"},
        {{"Café Notes", "Cafe"}, "cafe", "Cafe"},
        // Spaces may be left out from three characters on.
        {{"Face Time"}, "facetime", "Face Time"},
        {{"Notes"}, "nothing", std::nullopt},
        {{"Notes"}, "", std::nullopt},
        {{}, "notes", std::nullopt},
    };
    for (const Case& k : cases) {
        const auto best =
            CommandsPart::bestVoiceRowMatch(QString::fromUtf8(k.query), named(k.names));
        EXPECT_EQ(best ? std::optional(best->name) : std::nullopt, k.best) << k.query;
    }
}

// The part on its fake needs, over rows of files and desktop entries this
// test writes.
struct Openers : ::testing::Test {
    test::FakeCommands c;
    QLabel statusLine;
    test::FakeLauncher& launcher = *test::env().launcher;
    test::BeepCounter beeps;
    QStringList revealed;
    // The background searches waiting to run, and the fake search of the computer.
    std::vector<std::function<void()>> searches;
    QStringList asked;
    int looks = 0; // how many times the computer was asked
    std::map<QString, QStringList> onComputer;
    QString clock, terminal, notes, budget, script;

    static QString entry(const QString& id, const QString& name) {
        return test::writeFile(".local/share/applications/" + id,
                               "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                                   "\nExec=true\n");
    }
    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        platform::setRevealer([this](const QStringList& paths) { revealed << paths; });
        clock = entry("clock.desktop", "Clock");
        terminal = entry("term.desktop", "Terminal");
        notes = test::writeFile("docs/notes.txt", "n");
        budget = test::writeFile("docs/budget.ods", "b");
        script = test::writeFile("Downloads/run.sh", "#!/bin/sh\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        c.count = &statusLine;
        c.findOnComputer = [this](const QStringList& names, const std::shared_ptr<SearchToken>&) {
            ++looks;
            std::vector<QStringList> answer;
            for (const QString& name : names) {
                asked << name;
                const auto found = onComputer.find(name);
                answer.push_back(found == onComputer.end() ? QStringList() : found->second);
            }
            return answer;
        };
        c.runOpenSearch = [this](std::function<void()> work) { searches.push_back(work); };
        c.showing = true;
        setRows();
    }
    void TearDown() override { platform::setRevealer({}); }

    SwitcherItem tile(const QString& name, const QString& path) {
        return {.name = name, .filePath = path, .pinnedPath = path};
    }
    platform::RunningApplication runningTerminal() {
        return {.pid = 77, .bundleIdentifier = "term.desktop", .bundlePath = terminal};
    }
    void setRows() {
        SwitcherRow found("Found", {tile("Budget Found", budget)});
        found.isFound = true;
        c.rows = {
            SwitcherRow("Work",
                        {tile("Notes", notes),
                         {.pinnedPath = "separator:1", .isSeparator = true},
                         {.name = "", .filePath = budget},
                         {.name = "Weather", .pinnedPath = "https://weather.example/today"},
                         tile("Runner", script),
                         tile("Clock", clock)},
                        0),
            SwitcherRow("Running Apps",
                        {{.name = "Terminal", .runningApp = runningTerminal(), .isRunning = true}}),
            found,
        };
    }
    // Makes the terminal run.
    void runTerminal() { c.running = {runningTerminal()}; }
    // Runs the waiting background searches here, then the main queue.
    void finishSearches() {
        const auto waiting = std::exchange(searches, {});
        for (const auto& work : waiting)
            work();
        test::env().scheduler->runPending();
    }
    QString status() const { return statusLine.text(); }
    // The panel went away: stepped aside for what opened, or put away.
    bool panelLeft() const {
        return c.calls.contains("stepPanelAside") || c.calls.contains("putPanelAway");
    }
    std::vector<QUrl> files(const QStringList& paths) {
        std::vector<QUrl> urls;
        for (const QString& path : paths)
            urls.push_back(QUrl::fromLocalFile(path));
        return urls;
    }
};

TEST_F(Openers, candidatesAreTheRowsNamedTilesThenTheInstalledApplications) {
    const QString other = entry("other.desktop", "Other Clock");
    const auto app = [](const QString& name, const QString& path) {
        platform::InstalledApp installed;
        installed.name = name;
        installed.path = path;
        return installed;
    };
    test::env().applications->set(
        platform::Catalogue({app("Clock", clock), app("Other Clock", other),
                             app("Terminal", terminal), app("", "/nameless")}));
    const std::vector<Candidate> expected{
        {"Notes", notes},
        {"Weather", "https://weather.example/today"},
        {"Runner", script},
        {"Clock", clock},
        {"Terminal", terminal},
        // The found row's tiles are no candidates; the clock and the
        // terminal, in a row already, come once, under the row's names.
        {"Other Clock", other},
    };
    EXPECT_EQ(c.voiceRowCandidates(), expected);
}

TEST_F(Openers, theTileMatcherKeepsTheFirstOfEqualScores) {
    c.rows = {SwitcherRow(
        "A", {tile("Notes Archive", notes), tile("Notes App", budget), tile("My Notes", script)})};
    EXPECT_EQ(c.bestVoiceMatch("notes")->name, "Notes Archive");
    EXPECT_EQ(c.bestVoiceMatch("my notes")->name, "My Notes");
    EXPECT_EQ(c.bestVoiceMatch("archive")->name, "Notes Archive");
    EXPECT_FALSE(c.bestVoiceMatch("budget"));
    setRows();
    // The found row is not searched; a separator never matches.
    EXPECT_FALSE(c.bestVoiceMatch("budget found"));
    EXPECT_FALSE(c.bestVoiceMatch("separator"));
}

TEST_F(Openers, eachEntryMakesItsOneCall) {
    c.openEntry(notes);
    EXPECT_EQ(launcher.opened, files({notes}));
    c.openEntry("https://example.org/a");
    EXPECT_EQ(launcher.opened.back(), QUrl("https://example.org/a"));
    c.openEntry(clock);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].desktopEntry, clock);
    // A program is shown in the file manager, never run or opened.
    c.openEntry(script);
    EXPECT_EQ(revealed, QStringList{script});
    // Relative paths and vanished files open nothing.
    c.openEntry("docs/notes.txt");
    c.openEntry("");
    EXPECT_EQ(launcher.opened.size(), 2u);
    EXPECT_EQ(launcher.started.size(), 1u);

    // A running application is brought forward, counted as a use.
    runTerminal();
    c.calls.clear();
    c.openEntry(terminal);
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(c.calls, (QStringList{"recordUse \"" + terminal + u'"', "bringForward 77"}));

    // A launch group is handed whole to the launch groups' opening.
    const QString group = *tiles::encodeGroup(
        {.id = "g", .name = "Trip", .paths = {notes, budget, "/gone/away.txt"}});
    c.calls.clear();
    c.openEntry(group);
    EXPECT_EQ(c.calls, QStringList{"openLaunchGroup \"" + group + u'"'});
    EXPECT_EQ(launcher.opened.size(), 2u);
}

TEST_F(Openers, openSeveralOpensTheBestTileOfEachTargetOnce) {
    runTerminal();
    c.openSeveral({"notes", "weather", "terminal", "runner", "nothing here", "notes", "note"});
    EXPECT_EQ(launcher.opened, (std::vector<QUrl>{QUrl::fromLocalFile(notes),
                                                  QUrl("https://weather.example/today")}));
    EXPECT_EQ(c.calls.count("bringForward 77"), 1);
    EXPECT_EQ(revealed, QStringList{script});
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(c.calls.count("stepPanelAside"), 1);
}

TEST_F(Openers, openSeveralWithNothingToOpenLeavesThePanel) {
    c.openSeveral({"nothing", "budget found", ""});
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(c.calls.isEmpty());

    // A launch group whose members are all gone opens nothing, yet counts.
    const QString group =
        *tiles::encodeGroup({.id = "g", .name = "Trip", .paths = {"/gone/a", "/gone/b"}});
    c.rows = {SwitcherRow("A", {{.name = "Trip", .pinnedPath = group}}, 0)};
    c.openSeveral({"trip"});
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_EQ(c.calls, QStringList{"stepPanelAside"});
}

TEST_F(Openers, openAnywhereOpensWhatThePanelKnowsWithoutSearching) {
    c.openAnywhere({"Notes", "clock", "notes", "  "});
    EXPECT_EQ(launcher.opened, files({notes}));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_TRUE(searches.empty());
    EXPECT_EQ(c.calls.count("stepPanelAside"), 1);
}

TEST_F(Openers, openAnywhereLooksForTheRestOnTheComputer) {
    c.openAnywhere({"notes", "Taxes"});
    EXPECT_EQ(launcher.opened, files({notes}));
    EXPECT_EQ(status(), "✨ Looking on your Mac…");
    EXPECT_FALSE(panelLeft());
    ASSERT_EQ(searches.size(), 1u);
    // Found nothing: the panel goes without a word, as something opened.
    finishSearches();
    EXPECT_EQ(asked, QStringList{"taxes"});
    EXPECT_EQ(c.calls.count("putPanelAway"), 1);
    EXPECT_EQ(beeps.take(), 0);

    c.calls.clear();
    onComputer["budget"] = {budget, notes};
    onComputer["installer"] = {script};
    c.openAnywhere({"Budget", "installer", "budget"});
    EXPECT_EQ(launcher.opened.size(), 1u);
    finishSearches();
    EXPECT_EQ(launcher.opened, files({notes, budget}));
    EXPECT_EQ(revealed, QStringList{script});
    EXPECT_EQ(c.calls.count("putPanelAway"), 1);
}

TEST_F(Openers, openAnywhereTellsWhenNothingAtAllOpened) {
    c.openAnywhere({"Budget", "Taxes", "budget"});
    finishSearches();
    EXPECT_EQ(asked, (QStringList{"budget", "taxes"}));
    EXPECT_EQ(status(), "Couldn’t find: budget, taxes");
    EXPECT_EQ(beeps.take(), 1);
    EXPECT_FALSE(panelLeft());
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(Openers, aFoundPathOpensOnlyWhileTheRequestStands) {
    onComputer["budget"] = {budget};
    onComputer["taxes"] = {notes};

    // The search is done but its answer waits on the main queue.
    c.openAnywhere({"budget"});
    for (const auto& work : std::exchange(searches, {}))
        work();
    EXPECT_TRUE(launcher.opened.empty());
    test::env().scheduler->runPending();
    EXPECT_EQ(launcher.opened, files({budget}));
    test::env().scheduler->runPending();
    EXPECT_EQ(launcher.opened.size(), 1u);

    // Stopped (as dismissing the panel does) before the search ran: nothing
    // is searched or opened.
    launcher.opened.clear();
    c.openAnywhere({"budget"});
    c.stopOpenSearch();
    finishSearches();
    EXPECT_EQ(asked, QStringList{"budget"});
    EXPECT_TRUE(launcher.opened.empty());

    // Stopped while the answer waits on the main queue.
    c.openAnywhere({"budget"});
    for (const auto& work : std::exchange(searches, {}))
        work();
    c.stopOpenSearch();
    test::env().scheduler->runPending();
    EXPECT_TRUE(launcher.opened.empty());

    // A newer request: only its own answer opens.
    c.openAnywhere({"budget"});
    c.openAnywhere({"taxes"});
    finishSearches();
    EXPECT_EQ(launcher.opened, files({notes}));

    // Stopped: neither opened nor told, and the panel stays.
    launcher.opened.clear();
    c.calls.clear();
    c.openAnywhere({"budget"});
    c.stopOpenSearch();
    finishSearches();
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_FALSE(panelLeft());
    EXPECT_EQ(beeps.take(), 0);
}

TEST_F(Openers, manyTargetsAndAnswersOpenEachThingOnce) {
    QStringList many;
    for (int i = 0; i < 20000; ++i)
        many << "/far/" + QString::number(i);
    onComputer["budget"] = QStringList{budget} + many;
    c.openAnywhere(QStringList(10000, "budget") + QStringList(10000, "Notes"));
    finishSearches();
    EXPECT_EQ(asked, QStringList{"budget"});
    EXPECT_EQ(launcher.opened, files({notes, budget}));

    launcher.opened.clear();
    setRows();
    c.openSeveral(QStringList(10000, "notes"));
    EXPECT_EQ(launcher.opened, files({notes}));
}

TEST_F(Openers, theNamesOfOneRequestAreLookedForTogetherAndOnlyAFew) {
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Item %1").arg(i);
    onComputer["item 3"] = {budget};
    c.openAnywhere(names);
    finishSearches();
    EXPECT_EQ(looks, 1) << "one look for every name";
    ASSERT_EQ(asked.size(), CommandsPart::maxLookedFor);
    EXPECT_EQ(asked.first(), "item 0");
    EXPECT_EQ(asked.last(), QStringLiteral("item %1").arg(CommandsPart::maxLookedFor - 1));
    EXPECT_EQ(launcher.opened, files({budget}));

    // Nothing found: every name is told, the ones not looked for too.
    asked.clear();
    onComputer.clear();
    c.openAnywhere({"Taxes", "Receipts"});
    finishSearches();
    EXPECT_EQ(asked, (QStringList{"taxes", "receipts"}));
    EXPECT_EQ(status(), "Couldn’t find: taxes, receipts");
}

TEST(OpenSearch, anAnswerAfterThePartIsGoneIsDropped) {
    auto c = std::make_unique<test::FakeCommands>();
    std::function<void()> waiting;
    c->findOnComputer = [](const QStringList& names, const std::shared_ptr<SearchToken>&) {
        return std::vector<QStringList>(size_t(names.size()), QStringList{QStringLiteral("/tmp")});
    };
    c->runOpenSearch = [&waiting](std::function<void()> work) { waiting = std::move(work); };
    c->openAnywhere({"anything"});
    ASSERT_TRUE(waiting);
    waiting();
    c.reset();
    test::env().scheduler->runPending();
    EXPECT_TRUE(test::env().launcher->opened.empty());
}

} // namespace
