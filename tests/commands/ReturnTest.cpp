// Return and Ctrl+Return: what the text was read as decides the one thing
// they do, in a fixed order. Each case sets the state the search pass and
// the assistant leave, presses the key and looks at what happened.
#include "assistant/AssistantInUse.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/readings/QuickAnswerReader.h"
#include "commands/readings/TypedCommandReader.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/LanguageModel.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPaneReader.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using A = AIPlan::Action;
using Kind = FindKind;

// What a key press did.
enum class Did {
    nothing,
    copied,      // the quick answer is on the clipboard
    openedPane,  // the settings pane's address was opened
    carriedOut,  // the waiting plan hid the row
    askedAI,     // the typed text went to the assistant
    openedTile,  // the selected tile opened
    openedApp,   // the application an open command names opened
    openedFound, // the first kept look-up result opened
    lookedUp,    // a look-up started that opens its first result
};

// The table is indexed by the enumerator's value, so it must follow the order of Did and gain an
// entry with it. The tests compare these names rather than the values so that a failure prints
// words.
const char* nameOf(Did d) {
    static const char* names[] = {"nothing",    "copied",    "openedPane",  "carriedOut", "askedAI",
                                  "openedTile", "openedApp", "openedFound", "lookedUp"};
    return names[int(d)];
}

// The defaults stand for plain typing with a tile selected and nothing read or pending, so a case
// names just what differs. Cases use designated initialisers, which C++ accepts in declaration
// order alone, so moving a field here breaks the cases that set it beside others.
struct State {
    QString text = QStringLiteral("mai");
    bool quick = false;
    bool pane = false;
    bool plan = false;
    bool thinking = false;
    bool wanted = false;
    std::optional<TypedCommand> command{};
    bool selected = true;
    bool looking = false;
    // Kept look-up results: target, kind and whether they hold a path.
    std::optional<std::tuple<QString, Kind, bool>> results{};
    bool aiServer = false;
};

struct Outcome {
    Did did = Did::nothing;
    bool beeped = false;
    QStringList history;
};

TypedCommand openCommand(const QString& name, Kind kind = Kind::any) {
    return {TypedCommand::Verb::open, name, kind};
}
TypedCommand findCommand(const QString& name) {
    return {TypedCommand::Verb::find, name, Kind::any};
}

const QUrl paneAddress("x-apple.systempreferences:com.apple.Sound-Settings.extension");
const QUrl tileAddress("https://mail.example/");

struct ReturnSteps : ::testing::Test {
    QString appPath;
    QString foundPath;

    void SetUp() override {
        // The catalogue's entry is a plain file here, which the launcher
        // records as opened.
        appPath = test::writeFile("apps/Firefox.txt", "x");
        foundPath = test::writeFile("docs/report.txt", "r");
        platform::InstalledApp firefox;
        firefox.name = QStringLiteral("Firefox");
        firefox.path = appPath;
        test::env().applications->set(platform::Catalogue({firefox}));
    }

