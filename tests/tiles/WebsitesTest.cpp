/*
 * Checks how a link tile gets its default name, how shortcut files give up their address, and how
 * the rename dialog changes a stored row. The first two call free functions on text and on files
 * written under the test's home folder. The rename tests queue the dialog's answer first and then
 * call renameWebsite, which finds its tile through the displayed rows and writes to the stored
 * ones. FakeTilesNeeds holds both kinds of row and logs the calls, so the tests can check the
 * order of the undo step, storing and rebuilding.
 */
#include "tiles/Websites.h"

#include "platform/plist/Plist.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using test::env;

namespace {

TEST(WebsiteNames, hostWithoutWwwInTheCaseWritten) {
    struct Case {
        const char* address;
        const char* name;
    };
    const Case cases[] = {
        {"https://www.example.com/page", "example.com"},
        {"https://WWW.Example.COM/page", "Example.COM"},
        {"http://Www.apple.com", "apple.com"},
        {"https://news.Example.org:8080/x?y#z", "news.Example.org"},
        {"https://user:pw@Host.example/", "Host.example"},
        {"https://wwwexample.com", "wwwexample.com"},
        {"https://www.", ""},
        {"https://", "https://"},
        {"not a url", "not a url"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::webLinkName(QString::fromUtf8(c.address)), QString::fromUtf8(c.name))
            << c.address;
}

TEST(WebShortcuts, urlFilesGiveTheirFirstUrlLine) {
    struct Case {
        const char* file;
        QByteArray bytes;
        std::optional<QString> address;
    };
    // The first URL line decides: in c.url the file address is refused and the good one after it
    // is not considered. The key matches in any case, and a section heading is not needed for a
    // line to be read. A carriage return or U+2028 ends a line too, and a byte that is not UTF-8
    // becomes U+FFFD. The explicit length of 12 in i.url is needed because its bytes begin with a
    // zero.
    const Case cases[] = {
        {"a.url", "[InternetShortcut]\r\nURL= https://example.com/a \t\r\n",
         QString("https://example.com/a")},
        {"b.URL",
         "[{000214A0}]\r\nProp3=19,11\r\n[InternetShortcut]\r\nIconFile=x\r\nuRl=http://A.b/\r\n",
         QString("http://A.b/")},
        {"c.url", "[InternetShortcut]\nURL=file:///etc/passwd\nURL=https://later.example/\n",
         std::nullopt},
        {"d.url", "[InternetShortcut]\nURL=ftp://example.com/\n", std::nullopt},
        {"e.url", "[InternetShortcut]\nIconFile=x\n", std::nullopt},
        {"f.url", "URL=https://\n", std::nullopt}, // no host
        {"g.url", "URL=javascript:alert(1)\n", std::nullopt},
        {"h.url", "", std::nullopt},
        {"i.url", QByteArray("\x00\xff\xfe\x01garbage\x00", 12), std::nullopt},
        {"j.url", "\xff\xfe[x]\rURL=https://bad.utf8/\xff\r", QString("https://bad.utf8/\uFFFD")},
        {"k.url", "[InternetShortcut]\u2028URL=https://sep.example/",
         QString("https://sep.example/")},
        {"l.txt", "URL=https://example.com/\n", std::nullopt}, // not a shortcut kind
    };
    for (const Case& c : cases) {
        const QString path = test::writeFile(QString("links/") + c.file, c.bytes);
        EXPECT_EQ(tiles::webShortcutAddress(path), c.address) << c.file;
    }
    EXPECT_FALSE(tiles::webShortcutAddress(env().home + "/links/missing.url"));
}

TEST(WebShortcuts, readsNoMoreThan64KiBAndNeverBlocks) {
    // The address near the start of a huge file is found; one beyond the
    // first 64 KiB is not.
    QByteArray early = "[InternetShortcut]\nURL=https://early.example/\n";
    // A mebibyte of filler without a line break follows the address, so a file's size alone does
    // not rule it out.
    early += QByteArray(1 << 20, 'x');
    EXPECT_EQ(tiles::webShortcutAddress(test::writeFile("huge1.url", early)),
              QString("https://early.example/"));
    // 70 KiB of empty lines put the address wholly beyond the part that is read.
    QByteArray late(70 * 1024, '\n');
    late += "URL=https://late.example/\n";
    EXPECT_FALSE(tiles::webShortcutAddress(test::writeFile("huge2.url", late)));
    // A line cut at the limit is not taken as an address.
    QByteArray cut(64 * 1024 - 30, '\n');
    // Only 30 bytes remain before the limit: the 24 up to the slash and six of the y's. What is
    // left still looks like a valid address, so it must be refused because its line does not end
    // there.
    cut += "URL=https://cut.example/" + QByteArray(100, 'y');
    EXPECT_FALSE(tiles::webShortcutAddress(test::writeFile("huge3.url", cut)));
    // A property list past the limit is not read, however valid.
    const QVariantMap padded{{"URL", "https://padded.example/"},
                             {"Padding", QString(70 * 1024, u'x')}};
    const auto plist = platform::plist::encode(padded, platform::plist::Format::Xml);
    ASSERT_TRUE(plist);
    EXPECT_FALSE(tiles::webShortcutAddress(test::writeFile("huge.webloc", *plist)));

    // A pipe or a folder under a shortcut's name is not read.
    const QString fifo = env().home + "/pipe.url";
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(tiles::webShortcutAddress(fifo));
    QDir(env().home).mkpath("folder.webloc");
    EXPECT_FALSE(tiles::webShortcutAddress(env().home + "/folder.webloc"));
}

// The value must be one that the format can encode, as the result is dereferenced unchecked.
QByteArray plistOf(const QVariant& value, platform::plist::Format format) {
    return *platform::plist::encode(value, format);
}

TEST(WebShortcuts, propertyListShortcutsReadTheirUrlKeyInEitherForm) {
    using platform::plist::Format;
    // The space at the end is deliberate: an address from a property list comes back exactly as
    // stored, whereas a .url line is trimmed.
    const QVariantMap good{{"URL", "https://WWW.Example.com/x "}};
    struct Case {
        const char* file;
        QByteArray bytes;
        std::optional<QString> address;
    };
    // The suffix matches in any case but the key does not: "url" is not found. A number, a list at
    // the top level, an address that is not http or https and a binary list cut after 40 bytes all
    // give nothing.
    const Case cases[] = {
        {"a.webloc", plistOf(good, Format::Xml), QString("https://WWW.Example.com/x ")},
        {"b.webloc", plistOf(good, Format::Binary), QString("https://WWW.Example.com/x ")},
        {"c.INETLOC", plistOf(good, Format::Binary), QString("https://WWW.Example.com/x ")},
        {"d.webloc", plistOf(QVariantMap{{"URL", "ftp://example.com/"}}, Format::Xml),
         std::nullopt},
        {"e.webloc", plistOf(QVariantMap{{"URL", 7}}, Format::Binary), std::nullopt},
        {"f.webloc", plistOf(QVariantMap{{"url", "https://example.com"}}, Format::Xml),
         std::nullopt},
        {"g.webloc", plistOf(QVariantList{"https://example.com"}, Format::Xml), std::nullopt},
        {"h.webloc", plistOf(good, Format::Binary).left(40), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::webShortcutAddress(test::writeFile(c.file, c.bytes)), c.address) << c.file;
}

TEST(WebShortcuts, propertyListShortcutsThatAreNoPropertyListsGiveNothing) {
    for (const char* name : {"a.webloc", "b.inetloc", "c.WEBLOC"}) {
        EXPECT_FALSE(tiles::webShortcutAddress(test::writeFile(name, "")));
        EXPECT_FALSE(tiles::webShortcutAddress(test::writeFile(name, "\x01\x02garbage")));
    }
    // An https address gives nothing here, even though its path ends like a shortcut file.
    EXPECT_FALSE(tiles::webAddress(QUrl("https://example.com/a.url")));
}

// Stored row 0 is shown by displayed row 0. Displayed row 1 has the same link but no stored row
// behind it, so a name has nowhere to go from there.
struct RenameWebsite : ::testing::Test {
    test::FakeTilesNeeds needs;
    // One fake fills three of the part's roles. It is declared first because the part is built on
    // it and must be destroyed before it.
    TilesPart part{needs, needs, needs, platform::services::current()};
    const QString link = "https://www.Example.com/news";
    void SetUp() override {
        CustomTab tab;
        tab.name = "Sites";
        tab.paths = {link, "/file.url"};
        needs.stored = {tab};
        needs.rows.push_back(tiles_test::displayedRow(0, {link, "/file.url"}));
        needs.rows.push_back(tiles_test::displayedRow(std::nullopt, {link}));
    }
    // Looked up afresh on each call, since tests replace or grow `stored` and a kept reference
    // could then dangle.
    std::optional<QMap<QString, QString>>& names() { return needs.stored[0].linkNames; }
    QStringList edits() const { return needs.calls.filter("rememberRowEdit"); }
};

TEST_F(RenameWebsite, storesTheTrimmedNameAndShowsTheDefaultInTheText) {
    // 1000 is the dialog's first button, OK, and 1001 is Cancel. The answer must be queued
    // beforehand, because renameWebsite does not return until the dialog is done.
    env().dialogs->answer(1000, "  Daily News \n");
    part.renameWebsite(0, 0);
    ASSERT_EQ(env().dialogs->shown().size(), 1u);
    const auto& shown = env().dialogs->shown()[0];
    EXPECT_EQ(shown.title, "Rename website");
    EXPECT_EQ(shown.text,
              "The link stays Example.com. Leave the name empty to show the address again.");
    EXPECT_EQ(shown.buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(shown.fieldText, "Example.com");
    ASSERT_TRUE(names());
    // Names are kept under the full address as it stands in the row, not under the host.
    EXPECT_EQ(names()->value(link), "Daily News");
}

TEST_F(RenameWebsite, defaultOrBlankNameRemovesTheMapWhenItEmpties) {
    for (const char* typed : {"Example.com", "   ", ""}) {
        // Set again for each turn, because the turn before has removed the whole map.
        names() = QMap<QString, QString>{{link, "Mine"}};
        env().dialogs->answer(1000, QString::fromUtf8(typed));
        part.renameWebsite(0, 0);
        EXPECT_FALSE(names()) << typed;
    }
    names() = QMap<QString, QString>{{link, "Mine"}, {"https://other.example", "Other"}};
    env().dialogs->answer(1000, "");
    part.renameWebsite(0, 0);
    ASSERT_TRUE(names());
    // Only the renamed link's entry goes; the map stays as long as another link has a name in it.
    EXPECT_EQ(names()->keys(), QStringList{"https://other.example"});
}

TEST_F(RenameWebsite, cancelAndUnchangedOkLeaveTheRowAlone) {
    names() = QMap<QString, QString>{{link, "Mine"}};
    env().dialogs->answer(1001, "Other");
    part.renameWebsite(0, 0);
    env().dialogs->answer(1000, "Mine");
    part.renameWebsite(0, 0);
    // The second dialog offers the name in use, not the default, and that also proves the
    // cancelled "Other" was not kept.
    EXPECT_EQ(env().dialogs->shown().at(1).fieldText, "Mine");
    EXPECT_EQ(names()->value(link), "Mine");
}

TEST_F(RenameWebsite, onlyAChangedNameIsAnUndoStepAndIsStored) {
    env().dialogs->answer(1001, "Other"); // Cancel
    part.renameWebsite(0, 0);
    // Once trimmed, this equals the default name and no name is stored, so OK counts as no change.
    env().dialogs->answer(1000, "  Example.com "); // OK, the name it has
    part.renameWebsite(0, 0);
    EXPECT_TRUE(edits().isEmpty());
    EXPECT_EQ(needs.count("storeRows"), 0);
    EXPECT_FALSE(names());

    needs.calls.clear();
    env().dialogs->answer(1000, "Mine");
    part.renameWebsite(0, 0);
    // The step is taken before the row changes; the change is stored.
    EXPECT_EQ(needs.calls,
              (QStringList{"rememberRowEdit Rename Website", "storeRows", "rebuildRows"}));
    ASSERT_TRUE(names());
    EXPECT_EQ(names()->value(link), "Mine");
}

TEST_F(RenameWebsite, showsNoDialogForOtherTiles) {
    part.renameWebsite(0, 1); // a shortcut file's tile
    part.renameWebsite(0, 2); // past the tiles
    part.renameWebsite(1, 0); // a row of the program's own
    part.renameWebsite(5, 0);
    needs.stored.clear(); // stale stored index
    part.renameWebsite(0, 0);
    // The dialogs add up over the whole test, so this one check covers all the calls above.
    EXPECT_TRUE(env().dialogs->shown().empty());
}

TEST_F(RenameWebsite, theNameGoesToTheLinksRowWhereverItIsAfterTheDialog) {
    // Another row arrives in front while the dialog is up.
    env().dialogs->answer(1000, QStringLiteral("News"), [this] {
        // The new row holds the same link and takes over index 0, so neither the old index nor the
        // first row with that link leads to the right one.
        needs.stored.insert(needs.stored.begin(), CustomTab{.name = "Other", .paths = {link}});
    });
    part.renameWebsite(0, 0);
    ASSERT_EQ(needs.stored.size(), 2u);
    EXPECT_FALSE(needs.stored[0].linkNames);
    ASSERT_TRUE(needs.stored[1].linkNames);
    EXPECT_EQ(needs.stored[1].linkNames->value(link), "News");

    // The link is gone by the answer: nothing is stored, nothing to undo.
    needs.stored = {CustomTab{.name = "Sites", .paths = {link, "/file.url"}}};
    needs.calls.clear();
    // Queued without delay, so it comes due while the dialog is waiting, after the link has been
    // found but before the answer is used.
    platform::Scheduler::shared().after(0, [this] { needs.stored[0].paths.removeFirst(); });
    env().dialogs->answer(1000, QStringLiteral("Lost"));
    part.renameWebsite(0, 0);
    EXPECT_FALSE(needs.stored[0].linkNames);
    // The undo step is taken only once the link has been found again, so a lost link leaves no
    // empty step behind.
    EXPECT_TRUE(edits().isEmpty());
    EXPECT_EQ(needs.count("storeRows"), 0);
}

} // namespace
