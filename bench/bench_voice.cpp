// Spoken commands: starting to listen on the main thread, reading what was
// heard over a panel of 1,000 tiles, the recogniser's grammar of 250 names
// and a task's first block after it, and decoding an utterance spoken by
// espeak-ng (the end of speech to the final transcript, and the share of real
// time decoding takes).
#include "base/FeatureKeys.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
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
#include <memory>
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
        SettingsStore::standard().set(featurekeys::voice, true);
        c.panel().buildPanel();
        c.panel().show();
        c.panel().rows.clear();
        for (int r = 0; r * 50 < tiles; ++r) {
            std::vector<SwitcherItem> items;
            for (int i = r * 50; i < std::min(tiles, r * 50 + 50); ++i)
                items.push_back(
                    {.name = QString("Tile %1").arg(i), .pinnedPath = QString("/apps/%1").arg(i)});
            c.panel().rows.emplace_back(QString("Row %1").arg(r), std::move(items));
        }
    }
    ~Panel() {
        c.commands().stopListening();
        if (c.commands().audioQueue)
            c.commands().audioQueue->sync([] {});
        Speech::setShared(nullptr);
    }
};

void BM_StartAndStopListening(benchmark::State& state) {
    Panel panel(1000);
    for (auto _ : state) {
        panel.c.commands().startListening();
        panel.c.commands().stopListening();
    }
}
BENCHMARK(BM_StartAndStopListening)->Unit(benchmark::kMicrosecond);

// Each transcript differs from the last, so each is read and shown; the
// same change of the search text without the reading is the baseline.
void BM_HeardOver1000Tiles(benchmark::State& state) {
    Panel panel(1000);
    panel.c.commands().startListening();
    int i = 0;
    for (auto _ : state) {
        const QString text = i++ % 2 ? "open tile 12" : "open tile 13";
        panel.c.commands().heard(SpeechResult{text, false}, std::nullopt);
    }
}
BENCHMARK(BM_HeardOver1000Tiles)->Unit(benchmark::kMicrosecond);

void BM_SearchPassOver1000Tiles(benchmark::State& state) {
    Panel panel(1000);
    int i = 0;
    for (auto _ : state) {
        panel.c.commands().setSearchText(i++ % 2 ? "tile 12" : "tile 13");
        panel.c.commands().applySearch(false);
    }
}
BENCHMARK(BM_SearchPassOver1000Tiles)->Unit(benchmark::kMicrosecond);

std::optional<QString> modelDir() {
    const QString dir = xdg::DesktopSpeech::defaultModelRoot() + "/en-us";
    if (!xdg::PocketSphinxRecognizer::modelInstalled(dir))
        return std::nullopt;
    return dir;
}

// A recogniser with its model loaded, or none with the benchmark skipped.
std::unique_ptr<xdg::PocketSphinxRecognizer> warmRecognizer(benchmark::State& state) {
    const auto dir = modelDir();
    if (!dir) {
        state.SkipWithError("pocketsphinx-en-us is not installed");
        return nullptr;
    }
    auto recognizer = std::make_unique<xdg::PocketSphinxRecognizer>(*dir);
    recognizer->warm();
    return recognizer;
}

// 250 names a round has not heard before, so their words are looked up and
// pronounced anew.
QStringList freshNames(int round, const char* tag) {
    QStringList names;
    for (int i = 0; i < 250; ++i)
        names << QString("Name %1 Tool%2%3").arg(i).arg(round).arg(tag);
    return names;
}

// The grammar of a task of 250 names (a fresh set each time, so their words
// are looked up and pronounced anew), as a task builds it before it takes its
// first block. The model is loaded before.
void BM_GrammarOf250Names(benchmark::State& state) {
    const auto recognizer = warmRecognizer(state);
    if (!recognizer)
        return;
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            recognizer->prepareGrammar(freshNames(round++, "x"), {"Games", "Work"}));
}
BENCHMARK(BM_GrammarOf250Names)->Unit(benchmark::kMillisecond)->Iterations(5);

