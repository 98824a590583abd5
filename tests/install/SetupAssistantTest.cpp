// The setup assistant: why it opens, what each step shows, the summary, the
// probes on fake services, and the window.
#include "install/SetupAssistant.h"

#include "install/FakeInstallNeeds.h"
#include "install/HelpWindows.h"
#include "language/HereWordings.h"
#include "language/Languages.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/FakeDrives.h"
#include "support/LabelFit.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using Status = SetupAssistant::Status;
using Reason = SetupAssistant::Reason;

namespace {

// A recent resume time wins, then a missing stored stamp, then a stored stamp that differs from
// this build's, and last the missing hotkeys. An empty result means the window stays closed. The
// resume limit is exclusive: 899 seconds ago counts, 900 does not, while a time 50 seconds ahead
// does.
TEST(SetupReason, resumeFirstRunUpdateAndMissingHotkeysInThatOrder) {
    const double now = 1'800'000'000;
    const QString stamp = QStringLiteral("1700000000");
    const struct {
        const char* what;
        double resume;
        std::optional<QString> stored;
        bool trusted;
        std::optional<Reason> reason;
    } cases[] = {
        {"first start", 0, {}, true, Reason::firstRun},
        {"same build, hotkeys work", 0, stamp, true, {}},
        {"same build, hotkeys missing", 0, stamp, false, Reason::missing},
        {"new build", 0, QStringLiteral("1600000000"), true, Reason::updated},
        {"resumed after 899 s", now - 899, stamp, true, Reason::resumed},
        {"900 s is too late", now - 900, stamp, true, {}},
        {"a tiny resume time never counts", 1'000'000, {}, true, Reason::firstRun},
        {"a resume time ahead of now", now + 50, stamp, true, Reason::resumed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupAssistant::reasonToOpen(c.resume, now, c.stored, stamp, c.trusted), c.reason)
            << c.what;
}

// One row per state shows that the hint and the button go together: both appear for missing and
// denied, neither for allowed and not needed. The fields of probed that are not set keep their
// defaults, and the table expects steps 2 and 6 to be allowed.
TEST(SetupSteps, hintsAndButtonsOnlyWhileTheUsersOkIsNeeded) {
    SetupAssistant::Probed probed;
    probed.accessibility = Status::missing;
    probed.voice = Status::notNeeded;
    probed.login = Status::denied;
    probed.files = Status::missing;
    int filesAsked = 0;
    SetupAssistant::Actions actions;
    // Counts the clicks that reach the action, so the end of the test can tell a live connection
    // from one that has been dropped.
    actions.allowFiles = [&] { ++filesAsked; };
    const auto steps = SetupAssistant::steps(probed, false, actions);
    const struct {
        Status status;
        bool hint;
        const char* primary;
    } expected[] = {
        {Status::missing, true, "Allow…"},   {Status::allowed, false, nullptr},
        {Status::notNeeded, false, nullptr}, {Status::denied, true, "Turn On"},
        {Status::missing, true, "Allow…"},   {Status::allowed, false, nullptr},
    };
    // The table is read by the step's position, so a new step needs its own row in expected, in
    // the same place.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        SetupStepRow row(592);
        row.showStep(steps[i]);
        EXPECT_EQ(steps[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(steps[i].status, expected[i].status);
        EXPECT_EQ(!row.hintLabel()->text().isEmpty(), expected[i].hint);
        // The row itself is never shown, so isVisible would be false for every child. isHidden
        // tells only whether the button was hidden on purpose.
        EXPECT_EQ(!row.primaryButton()->isHidden(), expected[i].primary != nullptr);
        if (expected[i].primary) {
            EXPECT_EQ(row.primaryButton()->text(), QString::fromUtf8(expected[i].primary));
        }
        EXPECT_TRUE(row.secondaryButton()->isHidden());
    }
    EXPECT_EQ(steps[2].why,
              QStringLiteral("Only needed for Voice Commands, which is off. Nothing to allow."));
    SetupStepRow files(592);
    files.showStep(steps[4]);
    files.primaryButton()->click();
    EXPECT_EQ(filesAsked, 1);
    // Filled again while waiting: no button, and the old action is gone.
    files.showStep(SetupAssistant::steps(probed, true, actions)[4]);
    EXPECT_EQ(files.statusLabel()->text(), QStringLiteral("Waiting for you…"));
    EXPECT_TRUE(files.primaryButton()->isHidden());
    // click() works on a hidden button as long as it is enabled. The count staying at 1 therefore
    // shows that the earlier action was disconnected and not merely put out of sight.
    files.primaryButton()->click();
    EXPECT_EQ(filesAsked, 1);
    // The label shows rich text, so the ampersand of the title has to arrive escaped.
    EXPECT_TRUE(files.titleLabel()->text().startsWith(QStringLiteral("5. Files &amp; Folders")));
}

// Missing hotkeys alone give the warning and the "Finish Later" title. With them working, a login
// item or folders still open only change the wording. Full disk access does not count, as the
// second case shows, and a login item that is not needed counts as done.
TEST(SetupSummary, theHotkeysDecideThenTheRecommendedSteps) {
    const struct {
        const char* what;
        Status accessibility, login, files, fullDisk;
        const char* begins;
        bool warning;
        const char* done;
    } cases[] = {
        {"hotkeys missing", Status::missing, Status::allowed, Status::allowed, Status::allowed,
         "⚠️ Step 1 (Accessibility)", true, "Finish Later"},
        {"all set", Status::allowed, Status::allowed, Status::allowed, Status::missing,
         "✅ All set!", false, "Done"},
        {"files pending", Status::allowed, Status::allowed, Status::missing, Status::allowed,
         "✅ Quillomar works now.", false, "Done"},
        {"login off", Status::allowed, Status::denied, Status::allowed, Status::allowed,
         "✅ Quillomar works now.", false, "Done"},
        {"login not needed", Status::allowed, Status::notNeeded, Status::allowed, Status::allowed,
         "✅ All set!", false, "Done"},
    };
    for (const auto& c : cases) {
        SetupAssistant::Probed p;
        p.accessibility = c.accessibility;
        p.login = c.login;
        p.files = c.files;
        p.fullDisk = c.fullDisk;
        const auto s = SetupAssistant::summary(p);
        EXPECT_TRUE(s.text.startsWith(QString::fromUtf8(c.begins))) << c.what;
        EXPECT_EQ(s.warning, c.warning) << c.what;
        EXPECT_EQ(s.doneTitle, QString::fromUtf8(c.done)) << c.what;
    }
}

// Changes one field on a copy of the current places and sets the copy for the whole process.
// Nothing here puts the old value back, so a test that depends on this state sets it itself.
void runInstalled(bool installed) {
    platform::Places places = platform::Places::current();
    places.installedCopy = installed;
    platform::Places::setCurrent(places);
}

TEST(SetupProbes, readTheKeyTapTheLoginItemAndTheFolders) {
    auto& store = platform::SettingsStore::standard();
    auto& tap = *test::env().keyTap;
    EXPECT_EQ(SetupAssistant::probe(platform::services::current(), false).accessibility,
              Status::missing);
    // A probe that finds no key tap must leave this flag unset. It is set once the tap is
    // installed and has been probed, and it is kept in the settings.
    EXPECT_FALSE(store.boolValue(SetupAssistant::accessibilityBeforeKey));
    tap.install();
    EXPECT_EQ(SetupAssistant::probe(platform::services::current(), false).accessibility,
              Status::allowed);
    EXPECT_TRUE(store.boolValue(SetupAssistant::accessibilityBeforeKey));

    runInstalled(false);
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::notNeeded);
    // The login item matters only for an installed copy. The same services that gave "not needed"
    // a moment ago now give "denied", because no entry has been registered yet.
    runInstalled(true);
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::denied);
    // Answered from the workers' last look at the entry, never the disk.
    test::env().loginItem->registerItem();
    // Registering the item does not change the answer by itself; the status stays as last seen
    // until lookAgain has run.
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::denied);
    test::env().loginItem->lookAgain();
    // The new look is taken in the background, so its result arrives some time after the call and
    // has to be waited for.
    ASSERT_TRUE(test::waitFor([] {
        return SetupAssistant::loginStatus(platform::services::current()) == Status::allowed;
    }));
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::allowed);

    // The folders and the external, local drives under the volume roots.
    const QString home = test::env().home;
    // The three folders are created so that they can be listed. The drive added below is then the
    // only folder that can make the files step fail.
    for (const char* folder : {"Desktop", "Documents", "Downloads"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    // The names are appended directly, so the root must already end in a slash.
    const QString root = platform::Places::current().volumeRoots.value(0);
    test::FakeDrives drives;
    // Each of the last three entries breaks one condition: Inside is internal, Share is not local,
    // and for Unknown it is not known whether it is internal. A drive whose kind is unknown is
    // left out and not taken for external.
    drives.volumes = std::vector<platform::Volume>{
        {root + QStringLiteral("Stick"), QStringLiteral("Stick"), false, true},
        {root + QStringLiteral("Inside"), QStringLiteral("Inside"), true, true},
        {root + QStringLiteral("Share"), QStringLiteral("Share"), false, false},
        {root + QStringLiteral("Unknown"), QStringLiteral("Unknown"), {}, true},
    };
    EXPECT_EQ(
        SetupAssistant::filesFolders(platform::services::current()),
        QStringList({home + "/Desktop", home + "/Documents", home + "/Downloads", root + "Stick"}));
    // Before the user has been asked, the answer is "missing" without regard to what can be read.
    // Only after the key is set do the folders themselves decide.
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::missing);
    store.set(SetupAssistant::filesAskedKey, true);
    // The drive's folder cannot be listed here.
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::denied);
    // With the drive gone, the three home folders remain and can be read, so the same question now
    // gives "allowed".
    drives.volumes = std::vector<platform::Volume>{};
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::allowed);
}

