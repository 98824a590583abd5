// The pass after every change of the search text, on made-up rows, with fake
// readers in the places of the readings of later issues; and the keys that
// act on the text. The part stands alone on its fake needs: what the pass
// publishes is what the panel follows.
#include "assistant/AssistantRequestReader.h"
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/WrittenRows.h"
#include "commands/readings/QuickAnswerReader.h"
#include "commands/readings/ReadingList.h"
#include "commands/readings/RowVisibilityReader.h"
#include "commands/readings/TileMatchReader.h"
#include "commands/readings/TypedCommandReader.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"
#include "searchtext/WebSearch.h"
#include "settings/SettingsPaneReader.h"
#include "support/FakeLauncher.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// What a test says a text asks of the assistant: only that it is a request.
struct Request {};

// A reader that reads what the test says in the place of a real one, keeping
// that reader's answer: its status line, Return and file look-up.
template <class Real, class Said> struct Says : Real {
    template <class... Args>
    explicit Says(Said said, Args&&... args)
        : Real(std::forward<Args>(args)...), said(std::move(said)) {}
    Said said;
    std::shared_ptr<const SearchAnswer> read(const SearchInput&) const override {
        if constexpr (std::is_same_v<Said, Request>)
            return this->answerFor();
        else
            return this->answerFor(said);
    }
};
template <class Real, class Said, class... Args>
std::unique_ptr<SearchReader> says(Said said, Args&&... args) {
    return std::make_unique<Says<Real, Said>>(std::move(said), std::forward<Args>(args)...);
}

// What the assistant's reader reaches of a part, as the program's list gives it.
AssistantRequestReader::Reaches reachesOf(test::FakeCommands& c) {
    return {
        .state = [&c]() -> AssistantState& { return c.assistant; },
        .ask = [&c](const QString& text) { c.askAssistant(text); },
        .carryOut = [&c](const AIPlan& plan) { c.carryOut(plan); },
    };
}

// The answer of one kind among a reading's.
template <class Answer> const Answer* answerOf(const CommandsPart::SearchReading& r) {
    for (const auto& answer : r.answers()) {
        if (const auto* found = dynamic_cast<const Answer*>(answer.get()))
            return found;
    }
    return nullptr;
}
std::optional<CommandsPart::QuickAnswer> quickAnswerOf(const CommandsPart::SearchReading& r) {
    const auto* answer = answerOf<QuickAnswerReader::Answer>(r);
    return answer ? std::optional(answer->answer()) : std::nullopt;
}
std::optional<SettingsSuggestion> paneOf(const CommandsPart::SearchReading& r) {
    const auto* answer = answerOf<SettingsPaneReader::Answer>(r);
    return answer ? std::optional(answer->pane()) : std::nullopt;
}
std::optional<TypedCommand> commandOf(const CommandsPart::SearchReading& r) {
    const TypedCommand* command = r.typedCommand();
    return command ? std::optional(*command) : std::nullopt;
}

// What Return does with the text, in the order the Return key tries them.
enum class Return {
    copyAnswer,
    openPane,
    carryOutPlan,
    waitForAssistant,
    askAssistant,
    runCommand,
    openSelection,
};
// What Return would do, as the key finds the answers: the reading's, then
// those standing whatever the text reads as.
Return onReturn(test::FakeCommands& c) {
    CommandsPart::SearchReading::Answers answers = c.searchReading.answers();
    for (auto& answer : c.searchReaders().standing(c.searchText()))
        answers.push_back(answer);
    const SearchAnswer* first = nullptr;
    std::optional<int> firstPrecedence;
    for (const auto& answer : answers) {
        const auto precedence = answer->returnPrecedence(Qt::NoModifier);
        if (precedence && (!firstPrecedence || *precedence < *firstPrecedence)) {
            first = answer.get();
            firstPrecedence = precedence;
        }
    }
    if (!first)
        return Return::openSelection;
    if (dynamic_cast<const QuickAnswerReader::Answer*>(first))
        return Return::copyAnswer;
    if (dynamic_cast<const SettingsPaneReader::Answer*>(first))
        return Return::openPane;
    if (dynamic_cast<const TypedCommandReader::Answer*>(first))
        return Return::runCommand;
    // The assistant's, by what its state asks.
    if (c.assistant.aiPending)
        return Return::carryOutPlan;
    return c.assistant.aiThinking ? Return::waitForAssistant : Return::askAssistant;
}

