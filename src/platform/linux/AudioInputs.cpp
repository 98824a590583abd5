/*
 * Feeds speech samples to a tap in blocks of one size, either from the default microphone or from
 * WAV files played as if they were one. In both engines inputFormat() settles the source and its
 * format, installTap() sizes the blocks from that, and start() opens it, so they are to be called
 * in this order. Raw bytes then go through the converter into the feeder, which regroups them for
 * the tap. The microphone is driven by the device's readyRead, the files by a timer.
 */
#include "platform/linux/AudioInputs.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>
#include <cmath>

namespace platform::xdg {

void TapFeeder::reset(AudioEngine::Tap tap, int blockSamples) {
    m_tap = std::move(tap);
    // At least one sample, since a block of zero would keep the loop in feed() from ending.
    m_blockSamples = std::max(1, blockSamples);
    m_pending.clear();
}

void TapFeeder::feed(const std::vector<qint16>& samples) {
    if (!m_tap)
        return;
    // What does not fill a block waits for the next call: with blocks of 100, 30 pending and 180
    // new samples give two blocks and leave 10.
    m_pending.insert(m_pending.end(), samples.begin(), samples.end());
    size_t at = 0;
    while (m_pending.size() - at >= size_t(m_blockSamples)) {
        AudioBlock block;
        block.samples.assign(m_pending.begin() + qsizetype(at),
                             m_pending.begin() + qsizetype(at + size_t(m_blockSamples)));
        at += size_t(m_blockSamples);
        m_tap(block);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(at));
}

namespace {

// Speech samples made of `frames` input frames at `rate`.
int speechSamplesOf(int frames, double rate) {
    // The block lasts as long as before: 1024 frames at twice the speech rate become 512 samples.
    // The inner bound avoids dividing by a rate of 0, the outer one an empty block.
    return std::max(1, int(std::lround(frames * speechSampleRate / std::max(rate, 1.0))));
}

std::optional<SampleType> sampleTypeOf(QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8:
        return SampleType::unsigned8;
    case QAudioFormat::Int16:
        return SampleType::signed16;
    case QAudioFormat::Int32:
        return SampleType::signed32;
    case QAudioFormat::Float:
        return SampleType::float32;
    default:
        return std::nullopt;
    }
}

} // namespace

MicrophoneEngine::MicrophoneEngine() = default;

MicrophoneEngine::~MicrophoneEngine() {
    stop();
}

bool MicrophoneEngine::hasInput() {
    return !QMediaDevices::defaultAudioInput().isNull();
}

AudioFormat MicrophoneEngine::inputFormat() {
    // The device is remembered here, so a change of the default input is noticed only at the next
    // call.
    m_device = QMediaDevices::defaultAudioInput();
    if (m_device.isNull())
        return {};
    QAudioFormat speech;
    speech.setSampleRate(speechSampleRate);
    speech.setChannelCount(1);
    speech.setSampleFormat(QAudioFormat::Int16);
    // Mono 16-bit at the speech rate is tried first; the device's own preference is the fallback,
    // and may be a format sampleTypeOf() does not know.
    m_format = m_device.isFormatSupported(speech) ? speech : m_device.preferredFormat();
    const auto type = sampleTypeOf(m_format.sampleFormat());
    if (!type || m_format.sampleRate() <= 0 || m_format.channelCount() <= 0)
        return {};
    return {double(m_format.sampleRate()), m_format.channelCount()};
}

void MicrophoneEngine::installTap(int frames, AudioFormat, Tap tap) {
    m_frames = frames;
    m_feeder.reset(std::move(tap), speechSamplesOf(frames, m_format.sampleRate()));
}

void MicrophoneEngine::removeTap() {
    m_feeder.clear();
}

bool MicrophoneEngine::start(QString* error) {
    stop();
    const auto type = sampleTypeOf(m_format.sampleFormat());
    if (m_device.isNull() || !type) {
        if (error)
            *error = QStringLiteral("no usable input");
        return false;
    }
    m_converter.emplace(
        SampleLayout{double(m_format.sampleRate()), m_format.channelCount(), *type});
    m_source = new QAudioSource(m_device, m_format);
    // About one tap block of latency in the device's buffer.
    m_source->setBufferSize(m_format.bytesForFrames(m_frames) * 2);
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        if (error)
            *error = QStringLiteral("the input did not open");
        // Deletes the source that failed to open, so the engine is left as if never started.
        stop();
        return false;
    }
    // With the source as context, the connection ends when stop() deletes it.
    QObject::connect(m_io, &QIODevice::readyRead, m_source, [this] { readAvailable(); });
    return true;
}