// The voice step shows what the speech service has: recognition and a
// microphone, each authorised or not.
TEST(SetupProbes, theVoiceStepAsksTheSpeechService) {
    using A = platform::Authorization;
    // With voice off the service's answers do not matter, even when both are denied. With it on, a
    // denied or restricted half outweighs one not yet decided, so {notDetermined, denied} is
    // denied. An undecided half gives missing, and only two authorised halves give allowed.
    const struct {
        bool voice;
        A speech, microphone;
        Status status;
    } cases[] = {
        {false, A::denied, A::denied, Status::notNeeded},
        {true, A::authorized, A::authorized, Status::allowed},
        {true, A::authorized, A::notDetermined, Status::missing},
        {true, A::notDetermined, A::notDetermined, Status::missing},
        {true, A::authorized, A::restricted, Status::denied},
        {true, A::denied, A::authorized, Status::denied},
        {true, A::notDetermined, A::denied, Status::denied},
    };
    // A reference to the fake that the current services use. Changing its fields is enough for the
    // probe further down, and later for the open window, to see the new state.
    test::FakeSpeech& speech = *test::env().speech;
    for (const auto& c : cases) {
        speech.speech = c.speech;
        speech.microphone = c.microphone;
        EXPECT_EQ(SetupAssistant::voiceStatus(c.voice, speech), c.status)
            << int(c.speech) << " " << int(c.microphone);
        EXPECT_EQ(SetupAssistant::probe(platform::services::current(), c.voice).voice, c.status);
    }

    // In the window: with both there, step 3 is allowed and the summary all set.
    runInstalled(false);
    // The summary can only say "All set!" if the other steps are settled too. A copy that is not
    // installed needs no login item, the tap gives the hotkeys, and the folders together with the
    // asked key settle the files step.
    test::env().keyTap->install();
    for (const char* folder : {"Desktop", "Documents", "Downloads"})
        QDir(test::env().home).mkpath(QString::fromLatin1(folder));
    platform::SettingsStore::standard().set(SetupAssistant::filesAskedKey, true);
    speech.speech = speech.microphone = A::authorized;
    test::InstallOnFakes install;
    install.needs.voice = true;
    SetupAssistant::show(install.part, Reason::manual);
    SetupAssistant* window = SetupAssistant::current();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rows()[2]->statusLabel()->text(), QStringLiteral("Allowed"));
    EXPECT_TRUE(window->summaryLabel()->text().startsWith(QStringLiteral("✅ All set!")));
    // The microphone goes: the next refresh says so.
    speech.microphone = A::denied;
    // Moves the fake clock on by one second, which runs the window's refresh without any real
    // waiting.
    test::env().scheduler->advance(1);
    EXPECT_EQ(window->rows()[2]->statusLabel()->text(), QStringLiteral("Not allowed"));
    window->close();
    // Carries out pending deferred deletions now, while install and its fakes still exist, so that
    // no window outlives the objects it was opened with.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where no system asks before folders are listed, the files step checks that