struct Pass : ::testing::Test {
    test::FakeCommands c;
    CommandsPart& part = c;

    void SetUp() override {
        c.rows = test::searchedRows();
        // What the file look-up says on the status line while it runs.
        c.lookUpWord = QStringLiteral("Searching your Mac…");
    }
    void type(const QString& text) {
        c.setSearchText(text);
        c.applySearch(false);
    }
    QString status() const { return c.searchReading.status; }
    // The tile the pass selects; nothing keeps the selection as it was.
    std::optional<std::pair<int, int>> selected() const { return c.searchReading.selection; }
    using Looking = std::optional<std::pair<QString, FindKind>>;
};

TEST_F(Pass, countsMatchesAndSelectsTheFirstBeginningWithTheText) {
    type("ma");
    // Gmail comes first in reading order; Mail begins with the text.
    EXPECT_EQ(selected(), std::pair(0, 2));
    EXPECT_EQ(status(), "3 matches · Return opens");
    EXPECT_EQ(c.lookedUp, Looking());
    EXPECT_FALSE(c.searchReading.typedCommand());

    type("note");
    EXPECT_EQ(selected(), std::pair(0, 3));
    EXPECT_EQ(status(), "1 match · Return opens");

    type("gle");
    EXPECT_EQ(selected(), std::pair(1, 1)); // no match begins with it: the first
}

TEST_F(Pass, withoutMatchesNothingIsSelectedAndTheWebIsOffered) {
    type("ma");
    type("z");
    EXPECT_EQ(selected(), std::pair(-1, -1));
    EXPECT_EQ(status(), "No matches · Alt+Return searches the web");
    EXPECT_FALSE(c.searchReading.typedCommand()); // one letter: no look-up
    EXPECT_EQ(c.lookedUp, Looking());

    // Two letters or more: the whole text is looked up among the files.
    type("Zebra Report");
    ASSERT_TRUE(c.searchReading.typedCommand());
    EXPECT_EQ(*c.searchReading.typedCommand(),
              (TypedCommand{TypedCommand::Verb::find, "zebra report", FindKind::any}));
    EXPECT_EQ(c.lookedUp, Looking(std::pair(QStringLiteral("zebra report"), FindKind::any)));

    // A comma list looks nothing up, but its pieces match and count.
    type("zebra, notes, ");
    EXPECT_FALSE(c.searchReading.typedCommand());
    EXPECT_EQ(c.lookedUp, Looking());
    EXPECT_EQ(selected(), std::pair(0, 3));
    EXPECT_EQ(status(), "1 match · Return opens");

    // A quoted text is looked up without its quotes.
    type("\u201CRed Apples\u201D");
    ASSERT_TRUE(c.searchReading.typedCommand());
    EXPECT_EQ(c.searchReading.typedCommand()->name, "red apples");
}

TEST_F(Pass, anEmptyTextKeepsTheSelectionAndReadsNothing) {
    type("maps");
    EXPECT_EQ(selected(), std::pair(1, 2));
    c.assistant.aiWanted = true;
    c.searchBarKept = true;
    type("");
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_TRUE(c.searchReading.readBy.isEmpty());
    EXPECT_FALSE(c.assistant.aiWanted);
    EXPECT_EQ(status(), "PRESS ESC KEY TO CLOSE SEARCH BAR");
}

TEST_F(Pass, mistypedNamesMatchOnlyWhenNothingMatchesPlainly) {
    type("safri");
    EXPECT_TRUE(c.searchReading.fuzzyAllowed());
    EXPECT_EQ(selected(), std::pair(1, 0));
    EXPECT_FALSE(c.searchReading.typedCommand()); // a tile matched: no look-up
    EXPECT_EQ(c.lookedUp, Looking());
    type("saf");
    EXPECT_FALSE(c.searchReading.fuzzyAllowed());
    type("sfr");
    EXPECT_FALSE(c.searchReading.fuzzyAllowed()); // 3 characters never
    EXPECT_EQ(selected(), std::pair(-1, -1));
}

