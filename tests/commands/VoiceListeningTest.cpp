// Listening for spoken commands: the switch, the permission steps and their
// alerts, when listening starts and stops, what the recogniser is offered and
// what the voice queue does to the microphone, on the part's fake needs,
// fake speech and virtual time.
#include "VoiceSupport.h"
#include "base/FeatureKeys.h"
#include "language/Languages.h"
#include "platform/ApplicationCatalogue.h"

namespace {

using voicetest::Listening;
using Auth = platform::Authorization;

// Sets up fakes, calls the commands part, and compares its listening flag with the ordered logs
// the fakes keep: questions asked, engine calls, recogniser tasks and dialogs. The Listening
// fixture starts with the panel shown and the voice switch stored as on. Microphone work runs on
// the part's own audio queue and reports back through the main thread, so checks that depend on it
// first wait for the queue and then hop. The settings and the fixture's fakes outlast a single
// case, so the table loops put them back, clear them or measure only what was added.
TEST(VoiceSetting, readsTheSwitchThenWhetherSmartFeaturesWereEverStored) {
    // An empty optional means the key is absent, which is not the same as a stored false; the
    // first two cases differ in just that.
    struct Case {
        std::optional<QVariant> voice;
        std::optional<QVariant> smart;
        bool setting;
        bool uses;
    };
    // A stored boolean for voice wins for the setting; otherwise it depends on whether smart
    // features were stored at all. Use also needs smart features not to be stored as off: {true,
    // false} reads as on but is not used, while {true, nothing} is used.
    const std::vector<Case> cases{
        // A fresh installation has spoken commands off.
        {std::nullopt, std::nullopt, false, false},
        // Smart features stored, even as off, turn the never-stored switch on.
        {std::nullopt, false, true, false},
        {std::nullopt, true, true, true},
        {true, std::nullopt, true, true},
        {false, true, false, false},
        {true, false, true, false},
        // A text under the switch counts as nothing stored.
        {QString("yes"), std::nullopt, false, false},
        {QString("no"), true, true, true},
    };
    for (const Case& k : cases) {
        platform::SettingsStore& store = platform::SettingsStore::standard();
        // Both keys go first, since a leftover changes the answer: the false stored by the sixth
        // case would make the seventh, a text with no smart value, read as on.
        store.remove(featurekeys::voice);
        store.remove(QStringLiteral("smartFeatures"));
        // This tests whether a value is present, not whether it is true, so a false is written
        // too.
        if (k.voice)
            store.set(featurekeys::voice, *k.voice);
        if (k.smart)
            store.set(QStringLiteral("smartFeatures"), *k.smart);
        // Labels a failure with the stored pair, a dash standing for an absent key: the second
        // case shows as "- / false".
        const QString which =
            (k.voice ? k.voice->toString() : "-") + " / " + (k.smart ? k.smart->toString() : "-");
        EXPECT_EQ(CommandsPart::voiceSetting(platform::services::current()), k.setting)
            << which.toStdString();
        EXPECT_EQ(CommandsPart::usesVoice(platform::services::current()), k.uses)
            << which.toStdString();
    }
}

TEST_F(Listening, permissionStepsAskWhatIsUndecidedAndTellOnlyWhenAsked) {
    // The two answers matter only where the status is undecided. In "microphone denied, told" the
    // answer is true, yet nothing is asked and listening does not start.
    struct Case {
        const char* name;
        Auth speech;
        Auth microphone;
        Auth speechAnswer;
        bool microphoneAnswer;
        bool tell;
        QStringList asked;
        QString alert; // title of the one alert shown, empty for none
        bool listens;
    };
    const QString noMicrophone = "Voice Commands need a microphone";
    const QString noModel = "Voice Commands aren’t available in American English";
    const std::vector<Case> cases{
        {"both undecided, both granted",
         Auth::notDetermined,
         Auth::notDetermined,
         Auth::authorized,
         true,
         false,
         {"speech", "microphone"},
         "",
         true},
        {"microphone undecided, granted",
         Auth::authorized,
         Auth::notDetermined,
         Auth::authorized,
         true,
         false,
         {"microphone"},
         "",
         true},
        {"microphone refused, silent",
         Auth::authorized,
         Auth::notDetermined,
         Auth::authorized,
         false,
         false,
         {"microphone"},
         "",
         false},
        {"microphone refused, told",
         Auth::authorized,
         Auth::notDetermined,
         Auth::authorized,
         false,
         true,
         {"microphone"},
         noMicrophone,
         false},
        {"microphone denied, told",
         Auth::authorized,
         Auth::denied,
         Auth::authorized,
         true,
         true,
         {},
         noMicrophone,
         false},
        // The speech refusal stops the flow before the microphone is looked at.
        {"both denied, told once",
         Auth::denied,
         Auth::denied,
         Auth::denied,
         false,
         true,
         {},
         noModel,
         false},
        {"both denied, silent",
         Auth::denied,
         Auth::denied,
         Auth::denied,
         false,
         false,
         {},
         "",
         false},
        {"speech refused when asked",
         Auth::notDetermined,
         Auth::notDetermined,
         Auth::denied,
         true,
         true,
         {"speech"},
         noModel,
         false},
        {"both allowed",
         Auth::authorized,
         Auth::authorized,
         Auth::authorized,
         true,
         true,
         {},
         "",
         true},
    };
    for (const Case& k : cases) {
        // A granted case leaves the part listening, and without this stop the flag checked at the
        // end could be left over from the case before.
        c.stopListening();
        speech.speech = k.speech;
        speech.microphone = k.microphone;
        speech.speechAnswer = k.speechAnswer;
        speech.microphoneAnswer = k.microphoneAnswer;
        speech.asked.clear();
        // The list of dialogs keeps growing over the cases, so each one is judged by how much it
        // adds.
        const size_t before = test::env().dialogs->shown().size();
        c.askForVoicePermission(k.tell);
        // Delivers posted events and due work in two rounds, so that what the first round posts is
        // done before the checks.
        hop();
        // Recogniser lookups are logged in the same list as permission questions; they are dropped
        // here so that only the questions are compared.
        speech.asked.removeIf([](const QString& a) { return a.startsWith("recognizer"); });
        EXPECT_EQ(speech.asked, k.asked) << k.name;
        const auto& shown = test::env().dialogs->shown();
        if (k.alert.isEmpty()) {
            EXPECT_EQ(shown.size(), before) << k.name;
        } else {
            // Exactly one new alert is allowed. ASSERT stops before back() could read an empty
            // list or an older case's alert.
            ASSERT_EQ(shown.size(), before + 1) << k.name;
            EXPECT_EQ(shown.back().title, k.alert) << k.name;
        }
        EXPECT_EQ(c.voiceListening, k.listens) << k.name;
    }
}

// Each case spoils one condition and expects no listening and no recogniser task. The end of the
// test then starts with everything restored, which shows that the refusals came from the spoiled
// condition and not from the setup.
TEST_F(Listening, startsOnlyWhenEverythingAllowsIt) {
    struct Case {
        const char* name;
        std::function<void(Listening&)> spoil;
    };
    const std::vector<Case> cases{
        {"voice off",
         [](Listening&) { platform::SettingsStore::standard().set(featurekeys::voice, false); }},
        {"smart features off",
         [](Listening&) {
             platform::SettingsStore::standard().set(QStringLiteral("smartFeatures"), false);
         }},
        {"panel hidden", [](Listening& t) { t.putAway(); }},
        {"handing off", [](Listening& t) { t.c.handing = true; }},
        {"speech denied", [](Listening& t) { t.speech.speech = Auth::denied; }},
        {"microphone undecided", [](Listening& t) { t.speech.microphone = Auth::notDetermined; }},
        {"recogniser unavailable", [](Listening& t) { t.recognizer.available = false; }},
    };
    for (const Case& k : cases) {
        // Undoes the "panel hidden" case; the other conditions are restored at the foot of the
        // loop.
        c.showing = true;
        k.spoil(*this);
        c.startListening();
        EXPECT_FALSE(c.voiceListening) << k.name;
        EXPECT_TRUE(recognizer.tasks.empty()) << k.name;
        // Put things back for the next case.
        c.handing = false;
        recognizer.available = true;
        speech.speech = speech.microphone = Auth::authorized;
        platform::SettingsStore::standard().set(featurekeys::voice, true);
        // Removed and not set to true, because the fixture begins without a stored value, and a
        // stored voice switch is enough when smart features were never stored.
        platform::SettingsStore::standard().remove(QStringLiteral("smartFeatures"));
    }
    c.showing = true;
    c.startListening();
    // The second call must change nothing: one task is expected after both.
    c.startListening();
    EXPECT_TRUE(c.voiceListening);
    EXPECT_EQ(recognizer.tasks.size(), 1u);
}

TEST_F(Listening, aLanguageWithoutARecogniserNeverListens) {
    speech.recognizers.clear();
    speech.locale = "de-DE";
    c.startListening();
    EXPECT_FALSE(c.voiceListening);
    // Lookups are logged even when they find nothing, which shows the order: the user's locale
    // first, then en-US.
    EXPECT_EQ(speech.asked, (QStringList{"recognizer de-DE", "recognizer en-US"}));
}

TEST_F(Listening, theFrenchInterfaceListensInFrenchWhereThereIsARecogniser) {
    struct Case {
        QString locale;
        QStringList models;
        QStringList asked;
        bool listens;
    };
    // A French locale is looked up as it is, and another locale leads to fr-FR first and then to
    // itself. For fr-FR both steps name the same model, so it is asked for twice, and the en-US
    // model present is not tried.
    const std::vector<Case> cases{
        {"fr-CA", {"fr-CA"}, {"recognizer fr-CA"}, true},
        {"en-GB", {"fr-FR"}, {"recognizer fr-FR"}, true},
        // No French model (Debian has none): the user's own language, if any.
        {"fr-FR", {"en-US"}, {"recognizer fr-FR", "recognizer fr-FR"}, false},
        {"en-GB", {"en-GB"}, {"recognizer fr-FR", "recognizer en-GB"}, true},
    };
    AppLanguage::setRunLanguage(QStringLiteral("fr"));
    for (const Case& k : cases) {
        // A new part for each case, so no recogniser or listening state carries over from the last
        // one.
        test::FakeCommands fresh;
        fresh.showing = true;
        speech.locale = k.locale;
        speech.recognizers.clear();
        for (const QString& model : k.models)
            speech.recognizers[model] = std::make_shared<test::FakeRecognizer>();
        speech.asked.clear();
        fresh.startListening();
        EXPECT_EQ(speech.asked, k.asked) << k.locale.toStdString();
        EXPECT_EQ(fresh.voiceListening, k.listens) << k.locale.toStdString();
        fresh.stopListening();
        // Waits for the stop work still on the queue before fresh is destroyed at the end of the
        // pass. The queue is checked first because a case that never listened may have none.
        if (fresh.audioQueue)
            fresh.audioQueue->sync([] {});
    }
    // The run language is not part of the fixture, so it is put back by hand. The loop uses only
    // EXPECT, so a failed case still gets here.
    AppLanguage::setRunLanguage(QStringLiteral("en"));
}

TEST_F(Listening, offersTileNamesFirstThenThePhrasesThenApplications) {
    std::vector<SwitcherItem> tiles;
    for (int i = 0; i < 120; ++i)
        tiles.push_back({.name = QString("Tile %1").arg(i)});
    tiles.push_back({.name = "Tile 3"}); // a duplicate
    tiles.push_back({.name = ""});
    std::vector<platform::InstalledApp> apps;
    // This name is already among the first 100 tiles. If it were kept, it would take index 103 and
    // the last entry would be "App 145".
    apps.push_back({.name = "Tile 7", .path = "/apps/tile7.desktop", .id = "tile7.desktop"});
    for (int i = 0; i < 300; ++i)
        apps.push_back({.name = QString("App %1").arg(i),
                        .path = QString("/apps/%1.desktop").arg(i),
                        .id = QString("%1.desktop").arg(i)});
    test::env().applications->set(platform::Catalogue(apps));
    c.rows = {SwitcherRow("Many", tiles)};

    const QStringList strings = c.voiceContextualStrings();
    // 100 tiles, 3 phrases and 147 applications make 250. ASSERT guards the indexing below against
    // a shorter list.
    ASSERT_EQ(strings.size(), 250);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(strings[i], QString("Tile %1").arg(i));
    EXPECT_EQ(strings.mid(100, 3), (QStringList{"new row", "new row with", "called"}));
    // "Tile 7" is there already; the applications follow in order up to 250.
    EXPECT_EQ(strings[103], "App 0");
    EXPECT_EQ(strings.back(), "App 146");
}

TEST_F(Listening, startsAndStopsTheMicrophoneOnTheVoiceQueueInOrder) {
    listen();
    ASSERT_TRUE(c.voiceListening);
    // The whole log is compared, so order counts: the format is read first, an old tap is removed
    // before the new one goes in, and the engine starts last.
    EXPECT_EQ(speech.engine->calls(),
              (QStringList{"format", "removeTap", "installTap 1024", "prepare", "start"}));
    // The part has a queue, and the test's thread is not running on it.
    EXPECT_TRUE(c.audioQueue && !c.audioQueue->isCurrent());
    // The tap feeds the request the recogniser reads.
    ASSERT_TRUE(speech.engine->feed({{1, 2, 3}}));
    const auto blocks = task().request->take(0);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].samples, (std::vector<qint16>{1, 2, 3}));
    EXPECT_TRUE(task().request->requiresOnDeviceRecognition);

    putAway();
    settleAudio();
    EXPECT_FALSE(c.voiceListening);
    EXPECT_TRUE(task().cancelled);
    EXPECT_TRUE(task().request->audioEnded());
    // Skips the five calls made by starting. Stopping halts the engine before it takes the tap
    // away.
    EXPECT_EQ(speech.engine->calls().mid(5), (QStringList{"stop", "removeTap"}));
    EXPECT_FALSE(speech.engine->running());
    // Stopping again touches nothing.
    c.stopListening();
    settleAudio();
    // Five calls to start and two to stop; the second stop adds none.
    EXPECT_EQ(speech.engine->calls().size(), 7);
}

