#pragma once

#include "platform/Speech.h"

#include <QString>
#include <memory>
#include <mutex>

namespace platform::xdg {

// Speech on this computer made by the speech module (DesktopSpeech), loaded
// on the first question that needs it. Without the module every answer is
// the unavailable one: nothing authorised, no recogniser, no microphone.
class SpeechOnDemand final : public Speech {
public:
    explicit SpeechOnDemand(QString modelRoot = QStringLiteral("/usr/share/pocketsphinx/model"));
    ~SpeechOnDemand() override;

    Authorization speechAuthorization() override;
    void requestSpeechAuthorization(std::function<void(Authorization)> answer) override;
    Authorization microphoneAuthorization() override;
    void requestMicrophoneAccess(std::function<void(bool)> answer) override;
    QString currentLocaleId() override;
    std::shared_ptr<SpeechRecognizer> recognizer(const QString& localeId) override;
    std::shared_ptr<AudioEngine> makeAudioEngine() override;

    static constexpr const char* moduleName = "speech";
    static constexpr const char* entryName = "quillomar_make_speech";

private:
    // The module's speech; null when the module cannot be loaded.
    Speech* loaded();

    QString m_modelRoot;
    std::once_flag m_loading;
    std::unique_ptr<Speech> m_speech;
};

} // namespace platform::xdg