// The tolerant test cuts a name into characters, and keeps it cut, only when
// the name holds enough of the typed letters to come near; the names it rules
// out at once cost no memory.
TEST_F(Pass, theTolerantTestCutsOnlyNamesThatMayComeNear) {
    type("safri");
    ASSERT_TRUE(c.searchReading.fuzzyAllowed());
    for (const SwitcherRow& row : c.rows) {
        for (const SwitcherItem& item : row.items) {
            if (!item.isSeparator) {
                EXPECT_EQ(item.folded && item.folded->cut, item.name == "Safari")
                    << item.name.toStdString();
            }
        }
    }
}

// Asks both questions of every text, keeping the answers, then reads the
// text as the tile matching does.
struct AsksBoth : TileMatchReader {
    explicit AsksBoth(std::vector<std::pair<bool, bool>>& answers) : answers(answers) {}
    std::vector<std::pair<bool, bool>>& answers;
    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override {
        const bool plainly = input.someTileMatches(false);
        answers.emplace_back(plainly, input.someTileMatches(true));
        return TileMatchReader::read(input);
    }
};

// Whether some tile matches by name and whether some matches tolerantly, as
// the pass answers them in one read of the names, are what the name test and
// the tolerant test say of each name; so are the matches it publishes.
TEST_F(Pass, theAnswersOfTheOnePassAreTheTestsOfEachName) {
    const QStringList names = {"Safari",    "Google Chrome", "Thunderbird", "\u00C9diteur",
                               "Go Chrome", "Terminal",      "Stra\u00DFe", "Tab\tBed"};
    c.rows = {SwitcherRow("A", {{.name = names[0]}, {.name = names[1]}, {.name = names[2]}}, 0),
              SwitcherRow("B",
                          {{.name = names[3]},
                           {.name = "qxqx", .isSeparator = true},
                           {.name = names[4]},
                           {.name = names[5]},
                           {.name = names[6]},
                           {.name = names[7]}},
                          1)};
    std::vector<std::pair<bool, bool>> answers;
    c.searchReaders().replace("tile matching", std::make_unique<AsksBoth>(answers));
    const char16_t* texts[] = {
        u"safri",        u"chrme",       u"thnderbrd", u"EDITEUR", u"editer",   u"goxx",
        u"trmnal",       u"qxqx",        u"qxqxq",     u"strasse", u"strase",   u"safxri",
        u"thunxerbqrd",  u"thunxerbqrz", u"chr me",    u"sfr",     u"saf",      u"safari",
        u"chrom",        u"gle chr",     u"glechr",    u"tabbed",  u"tab\tbed", u"\u00E9dit",
        u"\u00E9dituer", u"terminal x",  u"ermina",    u"   ",     u"q",        u"xq"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        answers.clear();
        type(text);
        // The pass reads the query: the text cleaned, trimmed of its blanks.
        const QString query = c.searchQuery();
        const bool plainly = std::any_of(names.begin(), names.end(), [&](const QString& n) {
            return CommandsPart::name(n, query);
        });
        const bool tolerantly = std::any_of(names.begin(), names.end(), [&](const QString& n) {
            return CommandsPart::fuzzyName(n, query);
        });
        const std::string what = text.toStdString();
        ASSERT_EQ(answers.size(), 1u) << what;
        EXPECT_EQ(answers[0], std::pair(plainly, tolerantly)) << what;
        const bool tolerant = !plainly && text::graphemeCount(query) > 3 && tolerantly;
        EXPECT_EQ(c.searchReading.fuzzyAllowed(), tolerant) << what;
        std::vector<std::pair<int, int>> expected;
        for (int row = 0; row < int(c.rows.size()); ++row)
            for (int col = 0; col < int(c.rows[size_t(row)].items.size()); ++col) {
                const SwitcherItem& item = c.rows[size_t(row)].items[size_t(col)];
                if (!item.isSeparator && (CommandsPart::name(item.name, query) ||
                                          (tolerant && CommandsPart::fuzzyName(item.name, query))))
                    expected.emplace_back(row, col);
            }
        EXPECT_EQ(c.searchReading.matches, expected) << what;
    }
}

