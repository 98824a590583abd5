/*
 * These tests cover the process-wide service record: a ServicesGuard puts a record in force, the
 * shared accessors answer from it, and the guard's end brings back the one before. They lean on
 * test::env(), whose own guard is dropped where a test needs the state with no record and rebuilt
 * before that test ends. QT_NO_DEBUG decides which half of those tests is compiled, since asking
 * too early asserts in one build and only warns in the other. The last test leaves the record
 * alone and changes the current places under running readers.
 */
#include "platform/Services.h"

#include "platform/DialogService.h"
#include "platform/HttpClient.h"
#include "platform/KeyTap.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/Thumbnails.h"
#include "platform/WindowService.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QFile>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using platform::Services;
using platform::ServicesGuard;
using platform::SettingsStore;

TEST(Services, AGuardInstallsItsRecordAndPutsBackTheOneBefore) {
    SettingsStore inner;
    test::FakeScheduler innerClock;
    // Starts as a copy of the environment's record, so the services not replaced below keep
    // pointing at the environment's own.
    Services record = test::env().services;
    record.settings = &inner;
    record.scheduler = &innerClock;
    {
        const ServicesGuard guard(record);
        EXPECT_EQ(&SettingsStore::standard(), &inner);
        EXPECT_EQ(&platform::Scheduler::shared(), &innerClock);
        // A swapped service comes back as the guard installed it.
        SettingsStore swapped;
        // The override lasts until it is cleared with null. Clearing it falls back to the
        // innermost guard's record, here &inner, and not to the environment's store.
        SettingsStore::setStandard(&swapped);
        EXPECT_EQ(&SettingsStore::standard(), &swapped);
        SettingsStore::setStandard(nullptr);
        EXPECT_EQ(&SettingsStore::standard(), &inner);
    }
    EXPECT_EQ(&SettingsStore::standard(), test::env().settings.get());
    EXPECT_EQ(&platform::Scheduler::shared(), test::env().scheduler.get());
    EXPECT_EQ(&platform::DialogService::shared(), test::env().dialogs.get());
}

// Without a record, asking is a fault: an assertion in debug builds, and in
// release a warning and a store that never writes the user's file.
TEST(Services, AskingBeforeTheyAreInstalledIsNeverSilent) {
#ifndef QT_NO_DEBUG
    // The death test runs its statement in a child process, so the guard reset there stays
    // installed in this one and needs no rebuilding.
    EXPECT_DEATH(
        {
            // Qt may log to the journal; the death test reads stderr.
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                std::fprintf(stderr, "%s\n", qPrintable(text));
            });
            test::env().installed.reset();
            SettingsStore::standard();
        },
        "before");
#else
    // Static because a message handler is a plain function pointer, so the lambda can't capture a
    // local list. The clear lets the test run more than once in a process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    test::env().installed.reset();
    SettingsStore& unset = SettingsStore::standard();
    unset.set(QStringLiteral("rowSize"), QStringLiteral("Large"));
    // The record goes back before the first check. A failing ASSERT leaves the function at once,
    // and later tests would then run without services.
    test::env().installed = std::make_unique<ServicesGuard>(test::env().services);
    qInstallMessageHandler(previous);
    EXPECT_NE(&unset, test::env().settings.get());
    EXPECT_TRUE(unset.path().isEmpty());
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("settings store")));
    EXPECT_FALSE(QFile::exists(platform::Places::current().settingsFile));
#endif
}

// A release build that asks for the desktop's services before they are
// installed starts nothing, sees no windows and fetches nothing; what
// answers later still answers, with nothing.
TEST(Services, TheDesktopServicesAnswerNothingBeforeTheyAreInstalled) {
#ifndef QT_NO_DEBUG
    GTEST_SKIP() << "asking before installing asserts in debug builds";
#else
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    test::env().installed.reset();
    platform::LaunchRequest request;
    // A program that normally exists, so a false answer means the launch was refused and not that
    // nothing was found to run.
    request.program = QStringLiteral("true");
    EXPECT_FALSE(platform::Launcher::shared().startDetached(request));
    EXPECT_FALSE(platform::Launcher::shared().open(QUrl(QStringLiteral("https://example.org"))));
    EXPECT_TRUE(platform::RunningApplications::shared().list().empty());
    EXPECT_FALSE(platform::WindowService::shared().isConnected());
    EXPECT_EQ(platform::KeyTap::shared().install(), platform::KeyTap::InstallResult::retryLater);
    bool fetched = false, pictured = false;
    // The reply starts filled and the picture starts at 1x1, so finding both empty at the end
    // proves that the callbacks delivered nothing, not that they left the variables alone.
    std::optional<platform::HttpReply> reply{platform::HttpReply{}};
    QImage picture(1, 1, QImage::Format_ARGB32);
    platform::HttpClient::shared().get(QUrl(QStringLiteral("https://example.org")), {},
                                       [&](std::optional<platform::HttpReply> r) {
                                           fetched = true;
                                           reply = std::move(r);
                                       });
    platform::ThumbnailGenerator::shared().request(test::env().home, 64,
                                                   platform::ThumbnailKind::Icon, [&](QImage i) {
                                                       pictured = true;
                                                       picture = std::move(i);
                                                   });
    EXPECT_FALSE(fetched || pictured); // never from within the request
    // Both callbacks write to locals captured by reference, so the test stays here until the two
    // have run.
    EXPECT_TRUE(test::waitFor([&] { return fetched && pictured; }));
    EXPECT_FALSE(reply);
    EXPECT_TRUE(picture.isNull());
    test::env().installed = std::make_unique<ServicesGuard>(test::env().services);
    qInstallMessageHandler(previous);
#endif
}

// Readers on other threads keep a valid filling while the main thread puts
// another in force.
TEST(Services, PlacesCanBeReadFromAnyThreadWhileTheyChange) {
    const QString first = platform::Places::current().home;
    const QString second = first + QStringLiteral("/other");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                // The reader holds a reference and no lock, so the filling behind it must stay
                // alive and unchanged while setCurrent installs another.
                const platform::Places& places = platform::Places::current();
                if (places.home != first && places.home != second)
                    ++wrong;
                // Catches a mixed filling: a home of second beside a trash folder still under
                // first counts as wrong.
                if (!places.trashFolder.startsWith(places.home))
                    ++wrong;
            }
        });
    // Even rounds install second and odd ones first, so round 199 leaves the home where it began.
    for (int i = 0; i < 200; ++i)
        platform::Places::setCurrent(platform::Places::macOS(i % 2 ? first : second));
    // Must come before the joins, as the readers loop until they see it.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
