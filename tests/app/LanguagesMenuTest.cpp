/*
 * Checks the language menu from building it to the restart it may offer. Each test fixes the
 * language of the run with LanguageOverride, picks an item by its title and lets the queue run. It
 * then reads the settings for what was stored, the fake language system for questions, relaunches
 * and quits, and the fake dialogs or needs for alerts. The language of the run and the stored
 * choice are separate things here, and most cases turn on the two differing.
 */
#include "app/FakeStartupNeeds.h"
#include "language/Languages.h"
#include "language/LanguagesFakes.h"
#include "language/Translator.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct LanguageMenuFixture : ::testing::Test {
    test::FakeLanguageSystem system;
    test::StartupOnFakes fakes;
    StartupPart& part = fakes.part;

    // The menu is made without a parent widget, so the caller owns it and the unique_ptr deletes
    // it.
    std::unique_ptr<QMenu> menu() { return std::unique_ptr<QMenu>(part.makeLanguageMenuItem()); }
    // Chooses the item with this title from a freshly built menu, as the user
    // would, and lets the main queue run.
    void choose(const QString& title) {
        // A title that matches no item triggers nothing and reports nothing, so the title must be
        // in the language of the run.
        auto built = menu();
        for (QAction* item : built->actions())
            if (item->text() == title)
                item->trigger();
        // Handling the choice is queued, so its effects can be checked once this has run.
        test::env().scheduler->runPending();
    }
    void store(const QString& code) { test::env().settings->set(AppLanguage::settingKey, code); }
    // Builds a new menu on each call, so the marks reflect the settings at that moment and not
    // those of an earlier menu.
    QStringList checkedTitles() {
        QStringList out;
        auto built = menu();
        for (QAction* item : built->actions())
            if (item->isChecked())
                out << item->text();
        return out;
    }
};

