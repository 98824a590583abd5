/*
 * Answers the permission questions from what the machine has, and hands out a recogniser and audio
 * engines. The request methods call back before they return, with the answer their plain
 * counterparts give. A test input list, read once in the constructor, replaces the microphone both
 * in its permission answer and in makeAudioEngine.
 */
#include "platform/linux/DesktopSpeech.h"

#include "platform/linux/AudioInputs.h"
#include "platform/linux/PocketSphinxRecognizer.h"

#include <QLocale>

namespace platform::xdg {

// An unset variable gives an empty list, which selects the real microphone.
DesktopSpeech::DesktopSpeech(QString modelRoot)
    : m_modelRoot(std::move(modelRoot)),
      m_testInput(qEnvironmentVariable(testInputVariable).split(u':', Qt::SkipEmptyParts)) {}

DesktopSpeech::~DesktopSpeech() = default;

Authorization DesktopSpeech::speechAuthorization() {
    return PocketSphinxRecognizer::modelInstalled(m_modelRoot + QStringLiteral("/en-us"))
               ? Authorization::authorized
               : Authorization::denied;
}

void DesktopSpeech::requestSpeechAuthorization(std::function<void(Authorization)> answer) {
    answer(speechAuthorization());
}

Authorization DesktopSpeech::microphoneAuthorization() {
    if (!m_testInput.isEmpty())
        return Authorization::authorized;
    return MicrophoneEngine::hasInput() ? Authorization::authorized : Authorization::denied;
}

void DesktopSpeech::requestMicrophoneAccess(std::function<void(bool)> answer) {
    answer(microphoneAuthorization() == Authorization::authorized);
}

QString DesktopSpeech::currentLocaleId() {
    const QLocale locale = QLocale::system();
    // The C locale names no spoken language, so English stands in; otherwise `de_DE` becomes
    // `de-DE`.
    if (locale.language() == QLocale::C)
        return QStringLiteral("en-US");
    return locale.name().replace(u'_', u'-');
}

std::shared_ptr<SpeechRecognizer> DesktopSpeech::recognizer(const QString& localeId) {
    if (!localeId.startsWith(QStringLiteral("en")) ||
        speechAuthorization() != Authorization::authorized)
        return nullptr;
    // Made on first request and then shared, so `en-GB` and `en-US` get the same recogniser.
    if (!m_english)
        m_english =
            std::make_shared<PocketSphinxRecognizer>(m_modelRoot + QStringLiteral("/en-us"));
    return m_english;
}

std::shared_ptr<AudioEngine> DesktopSpeech::makeAudioEngine() {
    if (!m_testInput.isEmpty())
        return std::make_shared<WavFileEngine>(m_testInput);
    return std::make_shared<MicrophoneEngine>();
}

} // namespace platform::xdg
