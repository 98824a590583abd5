// Spoken commands: starting to listen on the main thread, reading what was
// heard over a panel of 1,000 tiles, the recogniser's grammar of 250 names
// up to the first block it accepts, and decoding an utterance spoken by
// espeak-ng (the end of speech to the final transcript, and the share of real
// time decoding takes).
#include "controller/QuillomarController.h"
#include "platform/AudioConverter.h"
#include "platform/SerialQueue.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "platform/linux/DesktopSpeech.h"
#include "platform/linux/PocketSphinxRecognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace platform;

// A recogniser whose tasks hear nothing, and a microphone that does nothing.
class QuietRecognizer final : public SpeechRecognizer {
public:
    struct Task final : SpeechTask {
        void cancel() override {}
    };
    bool isAvailable() const override { return true; }
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<SpeechTask> recognitionTask(std::shared_ptr<SpeechRequest>,
                                                ResultHandler) override {
        return std::make_shared<Task>();
    }
};
class QuietEngine final : public AudioEngine {
public:
    AudioFormat inputFormat() override { return {16000, 1}; }
    void installTap(int, AudioFormat, Tap) override {}
    void removeTap() override {}
    void prepare() override {}
    bool start(QString*) override { return true; }
    void stop() override {}
};
class QuietSpeech final : public Speech {
public:
    Authorization speechAuthorization() override { return Authorization::authorized; }
    void requestSpeechAuthorization(std::function<void(Authorization)> a) override {
        a(Authorization::authorized);
    }
    Authorization microphoneAuthorization() override { return Authorization::authorized; }
    void requestMicrophoneAccess(std::function<void(bool)> a) override { a(true); }
    QString currentLocaleId() override { return "en-US"; }
    std::shared_ptr<SpeechRecognizer> recognizer(const QString&) override { return m_recognizer; }
    std::shared_ptr<AudioEngine> makeAudioEngine() override {
        return std::make_shared<QuietEngine>();
    }

private:
    std::shared_ptr<SpeechRecognizer> m_recognizer = std::make_shared<QuietRecognizer>();
};

// A panel of `tiles` named tiles in rows of 50, shown, with voice on.
struct Panel {
    QuietSpeech speech;
    QuillomarController c;
    explicit Panel(int tiles) {
        Speech::setShared(&speech);
        SettingsStore::standard().set(CommandsPart::voiceKey, true);
        c.buildPanel();
        c.show();
        c.rows.clear();
        for (int r = 0; r * 50 < tiles; ++r) {
            std::vector<SwitcherItem> items;
            for (int i = r * 50; i < std::min(tiles, r * 50 + 50); ++i)
                items.push_back(
                    {.name = QString("Tile %1").arg(i), .pinnedPath = QString("/apps/%1").arg(i)});
            c.rows.emplace_back(QString("Row %1").arg(r), std::move(items));
        }
    }
    ~Panel() {
        c.stopListening();
        if (c.audioQueue)
            c.audioQueue->sync([] {});
        Speech::setShared(nullptr);
    }
};

void BM_StartAndStopListening(benchmark::State& state) {
    Panel panel(1000);
    for (auto _ : state) {
        panel.c.startListening();
        panel.c.stopListening();
    }
}
BENCHMARK(BM_StartAndStopListening)->Unit(benchmark::kMicrosecond);

// Each transcript differs from the last, so each is read and shown; the
// same change of the search text without the reading is the baseline.
void BM_HeardOver1000Tiles(benchmark::State& state) {
    Panel panel(1000);
    panel.c.startListening();
    int i = 0;
    for (auto _ : state) {
        const QString text = i++ % 2 ? "open tile 12" : "open tile 13";
        panel.c.heard(SpeechResult{text, false}, std::nullopt);
    }
}
BENCHMARK(BM_HeardOver1000Tiles)->Unit(benchmark::kMicrosecond);

void BM_SearchPassOver1000Tiles(benchmark::State& state) {
    Panel panel(1000);
    int i = 0;
    for (auto _ : state) {
        panel.c.setSearchText(i++ % 2 ? "tile 12" : "tile 13");
        panel.c.applySearch(false);
    }
}
BENCHMARK(BM_SearchPassOver1000Tiles)->Unit(benchmark::kMicrosecond);

