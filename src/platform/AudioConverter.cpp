/*
 * Turns blocks of raw interleaved samples into mono 16-bit speech audio. convert() completes a
 * frame cut at the block border, mixedFrame() reduces each whole frame to one float, and
 * resample() makes output from the floats waiting in m_input. m_partial, m_input and m_position
 * carry over between calls, so one stream's blocks must pass through one converter, in order.
 */
#include "platform/AudioConverter.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

int SampleLayout::bytesPerSample() const {
    switch (type) {
    case SampleType::unsigned8:
        return 1;
    case SampleType::signed16:
        return 2;
    case SampleType::signed24:
        return 3;
    case SampleType::signed32:
    case SampleType::float32:
        return 4;
    }
    return 2;
}

bool SampleLayout::usable() const {
    return std::isfinite(sampleRate) && sampleRate >= 1000 && sampleRate <= 768000 &&
           channels >= 1 && channels <= 32;
}

AudioConverter::AudioConverter(SampleLayout from) : m_from(from) {
    // The fields keep their defaults then, and convert() gives nothing.
    if (!m_from.usable())
        return;
    // From 48 kHz the step is 3, the cutoff 0.15 of the input rate (7.2 kHz) and m_halfTaps 24;
    // from 8 kHz they are 0.5, 0.5 and 8.
    m_step = m_from.sampleRate / speechSampleRate;
    // Below the output's half rate when going down, with room for the
    // filter's slope; nothing to filter when going up.
    m_cutoff = m_step > 1 ? 0.45 / m_step : 0.5;
    // Enough taps for the slope at either ratio, bounded for very high rates.
    m_halfTaps = int(std::clamp(std::ceil(8 * std::max(1.0, m_step)), 8.0, 256.0));
}

float AudioConverter::mixedFrame(const char* frame) const {
    const int size = m_from.bytesPerSample();
    float sum = 0;
    for (int ch = 0; ch < m_from.channels; ++ch) {
        const char* s = frame + ch * size;
        float value = 0;
        switch (m_from.type) {
        case SampleType::unsigned8:
            value = (float(quint8(*s)) - 128.0f) / 128.0f;
            break;
        case SampleType::signed16:
            value = float(qFromLittleEndian<qint16>(s)) / 32768.0f;
            break;
        case SampleType::signed24: {
            // The three bytes fill the top of the word, and shifting back down extends the sign:
            // FF FF FF becomes -1.
            const qint32 v = qint32(quint32(quint8(s[0])) << 8 | quint32(quint8(s[1])) << 16 |
                                    quint32(quint8(s[2])) << 24) >>
                             8;
            value = float(v) / 8388608.0f;
            break;
        }
        case SampleType::signed32:
            value = float(double(qFromLittleEndian<qint32>(s)) / 2147483648.0);
            break;
        case SampleType::float32: {
            const quint32 bits = qFromLittleEndian<quint32>(s);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            // A single NaN would otherwise spoil each output sample whose filter reaches it.
            value = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
            break;
        }
        }
        sum += value;
    }
    // Averaging keeps the mix within -1 to 1.
    return sum / float(m_from.channels);
}

std::vector<qint16> AudioConverter::convert(const char* bytes, qsizetype size) {
    std::vector<qint16> out;
    if (!m_from.usable() || size <= 0)
        return out;
    const int frameBytes = m_from.bytesPerFrame();
    qsizetype at = 0;
    if (!m_partial.isEmpty()) {
        // With 4-byte frames, 3 bytes kept and 10 arriving, 1 byte completes the frame, 8 make two
        // more and 1 is kept.
        const qsizetype wanted = std::min<qsizetype>(frameBytes - m_partial.size(), size);
        m_partial.append(bytes, wanted);
        at = wanted;
        if (m_partial.size() < frameBytes)
            return out;
        m_input.push_back(mixedFrame(m_partial.constData()));
        m_partial.clear();
    }
    const qsizetype frames = (size - at) / frameBytes;
    m_input.reserve(m_input.size() + size_t(frames));
    for (qsizetype i = 0; i < frames; ++i)
        m_input.push_back(mixedFrame(bytes + at + i * frameBytes));
    at += frames * frameBytes;
    if (at < size)
        m_partial = QByteArray(bytes + at, size - at);
    resample(out);
    return out;
}

void AudioConverter::resample(std::vector<qint16>& out) {
    const auto toSample = [](double v) {
        // The upper bound stops just short of 1, since 32768 does not fit in a qint16.
        return qint16(std::lround(std::clamp(v, -1.0, 32767.0 / 32768.0) * 32768.0));
    };
    if (m_step == 1) {
        out.reserve(m_input.size());
        for (float v : m_input)
            out.push_back(toSample(v));
        m_input.clear();
        return;
    }
    // A windowed sinc evaluated at each output instant: a low-pass filter and
    // the interpolation in one.
    const double pi = std::numbers::pi;
    const double span = double(m_halfTaps);
    // Output waits until the filter's whole reach has arrived: at step 3 the first sample needs 26
    // input frames. Later frames stay in m_input for the next call.
    while (m_position + span + 1 < double(m_input.size())) {
        const qsizetype centre = qsizetype(std::floor(m_position));
        double sum = 0;
        double weights = 0;
        for (qsizetype k = centre - m_halfTaps + 1; k <= centre + m_halfTaps; ++k) {
            const double d = m_position - double(k);
            const double x = 2 * m_cutoff * d;
            // At the centre tap the quotient would be 0/0; its limit is 1.
            const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double window = 0.5 + 0.5 * std::cos(pi * d / span);
            const double w = sinc * window;
            // Negative positions occur only before the start of the stream and count as silence.
            const float v = k >= 0 ? m_input[size_t(k)] : 0.0f;
            sum += w * v;
            weights += w;
        }
        // Dividing by the weights keeps a steady level unchanged wherever the sample falls between
        // input frames.
        out.push_back(toSample(weights != 0 ? sum / weights : 0));
        m_position += m_step;
    }
    // Drop what no later output sample reaches back to.
    const qsizetype keepFrom = std::max<qsizetype>(0, qsizetype(m_position) - m_halfTaps);
    if (keepFrom > 0) {
        // Position and buffer move by the same whole number, so the fraction survives: at 100.5
        // with 24 half taps, 76 frames go and 24.5 remains.
        m_input.erase(m_input.begin(), m_input.begin() + keepFrom);
        m_position -= double(keepFrom);
    }
}

} // namespace platform
