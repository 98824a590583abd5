// What matching one tile against the search text costs; the rows view asks
// this for every tile on every redraw while the user types.
#include "app/model/SwitcherRow.h"
#include "controller/QuillomarController.h"

#include <benchmark/benchmark.h>

namespace {

void matchOne(benchmark::State& state, const QString& name, const QString& typed) {
    QuillomarController c;
    c.setSearchText(typed);
    const SwitcherItem tile{.name = name};
    for (auto _ : state)
        benchmark::DoNotOptimize(c.matches(tile));
}

void BM_matchesAscii(benchmark::State& state) {
    matchOne(state, QStringLiteral("Google Chrome"), QStringLiteral("chrome"));
}
BENCHMARK(BM_matchesAscii);

void BM_matchesAsciiAcrossSpaces(benchmark::State& state) {
    matchOne(state, QStringLiteral("Visual Studio Code"), QStringLiteral("studioc"));
}
BENCHMARK(BM_matchesAsciiAcrossSpaces);

void BM_matchesAccented(benchmark::State& state) {
    matchOne(state, QStringLiteral("Éditeur de texte à café"), QStringLiteral("CAFE"));
}
BENCHMARK(BM_matchesAccented);

void BM_matchesNone(benchmark::State& state) {
    matchOne(state, QStringLiteral("Straße und Gärten"), QStringLiteral("zzzz"));
}
BENCHMARK(BM_matchesNone);

} // namespace