// The matches the pass publishes are the tiles its reading matches, whether
// the names, a list, the tolerant test or a command decided them.
TEST_F(Pass, theMatchesAreWhatTheReadingMatches) {
    for (const char* text : {"ma", "notes", "gle", "mail, notes", "\"saf\"", "safri", "z",
                             "Zebra Report", "open notes", "find notes"}) {
        type(QString::fromUtf8(text));
        EXPECT_EQ(c.searchReading.matches, c.searchMatches()) << text;
    }
    type("notes");
    EXPECT_EQ(c.searchReading.matches, (std::vector{std::pair(0, 3)}));
}

TEST_F(Pass, readingsTakeTheirTurnsInTheListsOrder) {
    const CommandsPart::QuickAnswer answer{"= 4", "4"};
    const SettingsSuggestion pane{"Sound settings", QUrl("x-apple.systempreferences:sound")};
    const TypedCommand openNotes{TypedCommand::Verb::open, "notes", FindKind::any};
    const AIPlan hide{.action = AIPlan::Action::hideRow, .targetRow = "Work"};
    // The assistant's own hints, whatever they say: asking it, and putting a
    // waiting plan to the user.
    const QString asksAssistant = c.aiLabel();
    c.assistant.aiPending = hide;
    const QString confirmsPlan = c.aiLabel();
    c.assistant.aiPending.reset();

    const std::function<void()> stepAside = [this] { c.stepPanelAside(); };
    const AssistantRequestReader::Reaches reaches = reachesOf(c);
    const auto quick = [&](ReadingList& l) {
        l.replace("quick answer", says<QuickAnswerReader>(answer, std::ref(part)));
    };
    const auto allPanes = [&](ReadingList& l) {
        l.replace("settings pane", says<SettingsPaneReader>(pane, c.services(), stepAside));
    };
    const auto opens = [&](ReadingList& l) {
        l.replace("typed command", says<TypedCommandReader>(openNotes, std::ref(part)));
    };
    const auto plans = [&](ReadingList& l) {
        l.replace("row-visibility plan", says<RowVisibilityReader>(hide, std::ref(part)));
    };
    const auto asks = [&](ReadingList& l) {
        l.replace("assistant request",
                  says<AssistantRequestReader>(Request{}, c.services(), reaches));
    };
    struct Case {
        const char* what;
        QString text;
        std::function<void(ReadingList&)> stand;
        std::optional<CommandsPart::QuickAnswer> quick;
        std::optional<SettingsSuggestion> settings;
        std::optional<TypedCommand> command;
        bool plan;
        bool ai;
        QString status;
        Return onReturn;
        QStringList readBy;
    };
    const Case cases[] = {
        {"a quick answer beside matches",
         "ma",
         quick,
         answer,
         {},
         {},
         false,
         false,
         "= 4 · Return copies",
         Return::copyAnswer,
         {"tile matching", "quick answer"}},
        {"a quick answer skips the pane",
         "2+2",
         [&](auto& l) { quick(l), allPanes(l); },
         answer,
         {},
         {},
         false,
         false,
         "= 4 · Return copies",
         Return::copyAnswer,
         {"quick answer"}},
        {"a pane only without matches",
         "ma",
         allPanes,
         {},
         {},
         {},
         false,
         false,
         "3 matches · Return opens",
         Return::openSelection,
         {"tile matching"}},
        {"a pane",
         "sound",
         allPanes,
         {},
         pane,
         {},
         false,
         false,
         "Return opens Sound settings",
         Return::openPane,
         {"settings pane"}},
        {"a quoted text reads no pane",
         "\"sound\"",
         allPanes,
         {},
         {},
         TypedCommand{TypedCommand::Verb::find, "sound", FindKind::any},
         false,
         false,
         "Searching your Mac…", // the look-up's word replaces the count
         Return::runCommand,
         {"typed command"}},
        {"a typed command loses to matching tiles",
         "ma",
         opens,
         {},
         {},
         {},
         false,
         false,
         "3 matches · Return opens",
         Return::openSelection,
         {"tile matching"}},
        {"a typed command",
         "open zebra",
         opens,
         {},
         {},
         openNotes,
         false,
         false,
         "1 match · Return opens",
         Return::runCommand,
         {"typed command"}},
        {"a row command replaces the others",
         "hide work",
         [&](auto& l) { opens(l), plans(l); },
         {},
         {},
         {},
         true,
         false,
         confirmsPlan,
         Return::carryOutPlan,
         {"row-visibility plan"}},
        {"a request for the assistant drops the look-up",
         "what is new",
         asks,
         {},
         {},
         {},
         false,
         true,
         asksAssistant,
         Return::askAssistant,
         {"assistant request"}},
        {"no request beside a quick answer",
         "what is 2+2",
         [&](auto& l) { quick(l), asks(l); },
         answer,
         {},
         {},
         false,
         false,
         "= 4 · Return copies",
         Return::copyAnswer,
         {"quick answer"}},
        {"no readings while a spoken row is collected",
         "zebra",
         quick,
         {},
         {},
         {},
         false,
         false,
         "No matches · Alt+Return searches the web",
         Return::openSelection,
         {}},
    };
    std::vector<CommandsPart::SearchReading> published;
    c.watchSearch([&](const CommandsPart::SearchReading& r) { published.push_back(r); });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.searchReaders() = standardReadings(c);
        k.stand(c.searchReaders());
        c.assistant.aiPending.reset();
        if (std::string(k.what).starts_with("no readings"))
            c.voiceRowRequest = CommandsPart::VoiceRowRequest{};
        published.clear();
        type(k.text);
        c.voiceRowRequest.reset();
        const CommandsPart::SearchReading& r = c.searchReading;
        EXPECT_EQ(quickAnswerOf(r), k.quick);
        EXPECT_EQ(paneOf(r), k.settings);
        EXPECT_EQ(commandOf(r), k.command);
        EXPECT_EQ(c.assistant.aiPending.has_value(), k.plan);
        EXPECT_EQ(r.plan() != nullptr, k.plan);
        EXPECT_EQ(c.assistant.aiWanted, k.ai);
        EXPECT_EQ(r.aiWanted(), k.ai);
        EXPECT_EQ(status(), k.status);
        EXPECT_EQ(onReturn(c), k.onReturn);
        EXPECT_EQ(r.readBy, k.readBy);
        // One value per pass, the one the part keeps.
        ASSERT_EQ(published.size(), 1u);
        EXPECT_EQ(published[0].status, status());
        EXPECT_EQ(published[0].matches, r.matches);
        EXPECT_EQ(published[0].selection, selected());
    }

    // An open command with no matching tile names an installed application.
    struct OpensFirefox : TypedCommandReader {
        using TypedCommandReader::TypedCommandReader;
        std::shared_ptr<const SearchAnswer> read(const SearchInput&) const override {
            return answerFor(TypedCommand{TypedCommand::Verb::open, "firefox", FindKind::any});
        }
        std::optional<CommandsPart::TypedApp> appFor(const QString&) const override {
            return CommandsPart::TypedApp{"Firefox", QUrl::fromLocalFile("/usr/bin/firefox")};
        }
    };
    c.searchReaders() = standardReadings(c);
    c.searchReaders().replace("typed command", std::make_unique<OpensFirefox>(part));
    type("open firefox");
    EXPECT_EQ(status(), "Return opens Firefox");
    EXPECT_EQ(c.lookedUp, Looking());
}