TEST_F(LanguageMenuFixture, listsTheChoicesInTheirOwnNamesWithTheStoredOneChecked) {
    // The menu's title and the system item follow the language of the run, while English and
    // Français keep their own names.
    LanguageOverride run(QStringLiteral("fr"));
    auto built = menu();
    EXPECT_EQ(built->title(), "Langue");
    const QList<QAction*> items = built->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Comme sur mon Mac");
    EXPECT_EQ(items[0]->data(), QStringLiteral("system"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "English");
    EXPECT_EQ(items[2]->data(), QStringLiteral("en"));
    EXPECT_EQ(items[3]->text(), "Français");
    EXPECT_EQ(items[3]->data(), QStringLiteral("fr"));

    struct Case {
        const char* stored;
        QStringList checked;
    };
    // The unset case has to come first, as nothing clears the stored code between cases. An
    // unknown code marks no item at all; it does not fall back to the system item.
    const Case cases[] = {
        {nullptr, {QStringLiteral("Comme sur mon Mac")}},
        {"en", {QStringLiteral("English")}},
        {"fr", {QStringLiteral("Français")}},
        {"klingon", {}},
    };
    for (const Case& c : cases) {
        if (c.stored)
            store(QString::fromUtf8(c.stored));
        EXPECT_EQ(checkedTitles(), c.checked) << (c.stored ? c.stored : "(unset)");
    }
}

// The run is English and the stored choice French, so handling the click as a change would ask
// about a restart. No question and no system language entry show that it stopped before that.
TEST_F(LanguageMenuFixture, choosingTheMarkedItemChangesNothing) {
    LanguageOverride run(QStringLiteral("en"));
    store(QStringLiteral("fr"));
    choose(QStringLiteral("Français"));
    EXPECT_FALSE(test::env().settings->contains(AppLanguage::systemLanguagesKey));
    EXPECT_TRUE(system.asked.empty());
}

TEST_F(LanguageMenuFixture, asksInTheLanguageSwitchedToOnlyWhenTheNextStartDiffers) {
    struct Case {
        const char* run;
        const char* preferredFirst;
        const char* chosen;
        const char* question; // nullptr: no question
    };
    // The question is written in the language of the next start. In an English run with fr-FR
    // preferred first, the system item leads to French and is asked in French. With de-DE first
    // and fr-FR second it asks nothing, so the second preference does not bring French in.
    // Choosing Français in a French run is a new setting but the same language, so there is no
    // question either.
    const Case cases[] = {
        {"fr", "fr-FR", "English", "Restart Quillomar in English?"},
        {"en", "fr-FR", "Same as My Mac", "Redémarrer Quillomar en français ?"},
        {"en", "de-DE", "Same as My Mac", nullptr},
        {"en", "de-DE", "Français", "Redémarrer Quillomar en français ?"},
        {"fr", "de-DE", "Français", nullptr},
    };
    for (const Case& c : cases) {
        LanguageOverride run(QString::fromUtf8(c.run));
        store(QStringLiteral("klingon")); // nothing marked, so every item is a change
        // The fixture serves all the cases, so questions left from the one before would spoil the
        // count.
        system.asked.clear();
        system.preferred = {QString::fromUtf8(c.preferredFirst), QStringLiteral("fr-FR")};
        const QString title = QString::fromUtf8(c.chosen);
        // The system item's title is translated, so a French run needs the French one. string_view
        // makes this compare the text; two plain char pointers would compare addresses.
        choose(c.run == std::string_view("fr") && title == "Same as My Mac"
                   ? QStringLiteral("Comme sur mon Mac")
                   : title);
        SCOPED_TRACE(c.chosen);
        if (!c.question) {
            EXPECT_TRUE(system.asked.empty());
            continue;
        }
        ASSERT_EQ(system.asked.size(), 1u);
        EXPECT_EQ(system.asked[0].message, QString::fromUtf8(c.question));
        EXPECT_TRUE(system.started.empty()); // "Later"
    }
}

TEST_F(LanguageMenuFixture, laterKeepsTheNewChoiceForTheNextStart) {
    LanguageOverride run(QStringLiteral("en"));
    choose(QStringLiteral("Français"));
    ASSERT_EQ(system.asked.size(), 1u);
    // The run is English, but the buttons are already in the language chosen.
    EXPECT_EQ(system.asked[0].restartButton, "Redémarrer");
    EXPECT_EQ(system.asked[0].laterButton, "Plus tard");
    EXPECT_EQ(AppLanguage::setting(), "fr");
    // Besides the program's own setting, the choice is stored as a list of one code under the
    // system's key.
    EXPECT_EQ(test::env().settings->array(AppLanguage::systemLanguagesKey),
              QVariantList{QStringLiteral("fr")});
    EXPECT_TRUE(system.started.empty());
    EXPECT_EQ(system.quits, 0);
}

TEST_F(LanguageMenuFixture, restartRelaunchesAndThenQuits) {
    LanguageOverride run(QStringLiteral("fr"));
    system.answerRestart = true;
    choose(QStringLiteral("English"));
    ASSERT_EQ(system.asked.size(), 1u);
    EXPECT_EQ(system.asked[0].restartButton, "Restart");
    EXPECT_EQ(system.started.size(), 1u);
    // Quitting follows a relaunch that succeeded; the next test has it fail and expects no quit.
    EXPECT_EQ(system.quits, 1);
    EXPECT_TRUE(test::env().dialogs->shown().empty());
}

TEST_F(LanguageMenuFixture, aRelaunchThatCannotStartKeepsTheProgramRunningAndSaysSo) {
    LanguageOverride run(QStringLiteral("fr"));
    system.answerRestart = true;
    system.startSucceeds = false;
    choose(QStringLiteral("English"));
    EXPECT_EQ(system.started.size(), 1u);
    // Quitting here would leave the user with no running program, as no new one has started.
    EXPECT_EQ(system.quits, 0);
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    const auto& alert = test::env().dialogs->shown()[0];
    EXPECT_EQ(alert.kind, test::FakeDialogService::Kind::Simple);
    // The alert speaks the language of the run: its English texts have rows.
    EXPECT_NE(L(alert.title), alert.title);
    EXPECT_NE(L(alert.text), alert.text);
}

TEST_F(LanguageMenuFixture, aChoiceThatCannotBeSavedIsToldAndOffersNoRestart) {
    LanguageOverride run(QStringLiteral("en"));
    // A store whose file cannot be written: its folder is a plain file.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    platform::SettingsStore::setStandard(&failing);
    // Puts the usual store back on any way out of the test. It is declared after the failing store
    // and so destroyed before it, which keeps the standard store from pointing at a dead local.
    struct Restore {
        ~Restore() { platform::SettingsStore::setStandard(test::env().settings.get()); }
    } restore;

    choose(QStringLiteral("Français"));
    EXPECT_TRUE(system.asked.empty());
    EXPECT_EQ(system.started.size(), 0u);
    // The menu still marks what the next start will really use.
    EXPECT_FALSE(failing.contains(AppLanguage::settingKey));
    // Both keys are taken back after the failed save, so the store in memory does not claim a
    // choice that never reached the file.
    EXPECT_FALSE(failing.contains(AppLanguage::systemLanguagesKey));
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("Same as My Mac")});
    EXPECT_EQ(fakes.needs.alerts, QStringList{"Couldn’t change the language"});
}

TEST_F(LanguageMenuFixture, anItemWithoutACodeDoesNothing) {
    // The slot is called directly, because a built menu has no such item. One call passes a number
    // where a language code belongs, the other passes no action at all.
    QAction item(QStringLiteral("Odd"));
    item.setData(42);
    part.languageChosen(&item);
    part.languageChosen(nullptr);
    test::env().scheduler->runPending();
    EXPECT_FALSE(test::env().settings->contains(AppLanguage::settingKey));
    EXPECT_TRUE(system.asked.empty());
}

} // namespace
