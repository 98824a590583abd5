// Writes a WAV file of words spoken by espeak-ng as a microphone would hear
// them: 16 kHz mono, with half a second of room before and after and a
// seeded noise floor (about -55 dBFS) throughout, since a real room is never
// digitally silent. Usage: spoken_wav out.wav words...
#include "platform/AudioConverter.h"
#include "platform/Speech.h"
#include "platform/WavFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

QByteArray le(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: spoken_wav out.wav words...\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString said = dir.filePath("said.wav");
    QProcess espeak;
    espeak.start("espeak-ng", {"-v", "en-us", "-s", "150", "-w", said, args.mid(1).join(u' ')});
    if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) {
        std::fprintf(stderr, "spoken_wav: espeak-ng failed\n");
        return 1;
    }
    QFile in(said);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    const auto header = platform::readWavHeader(bytes);
    if (!header) {
        std::fprintf(stderr, "spoken_wav: espeak-ng wrote no WAV\n");
        return 1;
    }
    platform::AudioConverter converter(header->layout);
    const auto speech = converter.convert(bytes.mid(header->dataOffset));
    const int rate = int(platform::speechSampleRate);
    std::vector<qint16> samples(size_t(rate / 2), 0);
    samples.insert(samples.end(), speech.begin(), speech.end());
    samples.resize(samples.size() + size_t(rate / 2), 0);
    std::mt19937 noise(40);
    std::normal_distribution<double> floor(0, 60);
    QByteArray data;
    for (const qint16 s : samples)
        data += le(quint16(qint16(std::clamp(double(s) + floor(noise), -32768.0, 32767.0))), 2);
    const QByteArray body = "WAVE" +
                            ("fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
                             le(rate * 2, 4) + le(2, 2) + le(16, 2)) +
                            ("data" + le(quint32(data.size()), 4) + data);
    QFile out(args[0]);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write("RIFF" + le(quint32(body.size()), 4) + body) < 0)
        return 1;
    return 0;
}
