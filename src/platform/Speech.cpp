/*
 * Hands out the speech service a record points to, or one shared object that denies access and
 * gives no recogniser or engine when the record has none. shared() is of() on the current record,
 * so both fall back alike, and setShared() changes what later calls find.
 */
#include "platform/Speech.h"

#include "platform/Services.h"

namespace platform {

namespace {
// What a record without speech answers: nothing is installed, nothing listens.
class NoSpeech final : public Speech {
public:
    Authorization speechAuthorization() override { return Authorization::denied; }
    void requestSpeechAuthorization(std::function<void(Authorization)> answer) override {
        // The answer runs before the request returns, so a caller must have its own state ready
        // before asking.
        answer(Authorization::denied);
    }
    Authorization microphoneAuthorization() override { return Authorization::denied; }
    void requestMicrophoneAccess(std::function<void(bool)> answer) override { answer(false); }
    QString currentLocaleId() override { return QStringLiteral("en-US"); }
    std::shared_ptr<SpeechRecognizer> recognizer(const QString&) override { return nullptr; }
    std::shared_ptr<AudioEngine> makeAudioEngine() override { return nullptr; }
};
} // namespace

Speech& Speech::of(const Services& record) {
    if (Speech* speech = record.speech)
        return *speech;
    services::missing("speech service");
    // Made on first use and kept until the program exits, so the returned reference stays valid.
    static NoSpeech unset;
    return unset;
}

Speech& Speech::shared() {
    return of(services::current());
}

void Speech::setShared(Speech* speech) {
    services::current().speech = speech ? speech : services::asInstalled().speech;
}

} // namespace platform
