#pragma once

#include "platform/Speech.h"

#include <QString>
#include <memory>

namespace platform::xdg {

// English recognition on this computer with PocketSphinx. Each task hears
// only what a grammar of the commands allows, built from the task's names
// (words the model's dictionary lacks pronounced by espeak-ng); the model is
// loaded once, on the first task, and tasks run one at a time on a thread of
// their own.
//
// A grammar finds a command in any sound, so every transcript is weighed
// against a free phone loop decoded on the same audio: a transcript that
// explains the audio much worse per speech frame than the phone loop does
// is chatter, and goes on as empty.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    // `modelDir` holds the acoustic model "en-us", "cmudict-en-us.dict" and
    // "en-us-phone.lm.bin", as Debian's pocketsphinx-en-us installs them.
    explicit PocketSphinxRecognizer(QString modelDir);
    ~PocketSphinxRecognizer() override;

    static bool modelInstalled(const QString& modelDir);

    bool isAvailable() const override;
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<SpeechTask> recognitionTask(std::shared_ptr<SpeechRequest> request,
                                                ResultHandler handler) override;

    struct Tuning {
        // Silence that ends an utterance, and while the words ask for a new row.
        double endSilence = 0.6;
        double newRowSilence = 1.5;
        // The least (grammar − phone loop) score per speech frame, in the
        // decoder's scaled log units, of a transcript that is taken as said.
        // Measured over espeak-ng's voices: commands score from about -13.3
        // up (a fast voice), sentences that are no command mostly below -16
        // and read as a command from -13.7 down.
        double chatterThreshold = -13.5;
        // No audio for this long ends the task with an error (an input that
        // went away).
        double noAudioTimeout = 2.0;
        // An utterance is cut here, whatever it holds.
        double longestUtterance = 20.0;
    };
    // Read when a task starts.
    Tuning tuning;

    // Loads the model now rather than on the first task; false when it
    // cannot be loaded.
    bool warm();

    // Builds and sets the grammar a task of these names and rows would hear
    // with, as each task does before it takes its first block; false when
    // the model or the grammar could not be loaded.
    bool prepareGrammar(const QStringList& names, const QStringList& rowNames);

    // What the last finished transcript scored per speech frame (grammar −
    // phone loop), not a number when it found no words; for measuring the
    // threshold.
    double lastScorePerFrame() const;

    struct Decoders;

private:
    QString m_modelDir;
    std::shared_ptr<Decoders> m_decoders;
};

} // namespace platform::xdg
