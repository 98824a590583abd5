// The spoken grammars: new rows of named items, and open commands.
#include "commands/FakeCommandsNeeds.h"
#include "language/Languages.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Row = CommandsPart::VoiceRowCommand;

// A missing row means no new-row phrase was heard. A row without a name has an empty optional, and
// one without items an empty string, so "new row" alone is still a command.
TEST(VoiceRowCommand, readsTheNameAndTheItems) {
    struct Case {
        const char* said;
        std::optional<Row> row;
    };
    // The name may come before or after the items, and both keep their letter case. In "create a
    // row for Photos named Holiday please" the closing "please" belongs to neither.
    const std::vector<Case> cases{
        {"make me a new row with safari and mail", Row{std::nullopt, "safari and mail"}},
        {"new row called Work with Safari, Mail", Row{"Work", "Safari, Mail"}},
        {"new row called Work", Row{"Work", ""}},
        {"New Row Named Work WITH Notes", Row{"Work", "Notes"}},
        {"create a row for Photos named Holiday please", Row{"Holiday", "Photos"}},
        {"add a row containing Safari called Web", Row{"Web", "Safari"}},
        // The last new-row phrase counts.
        {"new row with Safari, then another row with Mail", Row{std::nullopt, "Mail"}},
        {"new row", Row{std::nullopt, ""}},
        {"new row.", Row{std::nullopt, ""}},
        {"build a new row using the music app please.", Row{std::nullopt, "the music app"}},
        {"open safari", std::nullopt},
        {"narrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CommandsPart::voiceRowCommand(QString::fromUtf8(k.said)), k.row) << k.said;
}

TEST(VoiceRowCommand, readsFrenchInAFrenchInterface) {
    AppLanguage::setRunLanguage(QStringLiteral("fr"));
    // Read while French is set; the checks below use the stored result and do not depend on the
    // language.
    const auto row = CommandsPart::voiceRowCommand(
        QString::fromUtf8("nouvelle rangée appelée Travail avec Safari et Mail"));
    // Put back before the ASSERT, which leaves the test at once when it fails and would otherwise
    // keep French set for the tests that follow.
    AppLanguage::setRunLanguage(QStringLiteral("en"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Travail");
    // The joining "et" stays, as this step finds the items' text without splitting it.
    EXPECT_EQ(row->items, "Safari et Mail");
}

TEST(VoiceTarget, takesTheWordsAfterTheLatestVerb) {
    struct Case {
        const char* said;
        std::optional<QString> target;
    };
    // Targets come out in lower case, without the article before them or a kind word such as "app"
    // after them. One article is taken: "launch the the app" leaves "the". Words that are nothing
    // but dots give no target.
    const std::vector<Case> cases{
        {"open safari", "safari"},
        {"switch to the mail app please", "mail"},
        {"switch to the mail\n app please", "mail"}, // a line break bared by the chop
        {"start music then open mail", "mail"},
        {"Open the Documents folder.", "documents"},
        {"go to my downloads", "downloads"},
        {"open up the notes", "notes"},
        // Whole words only.
        {"reopen notes", std::nullopt},
        {"showcase", std::nullopt},
        {"open", std::nullopt},
        {"open ...", std::nullopt},
        {"open safari and mail", "safari and mail"},
        {"launch the the app", "the"},
        {"", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CommandsPart::voiceTarget(QString::fromUtf8(k.said)), k.target) << k.said;
}

struct VoiceParts : ::testing::Test {
    test::FakeCommands c;
    void SetUp() override {
        // Two tiles have a joining word or sign in their names, so that splitting has something to
        // spare. The separator between them has no name.
        c.rows = {SwitcherRow("Apps",
                              {{.name = "Salt and Pepper", .pinnedPath = "/apps/salt"},
                               {.name = "Mail", .pinnedPath = "/apps/mail"},
                               {.pinnedPath = "separator:1", .isSeparator = true},
                               {.name = "Black & White", .pinnedPath = "/apps/bw"}},
                              0)};
    }
};

// A target that is a tile's whole name is kept in one piece. Repeats stay too: "safari, safari"
// gives two parts, where the items of a new row would give one.
TEST_F(VoiceParts, splitsOpenTargetsUnlessATileIsNamedSo) {
    struct Case {
        const char* target;
        QStringList parts;
    };
    // Articles and kind words are removed from each part after the split, so "the notes app then
    // my documents folder" gives "notes" and "documents". Joining words with nothing between them
    // leave no parts.
    const std::vector<Case> cases{
        {"safari and mail", {"safari", "mail"}},
        {"safari, safari", {"safari", "safari"}},
        {"salt and pepper", {"salt and pepper"}},
        {"the notes app then my documents folder", {"notes", "documents"}},
        {"safari plus mail & notes et photos puis music",
         {"safari", "mail", "notes", "photos", "music"}},
        // "also" does not split targets, and a word containing "and" stays.
        {"sandbox also notes", {"sandbox also notes"}},
        {", and ,", {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.voiceParts(QString::fromUtf8(k.target)), k.parts) << k.target;
}

TEST_F(VoiceParts, splitsNewRowItemsWithoutDuplicates) {
    struct Case {
        const char* items;
        QStringList parts;
    };
    // The joining words differ from those of open targets: "also" and "aussi" split here, while
    // "then" does not, so "safari then mail" stays one item. Tile names are matched whatever their
    // letter case, and the part comes out in lower case, as "black & white". Text of blanks alone
    // gives an empty list.
    const std::vector<Case> cases{
        {"safari and mail", {"safari", "mail"}},
        {"the music app and my documents folder", {"music", "documents"}},
        {"safari, safari", {"safari"}},
        {"Black & White", {"black & white"}},
        {"sandbox also notes aussi le calendrier", {"sandbox", "notes", "calendrier"}},
        {"  \t ", {}},
        {"safari then mail", {"safari then mail"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.voiceRowParts(QString::fromUtf8(k.items)), k.parts) << k.items;
}

} // namespace
