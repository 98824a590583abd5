/*
 * Exercises how the running-apps look travels between the settings store and a RunningAppsLook
 * value. The tests put raw values in through the test environment's settings and read them back
 * with current() on the standard store, so both must reach the same storage. apply() is checked in
 * the other direction, by reading its result and by looking at the stored keys. Throughout, a
 * field that is absent is kept distinct from one that holds false.
 */
#include "support/TestEnvironment.h"
#include "workspaces/Workspace.h"

#include <gtest/gtest.h>

namespace {

// The full set of keys a look may occupy, so the removal check below can prove that none is left
// behind.
const QStringList allKeys = {runningapps::nameKey,  runningapps::colorKey,  runningapps::shrunkKey,
                             runningapps::shownKey, runningapps::pairIDKey, runningapps::hiddenKey};

TEST(RunningAppsLook, nothingStoredIsTheEmptyLook) {
    EXPECT_EQ(RunningAppsLook::current(platform::SettingsStore::standard()), RunningAppsLook());
}

TEST(RunningAppsLook, readsOnlyValuesOfTheRightType) {
    auto& store = *test::env().settings;
    store.set(runningapps::nameKey, QStringLiteral("Open"));
    store.set(runningapps::colorKey, QStringLiteral("Red"));
    // Text is not a bool: "true" is not converted, and shrunk stays absent.
    store.set(runningapps::shrunkKey, QStringLiteral("true"));
    store.set(runningapps::shownKey, false);
    store.set(runningapps::pairIDKey, qint64(4));
    // The second pair holds the number 2 where text belongs, and that drops the whole list, not
    // just the pair.
    store.set(runningapps::hiddenKey,
              QVariantList{QVariantList{"com.a", "A"}, QVariantList{"com.b", 2}});
    const RunningAppsLook look = RunningAppsLook::current(platform::SettingsStore::standard());
    EXPECT_EQ(look.name, QStringLiteral("Open"));
    EXPECT_EQ(look.color, QStringLiteral("Red"));
    // On an optional this tests for absence, which is why shown is compared with an explicit
    // optional false instead.
    EXPECT_FALSE(look.shrunk);
    EXPECT_EQ(look.shown, std::optional<bool>(false));
    EXPECT_FALSE(look.pairID);
    EXPECT_FALSE(look.hidden);

    for (const QVariant& hidden :
         {QVariant(QVariantList{QStringLiteral("com.a")}), QVariant(QStringLiteral("x"))}) {
        store.set(runningapps::hiddenKey, hidden);
        EXPECT_FALSE(RunningAppsLook::current(platform::SettingsStore::standard()).hidden);
    }
    // An empty inner list has no wrongly typed element, so it is kept in its place.
    store.set(runningapps::hiddenKey, QVariantList{QVariantList{"com.a", "A"}, QVariantList{}});
    EXPECT_EQ(RunningAppsLook::current(platform::SettingsStore::standard()).hidden,
              (std::vector<QStringList>{{"com.a", "A"}, {}}));
}

TEST(RunningAppsLook, applyWritesPresentFieldsAndRemovesAbsentOnes) {
    auto& store = *test::env().settings;
    RunningAppsLook look;
    look.name = QStringLiteral("Apps");
    look.color = QStringLiteral("#00FF00");
    look.shrunk = true;
    look.shown = false;
    look.pairID = QStringLiteral("P");
    look.hidden = std::vector<QStringList>{{"com.a", "A"}};
    ASSERT_TRUE(look.apply(platform::SettingsStore::standard()));
    EXPECT_EQ(RunningAppsLook::current(platform::SettingsStore::standard()), look);
    EXPECT_EQ(store.object(runningapps::shrunkKey)->typeId(), QMetaType::Bool);

    store.set(QStringLiteral("unrelated"), 1);
    // Applying an empty look clears its own keys and must leave other settings alone.
    ASSERT_TRUE(RunningAppsLook().apply(platform::SettingsStore::standard()));
    for (const QString& key : allKeys)
        EXPECT_FALSE(store.contains(key)) << key.toStdString();
    EXPECT_TRUE(store.contains(QStringLiteral("unrelated")));
}

TEST(RunningAppsLook, equalityComparesEveryFieldAndHiddenOrder) {
    RunningAppsLook a;
    a.hidden = std::vector<QStringList>{{"com.a", "A"}, {"com.b", "B"}};
    RunningAppsLook b = a;
    EXPECT_EQ(a, b);
    b.hidden = std::vector<QStringList>{{"com.b", "B"}, {"com.a", "A"}};
    EXPECT_NE(a, b);
    RunningAppsLook c;
    c.shown = false;
    EXPECT_NE(c, RunningAppsLook()); // false is not absent
}

} // namespace
