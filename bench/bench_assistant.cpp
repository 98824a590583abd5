// The assistant's word tests run at every keystroke; the plan's question at
// every pass while a plan waits. Each is timed on a 200-character text.
#include "assistant/AIRequest.h"
#include "assistant/AssistantWords.h"
#include "language/Languages.h"

#include <benchmark/benchmark.h>

namespace {

// The literal's pieces join without a separator, so each one but the last ends in a space to keep
// the words apart.
const QString typed = QStringLiteral(
    "please could you take this paragraph about the concert last night and rewrite it so that "
    "it sounds friendlier and a little more professional for the newsletter, thanks so much, "
    "make it better");

// Both word tests run in each pass, so the reported time is their sum and not that of either one.
void questionAndVerb(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(assistantWords::looksLikeQuestion(typed));
        benchmark::DoNotOptimize(assistantWords::looksLikeRequestVerb(typed));
    }
}
BENCHMARK(questionAndVerb);

void aiRequest(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(assistantWords::looksLikeAIRequest(typed));
}
BENCHMARK(aiRequest);

void aiQuestion(benchmark::State& state) {
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the loop starts.
    LanguageOverride french(QStringLiteral("fr"));
    // Fields left out here keep their defaults, so the question is put together from an action,
    // three items and a target row.
    const AIPlan plan{.action = AIPlan::Action::addToRow,
                      .items = {"Safari", "Mail", "Notes"},
                      .targetRow = "Studio"};
    for (auto _ : state)
        benchmark::DoNotOptimize(assistantWords::aiQuestion(plan));
}
BENCHMARK(aiQuestion);

void planFromAnswer(benchmark::State& state) {
    // Every key is present, and those this action does not use hold empty strings.
    const QByteArray answer =
        "{\"action\":\"newRowWithItems\",\"rowCount\":1,\"rowNames\":[\"Studio\"],\"items\":"
        "[\"Logic Pro\",\"Safari\",\"Mail\"],\"textToRewrite\":\"\",\"style\":\"\",\"targetRow\":"
        "\"\",\"newName\":\"\",\"color\":\"\",\"workspace\":\"\",\"language\":\"\"}";
    for (auto _ : state)
        benchmark::DoNotOptimize(aiRequest::planFrom(answer));
}
BENCHMARK(planFromAnswer);

} // namespace
