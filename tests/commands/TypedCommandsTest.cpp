// Typed open and find commands, their French forms, the application an open
// command names, and opening it; over a catalogue the test sets and the fake
// launcher, running applications and clock.
#include "commands/CommandsPart.h"
#include "commands/FrenchCommands.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/Places.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using Verb = TypedCommand::Verb;

struct Read {
    const char* typed;
    std::optional<TypedCommand> expected;
};

std::optional<TypedCommand> openOf(const char* name, FindKind kind = FindKind::any) {
    return TypedCommand{Verb::open, name, kind};
}
std::optional<TypedCommand> findOf(const char* name, FindKind kind = FindKind::any) {
    return TypedCommand{Verb::find, name, kind};
}

void expectReadings(const std::vector<Read>& cases) {
    for (const Read& c : cases)
        EXPECT_EQ(CommandsPart::typedCommandIn(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

TEST(TypedCommand, readsVerbsArticlesKindsAndEndings) {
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
    const LanguageOverride french(QStringLiteral("fr"));
    expectReadings({
        {"ouvre le dossier Documents", openOf("documents", FindKind::folders)},
        {"cherche les fichiers budget", findOf("budget", FindKind::files)},
        {"cherche les fichiers", findOf("files")},
        {"ouvre l’appli Notes", openOf("notes")},
        {"peux-tu ouvrir Safari s'il te plaît", openOf("safari")},
        {"lance moi la calculatrice", openOf("calculatrice")},
    });
}

TEST(FrenchCommands, rewritesCommandsInOrder) {
    struct Case {
        const char* french;
        const char* english;
    };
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
    const QString blanks(990, u' ');
    const QString opens = QString("open ").repeated(200);
    EXPECT_EQ(CommandsPart::typedCommandIn(opens),
              openOf(opens.trimmed().mid(5).toUtf8().constData()));
    EXPECT_EQ(FrenchCommands::toEnglish("ouvre" + blanks + "dossier"), "open folder");
    EXPECT_EQ(CommandsPart::typedCommandIn(blanks + "x"), std::nullopt);
    EXPECT_EQ(CommandsPart::typedCommandIn(QString("\"'',").repeated(250)), std::nullopt);
}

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

platform::InstalledApp installed(const QString& name, const QStringList& types = {}) {
    const QString path = "/Applications/" + name + ".app";
    return {.name = name, .path = path, .id = name, .mimeTypes = types};
}

struct Typed : ::testing::Test {
    QuillomarController c;
    test::FakeApplicationCatalogue& catalogue = *test::env().applications;
    void SetUp() override {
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
    EXPECT_EQ(nameFor("browser"), std::nullopt);
    catalogue.set(platform::Catalogue());
    EXPECT_EQ(nameFor("safari"), std::nullopt);
}

TEST_F(Typed, theHintForTheAssistantInEitherLanguage) {
    c.aiThinking = true;
    EXPECT_EQ(c.aiLabel(), "✨ Thinking…");
    c.aiThinking = false;
    EXPECT_EQ(c.aiLabel(), "✨ Return asks Quillomar AI");
    const LanguageOverride french(QStringLiteral("fr"));
    c.aiThinking = true;
    EXPECT_EQ(L(c.aiLabel()), "✨ Réflexion…");
}

// Opening what a command names, on this desktop's places.
struct Opening : ::testing::Test {
    QuillomarController c;
    test::FakeLauncher& launcher = *test::env().launcher;
    QString clock;
    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        clock = test::writeFile(".local/share/applications/clock.desktop",
                                "[Desktop Entry]\nType=Application\nName=Clock\nExec=xclock\n");
        c.runWindowWork = [](QuillomarController::WindowWork work) {
            work.then(work.look(*test::env().windows));
        };
        c.buildPanel();
        c.show();
    }
    void type(const QString& text) {
        c.setSearchText(text);
        c.applySearch(false);
    }
};

TEST_F(Opening, launchesOpensOrBringsForward) {
    c.openFound(QUrl::fromLocalFile(clock));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_FALSE(c.isPanelVisible());

    c.show();
    const QString folder = test::env().home + "/Projects";
    QDir().mkpath(folder);
    c.openFound(QUrl::fromLocalFile(folder));
    EXPECT_EQ(launcher.opened, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_FALSE(c.isPanelVisible());

    // Running: brought forward; the hand-off steps aside once it is in front.
    c.show();
    test::env().runningApplications->apps = {
        {.pid = 77, .bundleIdentifier = "clock.desktop", .bundlePath = clock}};
    test::FakeWindowService::Window w;
    w.pid = 77;
    test::env().windows->addWindow(1, w);
    c.openFound(QUrl::fromLocalFile(clock));
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(test::env().windows->activations, std::vector<platform::WindowId>{1});
    EXPECT_TRUE(c.handingOff);
    EXPECT_TRUE(c.isPanelVisible());
    c.handOffTimer.cancel();
}

TEST_F(Opening, returnOpensTheNamedApplicationUnlessATileIsSelected) {
    type("open clo");
    EXPECT_EQ(c.searchCountLabel->text(), "Return opens Clock");
    c.returnPressed();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_FALSE(c.isPanelVisible());

    c.show();
    const QString notes = test::writeFile("docs/clock notes.txt", "x");
    c.rows = {
        SwitcherRow("Work", {{.name = "Clock notes", .filePath = notes, .pinnedPath = notes}}, 0)};
    type("open clo");
    ASSERT_EQ(c.selRow, 0);
    c.returnPressed();
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.opened, std::vector<QUrl>{QUrl::fromLocalFile(notes)});
}

TEST_F(Opening, aNewCatalogueReadsARunningSearchAgain) {
    c.watchInstalledApps();
    auto& catalogue = *test::env().applications;
    catalogue.set(platform::Catalogue());
    type("open clo");
    EXPECT_NE(c.searchCountLabel->text(), "Return opens Clock");
    catalogue.set(std::nullopt); // the folders again, with the clock
    EXPECT_EQ(c.searchCountLabel->text(), "Return opens Clock");
}

} // namespace
