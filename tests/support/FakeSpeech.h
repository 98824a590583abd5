#pragma once

#include "platform/Speech.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace test {

// A microphone that records what is done to it (on the voice queue, so
// guarded) and lets a test feed its tap.
class FakeAudioEngine final : public platform::AudioEngine {
public:
    platform::AudioFormat format{16000, 1};
    bool failsToStart = false;

    platform::AudioFormat inputFormat() override {
        note(QStringLiteral("format"));
        return format;
    }
    void installTap(int frames, platform::AudioFormat, Tap tap) override {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("installTap %1").arg(frames);
        m_tap = std::move(tap);
    }
    void removeTap() override {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("removeTap");
        m_tap = nullptr;
    }
    void prepare() override { note(QStringLiteral("prepare")); }
    bool start(QString* error) override {
        note(QStringLiteral("start"));
        if (failsToStart && error)
            *error = QStringLiteral("no input");
        QMutexLocker lock(&m_mutex);
        m_running = !failsToStart;
        return !failsToStart;
    }
    void stop() override {
        note(QStringLiteral("stop"));
        QMutexLocker lock(&m_mutex);
        m_running = false;
    }

    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    bool running() const {
        QMutexLocker lock(&m_mutex);
        return m_running;
    }
    // Hands a block to the installed tap, if any; false without one.
    bool feed(const platform::AudioBlock& block) {
        Tap tap;
        {
            QMutexLocker lock(&m_mutex);
            tap = m_tap;
        }
        if (!tap)
            return false;
        tap(block);
        return true;
    }

private:
    void note(const QString& call) {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
    }
    mutable QMutex m_mutex;
    QStringList m_calls;
    Tap m_tap;
    bool m_running = false;
};

// A recogniser whose tasks the test scripts: it says what each task gets and
// when its handler is called.
class FakeRecognizer final : public platform::SpeechRecognizer {
public:
    struct Task final : platform::SpeechTask {
        std::shared_ptr<platform::SpeechRequest> request;
        ResultHandler handler;
        bool cancelled = false;
        void cancel() override { cancelled = true; }
        // Calls the handler as the recogniser's thread would, even after a
        // cancel (a real recogniser may have been about to).
        void partial(const QString& text) { handler(platform::SpeechResult{text, false}, {}); }
        void final(const QString& text) { handler(platform::SpeechResult{text, true}, {}); }
        void fail(const QString& error, const QString& text = {}) {
            handler(text.isEmpty() ? std::nullopt
                                   : std::optional(platform::SpeechResult{text, false}),
                    error);
        }
    };

    bool available = true;
    std::vector<std::shared_ptr<Task>> tasks;

    bool isAvailable() const override { return available; }
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<platform::SpeechTask>
    recognitionTask(std::shared_ptr<platform::SpeechRequest> request,
                    ResultHandler handler) override {
        auto task = std::make_shared<Task>();
        task->request = std::move(request);
        task->handler = std::move(handler);
        tasks.push_back(task);
        return task;
    }
};

// Speech and the microphone as the test sets them. Requests are answered at
// once with the `…Answer` fields, which also become the status.
class FakeSpeech final : public platform::Speech {
public:
    platform::Authorization speech = platform::Authorization::authorized;
    platform::Authorization microphone = platform::Authorization::authorized;
    platform::Authorization speechAnswer = platform::Authorization::authorized;
    bool microphoneAnswer = true;
    QString locale = QStringLiteral("en-US");
    // Recognisers by locale; "en-US" has one from the start.
    std::map<QString, std::shared_ptr<FakeRecognizer>> recognizers{
        {QStringLiteral("en-US"), std::make_shared<FakeRecognizer>()}};
    std::shared_ptr<FakeAudioEngine> engine = std::make_shared<FakeAudioEngine>();
    QStringList asked; // "speech", "microphone", "recognizer <locale>"

    platform::Authorization speechAuthorization() override { return speech; }
    void requestSpeechAuthorization(std::function<void(platform::Authorization)> answer) override {
        asked << QStringLiteral("speech");
        speech = speechAnswer;
        answer(speechAnswer);
    }
    platform::Authorization microphoneAuthorization() override { return microphone; }
    void requestMicrophoneAccess(std::function<void(bool)> answer) override {
        asked << QStringLiteral("microphone");
        microphone = microphoneAnswer ? platform::Authorization::authorized
                                      : platform::Authorization::denied;
        answer(microphoneAnswer);
    }
    QString currentLocaleId() override { return locale; }
    std::shared_ptr<platform::SpeechRecognizer> recognizer(const QString& localeId) override {
        asked << QStringLiteral("recognizer ") + localeId;
        const auto found = recognizers.find(localeId);
        return found == recognizers.end() ? nullptr : found->second;
    }
    std::shared_ptr<platform::AudioEngine> makeAudioEngine() override { return engine; }

    FakeRecognizer& english() { return *recognizers.at(QStringLiteral("en-US")); }
};

} // namespace test
