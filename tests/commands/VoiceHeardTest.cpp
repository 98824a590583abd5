// What the panel does with what was heard: readings shown as they change,
// settle timers, the end of an utterance, errors, results that come late or
// from an earlier task, on the part's fake needs, a scripted recogniser and
// virtual time.
#include "VoiceSupport.h"
#include "support/FakePasteboard.h"
#include "view/SearchTextLabel.h"

#include <QLabel>

namespace {

struct Heard : voicetest::Listening {
    QString safari, mail, notes;
    test::FakeLauncher& launcher = *test::env().launcher;
    SearchTextLabel searchLabel;
    QLabel countLabel;

    void SetUp() override {
        Listening::SetUp();
        safari = voicetest::entry("safari.desktop", "Safari");
        mail = voicetest::entry("mail.desktop", "Mail");
        notes = voicetest::entry("notes.desktop", "Notes");
        c.stored = {CustomTab{.name = "Apps", .paths = {safari, mail, notes}}};
        c.rows = {SwitcherRow(
            "Apps", {tile("Safari", safari), tile("Mail", mail), tile("Notes", notes)}, 0)};
        c.label = &searchLabel;
        c.count = &countLabel;
        // The panel selects what each reading selects, as it does.
        c.watchSearch([this](const CommandsPart::SearchReading& reading) {
            if (reading.selection)
                c.selected = *reading.selection;
        });
        listen();
    }
    static SwitcherItem tile(const QString& name, const QString& path) {
        return {.name = name, .filePath = path, .pinnedPath = path};
    }

    // What opened: the selected tile (which the tiles open) or the tiles
    // opened at once.
    int launches() const {
        return int(c.calls.count("openSelected") + qsizetype(launcher.started.size()));
    }
    // The name of the selected tile; empty for none.
    QString selectedName() const {
        const auto [row, col] = c.selected;
        if (row < 0 || size_t(row) >= c.rows.size() || col < 0 ||
            size_t(col) >= c.rows[size_t(row)].items.size())
            return {};
        return c.rows[size_t(row)].items[size_t(col)].name;
    }
    // The new row's confirmation was put to the user.
    static bool rowPromptShown() {
        const auto& shown = test::env().dialogs->shown();
        return std::any_of(shown.begin(), shown.end(), [](const auto& d) {
            return d.kind == test::FakeDialogService::Kind::Prompt;
        });
    }
    void partial(const QString& text) {
        task().partial(text);
        hop();
    }
    void final(const QString& text) {
        task().final(text);
        hop();
    }
};

TEST_F(Heard, aChangingReadingReArmsTheTimerAndTheSettledTileOpens) {
    partial("open");
    EXPECT_EQ(c.searchText(), "");
    EXPECT_FALSE(c.voiceTimer.isActive());
    partial("open sa");
    EXPECT_EQ(c.searchText(), "sa");
    EXPECT_EQ(c.lastVoiceTarget, "sa");
    clock.advance(0.5);
    partial("open safari");
    EXPECT_EQ(c.searchText(), "safari");
    clock.advance(0.8);
    EXPECT_EQ(launches(), 0);
    clock.advance(0.1);
    ASSERT_EQ(launches(), 1);
    EXPECT_EQ(c.calls.count("openSelected"), 1);
    EXPECT_EQ(selectedName(), "Safari");
}

TEST_F(Heard, aRepeatedReadingDoesNotDelayTheCommand) {
    partial("open mail");
    clock.advance(0.5);
    partial("open the mail app");
    clock.advance(0.4);
    EXPECT_EQ(launches(), 1);
}

TEST_F(Heard, severalTargetsOpenTogether) {
    partial("open safari and mail");
    EXPECT_EQ(c.voiceTargets, (QStringList{"safari", "mail"}));
    EXPECT_EQ(c.searchText(), "safari, mail");
    clock.advance(0.9);
    EXPECT_EQ(launches(), 2);
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[0].desktopEntry, safari);
    EXPECT_EQ(launcher.started[1].desktopEntry, mail);
}

TEST_F(Heard, theEndOfTheUtteranceCarriesOutWhatWasSettlingOnce) {
    struct Case {
        const char* name;
        double before; // seconds between the reading and the final result
    };
    const std::vector<Case> cases{
        {"final while settling", 0.3},
        {"final after the timer fired", 1.0},
    };
    for (const Case& k : cases) {
        // The panel goes and comes back for each case.
        putAway();
        c.calls.clear();
        listen();
        const auto heardBy = recognizer.tasks.back();
        partial("open notes");
        clock.advance(k.before);
        final("open notes");
        clock.advance(2);
        EXPECT_EQ(launches(), 1) << k.name;
        EXPECT_EQ(selectedName(), "Notes") << k.name;
        EXPECT_TRUE(heardBy->cancelled) << k.name;
    }
}

