/*
 * Passes audio blocks between threads through a queue guarded by one mutex. take() empties the
 * whole queue at once, also after endAudio(), so blocks queued before the end still reach the
 * reader.
 */
#include "platform/Speech.h"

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
    // Waits once and not in a loop, so that wake() can end the wait with nothing queued. An empty
    // result therefore does not mean that the audio has ended.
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

} // namespace platform
