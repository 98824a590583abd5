// What a model server answers: the body of a chat call, read as it streams
// in (the first byte picks how it is cut into reads), then, as the
// assistant does, the text read as a plan, and the typed text's word tests.
// Beyond "no crash, no sanitizer report": the answer does not depend on how
// the bytes were cut, and a plan read has an action of the form and no
// split parts.
#include "assistant/AIRequest.h"
#include "assistant/AssistantWords.h"
#include "language/Languages.h"
#include "platform/LanguageModel.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const bool english = [] {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        return true;
    }();
    (void)english;
    const QByteArray body = fuzz::bytes(data + 1, size - 1);
    const qsizetype step = 1 + data[0] % 17;

    platform::ChatStream whole;
    whole.feed(body);
    const bool wholeOk = whole.finish();
    platform::ChatStream cut;
    for (qsizetype at = 0; at < body.size(); at += step)
        cut.feed(QByteArrayView(body).sliced(at, std::min(step, body.size() - at)));
    const bool cutOk = cut.finish();
    fuzz::check(wholeOk == cutOk, "the answer depends on how it was read");
    if (wholeOk)
        fuzz::check(whole.text() == cut.text(), "the text depends on how it was read");

    const auto plan = aiRequest::planFrom(wholeOk ? whole.text().toUtf8() : body);
    if (plan) {
        fuzz::check(int(plan->action) >= 0 && int(plan->action) < 12, "an action of no form");
        fuzz::check(plan->splitParts == 0, "split parts from the model");
        (void)assistantWords::aiQuestion(*plan);
    }
    const QString typed = QString::fromUtf8(body);
    (void)assistantWords::looksLikeAIRequest(typed);
    (void)assistantWords::looksLikeRequestVerb(typed);
    const int parts = assistantWords::splitRequest(typed, int(size) - 50);
    fuzz::check(parts == 0 || (parts >= 2 && parts <= 4), "split parts out of range");
    return 0;
}
