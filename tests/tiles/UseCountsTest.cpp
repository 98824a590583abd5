#include "tiles/UseCounts.h"

#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

platform::SettingsStore& store() {
    return platform::SettingsStore::standard();
}

TEST(UseCounts, oneBadValueLosesNoOtherCount) {
    store().set(useCounts::settingsKey,
                QVariantMap{{"/a", 3}, {"/b", QStringLiteral("seven")}, {"/c", 1.5}, {"/d", 2}});
    EXPECT_EQ(useCounts::read(platform::services::current()),
              (QHash<QString, qint64>{{"/a", 3}, {"/d", 2}}));
    useCounts::recordUse(platform::services::current(), QStringLiteral("/a"));
    useCounts::recordUse(platform::services::current(), QStringLiteral("/new"));
    const QVariantMap stored = *store().dictionary(useCounts::settingsKey);
    EXPECT_EQ(stored.value("/a").toLongLong(), 4);
    EXPECT_EQ(stored.value("/d").toLongLong(), 2);
    EXPECT_EQ(stored.value("/new").toLongLong(), 1);
    // What is not a count stays as it was stored.
    EXPECT_EQ(stored.value("/b"), QVariant(QStringLiteral("seven")));
    EXPECT_EQ(stored.value("/c"), QVariant(1.5));
}

TEST(UseCounts, pastTwoHundredTheHundredFiftyHighestRemainInAFixedOrder) {
    // 200 paths opened once, then a 201st: every count at the cut is equal,
    // so the cut keeps the first paths by name, whatever the hash order.
    QVariantMap counts;
    for (int i = 0; i < useCounts::limit; ++i)
        counts.insert(QStringLiteral("/p%1").arg(i, 3, 10, QLatin1Char('0')), 1);
    counts.insert(QStringLiteral("/top"), 9);
    counts.remove(QStringLiteral("/p199"));
    store().set(useCounts::settingsKey, counts);
    useCounts::recordUse(platform::services::current(), QStringLiteral("/p199"));
    const auto kept = useCounts::read(platform::services::current());
    ASSERT_EQ(kept.size(), useCounts::kept);
    EXPECT_EQ(kept.value("/top"), 9);
    EXPECT_TRUE(kept.contains("/p000"));
    EXPECT_TRUE(kept.contains("/p148"));
    EXPECT_FALSE(kept.contains("/p149"));
    EXPECT_FALSE(kept.contains("/p199"));
    // Below the limit nothing is cut.
    useCounts::recordUse(platform::services::current(), QStringLiteral("/zzz"));
    EXPECT_EQ(useCounts::read(platform::services::current()).size(), useCounts::kept + 1);
}

} // namespace