void MicrophoneEngine::readAvailable() {
    if (!m_io || !m_converter)
        return;
    const QByteArray bytes = m_io->readAll();
    m_feeder.feed(m_converter->convert(bytes));
}

void MicrophoneEngine::stop() {
    if (m_source) {
        m_source->stop();
        delete m_source;
        m_source = nullptr;
    }
    // The device belongs to the source and went with it, so the pointer is only cleared.
    m_io = nullptr;
}

WavFileEngine::WavFileEngine(QString path, double pace)
    : WavFileEngine(QStringList{std::move(path)}, pace) {}

WavFileEngine::WavFileEngine(QStringList paths, double pace)
    : m_paths(std::move(paths)), m_pace(pace) {}

WavFileEngine::~WavFileEngine() {
    stop();
}

AudioFormat WavFileEngine::inputFormat() {
    m_header.reset();
    if (m_paths.isEmpty())
        return {};
    // Each successful start moves on one file, and the last one repeats: with two paths, the runs
    // play the first, the second, then the second again.
    m_path = m_paths[std::min(m_played, m_paths.size() - 1)];
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    m_header = readWavHeader(file.read(wavHeaderLimit));
    if (!m_header)
        return {};
    return {m_header->layout.sampleRate, m_header->layout.channels};
}

void WavFileEngine::installTap(int frames, AudioFormat, Tap tap) {
    m_frames = frames;
    // Without a header the speech rate stands in, so frames and samples count the same.
    const double rate = m_header ? m_header->layout.sampleRate : speechSampleRate;
    m_feeder.reset(std::move(tap), speechSamplesOf(frames, rate));
}

void WavFileEngine::removeTap() {
    m_feeder.clear();
}

bool WavFileEngine::start(QString* error) {
    stop();
    if (!m_header || !m_header->layout.usable()) {
        if (error)
            *error = QStringLiteral("not a WAV file");
        return false;
    }
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_header->dataOffset)) {
        if (error)
            *error = QStringLiteral("the file did not open");
        return false;
    }
    // A size of 0 or the largest means it was not known when written.
    const qint64 told = m_header->dataSize;
    m_left = told == 0 || told == 0xFFFFFFFF ? std::numeric_limits<qint64>::max() : told;
    m_atEnd = false;
    m_converter.emplace(m_header->layout);
    m_timer = new QTimer;
    m_timer->setTimerType(Qt::PreciseTimer);
    const double seconds = m_frames / m_header->layout.sampleRate;
    // 4800 frames at 48000 Hz last 100 ms, so a pace of 2 fires every 50 ms. A pace of 0 or less
    // gives interval 0: as fast as the event loop turns.
    m_timer->setInterval(m_pace > 0 ? int(std::lround(seconds * 1000 / m_pace)) : 0);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { nextBlock(); });
    m_timer->start();
    // Counted only once the file is open, so a failed start does not skip it.
    ++m_played;
    return true;
}

void WavFileEngine::nextBlock() {
    const qint64 want = qint64(m_frames) * m_header->layout.bytesPerFrame();
    QByteArray bytes;
    if (!m_atEnd) {
        bytes = m_file.read(std::min(want, m_left));
        m_left -= bytes.size();
        // A short read marks the end. Data that fills its last block exactly ends one tick later,
        // with an empty read. `ended` is called once per run, before the remaining samples are
        // fed.
        if (bytes.size() < want) {
            m_atEnd = true;
            if (ended)
                ended();
        }
    }
    std::vector<qint16> samples = m_converter->convert(bytes);
    // Past the end the room is silent, as a microphone would be.
    if (m_atEnd) {
        // The last block is filled up with zeros, and each later tick yields a whole block of them
        // until stop().
        const size_t block = size_t(speechSamplesOf(m_frames, m_header->layout.sampleRate));
        if (samples.size() < block)
            samples.resize(block, 0);
    }
    m_feeder.feed(samples);
}

void WavFileEngine::stop() {
    delete m_timer;
    m_timer = nullptr;
    m_file.close();
}

} // namespace platform::xdg
