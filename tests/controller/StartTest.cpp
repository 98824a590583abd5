// Bringing the program up: the order of the start steps, the branches that
// depend on where the program runs and on the answers of later subsystems,
// the delayed steps in virtual time and the panel's edit keys.
#include "app/StartupPart.h"
#include "base/FeatureKeys.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "install/InstallPart.h"
#include "install/LicenseAgreementWindow.h"
#include "install/SetupAssistant.h"
#include "panel/PanelPart.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "search/FileNameIndex.h"
#include "search/SearchPart.h"
#include "summon/SummonPart.h"
#include "support/FakeKeyTap.h"
#include "support/FakeLocator.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using test::env;

// A controller whose hotkey tap is a fake.
struct Started {
    QuillomarController c;
    test::FakeKeyTap* tap;
    explicit Started(
        platform::KeyTap::InstallResult answer = platform::KeyTap::InstallResult::installed) {
        tap = env().keyTap.get();
        tap->answer = answer;
    }
};

void setPlaces(bool installed, bool diskImage, const QString& executable = {}) {
    platform::Places places = env().places;
    places.installedCopy = installed;
    places.runningFromDiskImage = diskImage;
    places.executablePath = executable;
    platform::Places::setCurrent(places);
}

platform::SettingsStore& settings() {
    return platform::SettingsStore::standard();
}

