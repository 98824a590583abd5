/*
 * Checks that one call to AppLanguage::decide() settles the language: each case puts a stored
 * choice and a fake list of system languages in place, then compares the answer with current() and
 * with what L makes of a known word.
 */
#include "LanguagesFakes.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The run's language is decided by one call once the settings are open: the
// stored choice first, else the system's preferred languages.
TEST(RunLanguage, IsDecidedFromTheStoredChoiceThenTheSystem) {
    struct Case {
        const char* stored; // nullptr: nothing stored
        QStringList preferred;
        const char* run;
    };
    const Case cases[] = {
        {"fr", {QStringLiteral("en-US")}, "fr"},
        {"en", {QStringLiteral("fr-FR")}, "en"},
        {"system", {QStringLiteral("fr-CA"), QStringLiteral("en-US")}, "fr"},
        {nullptr, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, "fr"},
        {nullptr, {QStringLiteral("de-DE")}, "en"},
    };
    for (const Case& c : cases) {
        test::FakeLanguageSystem system;
        system.preferred = c.preferred;
        auto& store = platform::SettingsStore::standard();
        // The store is shared by the cases, so a case without a choice must remove the key, or the
        // choice left by an earlier case would decide it.
        if (c.stored)
            store.set(AppLanguage::settingKey, QString::fromUtf8(c.stored));
        else
            store.remove(AppLanguage::settingKey);
        EXPECT_EQ(AppLanguage::decide(), QString::fromUtf8(c.run)) << c.stored;
        EXPECT_EQ(AppLanguage::current(), QString::fromUtf8(c.run));
        // Cancel differs in French, so it comes back unchanged exactly when the run is English.
        EXPECT_EQ(L(QStringLiteral("Cancel")) == QStringLiteral("Cancel"),
                  QString::fromUtf8(c.run) == QStringLiteral("en"));
    }
}

} // namespace