std::optional<QString> modelDir() {
    const QString dir = xdg::DesktopSpeech::defaultModelRoot() + "/en-us";
    if (!xdg::PocketSphinxRecognizer::modelInstalled(dir))
        return std::nullopt;
    return dir;
}

// A task of 250 names (a fresh set each time, so their words are looked up
// and pronounced anew) until it has taken its first block: the grammar is
// built and set while the block waits. The model is loaded before.
void BM_GrammarOf250NamesToFirstBlock(benchmark::State& state) {
    const auto dir = modelDir();
    if (!dir) {
        state.SkipWithError("pocketsphinx-en-us is not installed");
        return;
    }
    xdg::PocketSphinxRecognizer recognizer(*dir);
    recognizer.warm();
    int round = 0;
    for (auto _ : state) {
        auto request = std::make_shared<SpeechRequest>();
        for (int i = 0; i < 250; ++i)
            request->contextualStrings << QString("Name %1 Tool%2").arg(i).arg(round);
        ++round;
        request->append(AudioBlock{std::vector<qint16>(1024, 0)});
        auto task = recognizer.recognitionTask(request, [](auto, auto) {});
        while (request->queued() > 0)
            std::this_thread::yield();
        task->cancel();
    }
}
BENCHMARK(BM_GrammarOf250NamesToFirstBlock)->Unit(benchmark::kMillisecond)->Iterations(5);

// One command spoken by espeak-ng, fed as fast as the decoder takes it: the
// time from the end of the speech samples to the final transcript, and
// decoding time over the audio's length.
void BM_DecodeSpokenCommand(benchmark::State& state) {
    const auto dir = modelDir();
    if (!dir) {
        state.SkipWithError("pocketsphinx-en-us is not installed");
        return;
    }
    QTemporaryDir tmp;
    const QString path = tmp.filePath("said.wav");
    QProcess espeak;
    espeak.start("espeak-ng", {"-v", "en-us", "-w", path, "open xclock and xterm"});
    espeak.waitForFinished(30000);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const auto header = readWavHeader(bytes);
    if (!header) {
        state.SkipWithError("espeak-ng wrote no WAV");
        return;
    }
    AudioConverter converter(header->layout);
    std::vector<qint16> speech = converter.convert(bytes.mid(header->dataOffset));
    const double speechSeconds = double(speech.size()) / speechSampleRate;
    xdg::PocketSphinxRecognizer recognizer(*dir);
    recognizer.warm();
    const QStringList names{"XClock", "XTerm", "Firefox", "Calculator", "Terminal"};
    double latency = 0;
    double decoding = 0;
    for (auto _ : state) {
        auto request = std::make_shared<SpeechRequest>();
        request->contextualStrings = names;
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        qint64 speechEnd = 0;
        auto task = recognizer.recognitionTask(request, [&](auto result, auto error) {
            if (!error && !(result && result->isFinal))
                return;
            std::lock_guard lock(m);
            done = true;
            cv.notify_all();
        });
        // In real time the speech ends as its last block arrives; silence
        // follows in real time.
        for (size_t at = 0; at < speech.size(); at += 1024)
            request->append(AudioBlock{std::vector<qint16>(
                speech.begin() + qsizetype(at),
                speech.begin() + qsizetype(std::min(speech.size(), at + 1024)))});
        while (request->queued() > 0)
            std::this_thread::yield();
        speechEnd = clock.nsecsElapsed();
        std::unique_lock lock(m);
        while (!done) {
            lock.unlock();
            request->append(AudioBlock{std::vector<qint16>(1024, 0)});
            std::this_thread::sleep_for(std::chrono::milliseconds(64));
            lock.lock();
        }
        latency += double(clock.nsecsElapsed() - speechEnd) / 1e6;
        decoding += double(speechEnd) / 1e9;
        task->cancel();
    }
    state.counters["end_to_final_ms"] = latency / double(state.iterations());
    state.counters["decoding_share_of_real_time"] =
        decoding / double(state.iterations()) / speechSeconds;
}
BENCHMARK(BM_DecodeSpokenCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
