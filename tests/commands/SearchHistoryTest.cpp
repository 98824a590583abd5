// The search history: remembering, reading the stored list defensively and
// walking it with Up and Down.
#include "commands/FakeCommandsNeeds.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

platform::SettingsStore& store() {
    return platform::SettingsStore::standard();
}

QVariantList stored() {
    return store().array(CommandsPart::recentSearchesKey).value_or(QVariantList{});
}

TEST(SearchHistory, remembersTrimmedTextsNewestFirstWithoutCaseDuplicates) {
    test::FakeCommands c;
    c.rememberSearch("  Mail  ");
    c.rememberSearch("x");                // one character: not remembered
    c.rememberSearch(QString(201, u'a')); // too long
    c.rememberSearch(QString(200, u'b'));
    c.rememberSearch("MAIL");  // replaces the older spelling
    c.rememberSearch("Cafe");  // accents are not ignored:
    c.rememberSearch("Café");  // both stay
    c.rememberSearch("a\tb "); // the tab becomes a blank
    EXPECT_EQ(stored(), (QVariantList{"a b", "Café", "Cafe", "MAIL", QString(200, u'b')}));

    for (int i = 0; i < 25; ++i)
        c.rememberSearch(QStringLiteral("entry %1").arg(i));
    const QVariantList list = stored();
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.front(), "entry 24");
    EXPECT_EQ(list.back(), "entry 5");
}

TEST(SearchHistory, aBadStoredEntryCostsOnlyItself) {
    struct Case {
        const char* what;
        QVariant value;
        QStringList read;
    };
    QVariantList thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append(QStringLiteral("t%1").arg(i));
    QStringList firstTwenty;
    for (int i = 0; i < 20; ++i)
        firstTwenty.append(QStringLiteral("t%1").arg(i));
    const Case cases[] = {
        {"numbers and lists among strings",
         QVariantList{qint64(42), "mail", QVariantList{"x"}, "notes", true},
         {"mail", "notes"}},
        {"too short, too long and huge entries",
         QVariantList{"a", QString(201, u'z'), QString(10000, u'y'), "ok"},
         {"ok"}},
        {"control characters cleaned", QVariantList{"a\u0001b\nc"}, {"ab c"}},
        {"a thousand entries: the first twenty", thousand, firstTwenty},
        {"not an array", QVariant("mail"), {}},
        {"a dictionary", QVariantMap{{"a", "mail"}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        store().set(CommandsPart::recentSearchesKey, k.value);
        EXPECT_EQ(CommandsPart::recentSearches(platform::services::current()), k.read);

        // Reading and walking change nothing stored.
        test::FakeCommands c;
        c.searchBarKept = true;
        c.recallSearch(true);
        c.recallSearch(false);
        EXPECT_EQ(store().object(CommandsPart::recentSearchesKey), k.value);

        // The next remember keeps the good entries.
        c.rememberSearch("new");
        QVariantList expected{"new"};
        for (const QString& s : k.read)
            expected.append(s);
        while (expected.size() > 20)
            expected.removeLast();
        EXPECT_EQ(stored(), expected);
    }
}

TEST(SearchHistory, upAndDownWalkTheHistoryWhileTheBarIsOpen) {
    test::FakeCommands c;
    QLabel count;
    c.count = &count;
    // The status line follows each pass, as the panel has it follow.
    c.watchSearch([&c](const CommandsPart::SearchReading& r) { c.setStatus(r.status); });
    for (const char* text : {"oldest", "middle", "newest"})
        c.rememberSearch(text);
    const auto status = [&] { return count.text(); };

    // Hidden bar: the selection moves instead.
    EXPECT_FALSE(c.recallSearch(true));

    c.searchBarKept = true;
    EXPECT_TRUE(c.recallSearch(true));
    EXPECT_EQ(c.searchText(), "newest");
    EXPECT_EQ(status(), "Recent search 1 of 3 · ↑↓ for more");
    EXPECT_TRUE(c.recallSearch(true));
    EXPECT_TRUE(c.recallSearch(true));
    EXPECT_EQ(c.searchText(), "oldest");
    EXPECT_EQ(status(), "Recent search 3 of 3 · ↑↓ for more");
    EXPECT_TRUE(c.recallSearch(true)); // stays at the oldest
    EXPECT_EQ(c.searchText(), "oldest");
    EXPECT_EQ(c.historyIndex, 2);

    EXPECT_TRUE(c.recallSearch(false));
    EXPECT_TRUE(c.recallSearch(false));
    EXPECT_EQ(c.searchText(), "newest");
    EXPECT_TRUE(c.recallSearch(false)); // past the newest: empty, bar open
    EXPECT_TRUE(c.searchText().isEmpty());
    EXPECT_TRUE(c.searchBarKept);
    EXPECT_EQ(status(), "PRESS ESC KEY TO CLOSE SEARCH BAR");
    EXPECT_TRUE(c.recallSearch(false)); // Down never moves the tiles here

    // An edit of a recalled entry leaves the walk.
    EXPECT_TRUE(c.recallSearch(true));
    c.typeSearch("s");
    EXPECT_EQ(c.searchText(), "newests");
    EXPECT_FALSE(c.historyIndex);
    EXPECT_FALSE(c.recallSearch(true));
    EXPECT_FALSE(c.recallSearch(false));

    // An empty history never takes the keys.
    store().remove(CommandsPart::recentSearchesKey);
    c.setSearchText(QString());
    EXPECT_FALSE(c.recallSearch(true));
    EXPECT_FALSE(c.recallSearch(false));
}

// A commands part on a store of its own, every other service the installed one.
struct OwnStoreCommands : test::FakeCommandsNeeds, CommandsPart {
    explicit OwnStoreCommands(const platform::Services& services)
        : CommandsPart(static_cast<test::FakeCommandsNeeds&>(*this),
                       static_cast<test::FakeCommandsNeeds&>(*this),
                       static_cast<test::FakeCommandsNeeds&>(*this), services) {}
};

TEST(SearchHistory, aPartOnItsOwnStoreWalksWhatItRemembered) {
    platform::SettingsStore own;
    platform::Services services = platform::services::current();
    services.settings = &own;
    OwnStoreCommands c(services);
    c.rememberSearch("maps");
    c.rememberSearch("mail");

    EXPECT_EQ(CommandsPart::recentSearches(services), (QStringList{"mail", "maps"}));
    EXPECT_FALSE(store().object(CommandsPart::recentSearchesKey));
    c.searchBarKept = true;
    EXPECT_TRUE(c.recallSearch(true));
    EXPECT_EQ(c.searchText(), "mail");
    EXPECT_TRUE(c.recallSearch(true));
    EXPECT_EQ(c.searchText(), "maps");
}

} // namespace
