// How much L costs in a French run: over every English text of the built-in
// table (exact rows, and templates filled in as the program would), on first
// use and from the cache, and over texts that have no row at all.
#include "language/Languages.h"
#include "language/Translator.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The table's English sides as finished texts: placeholders filled in.
const QStringList& tableTexts() {
    static const QStringList texts = [] {
        QStringList out;
        static const QRegularExpression placeholder(QStringLiteral("\\{(\\d)\\}"));
        const Translator table(Translator::french());
        for (const QString& english : table.exactRows().keys())
            out << english;
        for (const Translator::Template& tpl : table.templates()) {
            QString text = tpl.english;
            text.replace(placeholder, QStringLiteral("Studio 12"));
            out << text;
        }
        return out;
    }();
    return texts;
}

const QStringList& textsWithoutRow() {
    static const QStringList texts = [] {
        QStringList out;
        for (int i = 0; i < 10000; ++i)
            out << QStringLiteral("Nothing in the table reads like line %1 of this list").arg(i);
        return out;
    }();
    return texts;
}

void translateAll(const QStringList& texts) {
    for (const QString& text : texts)
        benchmark::DoNotOptimize(L(text));
}

// Each pass starts with a translator that has never seen the texts.
void coldPasses(benchmark::State& state, const QStringList& texts) {
    std::unique_ptr<LanguageOverride> run;
    for (auto _ : state) {
        state.PauseTiming();
        run.reset();
        run = std::make_unique<LanguageOverride>(QStringLiteral("fr"));
        state.ResumeTiming();
        translateAll(texts);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

void BM_L_TableTexts_Cold(benchmark::State& state) {
    coldPasses(state, tableTexts());
}

void BM_L_TableTexts_Cached(benchmark::State& state) {
    LanguageOverride run(QStringLiteral("fr"));
    translateAll(tableTexts());
    for (auto _ : state)
        translateAll(tableTexts());
    state.SetItemsProcessed(state.iterations() * tableTexts().size());
}

void BM_L_NoRow_10000_Cold(benchmark::State& state) {
    coldPasses(state, textsWithoutRow());
}

// The yardstick for a cached L: one hash look-up of the same texts.
void BM_HashLookUp_TableTexts(benchmark::State& state) {
    QHash<QString, QString> hash;
    for (const QString& text : tableTexts())
        hash.insert(text, text);
    for (auto _ : state)
        for (const QString& text : tableTexts())
            benchmark::DoNotOptimize(hash.value(text));
    state.SetItemsProcessed(state.iterations() * tableTexts().size());
}

void BM_L_EnglishRun(benchmark::State& state) {
    LanguageOverride run(QStringLiteral("en"));
    for (auto _ : state)
        translateAll(tableTexts());
    state.SetItemsProcessed(state.iterations() * tableTexts().size());
}

BENCHMARK(BM_L_TableTexts_Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_L_TableTexts_Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_L_NoRow_10000_Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashLookUp_TableTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_L_EnglishRun)->Unit(benchmark::kMicrosecond);

} // namespace
