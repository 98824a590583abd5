// WAV files played into the speech input: the header is read without reading
// past what was given, and whatever layout it names converts to speech audio
// of the length its frames make, in blocks cut anywhere.
#include "platform/AudioConverter.h"
#include "platform/WavFile.h"
#include "support/Fuzz.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    const auto header = platform::readWavHeader(bytes);
    if (!header)
        return 0;
    fuzz::check(header->layout.usable(), "a header with an unusable layout");
    fuzz::check(header->dataOffset >= 12 && header->dataOffset <= bytes.size(),
                "samples outside the file");
    const QByteArray samples = bytes.mid(header->dataOffset);
    platform::AudioConverter converter(header->layout);
    size_t out = 0;
    // Cut in blocks of 37 bytes: frames and samples fall across them.
    for (qsizetype at = 0; at < samples.size(); at += 37)
        out += converter.convert(samples.mid(at, 37)).size();
    const double frames = double(samples.size() / header->layout.bytesPerFrame());
    const double expected = frames * platform::speechSampleRate / header->layout.sampleRate;
    fuzz::check(double(out) <= expected + 1, "more speech audio than the samples make");
    return 0;
}