TEST_F(Heard, listeningResumesAfterAnUtteranceWithTheKeyCleared) {
    partial("open zebra");
    EXPECT_EQ(c.lastVoiceTarget, "zebra");
    const size_t tasks = recognizer.tasks.size();
    final("open zebra");
    EXPECT_FALSE(c.voiceListening);
    EXPECT_TRUE(recognizer.tasks.back()->cancelled);
    clock.advance(0.29);
    EXPECT_EQ(recognizer.tasks.size(), tasks);
    clock.advance(0.01);
    settleAudio();
    EXPECT_EQ(recognizer.tasks.size(), tasks + 1);
    EXPECT_TRUE(c.voiceListening);
    EXPECT_FALSE(c.lastVoiceTarget);
    // The microphone was stopped and started again, in that order.
    EXPECT_EQ(speech.engine->calls().mid(5, 7),
              (QStringList{"stop", "removeTap", "format", "removeTap", "installTap 1024", "prepare",
                           "start"}));
    EXPECT_EQ(launches(), 0);
}

TEST_F(Heard, newRowAloneWaitsForItsItems) {
    partial("new row");
    ASSERT_TRUE(c.voiceRowRequest);
    EXPECT_TRUE(c.voiceRowRequest->parts.isEmpty());
    EXPECT_EQ(c.searchText(), "");
    EXPECT_FALSE(c.voiceTimer.isActive());
    final("new row");
    clock.advance(2);
    EXPECT_FALSE(rowPromptShown());
}

TEST_F(Heard, aSpokenNewRowShowsItsItemsAndAsksAfterAPause) {
    partial("new row called Work with Safari and Mail");
    ASSERT_TRUE(c.voiceRowRequest);
    EXPECT_EQ(c.voiceRowRequest->name, "Work");
    EXPECT_EQ(c.voiceRowRequest->parts, (QStringList{"safari", "mail"}));
    EXPECT_EQ(searchLabel.drawn(), "New row: safari, mail");
    ASSERT_EQ(searchLabel.spans().size(), 1u);
    EXPECT_EQ(searchLabel.spans()[0].look, SearchTextLabel::Look::heading);
    EXPECT_EQ(searchLabel.spans()[0].length, QString("New row: ").size());
    EXPECT_EQ(countLabel.text(), "2 of 2 found · Pause when done");
    clock.advance(1.4);
    EXPECT_FALSE(rowPromptShown());
    clock.advance(0.1);
    EXPECT_TRUE(rowPromptShown());
    EXPECT_FALSE(c.voiceRowRequest);
}

TEST_F(Heard, unknownItemsCountAsNotFound) {
    partial("make a new row with safari and zebra");
    EXPECT_EQ(countLabel.text(), "1 of 2 found · Pause when done");
}

TEST_F(Heard, anErrorEndsTheUtteranceAndAFailingRecogniserBacksOff) {
    // The waits before listening again after each failure in a row.
    const std::vector<double> waits{0.3, 0.3, 0.6, 1.2, 2.4, 4.8, 5.0, 5.0};
    for (size_t i = 0; i < waits.size(); ++i) {
        const size_t tasks = recognizer.tasks.size();
        task().fail("no audio");
        hop();
        EXPECT_FALSE(c.voiceListening) << i;
        clock.advance(waits[i] - 0.01);
        EXPECT_EQ(recognizer.tasks.size(), tasks) << i;
        clock.advance(0.01);
        EXPECT_EQ(recognizer.tasks.size(), tasks + 1) << i;
    }
    // Words heard reset the count.
    partial("open");
    task().fail("cut off");
    hop();
    clock.advance(0.3);
    EXPECT_TRUE(c.voiceListening);
    EXPECT_EQ(c.voiceErrorsInRow, 0);
}

TEST_F(Heard, anErrorCarriesOutWhatWasSettling) {
    partial("open mail");
    task().fail("dropped");
    hop();
    EXPECT_EQ(launches(), 1);
}

TEST_F(Heard, lateAndStaleResultsAreDropped) {
    auto first = recognizer.tasks.back();
    partial("open notes");
    putAway();
    // After the panel went: nothing.
    first->partial("open mail");
    first->final("open safari");
    hop();
    clock.advance(1);
    EXPECT_EQ(c.searchText(), "notes");
    EXPECT_EQ(launches(), 0);

    // The panel comes back with an empty search bar, listening again.
    c.setSearchText(QString());
    listen();
    ASSERT_TRUE(c.voiceListening);
    ASSERT_NE(recognizer.tasks.back(), first);
    // The old task speaks while the new one listens: not about now.
    first->partial("open mail");
    hop();
    EXPECT_EQ(c.searchText(), "");
    EXPECT_FALSE(c.lastVoiceTarget);
    partial("open notes");
    EXPECT_EQ(c.searchText(), "notes");
}

TEST_F(Heard, hostileTranscriptsAreCutAndNeverStallAnything) {
    test::BeepCounter beeps;
    const QString huge = "open " + QString(10'000, u'x');
    const QString controls = QString("open sa\u0001f\u0007ari\u0085");
    const QString emoji = QString::fromUtf8("open 🎉🎉 and 👩‍👩‍👧");
    for (const QString& text : {huge, controls, emoji}) {
        partial(text);
        EXPECT_LE(c.searchText().size(), CommandsPart::searchTextUnitLimit);
        EXPECT_FALSE(c.searchText().contains(QChar(1)));
    }
    EXPECT_EQ(beeps.count, 0);
    // A hundred partials in a second reading the same: carried out once.
    for (int i = 0; i < 100; ++i) {
        partial(QString("open notes %1").arg(i % 2 ? "app" : "folder"));
        clock.advance(0.01);
    }
    clock.advance(0.9);
    EXPECT_EQ(launches(), 1);
}

} // namespace