// In French the assistant's hint is published in French, also when a pass
// runs while it works (the applications list changed meanwhile).
TEST_F(Pass, theAssistantsHintIsPublishedTranslated) {
    const LanguageOverride french(QStringLiteral("fr"));
    const AssistantRequestReader::Reaches reaches = reachesOf(c);
    const auto asks = [&](ReadingList& l) {
        l.replace("assistant request",
                  says<AssistantRequestReader>(Request{}, c.services(), reaches));
    };
    c.searchReaders() = standardReadings(c);
    asks(c.searchReaders());
    type("write a poem about the sea");
    EXPECT_EQ(status(), "✨ Retour demande à Quillomar AI");
    c.assistant.aiThinking = true;
    c.applySearch(false);
    EXPECT_EQ(status(), "✨ Réflexion…");
}

TEST_F(Pass, returnRemembersTheTextThenOpensTheSelection) {
    type("maps");
    c.calls.clear();
    c.returnPressed();
    EXPECT_EQ(c.calls, QStringList{"openSelected"});
    EXPECT_EQ(CommandsPart::recentSearches(c.services()), QStringList{"maps"});
    type("");
    c.calls.clear();
    c.returnPressed(); // nothing typed: nothing remembered
    EXPECT_EQ(c.calls, QStringList{"openSelected"});
    EXPECT_EQ(CommandsPart::recentSearches(c.services()), QStringList{"maps"});
}