// they can be read and asks for no OK.
TEST(SetupProbes, withoutConsentTheFilesStepOnlyChecksTheFolders) {
    platform::Places places = platform::Places::current();
    // With this off, "missing" is no longer an answer: the folders are tried straight away,
    // although the asked key is not set in this test.
    places.foldersAskConsent = false;
    platform::Places::setCurrent(places);
    test::FakeDrives drives;
    // Without drives, only the home folders count, so the missing Downloads folder is the one
    // cause of the first "denied".
    drives.volumes = std::vector<platform::Volume>{};
    const QString home = test::env().home;
    QDir(home).mkpath(QStringLiteral("Desktop"));
    QDir(home).mkpath(QStringLiteral("Documents"));
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::denied)
        << "no Downloads folder";
    QDir(home).mkpath(QStringLiteral("Downloads"));
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::allowed)
        << "never asked, nothing to ask";
    SetupAssistant::Probed probed;
    probed.files = SetupAssistant::filesStatus(platform::services::current());
    SetupStepRow row(592);
    // Index 4 is step 5, the files step. The probed status is carried on into a row to show that
    // no button appears where there is nothing to allow.
    row.showStep(SetupAssistant::steps(probed, false, {})[4]);
    EXPECT_EQ(row.statusLabel()->text(), QStringLiteral("Allowed"));
    EXPECT_TRUE(row.primaryButton()->isHidden());
}

