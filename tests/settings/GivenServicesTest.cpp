// A part works with the services it was built with: built on a record of its
// own fakes, none of them installed, it asks only those, and the installed
// ones never hear of it.
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "summon/FakeSummonNeeds.h"
#include "summon/SummonPart.h"
#include "support/FakeDialogService.h"
#include "support/FakeScheduler.h"
#include "support/HeldJobs.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A save panel that answers one path, or cancels.
class SavePanel final : public platform::FileChooser {
public:
    explicit SavePanel(std::optional<QString> answer) : m_answer(std::move(answer)) {}
    std::optional<QStringList> choose(const platform::FileChoice&) override {
        ++asked;
        return std::nullopt;
    }
    std::optional<QString> chooseSaveFile(const platform::SaveChoice&) override {
        ++asked;
        return m_answer;
    }
    int asked = 0;

private:
    std::optional<QString> m_answer;
};

// A settings part on a record of its own fakes: store, scheduler, dialogs
// and save panel; the places are the test's.
struct OwnSettingsPart {
    explicit OwnSettingsPart(std::optional<QString> savedAs) : panel(std::move(savedAs)) {
        part.setBackground([this](std::function<void()> job) { held.push_back(std::move(job)); });
    }
    // The part's file work, and what it hands back.
    void runHeld() {
        test::runOnAWorker(held);
        QCoreApplication::processEvents();
    }

    platform::SettingsStore store;
    test::FakeScheduler scheduler;
    test::FakeDialogService dialogs;
    SavePanel panel;
    platform::Services own{.settings = &store,
                           .scheduler = &scheduler,
                           .dialogs = &dialogs,
                           .fileChooser = &panel,
                           .places = &platform::Places::current()};
    test::FakeSettingsNeeds needs;
    SettingsPart part{needs, needs, needs, own};
    test::HeldJobs held;
};

TEST(GivenServices, exportingSettingsAsksOnlyThePartsOwnServices) {
    const QString home = test::env().home;
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    // A file where a folder should be: nothing can be saved below it.
    const QString blocked = test::writeFile(QStringLiteral("blocked"), "x");
    const struct {
        const char* what;
        std::optional<QString> savedAs;
        std::optional<QString> alert; // the title the part's own dialogs show
    } cases[] = {
        {"saved", home + QStringLiteral("/Desktop/Mine.plist"),
         QStringLiteral("Settings exported")},
        {"cancelled", std::nullopt, std::nullopt},
        {"not writable", blocked + QStringLiteral("/Mine.plist"),
         QStringLiteral("Couldn’t export settings")},
    };
    // The installed store holds another value, so a file written from it
    // would show.
    platform::SettingsStore::standard().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnSettingsPart f(c.savedAs);
        f.store.set(QStringLiteral("rowSize"), QStringLiteral("large"));
        auto& [store, scheduler, dialogs, panel, own, needs, part, held] = f;

        part.exportSettings();
        f.runHeld();

        EXPECT_EQ(panel.asked, 1);
        if (c.alert) {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown().front().title, *c.alert);
        } else {
            EXPECT_TRUE(dialogs.shown().empty());
        }
        EXPECT_TRUE(test::env().dialogs->shown().empty());
        EXPECT_TRUE(test::env().fileChooser->asked.empty());
        if (c.alert == QStringLiteral("Settings exported")) {
            QFile saved(*c.savedAs);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            const QByteArray bytes = saved.readAll();
            EXPECT_TRUE(bytes.contains("<string>large</string>"));
            EXPECT_FALSE(bytes.contains("<string>small</string>"));
        }
    }
}

TEST(GivenServices, aPartQueuesItsWorkOnItsOwnScheduler) {
    OwnSettingsPart f(std::nullopt);
    auto& [store, scheduler, dialogs, panel, own, needs, part, held] = f;
    const int installedBefore = test::env().scheduler->pendingCount();

    // The save panel opens once the menu has closed: on the next turn of the
    // part's own main queue.
    part.exportSettingsChosen();

    EXPECT_EQ(scheduler.pendingCount(), 1);
    EXPECT_EQ(test::env().scheduler->pendingCount(), installedBefore);
    test::env().scheduler->runPending();
    EXPECT_EQ(panel.asked, 0);
    scheduler.runPending();
    EXPECT_EQ(panel.asked, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(GivenServices, aPartReadsAndWritesItsSettingsInItsOwnStore) {
    // The installed store holds other hotkeys and the other mouse choice, so
    // a read or a write that reached it would show.
    platform::SettingsStore& installed = platform::SettingsStore::standard();
    installed.set(SummonPart::hotkeyKey, QStringLiteral("controlSpace"));
    installed.set(SummonPart::sidebarHotkeyKey, QStringLiteral("doubleFn"));
    installed.set(SummonPart::mouseScreenKey, false);
    const struct {
        std::optional<QString> main, sidebar;
        QString expectedMain, expectedSidebar;
    } cases[] = {
        {std::nullopt, std::nullopt, "doubleOption", "doubleShift"},
        {"doubleShift", std::nullopt, "doubleShift", "doubleControl"},
        {"optionSpace", "doubleOption", "optionSpace", "doubleOption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedMain.toStdString());
        platform::SettingsStore store;
        if (c.main)
            store.set(SummonPart::hotkeyKey, *c.main);
        if (c.sidebar)
            store.set(SummonPart::sidebarHotkeyKey, *c.sidebar);
        test::FakeScheduler scheduler;
        platform::Services own;
        own.settings = &store;
        own.scheduler = &scheduler;
        test::FakeSummonNeeds needs;
        QStringList installedChanges;
        QObject::connect(&platform::Preferences::standard(), &platform::Preferences::changed,
                         &needs.context,
                         [&installedChanges](const QString& key) { installedChanges << key; });

        SummonPart part(needs, needs, own);
        EXPECT_EQ(part.hotkey, c.expectedMain);
        EXPECT_EQ(part.sidebarHotkey, c.expectedSidebar);
        EXPECT_TRUE(SummonPart::opensOnMouseScreen(own));

        part.toggleMouseScreen();
        EXPECT_EQ(store.boolIfBool(SummonPart::mouseScreenKey), false);
        EXPECT_FALSE(SummonPart::opensOnMouseScreen(own));
        part.toggleMouseScreen();
        EXPECT_TRUE(SummonPart::opensOnMouseScreen(own));
        EXPECT_TRUE(installedChanges.isEmpty()) << installedChanges.join(u' ').toStdString();
        EXPECT_EQ(installed.boolIfBool(SummonPart::mouseScreenKey), false);
    }
}

} // namespace
