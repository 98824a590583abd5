#pragma once

#include "platform/Speech.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace platform {

// How samples are stored, as inputs and WAV files give them.
enum class SampleType { unsigned8, signed16, signed24, signed32, float32 };

struct SampleLayout {
    double sampleRate = 0;
    int channels = 0;
    SampleType type = SampleType::signed16;

    int bytesPerSample() const;
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    // A layout the converter takes: a rate from 1 kHz to 768 kHz, 1 to 32
    // channels. Lower rates are no real input, and would let a small file
    // swell: each frame at 1 Hz becomes 16,000 samples of speech audio.
    bool usable() const;
};

// Turns any input's audio into speech audio (16 kHz, mono, 16-bit): channels
// are mixed down, other rates resampled through a low-pass filter so that
// nothing above 8 kHz folds back into the band speech is heard in. Keeps
// what it needs of one call's input for the next, so audio may arrive in
// blocks of any size, a frame cut between two blocks included.
class AudioConverter {
public:
    explicit AudioConverter(SampleLayout from);

    // The speech samples the bytes complete.
    std::vector<qint16> convert(const char* bytes, qsizetype size);
    std::vector<qint16> convert(const QByteArray& bytes) {
        return convert(bytes.constData(), bytes.size());
    }

    const SampleLayout& from() const { return m_from; }

private:
    float mixedFrame(const char* frame) const;
    void resample(std::vector<qint16>& out);

    SampleLayout m_from;
    QByteArray m_partial;       // the start of a frame cut off by the last block
    std::vector<float> m_input; // mixed-down input not yet used up
    double m_position = 0;      // where the next output sample lies in m_input
    double m_step = 1;          // input frames per output sample
    double m_cutoff = 0.5;      // of the input rate
    int m_halfTaps = 0;
};

} // namespace platform