// Each status has its circled symbol, drawn in its colour with the mark cut
// out of the disc, and its word as the symbol's name.
TEST(SetupStepRow, statusMarksAreCircledSymbols) {
    // Missing and denied share one colour, so there the word is what tells them apart.
    const struct {
        Status status;
        QColor color;
        const char* word;
    } cases[] = {
        {Status::allowed, QColor(52, 199, 89), "Allowed"},
        {Status::missing, QColor(255, 149, 0), "Needs your OK"},
        {Status::denied, QColor(255, 149, 0), "Not allowed"},
        {Status::waiting, QColor(0, 122, 255), "Waiting for you…"},
        {Status::notNeeded, QColor(160, 160, 165), "Not needed"},
    };
    for (const auto& c : cases) {
        SetupStepRow row(592);
        SetupAssistant::Step step;
        step.status = c.status;
        row.showStep(step);
        const auto* mark = row.findChild<QLabel*>(QStringLiteral("mark"));
        ASSERT_TRUE(mark);
        // The symbol is a picture with no text, so the status word has to be set as the accessible
        // name for a screen reader to have something to say.
        EXPECT_TRUE(mark->text().isEmpty()) << c.word;
        EXPECT_EQ(mark->accessibleName(), QString::fromUtf8(c.word));
        const QImage image = mark->pixmap().toImage();
        ASSERT_FALSE(image.isNull()) << c.word;
        // The points below are in the label's own units, while the image is stored in device
        // pixels. At a scale of 2, at(13, 4.5) reads pixel (26, 9).
        const qreal scale = image.devicePixelRatio();
        const auto at = [&](double x, double y) {
            return image.pixelColor(int(x * scale), int(y * scale));
        };
        // On the disc near its rim, outside it, and the cut-out mark: every
        // symbol's mark crosses the disc's middle row or column.
        EXPECT_EQ(at(13, 4.5).rgb(), c.color.rgb()) << c.word;
        EXPECT_EQ(at(1, 1).alpha(), 0) << c.word;
        int cut = 0;
        // Walks along row 13 and column 13 together in half steps from 6 to 20 and counts the
        // places where either is fully transparent. One is enough: it proves a hole in the disc
        // without fixing the shape of the mark.
        for (double x = 6; x <= 20; x += 0.5)
            cut += at(x, 13).alpha() == 0 || at(13, x).alpha() == 0;
        EXPECT_GT(cut, 0) << c.word;
    }
}

