#pragma once

// The commands part listening, on its fake needs: a shown panel, spoken
// commands on, speech and a microphone allowed, a scripted recogniser and
// microphone, virtual time.
#include "base/FeatureKeys.h"
#include "commands/FakeCommandsNeeds.h"
#include "platform/Places.h"
#include "platform/SerialQueue.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace voicetest {

inline QString entry(const QString& id, const QString& name) {
    return test::writeFile(".local/share/applications/" + id,
                           "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                               "\nExec=true\n");
}

// The hops to the main thread, then what falls due on the main queue.
inline void hop(test::FakeScheduler& clock) {
    QCoreApplication::sendPostedEvents();
    clock.runPending();
    QCoreApplication::sendPostedEvents();
    clock.runPending();
}

// Waits for what the voice queue was given, then hops back.
inline void settleAudio(test::FakeScheduler& clock, platform::SerialQueue* audioQueue) {
    if (audioQueue)
        audioQueue->sync([] {});
    hop(clock);
}

struct Listening : ::testing::Test {
    test::FakeCommands c;
    test::FakeSpeech& speech = *test::env().speech;
    test::FakeScheduler& clock = *test::env().scheduler;
    test::FakeRecognizer& recognizer = speech.english();

    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        platform::SettingsStore::standard().set(featurekeys::voice, true);
        c.showing = true;
    }
    void hop() { voicetest::hop(clock); }
    void settleAudio() { voicetest::settleAudio(clock, c.audioQueue.get()); }
    // Starts listening, as the panel does once it is shown, and lets the
    // microphone start.
    void listen() {
        c.showing = true;
        c.startListening();
        settleAudio();
    }
    // The panel put away, as dismissing it does.
    void putAway() {
        c.showing = false;
        c.stopListening();
    }
    test::FakeRecognizer::Task& task() { return *recognizer.tasks.back(); }
};

} // namespace voicetest