TEST(Start, installsTheHotkeysFirstAndRunsTheOtherStepsOnTheNextTurn) {
    setPlaces(false, false);
    Started s;
    // The installed applications are read once the tap is in place, and only
    // asked for once.
    std::vector<int> installsWhenReadingAsked;
    env().applications->readingAsked = [&] { installsWhenReadingAsked.push_back(s.tap->installs); };
    s.c.start();
    // The tap is in place before anything else; the rows and the panel follow.
    EXPECT_EQ(s.tap->installs, 1);
    EXPECT_EQ(installsWhenReadingAsked, std::vector<int>{1});
    EXPECT_FALSE(s.c.panel().panel);
    EXPECT_TRUE(s.c.startup().customTabs.empty());
    // What can wait has waited: no watcher, no gathering of recent files yet.
    EXPECT_FALSE(s.c.recent().documentWatchTimer.isActive());
    EXPECT_TRUE(test::env().runningApplications->activationWatchers.empty());
    EXPECT_FALSE(s.c.recent().recentRefreshing);
    EXPECT_TRUE(s.c.panel().rows.empty());
    // Nothing is stored before the tap works: a store writes the whole file.
    EXPECT_FALSE(settings().object(QStringLiteral("NSAutoFillHeuristicControllerEnabled")));
    env().scheduler->runPending();
    // The rows are read, the panel built and its rows made while it waits hidden.
    ASSERT_TRUE(s.c.panel().panel);
    EXPECT_FALSE(s.c.startup().customTabs.empty());
    EXPECT_FALSE(s.c.panel().rows.empty());
    // Only the installed copy watches for a new version's installer.
    EXPECT_FALSE(s.c.install().isWatchingForInstallers());
    // Front documents are followed and the first gather of recent files is under way.
    EXPECT_TRUE(s.c.recent().documentWatchTimer.isActive());
    EXPECT_EQ(test::env().runningApplications->activationWatchers.size(), 1u);
    EXPECT_TRUE(s.c.recent().recentRefreshing);
    // The disk-image offer is made only from a disk image.
    EXPECT_TRUE(test::env().dialogs->shown().empty());
    EXPECT_EQ(settings().boolIfBool(QStringLiteral("NSAutoFillHeuristicControllerEnabled")), false);
    ASSERT_TRUE(s.c.panel().panel);
    EXPECT_FALSE(s.c.panel().panel->isVisible());
    EXPECT_FALSE(s.c.startup().customTabs.empty());
    EXPECT_EQ(s.tap->installs, 1);
    EXPECT_FALSE(s.c.summon().permissionTimer.isActive());
    EXPECT_EQ(installsWhenReadingAsked, std::vector<int>{1});
    env().applications->readingAsked = nullptr;

    // The edit commands: six, in order, with their keys, acting on the panel.
    ASSERT_TRUE(s.c.editMenu);
    QStringList titles;
    QList<QKeySequence> keys;
    for (QAction* a : s.c.editMenu->actions()) {
        titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
        keys << a->shortcut();
        if (!a->isSeparator()) {
            EXPECT_TRUE(s.c.panel().panel->actions().contains(a)) << a->text().toStdString();
        }
    }
    EXPECT_EQ(titles, (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(keys[0], QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(keys[1], QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(keys[6], QKeySequence(QStringLiteral("Ctrl+A")));

    // A workspace asked for by notification comes forward.
    s.c.workspacesPart().workspaces.push_back(
        Workspace{QStringLiteral("w1"), QStringLiteral("W"), {}, 0, std::nullopt, std::nullopt});
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(WorkspaceStore::focusNotification, QStringLiteral("w1"));
    center.post(QStringLiteral("SomethingElse"));
    EXPECT_EQ(s.c.workspacesPart().activeWorkspaceID, "w1");
}

TEST(Start, aSummonsBeforeThePanelIsReadyShowsTheWholePanel) {
    setPlaces(false, false);
    const QString a = test::writeFile(QStringLiteral("Work/a.txt"), "a");
    const QString b = test::writeFile(QStringLiteral("Work/b.txt"), "b");
    settings().set(
        StartupPart::tabsKey,
        QStringLiteral(R"([{"name":"Work","paths":["%1","%2"]},{"name":"Empty","paths":[]}])")
            .arg(a, b)
            .toUtf8());
    Started s;
    s.c.start();
    ASSERT_EQ(s.tap->installs, 1);
    ASSERT_FALSE(s.c.panel().panel);
    // The hotkey's summons comes before the turn that readies the panel.
    s.c.summon().openWideFromHotkey();
    ASSERT_TRUE(s.c.panel().panel);
    EXPECT_TRUE(s.c.panel().panel->isVisible());
    const auto shown = [&s] {
        QStringList rows;
        for (const SwitcherRow& row : s.c.panel().rows) {
            QStringList items;
            for (const SwitcherItem& item : row.items)
                items << item.name;
            rows << row.name + QStringLiteral(": ") + items.join(u',');
        }
        return rows;
    };
    // Its entries were never looked at: the worker's look brings their tiles.
    EXPECT_TRUE(test::waitFor([&shown] { return shown().contains(QStringLiteral("Work: a,b")); }));
    const QStringList whole = shown();
    EXPECT_TRUE(whole.contains(QStringLiteral("Work: a,b"))) << whole.join(u'|').toStdString();
    EXPECT_TRUE(s.c.panel().panel->actions().size() >= 6);
    // The turn that would have readied it changes nothing of what shows.
    const auto tiles = s.c.panel().rows.size();
    env().scheduler->runPending();
    EXPECT_TRUE(s.c.panel().panel->isVisible());
    EXPECT_EQ(s.c.panel().rows.size(), tiles);
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(s.c.startup().customTabs.size(), 2u);
    s.c.panel().dismiss();
}

TEST(Start, theInstalledCopyWatchesForANewVersionsInstaller) {
    setPlaces(true, false);
    Started s;
    s.c.start();
    env().scheduler->runPending();
    EXPECT_TRUE(s.c.install().isWatchingForInstallers());
}

TEST(Start, aDiskImageCopyStopsAfterThePanelWhenTheMoveBegins) {
    for (const bool moveBegins : {true, false}) {
        SCOPED_TRACE(moveBegins);
        setPlaces(false, true);
        const auto before = env().dialogs->shown().size();
        const auto watchers = env().runningApplications->activationWatchers.size();
        // "Move to Applications"; the install then fails here (no executable)
        // and says so, or "Not Now".
        env().dialogs->answer(moveBegins ? platform::DialogService::firstButton
                                         : platform::DialogService::firstButton + 1);
        Started s;
        s.c.start();
        env().scheduler->runPending();
        ASSERT_GT(env().dialogs->shown().size(), before);
        EXPECT_TRUE(env().dialogs->shown()[before].title.startsWith(QStringLiteral("Move ")));
        ASSERT_TRUE(s.c.panel().panel);
        // The start goes on past the offer only when the copy stays.
        EXPECT_EQ(env().runningApplications->activationWatchers.size() - watchers,
                  moveBegins ? 0U : 1U);
        EXPECT_EQ(s.tap->installs, moveBegins ? 0 : 1);
        env().scheduler->advance(5);
        for (auto i = before; i < env().dialogs->shown().size(); ++i)
            EXPECT_NE(env().dialogs->shown()[i].kind, test::FakeDialogService::Kind::Window);
    }
}

TEST(Start, theInstalledCopyAsksForTheAgreementAfterAMomentAndQuitsWhenDeclined) {
    struct Case {
        bool accepted, agrees;
        bool setupShown, quits;
    };
    const Case cases[] = {
        {true, false, true, false},  // agreed before: never asked again
        {false, true, true, false},  // agrees now
        {false, false, false, true}, // declines: the program ends
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.accepted << k.agrees);
        setPlaces(true, false);
        int quits = 0;
        platform::LanguageSystem::shared().quit = [&quits] { ++quits; };
        settings().remove(LicenseAgreementWindow::acceptedKey);
        settings().remove(SetupAssistant::buildKey);
        if (k.accepted)
            settings().set(LicenseAgreementWindow::acceptedKey, LicenseAgreementWindow::version);
        const auto before = env().dialogs->shown().size();
        if (!k.accepted)
            env().dialogs->answer(k.agrees ? 1 : 0);
        // The installed copy leaves the voice to the setup assistant.
        settings().set(featurekeys::voice, true);
        env().speech->speech = platform::Authorization::notDetermined;
        Started s;
        s.c.start();
        env().scheduler->runPending();
        // The installed copy's first start opens it at login (written on the workers).
        env().loginItem->finishWrites();
        EXPECT_EQ(env().loginItem->current.load(), platform::LoginItem::Status::enabled);
        env().scheduler->advance(QuillomarController::agreementDelay - 0.01);
        EXPECT_EQ(env().dialogs->shown().size(), before);
        EXPECT_EQ(SetupAssistant::current(), nullptr);
        env().scheduler->advance(0.01);
        EXPECT_EQ(env().dialogs->shown().size(), before + (k.accepted ? 0 : 1));
        // The first start of this build opens the setup assistant.
        EXPECT_EQ(SetupAssistant::current() != nullptr, k.setupShown);
        if (SetupAssistant::current()) {
            SetupAssistant::current()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(quits, k.quits ? 1 : 0);
        env().scheduler->advance(5);
        EXPECT_TRUE(env().speech->asked.isEmpty());
    }
}

TEST(Start, aCopyElsewhereAsksForTheVoiceOnlyWhenUsedAndNeverAsked) {
    struct Case {
        bool uses, unasked, asks;
    };
    for (const Case k : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << k.uses << k.unasked);
        setPlaces(false, false);
        settings().set(featurekeys::voice, k.uses);
        env().speech->speech = k.unasked ? platform::Authorization::notDetermined
                                         : platform::Authorization::authorized;
        env().speech->asked.clear();
        const auto before = env().dialogs->shown().size();
        Started s;
        s.c.start();
        env().scheduler->advance(QuillomarController::voiceAskDelay - 0.01);
        EXPECT_FALSE(env().speech->asked.contains("speech"));
        env().scheduler->advance(0.01);
        // Asking for speech recognition is the first step of asking.
        EXPECT_EQ(env().speech->asked.contains("speech"), k.asks);
        // A copy elsewhere shows no licence agreement.
        EXPECT_EQ(env().dialogs->shown().size(), before);
    }
}

TEST(Start, theOwnFileIndexStartsThreeSecondsLaterWhenItServesSearches) {
    // With a locator on the machine the setting decides; without one the
    // index always serves.
    struct Case {
        bool stored;
        bool locator;
        bool starts;
    } cases[] = {{true, true, true}, {false, true, false}, {false, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stored << k.locator);
        test::FakeLocator locator(k.locator ? QByteArray("exit 0") : QByteArray());
        setPlaces(false, false);
        settings().set(QStringLiteral("searchWithoutSpotlight"), k.stored);
        Started s;
        s.c.start();
        env().scheduler->advance(QuillomarController::fileIndexDelay - 0.01);
        EXPECT_FALSE(s.c.search().fileIndex().isWanted());
        env().scheduler->advance(0.01);
        EXPECT_EQ(s.c.search().fileIndex().isWanted(), k.starts);
        s.c.search().fileIndex().stop();
        EXPECT_TRUE(test::waitFor([&s] { return !s.c.search().fileIndex().isReady(); }));
        s.c.search().fileIndex().settle();
    }
}

TEST(Start, aLocatorWithoutItsDatabaseLeavesTheSearchesToTheIndexStartedAtOnce) {
    test::FakeLocator locator(QByteArray("exit 1"), "plocate", false);
    setPlaces(false, false);
    settings().set(QStringLiteral("searchWithoutSpotlight"), false);
    Started s;
    s.c.start();
    env().scheduler->advance(0.01); // the steps after the hotkeys
    EXPECT_TRUE(test::waitFor([&s] { return s.c.search().fileIndex().isWanted(); }))
        << "not three seconds later: at once";
    EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(s.c.services()));
    s.c.search().fileIndex().stop();
    EXPECT_TRUE(test::waitFor([&s] { return !s.c.search().fileIndex().isReady(); }));
    s.c.search().fileIndex().settle();
}

TEST(Start, aRefusedHotkeyTapIsTriedEachSecondUntilItWorksAndThatIsRemembered) {
    setPlaces(false, false);
    Started s(platform::KeyTap::InstallResult::retryLater);
    s.c.start();
    const QString key = SummonPart::accessibilityBeforeKey;
    EXPECT_EQ(s.tap->installs, 1);
    EXPECT_TRUE(s.c.summon().permissionTimer.isActive());
    env().scheduler->advance(0.99);
    EXPECT_EQ(s.tap->installs, 1);
    env().scheduler->advance(1.01);
    EXPECT_EQ(s.tap->installs, 3);
    EXPECT_FALSE(settings().contains(key));
    s.tap->answer = platform::KeyTap::InstallResult::installed;
    env().scheduler->advance(1);
    EXPECT_EQ(s.tap->installs, 4);
    EXPECT_EQ(settings().boolIfBool(key), true);
    EXPECT_FALSE(s.c.summon().permissionTimer.isActive());
    env().scheduler->advance(5);
    EXPECT_EQ(s.tap->installs, 4);
}

TEST(Start, theInstalledCopyKeepsItsBuildStampOnceAndNothingElseDoes) {
    const QString exe = test::writeFile(QStringLiteral("bin/quillomar"), "#!");
    QFile file(exe);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'123);
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    const QString stamp = QStringLiteral("1700000123");
    const QString key = QuillomarController::iconRefreshKey;

    struct Case {
        const char* what;
        bool installed;
        QString executable;
        QVariant stored;
        QVariant after; // invalid: nothing stored
    };
    const Case cases[] = {
        {"not installed", false, exe, {}, {}},
        {"installed, first start", true, exe, {}, stamp},
        {"installed, same build", true, exe, stamp, stamp},
        {"installed, older build", true, exe, QStringLiteral("17"), stamp},
        {"a stamp of another type", true, exe, qint64(1700000123), stamp},
        {"an executable without a date", true, env().home + QStringLiteral("/missing"), qint64(5),
         qint64(5)},
        {"no executable known", true, QString(), {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        settings().remove(key);
        if (k.stored.isValid())
            settings().set(key, k.stored);
        setPlaces(k.installed, false, k.executable);
        QuillomarController c;
        c.useCurrentAppIcon();
        const auto value = settings().object(key);
        if (!k.after.isValid()) {
            EXPECT_FALSE(value);
            continue;
        }
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, k.after);
    }
}

TEST(Start, onePressOfTheEditKeysUndoesOrRedoesExactlyOnce) {
    setPlaces(false, false);
    Started s;
    auto& c = s.c;
    c.start();
    env().scheduler->runPending();
    // Three edits to undo.
    for (const char* name : {"A", "B", "C"}) {
        c.startup().rememberForUndo(QStringLiteral("Add Row"));
        CustomTab tab;
        tab.name = QString::fromLatin1(name);
        c.startup().customTabs.push_back(tab);
        c.startup().saveTabs();
    }
    ASSERT_EQ(c.startup().undoSnapshots.size(), 3u);
    c.panel().panel->show();
    c.panel().panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.panel().panel.get()));
    ASSERT_TRUE(c.view().switcherView);
    c.view().switcherView->setFocus();

    QTest::keyClick(c.view().switcherView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c.startup().undoSnapshots.size(), 2u);
    EXPECT_EQ(c.startup().redoSnapshots.size(), 1u);
    QTest::keyClick(c.view().switcherView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.startup().undoSnapshots.size(), 3u);
    EXPECT_EQ(c.startup().redoSnapshots.size(), 0u);
    // Cut, Copy, Paste and Select All leave the rows alone.
    for (const Qt::Key k : {Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_A})
        QTest::keyClick(c.view().switcherView, k, Qt::ControlModifier);
    EXPECT_EQ(c.startup().undoSnapshots.size(), 3u);
    EXPECT_EQ(c.startup().customTabs.size(), 4u);
    c.panel().panel->hide();
}

} // namespace