    // Runs one case on a fresh part and works out what the key did from the traces it left: the
    // pasteboard and status line, the addresses the launcher opened and the calls the fake
    // recorded.
    Outcome press(const State& s, bool withCtrl) {
        test::FakeCommands c;
        QLabel statusLine;
        c.count = &statusLine;
        c.showing = true;
        c.stored = {CustomTab{.name = "Work", .paths = {}}};
        // The row's custom index 0 points at the stored "Work". That makes (0, 0) the Mail tile,
        // and a plan that targets "Work" shows up as "hideRow 0".
        c.rows = {SwitcherRow("Work", {{.name = "Mail", .pinnedPath = tileAddress.toString()}}, 0)};
        if (s.aiServer)
            platform::modelServer::url.set(platform::SettingsStore::standard(),
                                           QStringLiteral("http://127.0.0.1:8080"));
        c.setSearchText(s.text);
        c.selected = s.selected ? std::pair(0, 0) : std::pair(-1, -1);
        // The answers are handed over ready-made instead of being read from the text, so "mai" can
        // stand for a quick answer, a pane or a command. Several may be present at once, which
        // lets a case test their order.
        CommandsPart::SearchReading::Answers answers;
        if (s.quick)
            answers.push_back(std::make_shared<QuickAnswerReader::Answer>(
                c, CommandsPart::QuickAnswer{"= 144", "144"}));
        if (s.pane)
            answers.push_back(std::make_shared<SettingsPaneReader::Answer>(
                SettingsSuggestion{"Sound", paneAddress}, [&c] { c.stepPanelAside(); }));
        if (s.command)
            answers.push_back(std::make_shared<TypedCommandReader::Answer>(c, *s.command));
        c.searchReading.setAnswers(std::move(answers));
        if (s.plan)
            c.assistant.aiPending = AIPlan{.action = A::hideRow, .targetRow = "Work"};
        c.assistant.aiThinking = s.thinking;
        c.assistant.aiWanted = s.wanted;
        c.lookUpRunning = s.looking;
        // With hasPath false the results exist but hold no path, which stands for a finished
        // look-up that found nothing. That is a different state from leaving the results unset.
        if (s.results) {
            const auto& [target, kind, hasPath] = *s.results;
            c.lookUpResults = test::FakeCommandsNeeds::LookUpResults{
                target, kind, hasPath ? QStringList{foundPath} : QStringList{}};
        }
        // What the part asks of the rest (the selected tile opened, a row
        // hidden, the assistant asked, a look-up) the fake writes down.
        const qsizetype callsBefore = c.calls.size();

        // The launcher and the pasteboard belong to the environment and outlive this call. Unless
        // they are emptied, a copy or an opening from an earlier case would be counted for this
        // one.
        auto& launcher = *test::env().launcher;
        launcher.opened.clear();
        test::env().pasteboard->text.reset();
        test::BeepCounter beeps;
        withCtrl ? c.commandReturnPressed() : c.returnPressed();

        Outcome out;
        out.beeped = beeps.count > 0;
        // The history is read before its key is removed, and the key is removed so that the next
        // case starts with none. The server's address goes the same way, or the assistant would
        // stay in use for the cases after this one.
        out.history = CommandsPart::recentSearches(platform::services::current());
        platform::SettingsStore::standard().remove(CommandsPart::recentSearchesKey);
        platform::modelServer::url.set(platform::SettingsStore::standard(), QString());
        const auto opened = [&](const QUrl& url) {
            return std::find(launcher.opened.begin(), launcher.opened.end(), url) !=
                   launcher.opened.end();
        };
        // The traces are all collected rather than stopping at the first, so a press that both
        // copies and opens a tile gives two entries and fails the check below. The order of these
        // tests says nothing about which step comes first.
        std::vector<Did> did;
        // Dropping the calls made while the state was set up leaves what the key press itself
        // caused.
        const QStringList calls = c.calls.mid(callsBefore);
        // A copy counts when the clipboard and the status line agree. The answer is displayed as
        // "= 144", but the bare "144" is what must be copied and reported.
        if (test::env().pasteboard->text == QStringLiteral("144") &&
            statusLine.text() == QStringLiteral("Copied 144 ✓"))
            did.push_back(Did::copied);
        if (opened(paneAddress))
            did.push_back(Did::openedPane);
        if (calls.contains(QStringLiteral("hideRow 0")))
            did.push_back(Did::carriedOut);
        if (calls.contains(QStringLiteral("askAssistant \"") + s.text + u'"'))
            did.push_back(Did::askedAI);
        if (calls.contains(QStringLiteral("openSelected")))
            did.push_back(Did::openedTile);
        if (opened(QUrl::fromLocalFile(appPath)))
            did.push_back(Did::openedApp);
        if (opened(QUrl::fromLocalFile(foundPath)))
            did.push_back(Did::openedFound);
        // The command is tested first because its name is part of the recorded call: one for
        // "report" must leave lookUpAndOpen "report".
        if (s.command &&
            calls.contains(QStringLiteral("lookUpAndOpen \"") + s.command->name + u'"'))
            did.push_back(Did::lookedUp);
        EXPECT_LE(did.size(), 1u) << "more than one thing happened";
        if (!did.empty())
            out.did = did.front();
        // A plan is never left to run twice.
        EXPECT_FALSE(s.plan && out.did == Did::carriedOut && c.assistant.aiPending);
        return out;
    }
};

