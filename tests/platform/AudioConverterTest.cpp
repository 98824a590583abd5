// Turning any input's audio into speech audio: layouts, rates, blocks cut
// anywhere, and nothing above the speech band folding back into it.
#include "platform/AudioConverter.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using platform::AudioConverter;
using platform::SampleLayout;
using platform::SampleType;

// `seconds` of a sine at `hz` and `amplitude` (of full scale), in the layout.
QByteArray tone(const SampleLayout& layout, double hz, double amplitude, double seconds) {
    QByteArray bytes;
    const int frames = int(layout.sampleRate * seconds);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * i / layout.sampleRate);
        for (int ch = 0; ch < layout.channels; ++ch) {
            char s[4];
            switch (layout.type) {
            case SampleType::unsigned8:
                bytes.append(char(quint8(std::lround(v * 127 + 128))));
                continue;
            case SampleType::signed16:
                qToLittleEndian<qint16>(qint16(std::lround(v * 32767)), s);
                bytes.append(s, 2);
                continue;
            case SampleType::signed24: {
                const qint32 x = qint32(std::lround(v * 8388607));
                bytes.append(char(x & 0xFF))
                    .append(char((x >> 8) & 0xFF))
                    .append(char((x >> 16) & 0xFF));
                continue;
            }
            case SampleType::signed32:
                qToLittleEndian<qint32>(qint32(std::lround(v * 2147483647.0)), s);
                bytes.append(s, 4);
                continue;
            case SampleType::float32: {
                const float f = float(v);
                quint32 bits;
                std::memcpy(&bits, &f, 4);
                qToLittleEndian<quint32>(bits, s);
                bytes.append(s, 4);
                continue;
            }
            }
        }
    }
    return bytes;
}

// The root mean square of the samples, of full scale, leaving out the
// filter's start.
double rms(const std::vector<qint16>& samples) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 800; i < samples.size(); ++i, ++n)
        sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / double(n)) / 32768.0 : 0;
}

TEST(AudioConverter, keepsSpeechBandTonesFromEveryLayout) {
    const std::vector<SampleLayout> layouts{
        {16000, 1, SampleType::signed16},  {48000, 2, SampleType::float32},
        {44100, 2, SampleType::signed16},  {96000, 2, SampleType::signed24},
        {22050, 1, SampleType::unsigned8}, {8000, 1, SampleType::signed32},
        {11025, 6, SampleType::signed16},
    };
    for (const SampleLayout& layout : layouts) {
        AudioConverter converter(layout);
        const auto out = converter.convert(tone(layout, 440, 0.5, 1.0));
        const std::string name = std::to_string(int(layout.sampleRate)) + " Hz, " +
                                 std::to_string(layout.channels) + " channels";
        // One second in, one second out (less the filter's look-ahead).
        EXPECT_NEAR(double(out.size()), 16000.0, 300) << name;
        // A sine of 0.5 has an RMS of 0.354; 8-bit loses a little.
        EXPECT_NEAR(rms(out), 0.5 / std::sqrt(2.0), 0.01) << name;
    }
}

TEST(AudioConverter, dropsWhatLiesAboveTheSpeechBand) {
    // 12 kHz and 20 kHz would fold back to 4 kHz at 16 kHz.
    for (const double hz : {12000.0, 20000.0}) {
        const SampleLayout layout{48000, 1, SampleType::float32};
        AudioConverter converter(layout);
        const auto out = converter.convert(tone(layout, hz, 0.5, 1.0));
        EXPECT_LT(rms(out), 0.01) << hz;
    }
}

TEST(AudioConverter, mixesChannelsDown) {
    // Left and right in opposite phase cancel out; a tone in one ear is halved.
    const SampleLayout stereo{16000, 2, SampleType::signed16};
    QByteArray bytes;
    for (int i = 0; i < 16000; ++i) {
        const qint16 v =
            qint16(std::lround(16000 * std::sin(2 * std::numbers::pi * 300 * i / 16000)));
        char s[4];
        qToLittleEndian<qint16>(v, s);
        qToLittleEndian<qint16>(qint16(-v), s + 2);
        bytes.append(s, 4);
    }
    AudioConverter converter(stereo);
    const auto out = converter.convert(bytes);
    EXPECT_EQ(out.size(), 16000u);
    EXPECT_LT(rms(out), 0.001);
}

TEST(AudioConverter, blocksMayBeCutAnywhere) {
    for (const SampleLayout& layout : {SampleLayout{16000, 1, SampleType::signed16},
                                       SampleLayout{44100, 2, SampleType::signed24}}) {
        const QByteArray bytes = tone(layout, 1000, 0.3, 0.25);
        AudioConverter whole(layout);
        const auto expected = whole.convert(bytes);
        AudioConverter pieces(layout);
        std::vector<qint16> got;
        // Cuts of 1, 7 and 1000 bytes in turn, through frames and samples.
        const int cuts[] = {1, 7, 1000};
        for (qsizetype at = 0, i = 0; at < bytes.size(); ++i) {
            const qsizetype n = std::min<qsizetype>(cuts[i % 3], bytes.size() - at);
            const auto part = pieces.convert(bytes.constData() + at, n);
            got.insert(got.end(), part.begin(), part.end());
            at += n;
        }
        EXPECT_EQ(got, expected) << layout.sampleRate;
    }
}

TEST(AudioConverter, anUnusableLayoutGivesNothing) {
    for (const SampleLayout& layout :
         {SampleLayout{0, 1, SampleType::signed16}, SampleLayout{16000, 0, SampleType::signed16},
          SampleLayout{NAN, 1, SampleType::signed16}, SampleLayout{1e9, 1, SampleType::signed16},
          SampleLayout{1, 1, SampleType::unsigned8}, SampleLayout{999, 1, SampleType::signed16}}) {
        AudioConverter converter(layout);
        EXPECT_TRUE(converter.convert(QByteArray(4096, 'x')).empty());
    }
}

} // namespace
