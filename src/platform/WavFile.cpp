/*
 * Finds the sample format and the place of the audio in the first bytes of a WAV file. It walks
 * the RIFF chunks in order, remembers the layout from "fmt " and returns at "data"; malformed or
 * unsupported input, or a start that ends before "data", gives nullopt.
 */
#include "platform/WavFile.h"

#include <QtEndian>

namespace platform {

namespace {
// WAV numbers are little-endian, so they are converted whatever the byte order of the machine.
quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
} // namespace

std::optional<WavHeader> readWavHeader(const QByteArray& start) {
    const QByteArray bytes = start.left(wavHeaderLimit);
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<SampleLayout> layout;
    qint64 at = 12;
    while (at + 8 <= bytes.size()) {
        const char* chunk = bytes.constData() + at;
        const QByteArray id(chunk, 4);
        // Held in 64 bits, so that adding a large 32-bit size to the position does not wrap.
        const qint64 size = u32(chunk + 4);
        const qint64 body = at + 8;
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the body, so both the stated size and the
            // bytes at hand must reach that far.
            if (size < 16 || body + 16 > bytes.size())
                return std::nullopt;
            const char* f = bytes.constData() + body;
            quint16 format = u16(f);
            const int channels = u16(f + 2);
            const double rate = u32(f + 4);
            const int bits = u16(f + 14);
            // The extensible form names its real format in the first two
            // bytes of its sub-format.
            if (format == 0xFFFE) {
                if (size < 40 || body + 40 > bytes.size())
                    return std::nullopt;
                format = u16(f + 24);
            }
            SampleLayout l{rate, channels, SampleType::signed16};
            if (format == 1 && bits == 8)
                l.type = SampleType::unsigned8;
            else if (format == 1 && bits == 16)
                l.type = SampleType::signed16;
            else if (format == 1 && bits == 24)
                l.type = SampleType::signed24;
            else if (format == 1 && bits == 32)
                l.type = SampleType::signed32;
            else if (format == 3 && bits == 32)
                l.type = SampleType::float32;
            else
                return std::nullopt;
            if (!l.usable())
                return std::nullopt;
            layout = l;
        } else if (id == "data") {
            // The layout must come before the audio, as the walk does not go on past "data".
            if (!layout)
                return std::nullopt;
            // With a 16-byte "fmt " first, its body starts at 20, the next chunk at 36 and the
            // audio at 44. The size is the one the header states, not checked against the bytes
            // given.
            return WavHeader{*layout, body, size};
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace platform
