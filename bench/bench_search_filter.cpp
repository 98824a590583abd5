// Reading a file search: the filter parsed from typed words (with the search
// roots' names known, and when five roots of 1,000 entries are listed for the
// first time), a paint's worth of tile matching with a find command holding
// 300 results, the two path rules, the ranking of 20,000 candidates, the
// filter's test of one path, and the search token's flag.
#include "bench/support/PanelSteps.h"
#include "commands/CommandsPart.h"
#include "commands/ReadingAs.h"
#include "controller/QuillomarController.h"
#include "platform/Drives.h"
#include "platform/Places.h"
#include "search/PathRules.h"
#include "search/RootNames.h"
#include "search/SearchPart.h"
#include "search/SearchToken.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The five search roots (a cloud folder set, as a sync client keeps one),
// each holding `entries` folders and files.
void fillRoots(int entries) {
    const platform::Services& services = platform::services::current();
    if (platform::Places::of(services).cloudFolder.isEmpty()) {
        platform::Places withCloud = platform::Places::of(services);
        withCloud.cloudFolder = withCloud.home + QStringLiteral("/Cloud");
        platform::Places::setCurrent(withCloud);
    }
    const platform::Places& p = platform::Places::of(services);
    for (const QString& root :
         {p.desktopFolder, p.documentsFolder, p.downloadsFolder, p.cloudFolder, p.home}) {
        QDir().mkpath(root);
        const QString prefix = root == p.home ? QStringLiteral("h") : QStringLiteral("r");
        for (int i = 0; i < entries; ++i) {
            if (i % 4 == 0)
                QDir(root).mkdir(prefix + QStringLiteral("folder %1").arg(i));
            else
                QFile(root + u'/' + prefix + QStringLiteral("file %1.txt").arg(i))
                    .open(QIODevice::WriteOnly);
        }
    }
}

const QStringList& typedTexts() {
    static const QStringList texts = {
        QStringLiteral("invoice"),
        QStringLiteral("pdf from last week on desktop"),
        QStringLiteral("photos from yesterday"),
        QStringLiteral("documents dans téléchargements"),
        QStringLiteral("invoice from 2023"),
        QStringLiteral("notes in progress"),
        QStringLiteral("audio files called demo"),
        QStringLiteral("report from last week modified yesterday"),
        QStringLiteral("photos d'hier"),
        QStringLiteral("fichiers audio nommés démo"),
        QStringLiteral("vidéos de cette semaine"),
        QStringLiteral("budget dans mes documents"),
        QStringLiteral("slides on my mac"),
        QStringLiteral("rapport du mois dernier"),
        QStringLiteral("spreadsheets since this year"),
        QStringLiteral("pdfs"),
        QStringLiteral("holiday photos in rfolder 8"),
        QStringLiteral("\"quoted name\""),
        QStringLiteral("zip files on the backup"),
        QStringLiteral("tableurs sur le bureau"),
    };
    return texts;
}

// A typed text read as the part reads it: the user's clock taken afresh.
SearchFilter userFilter(const QString& text) {
    const platform::Services& services = platform::services::current();
    return SearchPart::searchFilter(text, FilterClock::user(services),
                                    platform::Places::of(services), platform::Drives::of(services));
}

void BM_searchFilterRootsKnown(benchmark::State& state) {
    fillRoots(1000);
    for (const QString& text : typedTexts())
        benchmark::DoNotOptimize(userFilter(text));
    std::vector<double> times;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString& text = typedTexts()[i++ % typedTexts().size()];
        const auto start = Clock::now();
        benchmark::DoNotOptimize(userFilter(text));
        times.push_back(micros(Clock::now() - start));
    }
    state.counters["median_us"] = median(times);
}
BENCHMARK(BM_searchFilterRootsKnown);

// Every root listed afresh: a place phrase no rule knows ("progress").
void BM_searchFilterFirstListing(benchmark::State& state) {
    fillRoots(1000);
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        rootnames::forget();
        state.ResumeTiming();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(userFilter(QStringLiteral("notes in progress")));
        times.push_back(micros(Clock::now() - start));
    }
    state.counters["median_us"] = median(times);
}
BENCHMARK(BM_searchFilterFirstListing);