// From a task's start over 250 names not heard before (the model loaded) to
// its answer about one block of room noise followed by the end of the audio:
// the grammar, the first block taken and decoded, and the answer.
void BM_FirstBlockOf250Names(benchmark::State& state) {
    const auto recognizer = warmRecognizer(state);
    if (!recognizer)
        return;
    int round = 0;
    for (auto _ : state) {
        auto request = std::make_shared<SpeechRequest>();
        request->contextualStrings = freshNames(round++, "y");
        std::vector<qint16> noise(1024);
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = qint16((i * 7919) % 121) - 60;
        request->append(AudioBlock{noise});
        request->endAudio();
        std::mutex m;
        std::condition_variable cv;
        bool answered = false;
        auto task = recognizer->recognitionTask(request, [&](auto, auto) {
            std::lock_guard lock(m);
            answered = true;
            cv.notify_all();
        });
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return answered; });
        lock.unlock();
        task->cancel();
    }
}
BENCHMARK(BM_FirstBlockOf250Names)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

std::vector<AudioBlock> blocksOf(const std::vector<qint16>& samples) {
    std::vector<AudioBlock> blocks;
    for (size_t at = 0; at < samples.size(); at += 1024)
        blocks.push_back(AudioBlock{
            std::vector<qint16>(samples.begin() + qsizetype(at),
                                samples.begin() + qsizetype(std::min(samples.size(), at + 1024)))});
    return blocks;
}

// Runs a task over `blocks`, one every `pace` of real time (none: all at
// once, then the end of the audio); the nanoseconds from the last block to
// the final transcript.
qint64 untilFinal(xdg::PocketSphinxRecognizer& recognizer, const std::vector<AudioBlock>& blocks,
                  std::optional<std::chrono::milliseconds> pace) {
    auto request = std::make_shared<SpeechRequest>();
    request->contextualStrings = {"XClock", "XTerm", "Firefox", "Calculator", "Terminal"};
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    auto task = recognizer.recognitionTask(request, [&](auto result, auto error) {
        if (!error && !(result && result->isFinal))
            return;
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    QElapsedTimer clock;
    for (const AudioBlock& block : blocks) {
        request->append(block);
        clock.start();
        if (pace)
            std::this_thread::sleep_for(*pace);
    }
    if (!pace)
        request->endAudio();
    // Silence follows speech in real time until the recogniser ends it.
    std::unique_lock lock(m);
    while (!cv.wait_for(lock, std::chrono::milliseconds(64), [&] { return done; }))
        request->append(AudioBlock{std::vector<qint16>(1024, 0)});
    task->cancel();
    return clock.nsecsElapsed();
}

// One command spoken by espeak-ng: in real time, the time from its last
// block of speech to the final transcript (which waits for 0.2 s of
// silence); fed all at once, decoding time over the audio's length.
void BM_DecodeSpokenCommand(benchmark::State& state) {
    const auto recognizer = warmRecognizer(state);
    if (!recognizer)
        return;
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
    std::vector<qint16> speech(4000, 0);
    const auto said = converter.convert(bytes.mid(header->dataOffset));
    speech.insert(speech.end(), said.begin(), said.end());
    // espeak-ng ends its file with a little silence: cut it, so that the
    // last block is the end of speech.
    while (!speech.empty() && std::abs(speech.back()) < 200)
        speech.pop_back();
    const double seconds = double(speech.size()) / speechSampleRate;
    const auto blocks = blocksOf(speech);
    double latency = 0;
    double worst = 0;
    double share = 0;
    for (auto _ : state) {
        const double ms =
            double(untilFinal(*recognizer, blocks, std::chrono::milliseconds(64))) / 1e6;
        latency += ms;
        worst = std::max(worst, ms);
        QElapsedTimer all;
        all.start();
        untilFinal(*recognizer, blocks, std::nullopt);
        share += double(all.nsecsElapsed()) / 1e9 / seconds;
    }
    const double n = double(state.iterations());
    state.counters["end_to_final_ms"] = latency / n;
    state.counters["worst_end_to_final_ms"] = worst;
    state.counters["decoding_share_of_real_time"] = share / n;
}
BENCHMARK(BM_DecodeSpokenCommand)->Unit(benchmark::kSecond)->Iterations(5);

} // namespace