TEST_F(Listening, anUnusableInputEndsListeningWithoutARestart) {
    struct Case {
        const char* name;
        platform::AudioFormat format;
        bool failsToStart;
        QStringList calls;
    };
    // With no sample rate or no channels, only the format is read before the usual stop and
    // removeTap. A failed start first takes back the tap it installed, then the same pair follows,
    // hence removeTap on both sides of stop.
    const std::vector<Case> cases{
        {"0 Hz", {0, 1}, false, {"format", "stop", "removeTap"}},
        {"no channels", {48000, 0}, false, {"format", "stop", "removeTap"}},
        {"start fails",
         {16000, 1},
         true,
         {"format", "removeTap", "installTap 1024", "prepare", "start", "removeTap", "stop",
          "removeTap"}},
    };
    for (const Case& k : cases) {
        test::FakeCommands fresh;
        // A new engine gives each case an empty call log. It has to be set up before
        // startListening, which leads to the format being read.
        speech.engine = std::make_shared<test::FakeAudioEngine>();
        speech.engine->format = k.format;
        speech.engine->failsToStart = k.failsToStart;
        recognizer.tasks.clear();
        fresh.showing = true;
        fresh.startListening();
        // The task exists as soon as startListening returns, before the input's failure has been
        // waited for.
        ASSERT_EQ(recognizer.tasks.size(), 1u) << k.name;
        // The steps must keep this order: the sync lets the failed start finish, the hop brings
        // the news to the main thread, which ends listening, and the second sync waits for the
        // stop work that this queues.
        fresh.audioQueue->sync([] {});
        hop();
        EXPECT_FALSE(fresh.voiceListening) << k.name;
        fresh.audioQueue->sync([] {});
        EXPECT_EQ(speech.engine->calls(), k.calls) << k.name;
        // Moves virtual time on so that a restart scheduled within that span would run; the count
        // of one shows there was none.
        clock.advance(6);
        EXPECT_EQ(recognizer.tasks.size(), 1u) << k.name;
        EXPECT_TRUE(dynamic_cast<test::FakeRecognizer::Task&>(*recognizer.tasks[0]).cancelled);
    }
}

