// Tile badges: which labels count, which tiles take them, the timer and its
// rates, the Trash's icon and the cloud folder's count of new files.
#include "platform/Badges.h"

#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "tiles/DockBadges.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <mutex>

using Q = TilesPart;
using test::env;

namespace {

// The dock's items as a test sets them.
class FakeBadgeSource final : public platform::BadgeSource {
public:
    FakeBadgeSource() { platform::BadgeSource::setShared(this); }
    ~FakeBadgeSource() override { platform::BadgeSource::setShared(nullptr); }
    std::vector<platform::BadgeItem> items() override {
        std::lock_guard lock(mutex);
        return next;
    }
    void set(std::vector<platform::BadgeItem> items) {
        std::lock_guard lock(mutex);
        next = std::move(items);
    }

private:
    std::mutex mutex;
    std::vector<platform::BadgeItem> next;
};

platform::BadgeItem labelled(QString path, QString label) {
    return {.path = std::move(path), .label = std::move(label)};
}

QString home() {
    return env().home;
}

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

struct Badges : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    FakeBadgeSource dock;
    tiles_test::FakeIcons icons;
    platform::SettingsStore& store = platform::SettingsStore::standard();
    // Background work waits here until the test runs it.
    std::vector<std::function<void()>> work;

    Badges() {
        part.runBadgeWork = [this](std::function<void()> job) { work.push_back(std::move(job)); };
    }
    // Runs the waiting work, oldest first, and delivers each answer to the
    // main thread.
    void finish() {
        auto jobs = std::move(work);
        work.clear();
        for (auto& job : jobs)
            run(job);
    }
    static void run(const std::function<void()>& job) {
        job();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    void rowsOf(std::vector<SwitcherItem> items) {
        needs.rows.clear();
        needs.rows.emplace_back(QStringLiteral("Row"), std::move(items), 0);
    }
    std::vector<std::optional<QString>> shownBadges() const {
        std::vector<std::optional<QString>> out;
        for (const SwitcherRow& row : needs.rows)
            for (const SwitcherItem& item : row.items)
                out.push_back(item.badge);
        return out;
    }
};

TEST(DockBadgeLabels, countOnlyShortMarksNeverIdentifiersOrVersions) {
    const struct {
        const char* label;
        bool counts;
    } cases[] = {
        {"", true},         {"3", true},      {"12", true},        {"1.5", true},
        {"!", true},        {"New", true},    {"999999", true},    {"e\u0301e\u0301e\u0301", true},
        {"1234567", false}, {"com.x", false}, {"COM.Mail", false}, {"x.apple", false},
        {"1.2a", false},    {"v.é", false},   {"ab cdefg", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DockBadges::isRealBadge(QString::fromUtf8(test.label)), test.counts)
            << test.label;

    // Spaces and tabs go from both ends, line breaks stay.
    EXPECT_EQ(DockBadges::trimmed(QStringLiteral(" \t\u00a03\u2003")), QStringLiteral("3"));
    EXPECT_EQ(DockBadges::trimmed(QStringLiteral("   ")), QString());
    EXPECT_EQ(DockBadges::trimmed(QStringLiteral("\n3 ")), QStringLiteral("\n3"));
}

TEST(DockBadgeLabels, readKeysItemsByCleanedPathElseTitleAndTheLaterWins) {
    FakeBadgeSource dock;
    dock.set({
        labelled("/Applications/./Mail.app/", " 3 "),
        {.title = QStringLiteral("Notes"), .label = QStringLiteral("1")},
        {.path = QStringLiteral("/Applications/Empty.app")}, // no label
        labelled("/Applications/Long.app", "1234567"),
        {.label = QStringLiteral("2")}, // neither path nor title
        labelled("relative/Thing.app", "4"),
        labelled("/Applications/Other/../Mail.app", "5"),
        labelled("/Applications/Dot.app", "  "),
    });
    const QHash<QString, QString> expected = {
        {"/Applications/Mail.app", "5"}, {"title:Notes", "1"}, {"/Applications/Dot.app", ""}};
    EXPECT_EQ(DockBadges::read(platform::BadgeSource::shared()), expected);
}

TEST_F(Badges, applyPutsTheDockBadgeOnEveryTileOfTheApplicationOnly) {
    const QString mail = QStringLiteral("/Applications/Mail.app");
    platform::RunningApplication running{.pid = 7, .bundlePath = mail + QStringLiteral("/")};
    platform::RunningApplication noBundle{.pid = 8};
    const QString cloud = platform::Places::current().cloudFolder;
    rowsOf({
        {.name = "Mail", .pinnedPath = QStringLiteral("/Applications/../Applications/Mail.app")},
        {.name = "Mail", .runningApp = running},
        {.name = "Notes", .pinnedPath = QStringLiteral("/Applications/Notes.app")},
        {.name = "Gone", .pinnedPath = QStringLiteral("/Applications/Gone.app"), .badge = "9"},
        {.name = "Mail", .filePath = home(), .pinnedPath = home(), .badge = "x"},
        {.name = "Mail", .pinnedPath = "https://mail.example"},
        {.name = "Helper", .runningApp = noBundle, .badge = "kept"},
        {.name = "iCloud Drive", .filePath = cloud, .pinnedPath = cloud},
    });
    part.badges = {{mail, "3"}, {"title:Notes", ""}, {"title:Mail", "7"}};
    part.iCloudBadge = QStringLiteral("12");
    part.applyBadges();
    using B = std::vector<std::optional<QString>>;
    EXPECT_EQ(shownBadges(),
              (B{"3", "3", "", std::nullopt, "x", std::nullopt, "kept", QStringLiteral("12")}));

    // With badges off the cloud count goes at once; application badges are
    // still put on (the view draws none).
    store.set(Q::showBadgesKey, false);
    EXPECT_FALSE(part.showsBadges(platform::services::current()));
    part.applyBadges();
    EXPECT_EQ(shownBadges(), (B{"3", "3", "", std::nullopt, "x", std::nullopt, "kept", {}}));
}

TEST_F(Badges, theSettingIsOnUnlessStoredAsFalse) {
    EXPECT_TRUE(TilesPart::showsBadges(platform::services::current()));
    store.set(Q::showBadgesKey, QStringLiteral("NO"));
    EXPECT_TRUE(TilesPart::showsBadges(platform::services::current()));
    store.set(Q::showBadgesKey, qint64(0));
    EXPECT_TRUE(TilesPart::showsBadges(platform::services::current()));
    store.set(Q::showBadgesKey, false);
    EXPECT_FALSE(TilesPart::showsBadges(platform::services::current()));
}

TEST_F(Badges, aTickAppliesOnlyAChangedMapAndOnlyTheNewestRead) {
    const QString mail = QStringLiteral("/Applications/Mail.app");
    rowsOf({{.name = "Mail", .pinnedPath = mail}});
    dock.set({labelled(mail, "1")});
    part.refreshBadges();
    finish();
    EXPECT_EQ(shownBadges()[0], QStringLiteral("1"));

    // The same map again changes nothing on the tiles.
    needs.rows[0].items[0].badge = QStringLiteral("untouched");
    part.refreshBadges();
    finish();
    EXPECT_EQ(shownBadges()[0], QStringLiteral("untouched"));

    // Two reads overlap and the older one answers last, with what the dock
    // said before: the newer answer stays.
    part.refreshBadges();
    part.refreshBadges();
    ASSERT_EQ(work.size(), 2u);
    const auto reads = std::move(work);
    work.clear();
    dock.set({labelled(mail, "3")});
    run(reads[1]);
    dock.set({labelled(mail, "2")});
    run(reads[0]);
    EXPECT_EQ(shownBadges()[0], QStringLiteral("3"));
    EXPECT_EQ(part.badges.value(mail), QStringLiteral("3"));

    // A badge the dock no longer shows goes at the next tick.
    dock.set({});
    part.refreshBadges();
    finish();
    EXPECT_EQ(shownBadges()[0], std::nullopt);
}

TEST_F(Badges, theTimerRunsWhileThePanelShowsAtTheIntervalItsStateCallsFor) {
    auto& clock = *env().scheduler;
    // Hidden: turning badges on starts nothing.
    store.set(Q::showBadgesKey, false);
    part.toggleBadges();
    EXPECT_TRUE(TilesPart::showsBadges(platform::services::current()));
    EXPECT_FALSE(part.badgeTimer.isActive());
    EXPECT_TRUE(work.empty());
    EXPECT_EQ(needs.count("redrawRows"), 1);

    needs.showing = true;
    part.startBadgeUpdates();
    ASSERT_TRUE(part.badgeTimer.isActive());
    finish();
    clock.advance(1.9);
    EXPECT_TRUE(work.empty());
    clock.advance(0.1);
    EXPECT_FALSE(work.empty()) << "a tick reads the dock";
    finish();

    // Badges off: the timer stops at once; on again while shown: it runs.
    part.toggleBadges();
    EXPECT_FALSE(part.badgeTimer.isActive());
    clock.advance(10);
    EXPECT_TRUE(work.empty());
    part.toggleBadges();
    EXPECT_TRUE(part.badgeTimer.isActive());
    finish();

    // Pinned open: every 6 s.
    needs.pinned = true;
    part.startBadgeUpdates();
    finish();
    clock.advance(5.9);
    EXPECT_TRUE(work.empty());
    clock.advance(0.1);
    EXPECT_FALSE(work.empty());
    finish();

    part.stopBadgeUpdates();
    EXPECT_FALSE(part.badgeTimer.isActive());
    clock.advance(30);
    EXPECT_TRUE(work.empty());
}

TEST_F(Badges, theTrashIconFollowsWhatTheTrashHoldsAtMostEveryFourSeconds) {
    auto& clock = *env().scheduler;
    const QString trash = platform::Places::current().trashFolder;
    rowsOf({{.name = "Trash",
             .icon = Q::trashIcon(platform::services::current(), false),
             .pinnedPath = trash}});
    const auto shownFull = [&] {
        return tiles_test::colorAt(needs.rows[0].items[0].icon, 16, {8, 8}) == QColor(Qt::darkRed);
    };

    // No stored row holds the Trash: it is never looked at.
    part.refreshTrashState();
    EXPECT_TRUE(work.empty());

    needs.stored = {CustomTab{QStringLiteral("Bin"), {trash + QStringLiteral("/")}}};
    part.refreshTrashState(); // no folder at all: empty
    finish();
    EXPECT_FALSE(part.trashHasItems);

    touch(trash + QStringLiteral("/.hidden"));
    part.refreshTrashState();
    EXPECT_TRUE(work.empty()) << "within 4 s of the last look";
    clock.advance(4.0);
    part.refreshTrashState();
    EXPECT_TRUE(work.empty()) << "exactly 4 s is not enough";
    clock.advance(0.01);
    part.refreshTrashState();
    part.refreshTrashState(); // one look at a time
    EXPECT_EQ(work.size(), 1u);
    finish();
    EXPECT_TRUE(part.trashHasItems);
    EXPECT_TRUE(shownFull());

    // A Trash that cannot be read leaves the icon as it is.
    QDir(trash).removeRecursively();
    touch(trash);
    clock.advance(5);
    part.refreshTrashState();
    finish();
    EXPECT_TRUE(part.trashHasItems);
    EXPECT_FALSE(part.checkingTrash);

    QFile::remove(trash);
    clock.advance(5);
    part.refreshTrashState();
    finish();
    EXPECT_FALSE(part.trashHasItems);
    EXPECT_FALSE(shownFull());
}

struct CloudTree : Badges {
    QString cloud = platform::Places::current().cloudFolder;
    void SetUp() override {
        for (const char* file : {"a.txt", "one/b.txt", "one/two/three/part.txt",
                                 "one/two/three/four/d.txt", "one/two/three/four/five/e.txt",
                                 ".hidden", ".secret/f.txt", "Tool.app/Contents/g.txt"})
            touch(cloud + u'/' + QString::fromLatin1(file));
        QDir().mkpath(cloud + QStringLiteral("/empty folder"));
        QFile::link(cloud + QStringLiteral("/one"), cloud + QStringLiteral("/link"));
        // File times come from a clock that lags the wall clock; once two
        // milliseconds have passed, "now" is later than every file here.
        const qint64 made = QDateTime::currentMSecsSinceEpoch();
        while (QDateTime::currentMSecsSinceEpoch() <= made + 1) {
        }
    }
};

TEST_F(CloudTree, newFilesCountFilesLinksAndPackagesToFourLevelsNotHiddenOrFolders) {
    const double past = double(QDateTime::currentSecsSinceEpoch() - 3600);
    // a.txt, one/b.txt, part.txt (level 4), Tool.app, the link; d.txt lies on
    // level 5.
    EXPECT_EQ(Q::newICloudFiles(cloud, past), 5);
    EXPECT_EQ(Q::newICloudFiles(cloud, past + 7200), 0);
    // Looking stops after the most entries it may examine.
    EXPECT_LE(Q::newICloudFiles(cloud, past, 3), 3);
}

TEST_F(CloudTree, theBadgeShowsNewFilesSinceTheFolderWasLastOpened) {
    auto& clock = *env().scheduler;
    const QString cloud = platform::Places::current().cloudFolder;
    rowsOf({{.name = "iCloud Drive", .filePath = cloud, .pinnedPath = cloud}});

    // The first count after installation finds nothing new.
    part.refreshICloudBadge();
    finish();
    ASSERT_TRUE(store.object(Q::iCloudSeenKey));
    EXPECT_EQ(part.iCloudBadge, std::nullopt);

    const struct {
        double seenAgo; // seconds before now
        std::optional<QString> badge;
    } cases[] = {{-3600, std::nullopt}, {3600, QStringLiteral("5")}};
    for (const auto& test : cases) {
        store.set(Q::iCloudSeenKey, double(QDateTime::currentSecsSinceEpoch()) - test.seenAgo);
        part.refreshICloudBadge();
        EXPECT_TRUE(work.empty()) << "at most once a minute";
        clock.advance(60);
        part.refreshICloudBadge();
        finish();
        EXPECT_EQ(part.iCloudBadge, test.badge);
        EXPECT_EQ(shownBadges()[0], test.badge);
    }

    for (int i = 0; i < 95; ++i)
        touch(cloud + QStringLiteral("/many/%1").arg(i));
    part.refreshICloudBadge(true);
    finish();
    EXPECT_EQ(part.iCloudBadge, QStringLiteral("99+"));

    // Opening the folder clears it at once; the next count still waits.
    part.markICloudSeen();
    EXPECT_EQ(shownBadges()[0], std::nullopt);
    part.refreshICloudBadge();
    EXPECT_TRUE(work.empty());

    // With badges off nothing is counted.
    store.set(Q::showBadgesKey, false);
    part.refreshICloudBadge(true);
    EXPECT_TRUE(work.empty());
}

} // namespace
