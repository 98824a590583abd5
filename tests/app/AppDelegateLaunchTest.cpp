/*
 * Checks the order in which a launch creates the controller, starts it, tells of an unreadable
 * settings file and hands over the files it was opened with. Recorder stands in for the controller
 * and writes one log line per call, with the number of dialogs shown by then, so a single string
 * proves what came first. The fake scheduler decides when queued and delayed work runs.
 */
#include "app/AppDelegate.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Records the controller's calls and, at each, how many dialogs had been shown.
class Recorder : public LaunchTarget {
public:
    explicit Recorder(QStringList* log) : m_log(log) {}
    void start() override { note(QStringLiteral("start")); }
    void openSharedRows(const QList<QUrl>& files) override {
        // Notes the first file alone; value(0) gives an empty URL for an empty list instead of
        // failing.
        note(QStringLiteral("rows ") + files.value(0).toLocalFile());
    }
    void openPresetFiles(const QList<QUrl>&) override { note(QStringLiteral("presets")); }

private:
    void note(const QString& what) {
        const auto shown = test::env().dialogs->shown().size();
        *m_log << what + QStringLiteral(" (dialogs: %1)").arg(shown);
    }
    QStringList* m_log;
};

struct LaunchFixture : ::testing::Test {
    QStringList log;
    AppDelegate delegate{[this] { return std::make_unique<Recorder>(&log); }};
    const QList<QUrl> opened{QUrl::fromLocalFile(QStringLiteral("/home/u/r.quillomar"))};
};

// launch() returns before a controller exists. Running the queue creates and starts it, and the
// file follows once the clock has moved on by a second.
TEST_F(LaunchFixture, launchingEndsOnTheQueueWithTheStartFilesHeldUntilThen) {
    delegate.launch(opened, {});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(delegate.controller(), nullptr);
    test::env().scheduler->runPending();
    EXPECT_EQ(log, QStringList{QStringLiteral("start (dialogs: 0)")});
    test::env().scheduler->advance(1.0);
    EXPECT_EQ(log.value(1), QStringLiteral("rows /home/u/r.quillomar (dialogs: 0)"));
    EXPECT_TRUE(test::env().dialogs->shown().empty());
}

TEST_F(LaunchFixture, anUnreadableSettingsFileIsToldAfterTheStartNamingWhereItWasKept) {
    platform::SettingsStore::LoadResult unreadable;
    unreadable.ok = false;
    unreadable.keptAs =
        QStringLiteral("/home/u/.config/Quillomar/settings (unreadable 2026-12-14).plist");
    unreadable.error = QStringLiteral("not a property list");
    delegate.launch(opened, unreadable);
    // launch() itself must not open the dialog; it waits on the queue behind the start.
    EXPECT_TRUE(test::env().dialogs->shown().empty());
    test::env().scheduler->runPending();
    // The count of 0 was taken inside start(), so the one dialog found below was opened after it.
    EXPECT_EQ(log, QStringList{QStringLiteral("start (dialogs: 0)")});
    const auto& shown = test::env().dialogs->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, test::FakeDialogService::Kind::Simple);
    EXPECT_TRUE(shown[0].title.startsWith(QStringLiteral("Your settings file could not be read")));
    EXPECT_TRUE(shown[0].text.contains(unreadable.keptAs)) << shown[0].text.toStdString();
    // The held file still reaches the controller.
    test::env().scheduler->advance(1.0);
    EXPECT_EQ(log.value(1), QStringLiteral("rows /home/u/r.quillomar (dialogs: 1)"));
}

} // namespace