TEST(SetupWindow, opensOnceAtFirstStartThenTheQuickStartFollowsItsClosing) {
    runInstalled(true);
    auto& store = platform::SettingsStore::standard();
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    SetupAssistant::showIfNeeded(part);
    SetupAssistant* window = SetupAssistant::current();
    ASSERT_TRUE(window);
    // Opening the window stores this build's stamp. That is why the last call of the test finds
    // the same build and has no reason to open again.
    EXPECT_EQ(store.string(SetupAssistant::buildKey), SetupAssistant::buildStamp(part.services()));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("heading"))->text(),
              QStringLiteral("Welcome to Quillomar!"));
    EXPECT_EQ(window->width(), 640);
    // A manual opening while it is open changes nothing.
    SetupAssistant::show(part, Reason::manual);
    EXPECT_EQ(SetupAssistant::current(), window);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("heading"))->text(),
              QStringLiteral("Welcome to Quillomar!"));
    // The refresh each second sees the hotkeys come.
    EXPECT_EQ(window->doneButton()->text(), QStringLiteral("Finish Later"));
    test::env().keyTap->install();
    // Installing the tap changes nothing on the button by itself; the refresh that comes with this
    // second picks it up.
    test::env().scheduler->advance(1);
    EXPECT_EQ(window->doneButton()->text(), QStringLiteral("Done"));
    window->doneButton()->click();
    EXPECT_EQ(SetupAssistant::current(), nullptr);
    // The quick start must not come in the same moment as the closing. It follows on the
    // scheduler, and half a second of fake time brings it.
    EXPECT_EQ(QuickStartWindow::current(), nullptr);
    test::env().scheduler->advance(0.5);
    ASSERT_TRUE(QuickStartWindow::current());
    QuickStartWindow::current()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same build again with the hotkeys working: it stays closed.
    SetupAssistant::showIfNeeded(part);
    EXPECT_EQ(SetupAssistant::current(), nullptr);
}

} // namespace

