#include "platform/Speech.h"

#include "platform/Services.h"

#include <QMutexLocker>

namespace platform {

void SpeechRequest::append(AudioBlock block) {
    QMutexLocker lock(&m_mutex);
    if (m_ended)
        return;
    m_blocks.push_back(std::move(block));
    while (m_blocks.size() > maxQueuedBlocks)
        m_blocks.pop_front();
    m_arrived.wakeAll();
}

void SpeechRequest::endAudio() {
    QMutexLocker lock(&m_mutex);
    m_ended = true;
    m_arrived.wakeAll();
}

bool SpeechRequest::audioEnded() const {
    QMutexLocker lock(&m_mutex);
    return m_ended;
}

std::vector<AudioBlock> SpeechRequest::take(int waitMs) {
    QMutexLocker lock(&m_mutex);
    if (m_blocks.empty() && !m_ended && waitMs > 0)
        m_arrived.wait(&m_mutex, waitMs);
    std::vector<AudioBlock> taken(std::make_move_iterator(m_blocks.begin()),
                                  std::make_move_iterator(m_blocks.end()));
    m_blocks.clear();
    return taken;
}

void SpeechRequest::wake() {
    QMutexLocker lock(&m_mutex);
    m_arrived.wakeAll();
}

namespace {
// What a record without speech answers: nothing is installed, nothing listens.
class NoSpeech final : public Speech {
public:
    Authorization speechAuthorization() override { return Authorization::denied; }
    void requestSpeechAuthorization(std::function<void(Authorization)> answer) override {
        answer(Authorization::denied);
    }
    Authorization microphoneAuthorization() override { return Authorization::denied; }
    void requestMicrophoneAccess(std::function<void(bool)> answer) override { answer(false); }
    QString currentLocaleId() override { return QStringLiteral("en-US"); }
    std::shared_ptr<SpeechRecognizer> recognizer(const QString&) override { return nullptr; }
    std::shared_ptr<AudioEngine> makeAudioEngine() override { return nullptr; }
};
} // namespace

Speech& Speech::shared() {
    if (Speech* speech = services::current().speech)
        return *speech;
    services::missing("speech service");
    static NoSpeech unset;
    return unset;
}

void Speech::setShared(Speech* speech) {
    services::current().speech = speech ? speech : services::asInstalled().speech;
}

} // namespace platform
