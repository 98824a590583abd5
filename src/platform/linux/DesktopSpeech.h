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

    // A test hook: WAV files, separated by ':', heard in place of the
    // microphone, one each time listening begins (the last one again after
    // all have been heard). Only the end-to-end tests set it.
    static constexpr const char* testInputVariable = "QUILLOMAR_TEST_SPEECH_WAVS";

private:
    QString m_modelRoot;
    QStringList m_testInput;
    std::shared_ptr<SpeechRecognizer> m_english;
};

} // namespace platform::xdg
