// Reading WAV headers: the forms inputs and tools write, and what is no WAV.
#include "platform/WavFile.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using platform::SampleType;

// Builds small WAV files in memory, byte by byte, and hands each one to readWavHeader(), which
// must either give the expected layout and data offset or give nothing. The little-endian writers
// feed fmt() and chunk(), and wav() wraps the finished chunks in the RIFF frame, so a case can
// leave out, reorder or cut chunks freely. One table holds the good and the bad inputs, and one
// loop checks them.
QByteArray le16(int v) {
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    return QByteArray(b, 2);
}
QByteArray le32(qint64 v) {
    char b[4];
    qToLittleEndian<quint32>(quint32(v), b);
    return QByteArray(b, 4);
}
// The size field holds the body's own length without the pad byte: "odd" is written as size 3 but
// takes 8 + 3 + 1 = 12 bytes. The id must have four characters, since nothing fills it up; hence
// the space in "fmt ".
QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray c = QByteArray(id) + le32(body.size()) + body;
    if (body.size() & 1)
        c.append('\0');
    return c;
}
// Gives the plain 16-byte body. The divisions drop remainders: 16-bit mono has a block size of 2,
// but one channel of 4 bits gives 4 / 8 = 0.
QByteArray fmt(int format, int channels, int rate, int bits) {
    return le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
           le16(channels * bits / 8) + le16(bits);
}
// The RIFF size counts "WAVE" and the chunks, not the eight bytes before them.
QByteArray wav(const QByteArray& chunks) {
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
}

TEST(WavHeader, readsTheLayoutAndWhereTheSamplesLie) {
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<SampleType> type; // nothing: not read
        double rate = 0;
        int channels = 0;
        qint64 dataOffset = 0;
    };
    // The extensible body is 40 bytes long, so the samples start at 12 + 8 + 40 + 8 = 68. The
    // length 14 is given because the bytes contain zeros, at which a plain C string would end.
    const QByteArray extensibleFloat =
        fmt(0xFFFE, 2, 96000, 32) + le16(22) + le16(32) + le32(3) + le16(3) +
        QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // Offsets add up from the parts: 12 for the RIFF frame, 24 for a plain fmt chunk and 8 for the
    // data chunk's head make 44; the padded LIST chunk adds 12 and gives 56. "cut in fmt" keeps 30
    // bytes, which is 10 of the 16 in the body.
    const std::vector<Case> cases{
        {"16-bit mono", wav(chunk("fmt ", fmt(1, 1, 16000, 16)) + chunk("data", "abcd")),
         SampleType::signed16, 16000, 1, 44},
        {"8-bit", wav(chunk("fmt ", fmt(1, 1, 8000, 8)) + chunk("data", "ab")),
         SampleType::unsigned8, 8000, 1, 44},
        {"24-bit stereo", wav(chunk("fmt ", fmt(1, 2, 48000, 24)) + chunk("data", "")),
         SampleType::signed24, 48000, 2, 44},
        {"extensible float 96 kHz stereo",
         wav(chunk("fmt ", extensibleFloat) + chunk("data", "abcdefgh")), SampleType::float32,
         96000, 2, 68},
        // An odd-sized chunk is padded before the next.
        {"list chunk first",
         wav(chunk("LIST", "odd") + chunk("fmt ", fmt(1, 1, 16000, 16)) + chunk("data", "ab")),
         SampleType::signed16, 16000, 1, 56},
        {"empty", QByteArray(), std::nullopt},
        {"riff alone", QByteArray("RIFF"), std::nullopt},
        {"cut in fmt", wav(chunk("fmt ", fmt(1, 1, 16000, 16))).left(30), std::nullopt},
        {"no data", wav(chunk("fmt ", fmt(1, 1, 16000, 16))), std::nullopt},
        {"data before fmt", wav(chunk("data", "ab") + chunk("fmt ", fmt(1, 1, 16000, 16))),
         std::nullopt},
        {"ADPCM", wav(chunk("fmt ", fmt(2, 1, 16000, 4)) + chunk("data", "ab")), std::nullopt},
        {"12-bit", wav(chunk("fmt ", fmt(1, 1, 16000, 12)) + chunk("data", "ab")), std::nullopt},
        {"0 Hz", wav(chunk("fmt ", fmt(1, 1, 0, 16)) + chunk("data", "ab")), std::nullopt},
        // Each of its frames would become 16,000 samples of speech audio.
        {"1 Hz", wav(chunk("fmt ", fmt(1, 1, 1, 8)) + chunk("data", "ab")), std::nullopt},
        {"lowest rate", wav(chunk("fmt ", fmt(1, 1, 1000, 8)) + chunk("data", "ab")),
         SampleType::unsigned8, 1000, 1, 44},
        {"no channels", wav(chunk("fmt ", fmt(1, 0, 16000, 16)) + chunk("data", "ab")),
         std::nullopt},
        {"not WAVE", QByteArray("RIFF\x04\x00\x00\x00AVI ", 12), std::nullopt},
    };
    for (const Case& k : cases) {
        const auto header = platform::readWavHeader(k.file);
        // Stops the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(header.has_value(), k.type.has_value()) << k.name;
        if (!header)
            continue;
        EXPECT_EQ(header->layout.type, *k.type) << k.name;
        EXPECT_EQ(header->layout.sampleRate, k.rate) << k.name;
        EXPECT_EQ(header->layout.channels, k.channels) << k.name;
        EXPECT_EQ(header->dataOffset, k.dataOffset) << k.name;
    }
}

} // namespace
