// Badges and drives: a mount table of 500 lines with escaped names made into
// drives, putting the dock's badges on 50 rows of 20 tiles, and one badge
// tick that changes nothing, as the main thread pays for it. The tiles part is
// measured on its own, the rest of the program a fake.

#include "platform/Badges.h"
#include "platform/Drives.h"
#include "platform/Mounts.h"
#include "platform/Places.h"
#include "platform/Services.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TilesPart.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 500 mounts as the kernel lists them: system mounts, bind mounts, drives
// under /media with spaces, tabs and backslashes escaped, network shares.
QByteArray mountTable() {
    QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    for (int i = 1; i < 500; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 5) {
        case 0:
            text += n + " 22 0:" + n + " / /proc/fs" + n + " rw,nosuid - proc proc rw\n";
            break;
        case 1:
            text += n + " 22 8:" + n + " / /media/user/My\\040Disk\\011" + n +
                    " rw,relatime shared:" + n + " master:2 - vfat /dev/sdb" + n + " rw,uid=1000\n";
            break;
        case 2:
            text += n + " 22 0:" + n + " / /media/user/share\\134" + n +
                    " rw - nfs4 server:/export/" + n + " rw,vers=4.2\n";
            break;
        case 3:
            text += n + " 22 8:1 /home /mnt/bind" + n + " rw - ext4 /dev/sda1 rw\n";
            break;
        default:
            text += n + " 22 0:" + n + " / /run/user/1000/doc" + n +
                    " rw,nosuid - fuse.portal portal rw\n";
        }
    }
    return text;
}

void BM_MountTableToDrives(benchmark::State& state) {
    const QByteArray text = mountTable();
    QTemporaryDir sys; // a sysfs that tells nothing: every drive is external
    platform::drives::Sources sources{
        .sysRoot = sys.path(), .labels = {}, .volumeRoots = {"/media/user/", "/mnt/"}};
    size_t drives = 0;
    for (auto _ : state) {
        const auto table = platform::mounts::parseMountInfo(text);
        const auto volumes = platform::drives::volumesFrom(table, sources);
        drives = volumes.size();
        benchmark::DoNotOptimize(volumes.data());
    }
    state.counters["drives"] = double(drives);
}
BENCHMARK(BM_MountTableToDrives)->Unit(benchmark::kMillisecond);

// 50 rows of 20 tiles: applications pinned and running, files, web
// addresses; a badge for every fifth application.
struct BadgedRows {
    test::FakeTilesNeeds needs;
    TilesPart tiles{needs, needs, needs, platform::services::current()};
    BadgedRows() {
        const QString apps = platform::Places::current().applicationFolders.value(0);
        for (int r = 0; r < 50; ++r) {
            std::vector<SwitcherItem> items;
            for (int t = 0; t < 20; ++t) {
                const QString app = apps + QStringLiteral("/app%1-%2.desktop").arg(r).arg(t);
                switch (t % 4) {
                case 0:
                    items.push_back({.name = QStringLiteral("App"), .pinnedPath = app});
                    break;
                case 1:
                    items.push_back(
                        {.name = QStringLiteral("Running"),
                         .runningApp = platform::RunningApplication{.pid = t, .bundlePath = app}});
                    break;
                case 2: {
                    const QString file = QStringLiteral("/home/user/file%1.txt").arg(t);
                    items.push_back(
                        {.name = QStringLiteral("file"), .filePath = file, .pinnedPath = file});
                    break;
                }
                default:
                    items.push_back({.name = QStringLiteral("site"),
                                     .pinnedPath = QStringLiteral("https://example.com")});
                }
                if (t % 5 == 0)
                    tiles.badges.insert(app, QString::number(t));
            }
            needs.rows.emplace_back(QStringLiteral("Row"), std::move(items), r);
        }
    }
};

void BM_ApplyBadges_50x20(benchmark::State& state) {
    BadgedRows rows;
    for (auto _ : state) {
        rows.tiles.applyBadges();
        benchmark::DoNotOptimize(rows.needs.rows.data());
    }
}
BENCHMARK(BM_ApplyBadges_50x20)->Unit(benchmark::kMicrosecond);

// The dock says the same as last time: the main thread starts the tick's
// work and takes its answers; the work itself runs elsewhere (here, untimed,
// in between). With the argument 1 every tick also looks at the Trash, which
// a stored row holds (at most every other tick does in the program).
class SameBadges final : public platform::BadgeSource {
public:
    std::vector<platform::BadgeItem> items() override {
        return {{.path = QStringLiteral("/usr/share/applications/mail.desktop"),
                 .label = QStringLiteral("3")}};
    }
};

void BM_BadgeTickThatChangesNothing(benchmark::State& state) {
    SameBadges dock;
    platform::BadgeSource::setShared(&dock);
    BadgedRows rows;
    TilesPart& tiles = rows.tiles;
    for (int r = 0; r < 50; ++r) {
        QStringList paths;
        for (int t = 0; t < 20; ++t)
            paths << QStringLiteral("/home/user/file%1-%2.txt").arg(r).arg(t);
        rows.needs.stored.push_back(CustomTab{QStringLiteral("Row"), paths});
    }
    rows.needs.stored.back().paths << platform::Places::current().trashFolder;
    std::vector<std::function<void()>> work;
    tiles.runBadgeWork = [&work](std::function<void()> job) { work.push_back(std::move(job)); };
    // All posted events, as the event loop sends them: sending one type only
    // leaves holes in Qt's queue that every later call walks again.
    const auto deliver = [] { QCoreApplication::sendPostedEvents(); };
    tiles.refreshBadges(); // the first answer is the one repeated
    for (auto& job : work)
        job();
    work.clear();
    deliver();

    QElapsedTimer clock;
    for (auto _ : state) {
        if (state.range(0))
            tiles.lastTrashCheck.reset();
        clock.start();
        tiles.refreshBadges();
        qint64 main = clock.nsecsElapsed();
        for (auto& job : work)
            job();
        work.clear();
        clock.start();
        deliver();
        main += clock.nsecsElapsed();
        state.SetIterationTime(double(main) / 1e9);
    }
    platform::BadgeSource::setShared(nullptr);
}
BENCHMARK(BM_BadgeTickThatChangesNothing)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
