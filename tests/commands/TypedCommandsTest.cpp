// Typed open and find commands, their French forms and the application an
// open command names, over a catalogue the test sets.
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/Drives.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Verb = TypedCommand::Verb;

// One row of a reading table. An empty expected value says the text must not be read as a command
// at all.
struct Read {
    const char* typed;
    std::optional<TypedCommand> expected;
};

// The command the text reads as, with the environment's places and drives.
std::optional<TypedCommand> commandIn(const QString& text) {
    // The services are fetched on each call and not kept, so a reading uses whatever is current
    // when its case runs.
    const platform::Services& services = platform::services::current();
    return CommandsPart::typedCommandIn(platform::Places::of(services),
                                        platform::Drives::of(services), text);
}

// Wrapped in an optional so that it compares directly with what commandIn returns. The default
// kind is what a command without a file or folder word is expected to have.
std::optional<TypedCommand> openOf(const char* name, FindKind kind = FindKind::any) {
    return TypedCommand{Verb::open, name, kind};
}
std::optional<TypedCommand> findOf(const char* name, FindKind kind = FindKind::any) {
    return TypedCommand{Verb::find, name, kind};
}

// EXPECT lets the loop go on after a mismatch, so one wrong reading does not hide the rest; the
// typed text is printed to tell the cases apart.
void expectReadings(const std::vector<Read>& cases) {
    for (const Read& c : cases)
        EXPECT_EQ(commandIn(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

// Names are expected in lower case, with leading articles gone: "open a the a the notes" leaves
// "notes". An article that is the whole name stays, so "find the" looks for "the".
TEST(TypedCommand, readsVerbsArticlesKindsAndEndings) {
    // Made before the table is read, which holds two searches that differ in the place after "in".
    // With "downloads" the word "folder" becomes the kind and leaves the name; with
    // "nowhere-at-all" it stays in the name and the kind is any.
    QDir().mkpath(test::env().home + "/Downloads");
    expectReadings({
        {"open safari", openOf("safari")},
        {"Switch to  Mail", openOf("mail")},
        {"open", std::nullopt},
        {"open   ", std::nullopt},
        {"open the downloads folder", openOf("downloads", FindKind::folders)},
        {"launch my notes app", openOf("notes")},
        {"open up photos please", openOf("photos")},
        {"open a the a the notes", openOf("notes")},
        {"open file report", openOf("report", FindKind::files)},
        {"start budget document", openOf("budget", FindKind::files)},
        {"find files named budget", findOf("budget", FindKind::files)},
        {"search for pdf files", findOf("pdf", FindKind::files)},
        {"find a folder called projects", findOf("projects", FindKind::folders)},
        {"search for report", findOf("report")},
        {"find the", findOf("the")},
        {"find invoices folder in downloads", findOf("invoices in downloads", FindKind::folders)},
        {"find invoices folder in nowhere-at-all", findOf("invoices folder in nowhere-at-all")},
        {"\"open safari\"", std::nullopt},
        {"safari", std::nullopt},
        // A verb must end in a whole blank, not one a mark sits on.
        {"open\u0301 safari", std::nullopt},
    });
}

TEST(TypedCommand, frenchCommandsAreReadInEnglish) {
    // Declared before the readings because it holds for its scope; the texts have to be read while
    // French is the language.
    const LanguageOverride french(QStringLiteral("fr"));
    // A kind word needs a name beside it to act as a kind: "cherche les fichiers budget" looks for
    // files named "budget", while "cherche les fichiers" alone looks for the name "files" with
    // kind any.
    expectReadings({
        {"ouvre le dossier Documents", openOf("documents", FindKind::folders)},
        {"cherche les fichiers budget", findOf("budget", FindKind::files)},
        {"cherche les fichiers", findOf("files")},
        {"ouvre l’appli Notes", openOf("notes")},
        {"peux-tu ouvrir Safari s'il te plaît", openOf("safari")},
        {"lance moi la calculatrice", openOf("calculatrice")},
    });
}

// Checks the rewriting on its own, before any command is read from it. The words of a name keep
// their letter case and their language, so "Safari et Mail" comes out unchanged.
TEST(FrenchCommands, rewritesCommandsInOrder) {
    struct Case {
        const char* french;
        const char* english;
    };
    // Words are rewritten by where they stand. "réaffiche tout" gives "unhide everything" but
    // "affiche tout" keeps "tout", and in "ouvre lecteur" the first two letters are not taken for
    // an article.
    const std::vector<Case> cases{
        {"peux-tu ouvrir Safari s'il te plaît", "open Safari"},
        {"ouvre Safari s’il vous plait", "open Safari"},
        {"ouvre remerciements", "open remerciements"},
        {"crée une nouvelle rangée avec Safari et Mail", "new row with Safari et Mail"},
        {"cherche avec pour", "find avec pour"},
        {"cache la rangée Travail", "hide the Travail row"},
        {"réaffiche tout", "unhide everything"},
        {"affiche toutes les rangées", "show all rows"},
        {"affiche tout", "show tout"},
        {"ouvre le dossier Documents", "open folder Documents"},
        {"ouvre les dossiers", "open folders"},
        {"ouvre l'appli Notes", "open Notes"},
        {"ouvre lecteur", "open lecteur"},
        {"passe à l'espace Maison", "switch to the espace Maison"},
        {"ouvre mon travail     dossier", "open the travail folder"},
        {"trouve   fichier", "find file"},
    };
    {
        // The inner block ends the override before the last check, which needs English again.
        const LanguageOverride french(QStringLiteral("fr"));
        for (const Case& c : cases)
            EXPECT_EQ(FrenchCommands::toEnglish(QString::fromUtf8(c.french)),
                      QString::fromUtf8(c.english))
                << c.french;
    }
    // In English nothing changes, blanks and letter case included.
    EXPECT_EQ(FrenchCommands::toEnglish(" Ouvre  le Dossier "), " Ouvre  le Dossier ");
}

TEST(TypedCommand, longTextsAreReadWhole) {
    const LanguageOverride french(QStringLiteral("fr"));
    // With the verb and the noun around them, these blanks make a text of 1002 characters that
    // must shrink to two words.
    const QString blanks(990, u' ');
    const QString opens = QString("open ").repeated(200);
    // The first "open" is the verb and the other 199 are the name, 994 characters long, so a
    // reading that cut the text short would fail here. The temporary bytes live until the full
    // expression ends, long enough for openOf to build its name.
    EXPECT_EQ(commandIn(opens), openOf(opens.trimmed().mid(5).toUtf8().constData()));
    EXPECT_EQ(FrenchCommands::toEnglish("ouvre" + blanks + "dossier"), "open folder");
    EXPECT_EQ(commandIn(blanks + "x"), std::nullopt);
    // A thousand characters of quotes and commas hold no verb, so there is no command to find.
    EXPECT_EQ(commandIn(QString("\"'',").repeated(250)), std::nullopt);
}

// A swap of neighbours costs two steps, as "ab" to "ba" shows. A letter with a combining mark
// counts as one character, yet differs from its single-code form, so that pair is one replacement
// apart and not equal.
TEST(TypedCommand, editDistanceCountsCharacters) {
    struct Case {
        const char *a, *b;
        int distance;
    };
    for (const Case& c :
         {Case{"", "abc", 3}, Case{"abc", "", 3}, Case{"flaw", "lawn", 2}, Case{"ab", "ba", 2},
          Case{"é", "e", 1}, Case{"e\u0301", "é", 1}, Case{"kitten", "sitting", 3}})
        EXPECT_EQ(CommandsPart::editDistance(QString::fromUtf8(c.a), QString::fromUtf8(c.b)),
                  c.distance)
            << c.a << " " << c.b;
}

// The path is built from the name, which is what lets a test predict an application's location.
platform::InstalledApp installed(const QString& name, const QStringList& types = {}) {
    const QString path = "/Applications/" + name + ".app";
    return {.name = name, .path = path, .id = name, .mimeTypes = types};
}

struct Typed : ::testing::Test {
    test::FakeCommands c;
    test::FakeApplicationCatalogue& catalogue = *test::env().applications;
    void SetUp() override {
        // Set anew before each test, since a test may replace the catalogue. The order matters:
        // "Notes Plus" and "Photo Booth" stand before the shorter names that have to win over
        // them.
        catalogue.set(platform::Catalogue({installed("Safari"), installed("FaceTime"),
                                           installed("Notes Plus"), installed("Notes"),
                                           installed("Photo Booth"), installed("Photos"),
                                           installed("Maps One"), installed("Maps Two"),
                                           installed("Firefox", {"x-scheme-handler/https"}),
                                           installed("Mail", {"x-scheme-handler/mailto"})}));
    }
    std::optional<QString> nameFor(const char* typed) const {
        const auto app = c.appForTyped(QString::fromUtf8(typed));
        return app ? std::optional(app->name) : std::nullopt;
    }
};

TEST_F(Typed, namesResolveToTheBestApplicationBeginningWithThem) {
    struct Case {
        const char* typed;
        std::optional<QString> app;
    };
    // Blanks inside a name do not count, so "face time" finds FaceTime, but "time" and "ari" fail
    // because they match past the beginning. Between Maps One and Maps Two, equally long, the one
    // listed first is expected.
    const std::vector<Case> cases{
        {"safari", "Safari"},
        {"saf", "Safari"},
        {"ari", std::nullopt},
        {"face time", "FaceTime"},
        {"time", std::nullopt},
        {"notes", "Notes"},
        {"photo", "Photos"},
        {"maps", "Maps One"},
        {"browser", "Firefox"},
        {"the web", "Firefox"},
        {"navigateur web", "Firefox"},
        {"browsers", std::nullopt},
        {"my mail", "Mail"},
        {"the e-mails", "Mail"},
        {"", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(nameFor(k.typed), k.app) << k.typed;
    EXPECT_EQ(c.appForTyped("saf")->location, QUrl::fromLocalFile("/Applications/Safari.app"));

    // No application for web pages: the browser's names name nothing.
    catalogue.set(platform::Catalogue({installed("Safari")}));
    // Safari is installed here without a web address type, so "browser" depends on the declared
    // types and not on the application's name.
    EXPECT_EQ(nameFor("browser"), std::nullopt);
    catalogue.set(platform::Catalogue());
    EXPECT_EQ(nameFor("safari"), std::nullopt);
}

TEST_F(Typed, theHintForTheAssistantInEitherLanguage) {
    c.assistant.aiThinking = true;
    EXPECT_EQ(c.aiLabel(), "✨ Thinking…");
    c.assistant.aiThinking = false;
    EXPECT_EQ(c.aiLabel(), "✨ Return asks Quillomar AI");
    const LanguageOverride french(QStringLiteral("fr"));
    c.assistant.aiThinking = true;
    // The label passes through L here, where the English checks compare it as it comes.
    EXPECT_EQ(L(c.aiLabel()), "✨ Réflexion…");
}

} // namespace