// One paint's questions: does each of 1,000 tiles match? With a find command
// whose answer holds 300 paths (1), and with a plain name search (0).
void BM_paintThousandTiles(benchmark::State& state) {
    const bool find = state.range(0) == 1;
    QuillomarController c;
    const QString target = QStringLiteral("report on my mac");
    QStringList found;
    for (int i = 0; i < 300; ++i)
        found << QStringLiteral("/home/ann/Documents/report %1.pdf").arg(i);
    std::vector<SwitcherItem> tiles;
    for (int i = 0; i < 1000; ++i)
        tiles.push_back(
            SwitcherItem{.name = QStringLiteral("tile %1").arg(i), .pinnedPath = found[i % 300]});
    bench::shownRows(c).emplace_back(QStringLiteral("R"), std::move(tiles));
    if (find) {
        c.commands().setSearchText(QStringLiteral("find ") + target);
        test::readAs(c.commands(), TypedCommand{TypedCommand::Verb::find, target});
        c.search().spotlightResults = SearchPart::SpotlightResults{target, FindKind::any, found};
    } else {
        c.commands().setSearchText(QStringLiteral("report"));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(c.commands().searchMatches());
}
BENCHMARK(BM_paintThousandTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const QString eightyCharacters = QStringLiteral(
    "/home/ann/Documents/Projects/Quarterly Reports/2024/Second Quarter/summary.pdf");

void BM_isUsefulSpotlightResult(benchmark::State& state) {
    const platform::Places& places = platform::Places::of(platform::services::current());
    for (auto _ : state)
        benchmark::DoNotOptimize(pathrules::isUsefulSpotlightResult(places, eightyCharacters));
}
BENCHMARK(BM_isUsefulSpotlightResult);

void BM_isSystemItem(benchmark::State& state) {
    const platform::Places& places = platform::Places::of(platform::services::current());
    for (auto _ : state)
        benchmark::DoNotOptimize(pathrules::isSystemItem(places, eightyCharacters));
}
BENCHMARK(BM_isSystemItem);

// 20,000 candidates that all match; the 300 kept are real files (their
// dates are read), the others are names only. Warm: the files' facts are in
// the kernel's cache after the first run.
void BM_rankFound(benchmark::State& state) {
    const platform::Places& places = platform::Places::of(platform::services::current());
    const QString root = places.home + QStringLiteral("/rank");
    QDir().mkpath(root);
    QStringList candidates;
    for (int i = 0; i < 20000; ++i) {
        if (i < 300) {
            const QString path = root + QStringLiteral("/r%1 report.txt").arg(i);
            QFile(path).open(QIODevice::WriteOnly);
            candidates << path;
        } else {
            candidates << root + QStringLiteral("/some/deeper/folder/r%1 report.txt").arg(i);
        }
    }
    std::reverse(candidates.begin(), candidates.end());
    const QStringList words{QStringLiteral("report")};
    platform::Drives& drives = platform::Drives::of(platform::services::current());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SearchPart::rankFound(places, drives, candidates, words, FindKind::files, true));
}
BENCHMARK(BM_rankFound)->Unit(benchmark::kMillisecond);

void BM_allowsWithoutDates(benchmark::State& state) {
    const SearchFilter filter{.extensions = {QStringLiteral("pdf"), QStringLiteral("txt")},
                              .drivePath = QStringLiteral("/home/ann/Documents"),
                              .alsoIn = {QStringLiteral("/srv/mirror/Documents")}};
    const platform::Places& places = platform::Places::of(platform::services::current());
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.allows(places, eightyCharacters));
}
BENCHMARK(BM_allowsWithoutDates);

// The flag read by one thread, alone (0) and with eight others polling (8).
void BM_cancelled(benchmark::State& state) {
    const auto token = SearchToken::make();
    std::atomic<bool> stop{false};
    std::vector<std::thread> pollers;
    for (int i = 0; i < state.range(0); ++i) {
        pollers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed))
                benchmark::DoNotOptimize(token->cancelled());
        });
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(token->cancelled());
    stop = true;
    for (auto& t : pollers)
        t.join();
}
BENCHMARK(BM_cancelled)->Arg(0)->Arg(8);

} // namespace
