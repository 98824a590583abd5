// The pass after every change of the search text, on made-up rows, with the
// readings of later issues stood in for; and the keys that act on the text.
#include "base/Placeholders.h"
#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

struct PlaceholderLog {
    std::vector<std::string> names;
    PlaceholderLog() {
        placeholders::listener = [this](const char* name) { names.emplace_back(name); };
    }
    ~PlaceholderLog() { placeholders::listener = nullptr; }
    bool reached(const char* name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// Stands in for the readings of later issues while it lives.
struct Readings {
    CommandsPart::LaterReadings& r = CommandsPart::laterReadings;
    Readings() = default;
    ~Readings() { r = {}; }
};

struct Pass : ::testing::Test {
    QuillomarController c;
    PlaceholderLog log;
    Readings readings;

    void SetUp() override {
        c.buildPanel();
        SwitcherItem separator{.name = "mail", .isSeparator = true};
        c.rows = {
            SwitcherRow("Work", {{.name = "Gmail"}, separator, {.name = "Mail"}, {.name = "Notes"}},
                        0),
            SwitcherRow("Web",
                        {{.name = "Safari"},
                         {.name = "Google Chrome"},
                         {.name = "Maps", .pinnedPath = "https://maps.example/"}},
                        1),
        };
    }
    void type(const QString& text) {
        c.setSearchText(text);
        c.applySearch(false);
    }
    QString status() const { return c.searchCountLabel->text(); }
    std::pair<int, int> selected() const { return {c.selRow, c.selCol}; }
};

TEST_F(Pass, countsMatchesAndSelectsTheFirstBeginningWithTheText) {
    type("ma");
    // Gmail comes first in reading order; Mail begins with the text.
    EXPECT_EQ(selected(), std::pair(0, 2));
    EXPECT_EQ(status(), "3 matches · Return opens");
    EXPECT_TRUE(log.reached("stopSpotlight"));
    EXPECT_FALSE(c.typedCommand);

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
    EXPECT_FALSE(c.typedCommand); // one letter: no look-up
    EXPECT_FALSE(log.reached("lookUpWithSpotlight"));

    // Two letters or more: the whole text is looked up among the files.
    type("Zebra Report");
    ASSERT_TRUE(c.typedCommand);
    EXPECT_EQ(*c.typedCommand,
              (TypedCommand{TypedCommand::Verb::find, "zebra report", FindKind::any}));
    EXPECT_TRUE(log.reached("lookUpWithSpotlight"));

    // A comma list looks nothing up, but its pieces match and count.
    type("zebra, notes, ");
    EXPECT_FALSE(c.typedCommand);
    EXPECT_EQ(selected(), std::pair(0, 3));
    EXPECT_EQ(status(), "1 match · Return opens");

    // A quoted text is looked up without its quotes.
    type("\u201CRed Apples\u201D");
    ASSERT_TRUE(c.typedCommand);
    EXPECT_EQ(c.typedCommand->name, "red apples");
}

TEST_F(Pass, anEmptyTextKeepsTheSelectionAndReadsNothing) {
    type("maps");
    EXPECT_EQ(selected(), std::pair(1, 2));
    c.aiWanted = true;
    c.searchBarKept = true;
    type("");
    EXPECT_EQ(selected(), std::pair(1, 2));
    EXPECT_FALSE(c.aiWanted);
    EXPECT_EQ(status(), "PRESS ESC KEY TO CLOSE SEARCH BAR");
}

TEST_F(Pass, mistypedNamesMatchOnlyWhenNothingMatchesPlainly) {
    type("safri");
    EXPECT_TRUE(c.fuzzyAllowed);
    EXPECT_EQ(selected(), std::pair(1, 0));
    EXPECT_FALSE(c.typedCommand); // a tile matched: no look-up
    type("saf");
    EXPECT_FALSE(c.fuzzyAllowed);
    type("sfr");
    EXPECT_FALSE(c.fuzzyAllowed); // 3 characters never
    EXPECT_EQ(selected(), std::pair(-1, -1));
}

TEST_F(Pass, laterReadingsTakeTheirTurnsInOrder) {
    auto& r = readings.r;
    const CommandsPart::QuickAnswer answer{"= 4", "4"};
    const CommandsPart::SettingsSuggestion pane{"Sound settings",
                                                QUrl("x-apple.systempreferences:sound")};
    const TypedCommand openNotes{TypedCommand::Verb::open, "notes", FindKind::any};
    const AIPlan hide{.action = AIPlan::Action::hideRow, .targetRow = "Work"};
    r.aiLabel = [] { return QStringLiteral("Return asks the assistant"); };

    struct Case {
        const char* what;
        QString text;
        std::function<void(CommandsPart::LaterReadings&)> stand;
        std::optional<CommandsPart::QuickAnswer> quick;
        std::optional<CommandsPart::SettingsSuggestion> settings;
        std::optional<TypedCommand> command;
        bool plan;
        bool ai;
        QString status;
    };
    const auto quick = [&](auto& x) { x.quickAnswer = [&](const QString&) { return answer; }; };
    const auto allPanes = [&](auto& x) { x.settingsPane = [&](const QString&) { return pane; }; };
    const auto opens = [&](auto& x) { x.typedCommand = [&](const QString&) { return openNotes; }; };
    const auto plans = [&](auto& x) { x.rowVisibilityPlan = [&](const QString&) { return hide; }; };
    const auto asks = [](auto& x) {
        x.usesAI = [] { return true; };
        x.looksLikeAIRequest = [](const QString&) { return true; };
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
         "= 4 · Return copies"},
        {"a quick answer skips the pane",
         "2+2",
         [&](auto& x) { quick(x), allPanes(x); },
         answer,
         {},
         {},
         false,
         false,
         "= 4 · Return copies"},
        {"a pane only without matches",
         "ma",
         allPanes,
         {},
         {},
         {},
         false,
         false,
         "3 matches · Return opens"},
        {"a pane", "sound", allPanes, {}, pane, {}, false, false, "Return opens Sound settings"},
        {"a quoted text reads no pane",
         "\"sound\"",
         allPanes,
         {},
         {},
         TypedCommand{TypedCommand::Verb::find, "sound", FindKind::any},
         false,
         false,
         "No matches · Alt+Return searches the web"},
        {"a typed command loses to matching tiles",
         "ma",
         opens,
         {},
         {},
         {},
         false,
         false,
         "3 matches · Return opens"},
        {"a typed command",
         "open zebra",
         opens,
         {},
         {},
         openNotes,
         false,
         false,
         "1 match · Return opens"},
        {"a row command replaces the others",
         "hide work",
         [&](auto& x) { opens(x), plans(x); },
         {},
         {},
         {},
         true,
         false,
         "Return asks the assistant"},
        {"a request for the assistant drops the look-up",
         "what is new",
         asks,
         {},
         {},
         {},
         false,
         true,
         "Return asks the assistant"},
        {"no request beside a quick answer",
         "what is 2+2",
         [&](auto& x) { quick(x), asks(x); },
         answer,
         {},
         {},
         false,
         false,
         "= 4 · Return copies"},
        {"no readings while a spoken row is collected",
         "zebra",
         [&](auto& x) { quick(x); },
         {},
         {},
         {},
         false,
         false,
         "No matches · Alt+Return searches the web"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        r = {};
        r.aiLabel = [] { return QStringLiteral("Return asks the assistant"); };
        k.stand(r);
        c.aiPending.reset();
        if (std::string(k.what).starts_with("no readings"))
            c.voiceRowRequest = CommandsPart::VoiceRowRequest{};
        type(k.text);
        c.voiceRowRequest.reset();
        EXPECT_EQ(c.quickAnswer, k.quick);
        EXPECT_EQ(c.settingsSuggestion, k.settings);
        EXPECT_EQ(c.typedCommand, k.command);
        EXPECT_EQ(c.aiPending.has_value(), k.plan);
        EXPECT_EQ(c.aiWanted, k.ai);
        EXPECT_EQ(status(), k.status);
    }

    // An open command with no matching tile names an installed application.
    r = {};
    r.typedCommand = [](const QString&) {
        return TypedCommand{TypedCommand::Verb::open, "firefox", FindKind::any};
    };
    r.appForTyped = [](const QString&) {
        return CommandsPart::TypedApp{"Firefox", QUrl::fromLocalFile("/usr/bin/firefox")};
    };
    type("open firefox");
    EXPECT_EQ(status(), "Return opens Firefox");
}

TEST_F(Pass, returnRemembersTheTextThenOpensTheSelection) {
    type("maps");
    c.returnPressed();
    const auto& opened = test::env().launcher->opened;
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://maps.example/")});
    EXPECT_EQ(CommandsPart::recentSearches(), QStringList{"maps"});
    type("");
    c.returnPressed(); // nothing typed: nothing remembered
    EXPECT_EQ(CommandsPart::recentSearches(), QStringList{"maps"});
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
        QuillomarController c;
        launcher.opened.clear();
        c.setSearchText(k.typed);
        c.searchWebForTyped();
        ASSERT_EQ(launcher.opened.size(), 1u) << k.typed.toStdString();
        EXPECT_EQ(QString::fromLatin1(launcher.opened[0].toEncoded()), k.address);
    }

    // Another page from the settings, its own query replaced; a page that is
    // not https opens nothing, but the text is remembered.
    auto& store = platform::SettingsStore::standard();
    store.set(CommandsPart::webSearchKey, "https://search.example/find?lang=fr#top");
    EXPECT_EQ(CommandsPart::webSearchAddress("a b")->toEncoded(),
              "https://search.example/find?q=a%20b");
    for (const char* bad : {"http://search.example/", "javascript:alert(1)", "https://", ""}) {
        store.set(CommandsPart::webSearchKey, QString(bad));
        EXPECT_FALSE(CommandsPart::webSearchAddress("x")) << bad;
    }
    store.remove(CommandsPart::recentSearchesKey);
    launcher.opened.clear();
    QuillomarController c;
    c.setSearchText("kept");
    c.searchWebForTyped();
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_EQ(CommandsPart::recentSearches(), QStringList{"kept"});

    // Only blanks: a beep, nothing remembered, nothing opened.
    test::BeepCounter beeps;
    c.setSearchText("   ");
    c.searchWebForTyped();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(CommandsPart::recentSearches(), QStringList{"kept"});
}

} // namespace
