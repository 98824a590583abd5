#pragma once

#include "platform/AudioConverter.h"

#include <QByteArray>
#include <optional>

namespace platform {

// What a WAV file's header says: how its samples are laid out and where
// they lie. PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or in the
// extensible form.
struct WavHeader {
    SampleLayout layout;
    qint64 dataOffset = 0;
    // As the header gives it; a file cut short holds less, and a header
    // written before its size was known says 0 or 0xFFFFFFFF.
    qint64 dataSize = 0;
};

// Reads the header from the file's first bytes (the chunks before the data
// must lie in them); nothing for anything else.
std::optional<WavHeader> readWavHeader(const QByteArray& start);

// How many of the file's first bytes `readWavHeader` looks at, at most.
constexpr qsizetype wavHeaderLimit = 1 << 16;

} // namespace platform
