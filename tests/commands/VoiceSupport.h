#pragma once

// A panel that listens: spoken commands on, speech and a microphone allowed,
// a scripted recogniser and microphone, virtual time.
#include "base/FeatureKeys.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "platform/Places.h"
#include "platform/SerialQueue.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace voicetest {

inline QString entry(const QString& id, const QString& name) {
    return test::writeFile(".local/share/applications/" + id,
                           "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                               "\nExec=true\n");
}

struct Listening : ::testing::Test {
    QuillomarController c;
    test::FakeSpeech& speech = *test::env().speech;
    test::FakeScheduler& clock = *test::env().scheduler;
    test::FakeRecognizer& recognizer = speech.english();

    void SetUp() override {
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        platform::SettingsStore::standard().set(featurekeys::voice, true);
        // Words that match no tile look for files: here, in place, finding none.
        c.search().spotlightSearch = [](const QString&, FindKind, std::shared_ptr<SearchToken>,
                                        std::function<void(const QStringList&)>) {
            return std::optional<QStringList>(QStringList());
        };
        c.search().runSearchWork = [](std::function<void()> work) { work(); };
        c.buildPanel();
    }
    // The hops to the main thread, then what falls due on the main queue.
    void hop() {
        QCoreApplication::sendPostedEvents();
        clock.runPending();
        QCoreApplication::sendPostedEvents();
        clock.runPending();
    }
    // Waits for what the voice queue was given, then hops back.
    void settleAudio() {
        if (c.commands().audioQueue)
            c.commands().audioQueue->sync([] {});
        hop();
    }
    // Shows the panel and lets it start listening.
    void showAndListen() {
        c.show();
        clock.advance(0.15);
        settleAudio();
    }
    test::FakeRecognizer::Task& task() { return *recognizer.tasks.back(); }
};

} // namespace voicetest
