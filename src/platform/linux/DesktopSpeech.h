#pragma once

#include "platform/Speech.h"

#include <QString>
#include <memory>

namespace platform::xdg {

// Speech on this computer: PocketSphinx with the models installed under
// `modelRoot` (Debian ships English only), and the default microphone.
// Nothing prompts, so nothing is ever undecided: speech recognition is
// authorised when a model is installed, the microphone when a default input
// exists; a language without a model gets no recogniser.
class DesktopSpeech final : public Speech {
public:
    explicit DesktopSpeech(QString modelRoot = defaultModelRoot());
    ~DesktopSpeech() override;

    Authorization speechAuthorization() override;
    void requestSpeechAuthorization(std::function<void(Authorization)> answer) override;
    Authorization microphoneAuthorization() override;
    void requestMicrophoneAccess(std::function<void(bool)> answer) override;
    QString currentLocaleId() override;
    std::shared_ptr<SpeechRecognizer> recognizer(const QString& localeId) override;
    std::shared_ptr<AudioEngine> makeAudioEngine() override;

    static QString defaultModelRoot() { return QStringLiteral("/usr/share/pocketsphinx/model"); }

private:
    QString m_modelRoot;
    std::shared_ptr<SpeechRecognizer> m_english;
};

} // namespace platform::xdg
