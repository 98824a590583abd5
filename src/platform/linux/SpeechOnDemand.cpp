#include "platform/linux/SpeechOnDemand.h"

#include "platform/Modules.h"

namespace platform::xdg {

SpeechOnDemand::SpeechOnDemand(QString modelRoot) : m_modelRoot(std::move(modelRoot)) {}

SpeechOnDemand::~SpeechOnDemand() = default;

Speech* SpeechOnDemand::loaded() {
    std::call_once(m_loading, [this] {
        using Make = Speech* (*)(const QString*);
        if (const auto make =
                reinterpret_cast<Make>(modules::entry(QLatin1String(moduleName), entryName)))
            m_speech.reset(make(&m_modelRoot));
    });
    return m_speech.get();
}

Authorization SpeechOnDemand::speechAuthorization() {
    Speech* speech = loaded();
    return speech ? speech->speechAuthorization() : Authorization::denied;
}

void SpeechOnDemand::requestSpeechAuthorization(std::function<void(Authorization)> answer) {
    if (Speech* speech = loaded())
        speech->requestSpeechAuthorization(std::move(answer));
    else
        answer(Authorization::denied);
}

Authorization SpeechOnDemand::microphoneAuthorization() {
    Speech* speech = loaded();
    return speech ? speech->microphoneAuthorization() : Authorization::denied;
}

void SpeechOnDemand::requestMicrophoneAccess(std::function<void(bool)> answer) {
    if (Speech* speech = loaded())
        speech->requestMicrophoneAccess(std::move(answer));
    else
        answer(false);
}

QString SpeechOnDemand::currentLocaleId() {
    Speech* speech = loaded();
    return speech ? speech->currentLocaleId() : QStringLiteral("en-US");
}

std::shared_ptr<SpeechRecognizer> SpeechOnDemand::recognizer(const QString& localeId) {
    Speech* speech = loaded();
    return speech ? speech->recognizer(localeId) : nullptr;
}

std::shared_ptr<AudioEngine> SpeechOnDemand::makeAudioEngine() {
    Speech* speech = loaded();
    return speech ? speech->makeAudioEngine() : nullptr;
}

} // namespace platform::xdg
