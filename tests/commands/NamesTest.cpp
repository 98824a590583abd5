// Rows, workspaces and row colours named in words, over rows and workspaces
// the test makes.
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "support/TestEnvironment.h"
#include "workspaces/Workspace.h"

#include <gtest/gtest.h>

namespace {

// Only the name is set, as the lookups here are given nothing else to tell rows apart.
CustomTab rowNamed(const QString& name) {
    CustomTab row;
    row.name = name;
    return row;
}

// Keeps the order of the names, so an expected index is a place in the list the test wrote.
std::vector<CustomTab> rowsNamed(const QStringList& names) {
    std::vector<CustomTab> rows;
    for (const QString& name : names)
        rows.push_back(rowNamed(name));
    return rows;
}

Workspace workspace(const QString& id, const QString& name) {
    Workspace w;
    w.id = id;
    w.name = name;
    return w;
}

// Each id is built from the name as written, so the expected id tells which of two names differing
// only in case was found: "id-Team" or "id-team".
std::vector<Workspace> workspacesNamed(const QStringList& names) {
    std::vector<Workspace> list;
    for (const QString& name : names)
        list.push_back(workspace("id-" + name, name));
    return list;
}

// The words are trimmed and folded, then lose one "the" at the start and one "row" at the end.
// What is left is looked for as a whole name, then as a beginning, then anywhere inside a name. "
// The Mail Row  " comes down to "mail", which equals the second row's name.
TEST(RowNames, findsTheRowTheWordsName) {
    struct Case {
        QStringList rows;
        const char* words;
        // A place in rows counted from 0, or nullopt when no row is named.
        std::optional<int> index;
    };
    // Two cases show the order of the steps. "mail" picks Mail over an earlier Mailboxes, as equal
    // beats beginning. "mail row row" loses just one "row" and equals "Mail Row"; losing both
    // would leave "mail" and give 0 instead.
    const std::vector<Case> cases{
        {{"Notes", "Mail"}, "  The Mail Row  ", 1},
        {{"Notes", "Mail"}, "\tthe mail row\t", 1},
        // "row" alone is a name, found here by begins-with.
        {{"Notes", "Rows"}, "row", 1},
        {{"Mail", "Mailboxes"}, "mail", 0},
        {{"Mailboxes", "Mail"}, "mail", 1},
        {{"Mail", "Mailboxes"}, "mai", 0},
        {{"Mailboxes", "Mail"}, "mai", 0},
        {{"My Mail", "Mail Archive"}, "mail a", 1},
        // Ties keep the order of the rows.
        {{"Mail Archive", "Mail Box"}, "mail", 0},
        {{"Old Mail", "New Mail"}, "mail", 0},
        // Nothing left once "the" and "row" are dropped.
        {{"Other", "Rows", "The"}, "the row", std::nullopt},
        {{"Other"}, "THE ROW", std::nullopt},
        // "row" and "the" are dropped only as whole words at the ends.
        {{"Teaming", "Team Rowing"}, "Team Rowing", 1},
        {{"Teaming", "Team Rowing"}, "team rowing row", 1},
        {{"Mail", "Mail Row"}, "mail row row", 1},
        {{"Mail"}, "row mail", std::nullopt},
        {{"Bathe", "Mail"}, "bathe row", 0},
        {{"Theatre", "Mail"}, "the theatre", 0},
        {{"Theatre", "Mail"}, "theatre", 0},
        {{"Mail"}, "mail the", std::nullopt},
        {{"Other"}, "the", 0},
        {{"Mail"}, "the  mail  row", 0},
        // Case and accents never decide.
        {{"Café", "Cafe Two"}, "CAFE row", 0},
        {{"Strasse"}, "straße", 0},
        {{"بريد", "Mail"}, "بريد", 0},
        // Empty words, blanks and line breaks (which are not trimmed).
        {{"Mail"}, "", std::nullopt},
        {{"Mail"}, " \t ", std::nullopt},
        {{"Mail"}, "\nmail", std::nullopt},
        {{"Mail\nWork"}, "mail\nwork", 0},
        {{}, "mail", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CommandsPart::customIndex(QString::fromUtf8(k.words), rowsNamed(k.rows)), k.index)
            << k.words << " in " << k.rows.join(", ").toStdString();
}

// Works in two steps, equal and then containing, after one "workspace" is dropped from the end.
// "wor" shows what follows from that: Homework comes first in the list and wins, although Work
// begins with the word.
TEST(WorkspaceNames, findsTheWorkspaceTheWordsName) {
    struct Case {
        QStringList workspaces;
        const char* words;
        std::optional<QString> id;
    };
    // "the home" keeps its "the", so it equals neither name; it is found inside "at the home" and
    // not in "home".
    const std::vector<Case> cases{
        {{"Work", "home"}, "Home Workspace", "id-home"},
        {{"Work", "home"}, " home workspace ", "id-home"},
        // No "the" is dropped here, and there is no begins-with step.
        {{"home"}, "the home", std::nullopt},
        {{"home", "at the home"}, "the home", "id-at the home"},
        {{"Homework", "Home"}, "home", "id-Home"},
        {{"Homework", "Work"}, "work workspace", "id-Work"},
        {{"Homework", "Work"}, "wor", "id-Homework"},
        // "workspace" only as the last whole word.
        {{"Workspaces", "Team"}, "workspace", "id-Workspaces"},
        {{"Teamworkspace", "Team"}, "teamworkspace", "id-Teamworkspace"},
        {{"Team"}, "workspace team", std::nullopt},
        {{"Café"}, "cafe", "id-Café"},
        {{"Team", "team"}, "TEAM", "id-Team"},
        {{"Team"}, "", std::nullopt},
        {{"Team"}, "workspace ", std::nullopt},
        {{}, "team", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(
            CommandsPart::workspaceID(QString::fromUtf8(k.words), workspacesNamed(k.workspaces)),
            k.id)
            << k.words;
}

// The answer has two layers. An empty outer optional means the word is not known as a colour,
// while a full outer one around an empty inner one means the word asks for no colour.
TEST(RowColorNames, readsEnglishAndFrenchColourWords) {
    using Answer = std::optional<std::optional<QString>>;
    // The outer optional is full here. Writing std::nullopt instead would turn this into the
    // answer for an unknown word.
    const Answer none = std::optional<QString>();
    const auto named = [](const char* n) { return Answer(std::optional<QString>(n)); };
    struct Case {
        const char* word;
        Answer answer;
    };
    // The outer blanks and tabs are trimmed but a line break is not, so "noir\n" is unknown.
    // Blanks inside must match exactly: "no  colour" with two spaces is unknown too.
    const std::vector<Case> cases{
        {" Bleue ", named("Blue")},
        {"GRAY", named("Grey")},
        {"grey", named("Grey")},
        {"purple", named("Purple")},
        {"Aucune", none},
        {"par défaut", none},
        {"Pas de couleur", none},
        {"no colour", none},
        {"\tclear\t", none},
        {"rouge", named("Red")},
        {"vertE", named("Green")},
        {"mauve", named("Purple")},
        {"grise", named("Grey")},
        {"noir", named("Black")},
        {"orange", named("Orange")},
        {"#FF0000", std::nullopt},
        {"magenta", std::nullopt},
        {"", std::nullopt},
        {"noir\n", std::nullopt},
        {"no  colour", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CommandsPart::rowColorName(QString::fromUtf8(k.word)), k.answer) << k.word;

    // A French interface reads the same words the same way.
    const LanguageOverride french(QStringLiteral("fr"));
    // The answer stays the English name, whichever language the word or the interface is in.
    EXPECT_EQ(CommandsPart::rowColorName(QStringLiteral("Rouge")), named("Red"));
    EXPECT_EQ(CommandsPart::rowColorName(QStringLiteral("sans couleur")), none);
    EXPECT_EQ(CommandsPart::rowColorName(QStringLiteral("Blue")), named("Blue"));
}

// The static lookups get their lists as arguments; these two members take them from the part's
// needs, here the fake's stored and spaces.
TEST(Names, readTheStoredRowsAndWorkspacesAndChangeNothing) {
    test::FakeCommands c;
    c.stored = rowsNamed({"Notes", "Mail"});
    c.spaces = workspacesNamed({"Work", "Home"});
    EXPECT_EQ(c.customIndexForRowNamed(QStringLiteral("the mail row")), 1);
    EXPECT_EQ(c.workspaceIDNamed(QStringLiteral("home workspace")), QStringLiteral("id-Home"));
    EXPECT_EQ(c.stored.size(), 2u);
    EXPECT_EQ(c.stored[1].name, QStringLiteral("Mail"));
    // The fake notes the calls made to it in calls, so an empty list shows that looking up a name
    // is a pure read.
    EXPECT_EQ(c.calls, QStringList()) << "nothing stored, no undo step";
}

// Very long names, an unpaired surrogate, blank names and thousands of entries must neither stop
// the lookups nor change which entry wins.
TEST(Names, hostileNamesAndWords) {
    // 1 << 20 is 1,048,576 characters.
    const QString huge(1 << 20, u'x');
    // 0xD800 is the first half of a surrogate pair with no second half, so the string is not valid
    // UTF-16.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("mail");
    // These eight names take places 0 to 7, so "Row 0" lands at 8 and "Row i" at 8 + i.
    std::vector<CustomTab> rows = rowsNamed({huge, lone, "", "  ", "\n", "Mail", "mail", "MAİL"});
    for (int i = 0; i < 5000; ++i)
        rows.push_back(rowNamed(QStringLiteral("Row %1").arg(i)));
    std::vector<Workspace> workspaces = workspacesNamed({huge, lone, "", "Home", "home"});
    for (int i = 0; i < 1000; ++i)
        workspaces.push_back(workspace(QString::number(i), "Space " + QString::number(i)));

    // A row whose name differs only in case is found by its place.
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral("MAIL"), rows), 5);
    // Dropping one "the" leaves 249 of them, which no row's name holds.
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral("the ").repeated(250), rows), std::nullopt);
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral("\"").repeated(1000), rows), std::nullopt);
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral(", ").repeated(500), rows), std::nullopt);
    // Trimmed to nothing, the words name no row, even though rows with empty and blank names
    // exist. An empty text is also the beginning of every name, so without this rule the first row
    // would be found.
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral(" ").repeated(1000), rows), std::nullopt);
    // The huge name begins with these 1000 letters; on the next line it is matched whole.
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral("x").repeated(1000), rows), 0);
    EXPECT_EQ(CommandsPart::customIndex(huge, rows), 0);
    // "row" stays, as it is at the start and not at the end, and the whole text equals the last
    // row's name.
    EXPECT_EQ(CommandsPart::customIndex(QStringLiteral("row 4999"), rows), 8 + 4999);
    // Home and home are both equal once folded, so the earlier one is taken.
    EXPECT_EQ(CommandsPart::workspaceID(QStringLiteral("HOME"), workspaces),
              QStringLiteral("id-Home"));
    // Without its last word this is "space 999", the last workspace of the loop, whose id is the
    // bare number.
    EXPECT_EQ(CommandsPart::workspaceID(QStringLiteral("space 999 workspace"), workspaces),
              QStringLiteral("999"));
    EXPECT_EQ(CommandsPart::rowColorName(huge), std::nullopt);
    EXPECT_EQ(CommandsPart::rowColorName(lone), std::nullopt);
}

} // namespace