// A case that leaves out the last two fields expects no beep and the typed text in the history.
struct Case {
    const char* what;
    State state;
    Did did;
    bool beeped = false;
    bool remembered = true;
};

// Cases that set several steps at once fix their order: a waiting plan goes before a busy
// assistant, that before a wanted request, and that before an open command. The look-up cases
// compare target and kind: "report" with Kind::files uses the kept results, while Kind::folders,
// or "firefoxes" against "firefox", starts a new look-up.
TEST_F(ReturnSteps, takesTheFirstStepThatApplies) {
    const QStringList mai{"mai"};
    const std::vector<Case> cases{
        {"nothing typed opens the tile, remembers nothing",
         {.text = "", .quick = true, .plan = true},
         Did::openedTile,
         false,
         false},
        {"a quick answer is copied before a command",
         {.quick = true, .command = openCommand("x")},
         Did::copied},
        {"a pane opens before a plan runs", {.pane = true, .plan = true}, Did::openedPane},
        {"a waiting plan runs", {.plan = true, .thinking = true, .wanted = true}, Did::carriedOut},
        {"a busy assistant: nothing but the history",
         {.thinking = true, .wanted = true},
         Did::nothing},
        {"a request goes to the assistant",
         {.wanted = true, .command = openCommand("x")},
         Did::askedAI},
        {"a find opens the selected tile", {.command = findCommand("mai")}, Did::openedTile},
        {"a find with nothing selected and no look-up beeps",
         {.command = findCommand("mai"), .selected = false},
         Did::nothing,
         true},
        {"a find while a look-up runs waits",
         {.command = findCommand("mai"), .selected = false, .looking = true},
         Did::nothing},
        {"an open command opens the selected tile, not the application",
         {.command = openCommand("firefox")},
         Did::openedTile},
        {"an open command names an installed application",
         {.command = openCommand("firefox"), .selected = false},
         Did::openedApp},
        {"kept results of the same target and kind open their first path",
         {.command = openCommand("report", Kind::files),
          .selected = false,
          .results = std::tuple("report", Kind::files, true)},
         Did::openedFound},
        {"kept results that found nothing beep and do not search again",
         {.command = openCommand("report", Kind::files),
          .selected = false,
          .results = std::tuple("report", Kind::files, false)},
         Did::nothing,
         true},
        {"results of another kind start a look-up",
         {.command = openCommand("report", Kind::folders),
          .selected = false,
          .results = std::tuple("report", Kind::files, true)},
         Did::lookedUp},
        {"results of another target start a look-up",
         {.command = openCommand("firefoxes"),
          .selected = false,
          .results = std::tuple("firefox", Kind::any, true)},
         Did::lookedUp},
        {"nothing read: the selected tile", {}, Did::openedTile},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Outcome out = press(k.state, false);
        EXPECT_STREQ(nameOf(out.did), nameOf(k.did));
        EXPECT_EQ(out.beeped, k.beeped);
        // The whole list is compared, so a text remembered twice fails just as a forgotten one
        // does.
        EXPECT_EQ(out.history, k.remembered ? QStringList{k.state.text} : QStringList{});
    }
}

