// Opening a large shared-rows file: 1,000 rows of 100 files each (about two
// megabytes, within every limit). The picker must show within a second, and
// while its items are examined the interface keeps answering: a timer of one
// millisecond is never much late. Counters: shown_ms (file handed over to
// picker shown), examined_ms (until every item was examined) and late_ms (the
// worst lateness of the timer meanwhile).
#include "controller/QuillomarController.h"
#include "platform/Places.h"
#include "rows/RowPicker.h"
#include "rows/SharedRowsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 1000;
constexpr int perRow = 100;
constexpr int folders = 100; // rows share folders, so that every item exists

// The file as another user sent it: their home in the paths, moved to ours
// when examined.
QString sharedFile() {
    const QString home = platform::Places::current().home;
    const QString sender = QStringLiteral("/home/sender");
    for (int f = 0; f < folders; ++f) {
        const QString folder = home + QStringLiteral("/Documents/%1").arg(f);
        QDir().mkpath(folder);
        for (int e = 0; e < perRow; ++e) {
            QFile file(folder + QStringLiteral("/file %1.txt").arg(e));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    }
    std::vector<CustomTab> rows;
    for (int r = 0; r < rowCount; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < perRow; ++e)
            tab.paths << sender +
                             QStringLiteral("/Documents/%1/file %2.txt").arg(r % folders).arg(e);
        rows.push_back(std::move(tab));
    }
    const QString path = home + QStringLiteral("/Large.quillomar");
    QFile out(path);
    if (const auto bytes = sharedrows::encode(rows, QStringLiteral("Sender"), sender);
        bytes && out.open(QIODevice::WriteOnly))
        out.write(*bytes);
    return path;
}

void BM_OpenLargeSharedRowsFile(benchmark::State& state) {
    static const QString path = sharedFile();
    QuillomarController c;
    double shownMs = 0, examinedMs = 0, lateMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        RowPicker::setScript([&](RowPicker& p) {
            shownMs = std::max(shownMs, clock.nsecsElapsed() / 1e6);
            // The interface while the items are examined: a 1 ms timer.
            QEventLoop loop;
            QTimer timer;
            timer.setTimerType(Qt::PreciseTimer);
            timer.setInterval(1);
            QElapsedTimer since;
            QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
                lateMs = std::max(lateMs, since.nsecsElapsed() / 1e6 - 1);
                since.restart();
                if (!p.examining())
                    loop.quit();
            });
            since.start();
            timer.start();
            loop.exec();
            examinedMs = std::max(examinedMs, clock.nsecsElapsed() / 1e6);
            return 0;
        });
        c.openSharedRows({QUrl::fromLocalFile(path)});
        RowPicker::setScript({});
    }
    state.counters["shown_ms"] = shownMs;
    state.counters["examined_ms"] = examinedMs;
    state.counters["late_ms"] = lateMs;
    state.counters["MB"] = QFile(path).size() / 1e6;
}
BENCHMARK(BM_OpenLargeSharedRowsFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
