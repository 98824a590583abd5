/*
 * Checks how the program settles on French or English and what follows from it. The stored setting
 * and the system's preferred languages go in as plain values or through the test settings.
 * Restarting is tested twice: against a fake system that records the request, and with the real
 * shell script run on files in the test's home folder. The last tests look up texts under a
 * temporary language override and fill values into their places.
 */
#include "language/Languages.h"

#include "LanguagesFakes.h"
#include "language/Translator.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// With "system" the first preferred language that is French or English wins and others are passed
// over, so de-DE, fr-FR, en-US gives "fr". Region, letter case and the separator play no part:
// "FR-ca" and "fr_FR" are both French. If none fits, the run is English.
TEST(AppLanguage, decidesTheRunFromTheSettingThenThePreferredLanguages) {
    struct Case {
        const char* setting;
        QStringList preferred;
        const char* expected;
    };
    const Case cases[] = {
        {"system", list({"de-DE", "fr-FR", "en-US"}), "fr"},
        {"system", list({"de-DE", "it-IT"}), "en"},
        {"system", list({"FR-ca"}), "fr"},
        {"system", list({"En-GB", "fr"}), "en"},
        {"system", list({"C", "fr_FR"}), "fr"},
        {"system", {}, "en"},
        {"fr", list({"en-US"}), "fr"},
        {"en", list({"fr-FR"}), "en"},
        // A stored word that is no choice behaves like "system".
        {"français", list({"fr-FR"}), "fr"},
        {"", list({"de", "en"}), "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLanguage::languageFor(QString::fromUtf8(c.setting), c.preferred), c.expected)
            << c.setting << " " << c.preferred.join(u',').toStdString();
}

// Differs from languageFor() on purpose of the rows here: de-DE followed by fr-FR gives "en",
// because a first entry that is not French ends the search.
TEST(AppLanguage, theNextStartLooksOnlyAtTheFirstPreferredLanguage) {
    struct Case {
        const char* code;
        QStringList preferred;
        const char* expected;
    };
    const Case cases[] = {
        {"system", list({"fr-CA", "en"}), "fr"},
        {"system", list({"de-DE", "fr-FR"}), "en"},
        {"system", {}, "en"},
        {"en", list({"fr-FR"}), "en"},
        {"fr", list({"en-US"}), "fr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLanguage::nextStartLanguage(QString::fromUtf8(c.code), c.preferred),
                  c.expected)
            << c.code << " " << c.preferred.join(u',').toStdString();
}

// A number under the key is not turned into text; it counts as no choice, just like a missing
// value.
TEST(AppLanguage, readsTheStoredChoiceOnlyWhenItIsText) {
    auto& store = *test::env().settings;
    EXPECT_EQ(AppLanguage::setting(), "system");
    store.set(AppLanguage::settingKey, qint64(1));
    EXPECT_EQ(AppLanguage::setting(), "system");
    store.set(AppLanguage::settingKey, QStringLiteral("fr"));
    EXPECT_EQ(AppLanguage::setting(), "fr");
}

TEST(AppLanguage, theRunLanguageStaysFixedWhenTheSettingChanges) {
    // The tests may run in either language, so the other one is stored to make sure the setting
    // really differs from the run.
    const QString before = AppLanguage::current();
    ASSERT_TRUE(before == "en" || before == "fr");
    test::env().settings->set(AppLanguage::settingKey,
                              before == "en" ? QStringLiteral("fr") : QStringLiteral("en"));
    EXPECT_EQ(AppLanguage::current(), before);
    EXPECT_NE(AppLanguage::isEnglish(), AppLanguage::isFrench());
}

// A fixed language is also written as a list of one under the system's key. Going back to "system"
// must remove that list, or the earlier "en" would stay behind as an override.
TEST(AppLanguage, choosingStoresTheCodeAndTheSystemLanguageList) {
    auto& store = *test::env().settings;
    AppLanguage::choose(QStringLiteral("en"));
    EXPECT_EQ(store.string(AppLanguage::settingKey), "en");
    EXPECT_EQ(store.array(AppLanguage::systemLanguagesKey), QVariantList{QStringLiteral("en")});
    AppLanguage::choose(QStringLiteral("system"));
    EXPECT_EQ(store.string(AppLanguage::settingKey), "system");
    EXPECT_FALSE(store.contains(AppLanguage::systemLanguagesKey));
}

TEST(AppLanguage, restartPassesTheProgramAsAnArgumentAndQuitsOnlyOnceStarted) {
    test::FakeLanguageSystem system;
    // A path that would run a command if it were spliced into the shell text.
    system.program = QStringLiteral("/tmp/a b/\"$(touch x)\"; rm -rf ~/quillomar");
    EXPECT_TRUE(AppLanguage::restart());
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].program, "/bin/sh");
    // After -c and the script, the shell takes the next argument as $0 and the one after as $1.
    // The path and the process id thus arrive as values and are never parsed as shell text.
    EXPECT_EQ(system.started[0].arguments,
              (QStringList{QStringLiteral("-c"), AppLanguage::restartScript, system.program,
                           QString::number(QCoreApplication::applicationPid())}));
    EXPECT_EQ(system.quits, 1);

    // A failed start is still recorded as an attempt, but the program must not quit, since no new
    // copy would take its place.
    system.startSucceeds = false;
    EXPECT_FALSE(AppLanguage::restart());
    EXPECT_EQ(system.started.size(), 2u);
    EXPECT_EQ(system.quits, 1);

    // Without a path there is nothing to relaunch, so no start is even tried and the count stays
    // at 2.
    system.program.clear();
    EXPECT_FALSE(AppLanguage::restart());
    EXPECT_EQ(system.started.size(), 2u);
}

// Runs the relaunch shell for real, with a `sleep` that only counts its calls,
// so that no test waits on the clock.
TEST(AppLanguage, theRelaunchShellWaitsForTheOldCopyAndStartsThePathAsGiven) {
    const QString home = test::env().home;
    const QString sleeps = home + QStringLiteral("/sleeps");
    const QString fakeSleep = test::writeFile(
        QStringLiteral("bin/sleep"), ("#!/bin/sh\necho \"$1\" >> '" + sleeps + "'\n").toUtf8());
    // A folder name that would run a command were the path spliced into the text.
    const QString program =
        test::writeFile(QStringLiteral("a b/$(touch injected); \"x\"/quillomar"),
                        ("#!/bin/sh\necho started > '" + home + "/started'\n").toUtf8());
    // The shell can run both files only with the execute bit set.
    for (const QString& file : {fakeSleep, program})
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);

    // Gives the id of a process that has run and been waited for, to stand for an old copy that is
    // already gone.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());

    struct Case {
        qint64 oldCopy;
        int sleepCalls; // the first second, then one per check while it runs
    };
    // The test's own process outlives the script, so the script has to give up waiting: 1 first
    // sleep and 50 checks make 51. It then starts the program all the same.
    const Case cases[] = {{endedPid, 1}, {QCoreApplication::applicationPid(), 51}};
    for (const Case& c : cases) {
        // The fake sleep appends to its file, so calls from the row before would be counted again.
        QFile::remove(sleeps);
        QFile::remove(home + QStringLiteral("/started"));
        QProcess shell;
        // A command run out of the folder name would create "injected" in the working directory,
        // which is where the last check looks.
        shell.setWorkingDirectory(home);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test's folder comes first, so that "sleep" finds the counting script before the
        // system's.
        environment.insert(QStringLiteral("PATH"), home + QStringLiteral("/bin:/usr/bin:/bin"));
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), AppLanguage::restartScript,
                                                program, QString::number(c.oldCopy)});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        QFile calls(sleeps);
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        EXPECT_EQ(calls.readAll().count('\n'), c.sleepCalls) << c.oldCopy;
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("/started")));
        EXPECT_FALSE(QFile::exists(home + QStringLiteral("/injected")));
    }
}

