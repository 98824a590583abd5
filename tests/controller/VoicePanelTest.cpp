// What the panel does for spoken commands: showing it starts listening a
// moment later and putting it away stops it, a hand-off keeps it from
// listening, the footer tells while it listens, the settings menu switches
// it, and a spoken command that opens something takes the panel and the
// microphone away; on fake speech and virtual time.
#include "app/StartupPart.h"
#include "base/FeatureKeys.h"
#include "commands/CommandsPart.h"
#include "commands/VoiceSupport.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Places.h"
#include "platform/SerialQueue.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"
#include "tiles/TilesPart.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

struct VoicePanel : ::testing::Test {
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
        c.panel().buildPanel();
    }
    void settleAudio() { voicetest::settleAudio(clock, c.commands().audioQueue.get()); }
    // Shows the panel and lets it start listening.
    void showAndListen() {
        c.panel().show();
        clock.advance(0.15);
        settleAudio();
    }
};

TEST_F(VoicePanel, showingStartsListeningAMomentLaterAndPuttingAwayStopsIt) {
    c.panel().show();
    EXPECT_FALSE(c.commands().voiceListening);
    clock.advance(0.15);
    settleAudio();
    ASSERT_TRUE(c.commands().voiceListening);
    ASSERT_EQ(recognizer.tasks.size(), 1u);
    c.panel().dismiss();
    settleAudio();
    EXPECT_FALSE(c.commands().voiceListening);
    EXPECT_TRUE(recognizer.tasks.back()->cancelled);
    EXPECT_FALSE(speech.engine->running());
}

TEST_F(VoicePanel, aHandOffKeepsItFromListening) {
    c.panel().show();
    c.tiles().handingOff = true;
    c.commands().startListening();
    EXPECT_FALSE(c.commands().voiceListening);
    EXPECT_TRUE(recognizer.tasks.empty());
    c.tiles().handingOff = false;
}

TEST_F(VoicePanel, theFooterSaysSoWhileListening) {
    showAndListen();
    ASSERT_TRUE(c.commands().voiceListening);
    ASSERT_TRUE(c.panel().hintLabel);
    EXPECT_TRUE(c.panel().hintLabel->text().startsWith("🎙"))
        << c.panel().hintLabel->text().toStdString();
    c.commands().stopListening();
    EXPECT_FALSE(c.panel().hintLabel->text().startsWith("🎙"));
}

TEST_F(VoicePanel, theSettingsMenuSwitchesVoiceWhileSmartFeaturesAreOn) {
    for (const bool smart : {true, false}) {
        platform::SettingsStore::standard().set(QStringLiteral("smartFeatures"), smart);
        QMenu menu;
        c.settings().fillSettingsMenu(&menu, false);
        QAction* voice = nullptr;
        for (QAction* a : menu.findChildren<QAction*>())
            if (a->text() == "Voice Commands")
                voice = a;
        ASSERT_TRUE(voice);
        EXPECT_EQ(voice->isEnabled(), smart);
        EXPECT_EQ(voice->isChecked(), smart);
        if (smart) {
            voice->trigger();
            EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(featurekeys::voice), false);
            platform::SettingsStore::standard().set(featurekeys::voice, true);
        }
    }
}

TEST_F(VoicePanel, aSettledSpokenCommandOpensTheTileAndThePanelAndMicrophoneGo) {
    const QString safari =
        test::writeFile(".local/share/applications/safari.desktop",
                        "[Desktop Entry]\nType=Application\nName=Safari\nExec=true\n");
    // Windows are looked at here rather than on a thread of their own.
    c.tiles().runWindowWork = [](TilesPart::WindowWork work) {
        work.then(work.look(*test::env().windows));
    };
    c.startup().customTabs = {CustomTab{.name = "Apps", .paths = {safari}}};
    showAndListen();
    ASSERT_TRUE(c.commands().voiceListening);
    recognizer.tasks.back()->partial("open safari");
    voicetest::hop(clock);
    clock.advance(0.9);
    auto& launcher = *test::env().launcher;
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].desktopEntry, safari);
    EXPECT_FALSE(c.panel().isPanelVisible());
    EXPECT_FALSE(c.commands().voiceListening);
}

} // namespace