// The first three cases also hold a quick answer, which plain Return would copy, so their results
// show that Ctrl took its own path, one that leaves the history alone. With no text or no server
// the press must act as plain Return does.
TEST_F(ReturnSteps, ctrlReturnGoesToTheAssistantOnlyWhileItIsInUse) {
    const std::vector<Case> cases{
        {"in use: the raw text, whatever it reads as",
         {.quick = true, .command = openCommand("firefox"), .aiServer = true},
         Did::askedAI,
         false,
         false},
        {"in use: a waiting plan runs",
         {.quick = true, .plan = true, .aiServer = true},
         Did::carriedOut,
         false,
         false},
        {"in use and busy: nothing at all",
         {.quick = true, .thinking = true, .aiServer = true},
         Did::nothing,
         false,
         false},
        {"in use, nothing typed: plain Return",
         {.text = "", .aiServer = true},
         Did::openedTile,
         false,
         false},
        // Without a model server the assistant is not in use: plain Return,
        // the history included.
        {"not in use: plain Return", {.quick = true, .plan = true}, Did::copied},
        {"not in use, busy: plain Return", {.thinking = true, .wanted = true}, Did::nothing},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Outcome out = press(k.state, true);
        EXPECT_STREQ(nameOf(out.did), nameOf(k.did));
        EXPECT_EQ(out.beeped, k.beeped);
        EXPECT_EQ(out.history, k.remembered ? QStringList{k.state.text} : QStringList{});
    }
}

// A plan that names no row is cleared before it runs, so the second Return
// goes on to the later steps.
TEST_F(ReturnSteps, aPlanRunsOnceEvenWhenItChangesNothing) {
    test::FakeCommands c;
    c.stored = {CustomTab{.name = "Work", .paths = {}}};
    c.rows = {SwitcherRow("Work", {{.name = "Mail", .pinnedPath = tileAddress.toString()}}, 0)};
    c.setSearchText("hide nowhere");
    // The tile is selected from the start, so the first Return had something to open. That it
    // records no call shows that the plan used up that press.
    c.selected = {0, 0};
    c.assistant.aiPending = AIPlan{.action = A::hideRow, .targetRow = "Nowhere"};
    c.returnPressed();
    EXPECT_FALSE(c.assistant.aiPending);
    EXPECT_TRUE(c.calls.isEmpty());
    EXPECT_EQ(c.searchText(), "hide nowhere");
    c.returnPressed();
    EXPECT_EQ(c.calls, QStringList{"openSelected"});
}

// An unset switch counts as on, so the address alone decides the first three cases, and one made
// of blanks counts as none. Smart features switched off win over an assistant switched on.
TEST(UsesAI, needsTheSmartFeaturesItsSwitchAndAServer) {
    struct Case {
        std::optional<bool> smart;
        // This is a QVariant because the table also stores other types: the Bool false turns the
        // assistant off, while the text "no" and the number 0 do not.
        std::optional<QVariant> own;
        QString server;
        bool uses;
    } cases[] = {
        {std::nullopt, std::nullopt, "http://127.0.0.1:8080", true},
        {std::nullopt, std::nullopt, "", false},
        {std::nullopt, std::nullopt, "   ", false},
        {false, true, "http://127.0.0.1:8080", false},
        {true, false, "http://127.0.0.1:8080", false},
        // Something other than a Bool under the assistant's key counts as on.
        {true, QVariant(QStringLiteral("no")), "http://127.0.0.1:8080", true},
        {true, QVariant(0), "http://127.0.0.1:8080", true},
    };
    auto& store = platform::SettingsStore::standard();
    for (const Case& k : cases) {
        // Both keys are removed first so that nullopt really means absent. Otherwise a value
        // stored by an earlier case would stand in its place.
        store.remove(QStringLiteral("smartFeatures"));
        store.remove(QStringLiteral("quillomarAI"));
        if (k.smart)
            store.set(QStringLiteral("smartFeatures"), *k.smart);
        if (k.own)
            store.set(QStringLiteral("quillomarAI"), *k.own);
        platform::modelServer::url.set(platform::SettingsStore::standard(), k.server);
        EXPECT_EQ(assistant::inUse(platform::services::current()), k.uses)
            << k.server.toStdString();
    }
}

} // namespace
