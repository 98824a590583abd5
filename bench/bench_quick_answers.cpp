// The quick answers as the user feels them: `quickAnswerFor` runs on every
// keystroke, so each call is timed alone and the median and the 99th
// percentile are reported as counters (microseconds), over sums,
// conversions, a tempo sheet, a French phrase and texts that are neither;
// then the worst texts the field can hold, the settings-pane look-up, and
// qalc answering the same sums (one process a sum) for comparison.
#include "commands/Calculator.h"
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "platform/Places.h"
#include "settings/SettingsPaneReader.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

template <class Call> void timedEach(benchmark::State& state, const QStringList& texts, Call call) {
    std::vector<double> us;
    for (auto _ : state) {
        for (const QString& text : texts) {
            const auto began = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(call(text));
            const auto took = std::chrono::steady_clock::now() - began;
            us.push_back(std::chrono::duration<double, std::micro>(took).count());
        }
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void answers(benchmark::State& state, const QStringList& texts) {
    NumberLocaleOverride locale(QStringLiteral("en_US"));
    timedEach(state, texts, [](const QString& t) { return CommandsPart::quickAnswerFor(t); });
}

const QStringList sums = {"2+3*4",     "(2+3)*4^2",   "1,234,567.5*3", "20% of 150",
                          "2 x 3 ÷ 4", "-(1+2)^-0.5", "10/3",          "what is 2+2="};

void BM_sums(benchmark::State& state) {
    answers(state, sums);
}
BENCHMARK(BM_sums);

void BM_conversions(benchmark::State& state) {
    answers(state, {"10 km to mi", "100 c to f", "12 in to cm", "1 gb to mb", "5 in in cm",
                    "1 h to min", "440 hz to s"});
}
BENCHMARK(BM_conversions);

void BM_tempoSheet(benchmark::State& state) {
    answers(state, {"90 bpm", "120 bpm to ms"});
}
BENCHMARK(BM_tempoSheet);

void BM_frenchPhrase(benchmark::State& state) {
    LanguageOverride french(QStringLiteral("fr"));
    NumberLocaleOverride locale(QStringLiteral("fr_FR"));
    timedEach(
        state,
        {"combien font 2,5 + 1", "10 kilomètres en miles", "20 degrés celsius vers fahrenheit"},
        [](const QString& t) { return CommandsPart::quickAnswerFor(t); });
}
BENCHMARK(BM_frenchPhrase);

void BM_neither20(benchmark::State& state) {
    answers(state, {"zebra notes for mond", "open the budget fold", "1 2 3 apples in box"});
}
BENCHMARK(BM_neither20);

void BM_neither200(benchmark::State& state) {
    const QString words = QStringLiteral("quarterly budget report for the north office ");
    answers(state, {words.repeated(5).left(200), QStringLiteral("12 ").repeated(67).left(200)});
}
BENCHMARK(BM_neither200);

// The texts that used to freeze the panel: long runs the old patterns
// retried from every position, and deep or long sums, 1,000 characters; in
// French, so that its rewriting reads them too. One benchmark a text.
const QStringList& worstTexts() {
    static const QStringList texts = {QStringLiteral("1") + QString(998, u' ') + u'2',
                                      QStringLiteral("1") + QString(997, u' ') +
                                          QStringLiteral("en"),
                                      QStringLiteral("(").repeated(1000),
                                      QStringLiteral("1+").repeated(500),
                                      QStringLiteral("-").repeated(999) + u'1',
                                      QStringLiteral("1,").repeated(500),
                                      QStringLiteral("2^").repeated(499) + u'2',
                                      QString(1000, u'9'),
                                      QStringLiteral("1 km ").repeated(200),
                                      QStringLiteral("1 % de ").repeated(142)};
    return texts;
}

void BM_worstText(benchmark::State& state) {
    LanguageOverride french(QStringLiteral("fr"));
    answers(state, {worstTexts()[int(state.range(0))]});
}
BENCHMARK(BM_worstText)->DenseRange(0, 9);

void BM_settingsPane(benchmark::State& state) {
    const platform::Places& places = platform::Places::current();
    timedEach(state,
              {"bluetooth", "open keyboard settings", "ouvre les réglages du clavier",
               "quarterly budget", "show open wi-fi"},
              [&places](const QString& t) { return settingsPaneFor(places, t); });
}
BENCHMARK(BM_settingsPane);

// qalc on the same sums, for comparison; each answer is its own process.
void BM_qalcSameSums(benchmark::State& state) {
    const QString qalc = QStandardPaths::findExecutable(QStringLiteral("qalc"));
    if (qalc.isEmpty()) {
        state.SkipWithError("qalc is not installed: no comparison");
        return;
    }
    timedEach(state, sums, [&](const QString& t) {
        QProcess p;
        p.start(qalc, {QStringLiteral("-t"), QStringLiteral("-nocurrencies"), t});
        p.waitForFinished();
        return p.readAllStandardOutput();
    });
}
BENCHMARK(BM_qalcSameSums)->Iterations(3);

} // namespace
