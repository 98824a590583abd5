// The setup assistant: why it opens, what each step shows, the summary, the
// probes on fake services, and the window.
#include "install/SetupAssistant.h"

#include "install/FakeInstallNeeds.h"
#include "install/HelpWindows.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using Status = SetupAssistant::Status;
using Reason = SetupAssistant::Reason;

namespace {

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

TEST(SetupSteps, hintsAndButtonsOnlyWhileTheUsersOkIsNeeded) {
    SetupAssistant::Probed probed;
    probed.accessibility = Status::missing;
    probed.voice = Status::notNeeded;
    probed.login = Status::denied;
    probed.files = Status::missing;
    int filesAsked = 0;
    SetupAssistant::Actions actions;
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
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        SetupStepRow row(592);
        row.showStep(steps[i]);
        EXPECT_EQ(steps[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(steps[i].status, expected[i].status);
        EXPECT_EQ(!row.hintLabel()->text().isEmpty(), expected[i].hint);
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
    files.primaryButton()->click();
    EXPECT_EQ(filesAsked, 1);
    EXPECT_TRUE(files.titleLabel()->text().startsWith(QStringLiteral("5. Files &amp; Folders")));
}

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
    EXPECT_FALSE(store.boolValue(SetupAssistant::accessibilityBeforeKey));
    tap.install();
    EXPECT_EQ(SetupAssistant::probe(platform::services::current(), false).accessibility,
              Status::allowed);
    EXPECT_TRUE(store.boolValue(SetupAssistant::accessibilityBeforeKey));

    runInstalled(false);
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::notNeeded);
    runInstalled(true);
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::denied);
    test::env().loginItem->registerItem();
    EXPECT_EQ(SetupAssistant::loginStatus(platform::services::current()), Status::allowed);
    EXPECT_EQ(SetupAssistant::voiceStatus(false), Status::notNeeded);

    // The folders and the external, local drives under the volume roots.
    const QString home = test::env().home;
    for (const char* folder : {"Desktop", "Documents", "Downloads"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    const QString root = platform::Places::current().volumeRoots.value(0);
    test::FakeDrives drives;
    drives.volumes = std::vector<platform::Volume>{
        {root + QStringLiteral("Stick"), QStringLiteral("Stick"), false, true},
        {root + QStringLiteral("Inside"), QStringLiteral("Inside"), true, true},
        {root + QStringLiteral("Share"), QStringLiteral("Share"), false, false},
        {root + QStringLiteral("Unknown"), QStringLiteral("Unknown"), {}, true},
    };
    EXPECT_EQ(
        SetupAssistant::filesFolders(platform::services::current()),
        QStringList({home + "/Desktop", home + "/Documents", home + "/Downloads", root + "Stick"}));
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::missing);
    store.set(SetupAssistant::filesAskedKey, true);
    // The drive's folder cannot be listed here.
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::denied);
    drives.volumes = std::vector<platform::Volume>{};
    EXPECT_EQ(SetupAssistant::filesStatus(platform::services::current()), Status::allowed);
}

TEST(SetupWindow, opensOnceAtFirstStartThenTheQuickStartFollowsItsClosing) {
    runInstalled(true);
    auto& store = platform::SettingsStore::standard();
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    SetupAssistant::showIfNeeded(part);
    SetupAssistant* window = SetupAssistant::current();
    ASSERT_TRUE(window);
    EXPECT_EQ(store.string(SetupAssistant::buildKey), SetupAssistant::buildStamp());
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
    test::env().scheduler->advance(1);
    EXPECT_EQ(window->doneButton()->text(), QStringLiteral("Done"));
    window->doneButton()->click();
    EXPECT_EQ(SetupAssistant::current(), nullptr);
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
