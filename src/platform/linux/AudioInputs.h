#pragma once

#include "platform/AudioConverter.h"
#include "platform/Speech.h"
#include "platform/WavFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QFile>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAudioSource;
class QIODevice;
class QTimer;

namespace platform::xdg {

// Gathers converted speech audio into blocks for a tap.
class TapFeeder {
public:
    void reset(AudioEngine::Tap tap, int blockSamples);
    void feed(const std::vector<qint16>& samples);
    void clear() { reset(nullptr, 1024); }

private:
    AudioEngine::Tap m_tap;
    int m_blockSamples = 1024;
    std::vector<qint16> m_pending;
};

// The default microphone through Qt Multimedia: 16 kHz mono 16-bit when it
// offers that, else its own format converted. Lives on the voice queue.
class MicrophoneEngine final : public AudioEngine {
public:
    MicrophoneEngine();
    ~MicrophoneEngine() override;

    AudioFormat inputFormat() override;
    void installTap(int frames, AudioFormat format, Tap tap) override;
    void removeTap() override;
    void prepare() override {}
    bool start(QString* error) override;
    void stop() override;

    // Whether a default input exists (any thread).
    static bool hasInput();

private:
    void readAvailable();

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::optional<AudioConverter> m_converter;
    TapFeeder m_feeder;
    int m_frames = 1024;
    QAudioSource* m_source = nullptr;
    QPointer<QIODevice> m_io;
};

// Plays a WAV file as if it were spoken into the microphone: in real-time
// blocks (`pace` 1; 0 for as fast as the queue runs), through the same
// converter, then silence until stopped. For tests and measuring.
//
// Given several files, each start plays the next one, and the last one again
// once all have been played: one file for each time listening begins.
class WavFileEngine final : public AudioEngine {
public:
    explicit WavFileEngine(QString path, double pace = 1.0);
    explicit WavFileEngine(QStringList paths, double pace = 1.0);
    ~WavFileEngine() override;

    AudioFormat inputFormat() override;
    void installTap(int frames, AudioFormat format, Tap tap) override;
    void removeTap() override;
    void prepare() override {}
    bool start(QString* error) override;
    void stop() override;

    // Called on the voice queue when the file has been played to its end.
    std::function<void()> ended;

private:
    void nextBlock();

    QStringList m_paths;
    qsizetype m_played = 0;
    QString m_path;
    double m_pace;
    std::optional<WavHeader> m_header;
    std::optional<AudioConverter> m_converter;
    TapFeeder m_feeder;
    int m_frames = 1024;
    QFile m_file;
    qint64 m_left = 0;
    bool m_atEnd = false;
    QTimer* m_timer = nullptr;
};

} // namespace platform::xdg
