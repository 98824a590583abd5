#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// Whether the user allowed something. Nothing here ever prompts, so on this
// desktop nothing stays undecided: speech is authorised when a model for
// the language is installed, the microphone when a default input opens.
enum class Authorization { notDetermined, denied, restricted, authorized };

// The format an audio input hands over.
struct AudioFormat {
    double sampleRate = 0;
    int channels = 0;
};

// Speech audio is 16 kHz, mono, 16-bit: what the recognisers take and what
// the inputs convert to.
constexpr int speechSampleRate = 16000;

// One block of speech audio.
struct AudioBlock {
    std::vector<qint16> samples;
};

// The audio of one recognition: filled by the audio thread, read by the
// recogniser's, until the audio ends. Any thread.
class SpeechRequest {
public:
    // Read once when the task starts.
    bool shouldReportPartialResults = true;
    bool requiresOnDeviceRecognition = false;
    QStringList contextualStrings;
    // How many of the strings, from the first, name tiles on screen: those
    // are likelier said than the rest.
    qsizetype shownNames = 0;
    // The stored rows' names, which a command may name besides the strings.
    QStringList rowNames;

    // Appending after the end is ignored. A recogniser that falls behind
    // keeps the newest `maxQueuedBlocks`: late words are worth more than
    // stale ones.
    void append(AudioBlock block);
    void endAudio();
    bool audioEnded() const;

    // The blocks waiting, taken; waits up to `waitMs` for one when none is
    // there and the audio has not ended.
    std::vector<AudioBlock> take(int waitMs);
    // Wakes a waiting `take` (a task being cancelled).
    void wake();

    static constexpr std::size_t maxQueuedBlocks = 512;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_arrived;
    std::deque<AudioBlock> m_blocks;
    bool m_ended = false;
};

// The best transcription so far, and whether the utterance is over.
struct SpeechResult {
    QString text;
    bool isFinal = false;
};

// A running recognition. Cancelling is idempotent; after it the handler is
// not called again.
class SpeechTask {
public:
    virtual ~SpeechTask() = default;
    virtual void cancel() = 0;
};

// Recognises one language.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    virtual bool isAvailable() const = 0;
    virtual bool supportsOnDeviceRecognition() const = 0;
    // Called on a thread of the recogniser's, with a result or an error.
    using ResultHandler =
        std::function<void(std::optional<SpeechResult> result, std::optional<QString> error)>;
    virtual std::shared_ptr<SpeechTask> recognitionTask(std::shared_ptr<SpeechRequest> request,
                                                        ResultHandler handler) = 0;
};

// The microphone. Used on one serial queue only, never on the main thread.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // The format of the default input; a sample rate of 0 when there is none
    // to use.
    virtual AudioFormat inputFormat() = 0;
    // Blocks of `frames` input frames reach the tap as speech audio, on the
    // engine's thread.
    using Tap = std::function<void(const AudioBlock&)>;
    virtual void installTap(int frames, AudioFormat format, Tap tap) = 0;
    virtual void removeTap() = 0;
    virtual void prepare() = 0;
    // False, with the reason, when the input did not start.
    virtual bool start(QString* error) = 0;
    virtual void stop() = 0;
};

// Speech recognition and the microphone. Main thread, except where said.
class Speech {
public:
    virtual ~Speech() = default;

    virtual Authorization speechAuthorization() = 0;
    // The answer may come on any thread.
    virtual void requestSpeechAuthorization(std::function<void(Authorization)> answer) = 0;
    virtual Authorization microphoneAuthorization() = 0;
    // The answer may come on any thread: true when granted.
    virtual void requestMicrophoneAccess(std::function<void(bool)> answer) = 0;

    // The user's locale, as a BCP 47 tag ("fr-CA").
    virtual QString currentLocaleId() = 0;
    // The recogniser of a locale; nothing when none is installed.
    virtual std::shared_ptr<SpeechRecognizer> recognizer(const QString& localeId) = 0;
    // A new engine on the default input.
    virtual std::shared_ptr<AudioEngine> makeAudioEngine() = 0;

    // The installed services' (see Services.h).
    static Speech& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static Speech& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(Speech* speech);
};

} // namespace platform