// A reading the part knows nothing of: its answer says the status line and,
// when it takes Return, acts; one that takes no Return leaves the selected
// tile to open.
TEST_F(Pass, anAnswerOfAnyKindActsOnReturnByItsOwnPrecedence) {
    struct Noted : SearchAnswer {
        Noted(int& acted, std::optional<int> precedence) : acted(acted), precedence(precedence) {}
        int& acted;
        std::optional<int> precedence;
        QString status() const override { return QStringLiteral("noted"); }
        std::optional<int> returnPrecedence(Qt::KeyboardModifiers) const override {
            return precedence;
        }
        void act(Qt::KeyboardModifiers) const override { ++acted; }
    };
    struct Notes : SearchReader {
        Notes(int& acted, std::optional<int> precedence) : acted(acted), precedence(precedence) {}
        int& acted;
        std::optional<int> precedence;
        std::shared_ptr<const SearchAnswer> read(const SearchInput&) const override {
            return std::make_shared<Noted>(acted, precedence);
        }
    };
    int acted = 0;
    for (const std::optional<int> precedence : {std::optional(5), std::optional<int>()}) {
        SCOPED_TRACE(precedence.value_or(-1));
        c.searchReaders().replace("quick answer", std::make_unique<Notes>(acted, precedence));
        type("zebra");
        EXPECT_EQ(status(), "noted");
        c.calls.clear();
        acted = 0;
        c.returnPressed();
        EXPECT_EQ(acted, precedence ? 1 : 0);
        EXPECT_EQ(c.calls.contains("openSelected"), !precedence);
        EXPECT_EQ(CommandsPart::recentSearches(c.services()).value(0), "zebra");
    }
}

TEST(WebSearch, theQueryIsEncodedWhole) {
    struct Case {
        QString typed;
        QString address;
    };
    const Case cases[] = {
        {"c++", "https://duckduckgo.com/?q=c%2B%2B"},
        {"\"red apples\"", "https://duckduckgo.com/?q=red%20apples"},
        {"a&b=c#d%", "https://duckduckgo.com/?q=a%26b%3Dc%23d%25"},
        {"Café", "https://duckduckgo.com/?q=Caf%C3%A9"},
    };
    auto& launcher = *test::env().launcher;
    for (const Case& k : cases) {
        test::FakeCommands c;
        launcher.opened.clear();
        c.setSearchText(k.typed);
        c.searchWebForTyped();
        ASSERT_EQ(launcher.opened.size(), 1u) << k.typed.toStdString();
        EXPECT_EQ(QString::fromLatin1(launcher.opened[0].toEncoded()), k.address);
        // The panel goes away for the browser.
        EXPECT_EQ(c.calls, QStringList{"putPanelAway"});
    }

    // Another page from the settings, its own query replaced; a page that is
    // not https opens nothing, but the text is remembered.
    auto& store = platform::SettingsStore::standard();
    store.set(websearch::endpointKey, "https://search.example/find?lang=fr#top");
    EXPECT_EQ(websearch::address("a b", store)->toEncoded(), "https://search.example/find?q=a%20b");
    for (const char* bad : {"http://search.example/", "javascript:alert(1)", "https://", ""}) {
        store.set(websearch::endpointKey, QString(bad));
        EXPECT_FALSE(websearch::address("x", store)) << bad;
    }
    store.remove(CommandsPart::recentSearchesKey);
    launcher.opened.clear();
    test::FakeCommands c;
    c.setSearchText("kept");
    c.searchWebForTyped();
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(c.calls.isEmpty());
    EXPECT_EQ(CommandsPart::recentSearches(c.services()), QStringList{"kept"});

    // Only blanks: a beep, nothing remembered, nothing opened.
    test::BeepCounter beeps;
    c.setSearchText("   ");
    c.searchWebForTyped();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(CommandsPart::recentSearches(c.services()), QStringList{"kept"});
    EXPECT_TRUE(launcher.opened.empty());
}

} // namespace