TEST_F(Listening, turningVoiceOffStopsTheMicrophoneAtOnce) {
    listen();
    ASSERT_TRUE(c.voiceListening);
    c.toggleVoice();
    // Checked before the queue is waited for: the flag drops inside toggleVoice itself, while the
    // engine is only checked once the queue has run.
    EXPECT_FALSE(c.voiceListening);
    settleAudio();
    EXPECT_FALSE(speech.engine->running());
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(featurekeys::voice), false);
    // On again: asked with the flag set, so a missing microphone is told.
    speech.microphone = Auth::denied;
    c.toggleVoice();
    hop();
    ASSERT_FALSE(test::env().dialogs->shown().empty());
    EXPECT_EQ(test::env().dialogs->shown().back().title, "Voice Commands need a microphone");
    EXPECT_EQ(test::env().dialogs->shown().back().text,
              "Quillomar couldn’t open a microphone. Connect or choose one in your sound "
              "settings, then turn Voice Commands on again.");
}

TEST_F(Listening, toggleOnANeverStoredSwitchWritesTheOppositeOfWhatItReadAs) {
    platform::SettingsStore& store = platform::SettingsStore::standard();
    store.remove(featurekeys::voice);
    // With smart features stored, the absent switch reads as on, so the first toggle must write
    // false. Treating an absent value as off would write true.
    store.set(QStringLiteral("smartFeatures"), true);
    c.toggleVoice();
    EXPECT_EQ(store.boolIfBool(featurekeys::voice), false);
    c.toggleVoice();
    EXPECT_EQ(store.boolIfBool(featurekeys::voice), true);
}

// The footer tells when listening starts and stops.
TEST_F(Listening, theFooterIsLaidOutAgainWhenListeningStartsAndStops) {
    listen();
    ASSERT_TRUE(c.voiceListening);
    EXPECT_EQ(c.calls, QStringList{"layoutFooter"});
    // The second layout is expected without a hop, so stopping must ask for it during the call.
    c.stopListening();
    EXPECT_EQ(c.calls, (QStringList{"layoutFooter", "layoutFooter"}));
}

} // namespace