namespace {

// On this desktop, what each step can show in the states its probe gives
// here names nothing of a Mac: no Dock, Safari, Finder, macOS or System
// Settings, in either language.
TEST(SetupSteps, theStepsShowNothingOfAMacHere) {
    // Switches the wording for this desktop on for the length of the test. The destructor switches
    // it off again however the test is left, so later tests do not run with it.
    struct Here {
        Here() { hereWordings::setInUse(true); }
        ~Here() { hereWordings::setInUse(false); }
    } here;
    // "Dock" and "Mac" are matched as whole words only, so a longer word that contains them does
    // not count. The match minds case, so "macOS" needs its own entry beside "Mac".
    static const QRegularExpression mac(QStringLiteral(
        R"re(\bDock\b|Safari|Finder|macOS|\bMac\b|System Settings|Réglages Système)re"));
    // The states the probes answer here, step by step.
    const std::vector<std::vector<Status>> reachable{
        {Status::allowed, Status::missing},
        {Status::allowed},
        {Status::notNeeded, Status::allowed, Status::denied},
        {Status::notNeeded, Status::allowed, Status::denied},
        {Status::allowed, Status::denied, Status::waiting},
        {Status::allowed},
    };
    // The texts are collected and reported together at the end, so one run lists each wrong text
    // with its language and does not stop at the first.
    QStringList falseHere;
    for (const char* language : {"en", "fr"}) {
        LanguageOverride run{QString::fromLatin1(language)};
        // The outer position in reachable is also the index of the step, so the lists must stay in
        // step order and may not outnumber the steps.
        for (size_t i = 0; i < reachable.size(); ++i) {
            for (const Status status : reachable[i]) {
                for (const bool before : {false, true}) {
                    SetupAssistant::Probed p;
                    // Each field gets the same status, but only step i is shown. What the others
                    // would say in a state they cannot reach here is never looked at.
                    p.accessibility = p.finder = p.voice = p.login = p.files = p.fullDisk = status;
                    p.workedBefore = before;
                    SetupStepRow row(592);
                    row.showStep(SetupAssistant::steps(p, status == Status::waiting, {})[i]);
                    // findChildren also returns labels that are hidden, so a text is checked even
                    // while the row does not display it.
                    for (const QLabel* label : row.findChildren<QLabel*>())
                        if (mac.match(label->text()).hasMatch())
                            falseHere << QString::fromLatin1(language) + u' ' + label->text();
                }
            }
        }
    }
    EXPECT_TRUE(falseHere.isEmpty()) << falseHere.join(u'\n').toStdString();
}

// Every text the setup, About and quick start windows can show, in English
// and French as this desktop words them, fits the frame it is shown in.
TEST(SetupWindow, everyTextFitsItsFrameInBothLanguages) {
    struct Here {
        Here() { hereWordings::setInUse(true); }
        ~Here() { hereWordings::setInUse(false); }
    } here;
    runInstalled(true);
    QStringList cut;
    // Adds the texts that are cut off in a widget to one list, each with the language and the
    // place it was found. As with the test above, a single run then reports the whole set.
    const auto note = [&cut](const QString& where, const QWidget& shown) {
        for (const QString& label : test::cutLabels(shown))
            cut << where + QStringLiteral(" ") + label;
    };
    for (const char* language : {"en", "fr"}) {
        LanguageOverride run{QString::fromLatin1(language)};
        const QString lang = QString::fromLatin1(language);
        // Every step in every state it can be in, with and without the
        // hotkeys having worked before, and the summary each gives.
        test::InstallOnFakes install;
        SetupAssistant::show(install.part, Reason::manual);
        SetupAssistant* window = SetupAssistant::current();
        ASSERT_TRUE(window);
        for (const Status status : {Status::allowed, Status::missing, Status::denied,
                                    Status::waiting, Status::notNeeded}) {
            for (const bool before : {false, true}) {
                SetupAssistant::Probed p;
                p.accessibility = p.finder = p.voice = p.login = p.files = p.fullDisk = status;
                p.workedBefore = before;
                // Unlike the test before it, this takes each status for each step, whether a probe
                // can give it here or not. The waiting flag goes with the waiting status, as it
                // does when the window fills its rows.
                for (const auto& step : SetupAssistant::steps(p, status == Status::waiting, {})) {
                    SetupStepRow row(592);
                    row.showStep(step);
                    note(lang + QStringLiteral(" step ") + QString::number(step.number), row);
                }
                // The window's own summary follows the fakes, so the text for each made-up state
                // is put into its label by hand. It is then measured in the real window at its
                // real width.
                window->summaryLabel()->setText(L(SetupAssistant::summary(p).text));
                note(lang + QStringLiteral(" summary"), *window);
            }
        }
        window->close();
        // The window has to be closed before the next one is asked for: show does nothing while
        // one is open, and the next heading would never be measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The heading and introduction of every reason.
        for (const Reason reason : {Reason::firstRun, Reason::updated, Reason::missing,
                                    Reason::resumed, Reason::manual}) {
            // Each reason gets its own set of fakes, so nothing one window has stored or changed
            // can affect the next.
            test::InstallOnFakes opened;
            SetupAssistant::show(opened.part, reason);
            ASSERT_TRUE(SetupAssistant::current());
            note(lang + QStringLiteral(" opened"), *SetupAssistant::current());
            SetupAssistant::current()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        AboutWindow::show(platform::services::current());
        ASSERT_TRUE(AboutWindow::current());
        note(lang + QStringLiteral(" About"), *AboutWindow::current());
        AboutWindow::current()->close();
        // The quick start takes a callback; an empty one will do, since only its texts matter
        // here.
        QuickStartWindow::show(platform::services::current(), [] {});
        ASSERT_TRUE(QuickStartWindow::current());
        note(lang + QStringLiteral(" quick start"), *QuickStartWindow::current());
        QuickStartWindow::current()->close();
        // One call is enough for both windows, as they are separate and neither keeps the other
        // from opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

} // namespace