// Blanks before a text are kept around its translation. "Show All 12" has no row of its own and
// goes through a template that carries the 12 over. Names take a separate path: "Workspace" is
// translated only with digits after it, so "Workspace twelve" and a trailing blank leave the name
// as it is.
TEST(Languages, translateOnlyInAFrenchRun) {
    struct Case {
        const char* language;
        bool name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"fr", false, "Cancel", "Annuler"},
        {"fr", false, "  Cancel", "  Annuler"},
        {"fr", false, "A text without a row", "A text without a row"},
        {"fr", false, "Show All 12", "Tout afficher 12"},
        // The application chooser's own texts.
        {"fr", false, "Search", "Rechercher"},
        {"fr", false, "Files and Folders…", "Fichiers et dossiers…"},
        {"fr", true, "Workspace 12", "Espace de travail 12"},
        {"fr", true, "Workspace twelve", "Workspace twelve"},
        {"fr", true, "Workspace 12 ", "Workspace 12 "},
        {"fr", true, "Favorites", "Favoris"},
        // Names never go through templates.
        {"fr", true, "Show Mail", "Show Mail"},
        {"en", false, "Cancel", "Cancel"},
        {"en", false, "Show All 12", "Show All 12"},
        {"en", true, "Workspace 12", "Workspace 12"},
    };
    for (const Case& c : cases) {
        // Lasts for one row, so the next starts from the run's own language.
        LanguageOverride run(QString::fromUtf8(c.language));
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(c.name ? LN(text) : L(text), QString::fromUtf8(c.expected))
            << c.language << " " << c.text;
        EXPECT_EQ(AppLanguage::isFrench(), std::string_view(c.language) == "fr");
    }
}

// Each override puts back what it found, so the language goes from "fr" to "en" and back to "fr"
// when the inner scope ends.
TEST(Languages, anInnerOverrideGivesWayToTheOuterOne) {
    LanguageOverride outer(QStringLiteral("fr"));
    {
        LanguageOverride inner(QStringLiteral("en"));
        EXPECT_EQ(L(QStringLiteral("Cancel")), "Cancel");
        EXPECT_EQ(AppLanguage::current(), "en");
    }
    EXPECT_EQ(L(QStringLiteral("Cancel")), "Annuler");
    EXPECT_EQ(AppLanguage::current(), "fr");
}

} // namespace

// The text is gone through once, and inserted values are not looked at again: "{0} and {1}" with
// "{1}" and "x" gives "{1} and x", where a second pass would give "x and x". The same place may
// appear more than once.
TEST(Languages, fillsEachPlaceInOnePass) {
    struct Case {
        QString text;
        QStringList values;
        QString expected;
    };
    const Case cases[] = {
        {"Remove “{0}”?", {"Games"}, "Remove “Games”?"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        // A value holding a place is never filled in again.
        {"{0} and {1}", {"{1}", "x"}, "{1} and x"},
        // A place with no value, or not a place, stays as written.
        {"{0} {2} {x} {", {"a"}, "a {2} {x} {"},
        {"“{0}” to “{0}”", {"W"}, "“W” to “W”"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filled(c.text, c.values), c.expected) << c.text.toStdString();
}
