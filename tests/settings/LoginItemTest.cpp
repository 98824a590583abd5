// Opening at login: the start-up registration and the menu's switch, on a
// login item kept in memory.
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/linux/AutostartLoginItem.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

using platform::LoginItem;

namespace {

// Drives SettingsPart's start-up registration and menu switch and checks what reaches the login
// item, what the settings store keeps and what the menu answers. The tests first say which copy of
// the program is running, then build a part on the current services and call it. The part changes
// the menu's answer at once, while the entry itself is written and read on workers, so a test lets
// those finish before it compares the entry or its calls. The fake in the test environment stands
// in for the system, except in one test that writes a real autostart entry in a temporary folder.
constexpr auto enabled = LoginItem::Status::enabled;
constexpr auto other = LoginItem::Status::other;

// Changes two fields of a copy of the current places and sets the copy back, so the other places
// stay as the test environment made them. Call it before the part is used: the installed flag
// decides whether the login item is touched at all, and the path is what start-up compares with
// the stored one.
void runAs(bool installed, const QString& path) {
    platform::Places places = platform::Places::current();
    places.installedCopy = installed;
    places.executablePath = path;
    platform::Places::setCurrent(places);
}

// Until the workers answered every write and look asked before.
void settle(LoginItem& item) {
    bool answered = false;
    // The look's answer also refreshes what the menu shows, so after this opensAtLogin reflects
    // the entry and no longer just the last request. A failed ASSERT here leaves only this helper;
    // the calling test carries on.
    item.lookAgain([&answered] { answered = true; });
    ASSERT_TRUE(test::waitFor([&answered] { return answered; }));
}

TEST(LoginItem, startUpRegistersOnceAndFollowsAMove) {
    const QString here = QStringLiteral("/Applications/Quillomar.app");
    const struct {
        const char* what;
        bool installed;
        // Empty means the key is absent, which is what marks a first start; the same goes for the
        // path below.
        std::optional<bool> setUp;   // "loginItemSetUp" before
        std::optional<QString> path; // "loginItemPath" before
        LoginItem::Status status;
        // Compared in order: after a move the old registration has to go before the new one is
        // made.
        QStringList calls;
        LoginItem::Status after;
        bool pathStored;
    } cases[] = {
        {"first start", true, {}, {}, other, {"register"}, enabled, true},
        {"same place", true, true, here, enabled, {}, enabled, true},
        {"switched off", true, true, here, other, {}, other, true},
        {"moved, registered",
         true,
         true,
         QStringLiteral("/Applications/Old/Quillomar.app"),
         enabled,
         {"unregister", "register"},
         enabled,
         true},
        {"moved, switched off",
         true,
         true,
         QStringLiteral("/Applications/Old/Quillomar.app"),
         other,
         {},
         other,
         true},
        {"no path stored", true, true, {}, enabled, {"unregister", "register"}, enabled, true},
        {"not installed", false, {}, {}, other, {}, other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& store = platform::SettingsStore::standard();
        // The rows share one store, so both keys are cleared before a row sets its own. Otherwise
        // "first start" would depend on the row before it.
        store.remove(SettingsPart::loginSetUpKey);
        store.remove(SettingsPart::loginPathKey);
        if (c.setUp)
            store.set(SettingsPart::loginSetUpKey, *c.setUp);
        if (c.path)
            store.set(SettingsPart::loginPathKey, *c.path);
        runAs(c.installed, here);
        test::FakeLoginItem& item = *test::env().loginItem;
        item.current = c.status;
        // One fake serves all the rows, so calls recorded for the previous row are dropped here.
        item.forgetCalls();
        test::FakeSettingsNeeds needs;
        SettingsPart part(needs, needs, needs, platform::services::current());
        part.setUpLoginItemIfNeeded();
        // Read and written on the workers, never here.
        item.finishWrites();
        EXPECT_EQ(item.calls(), c.calls);
        EXPECT_EQ(item.current.load(), c.after);
        // An installed copy stores its present path even when it registers nothing: in "moved,
        // switched off" the old path is replaced by the new one with no calls made.
        if (c.pathStored) {
            EXPECT_EQ(store.boolIfBool(SettingsPart::loginSetUpKey), true);
            EXPECT_EQ(store.string(SettingsPart::loginPathKey), here);
        } else {
            // A copy that isn't installed leaves no trace, so a later start of the installed one
            // still counts as the first.
            EXPECT_FALSE(store.contains(SettingsPart::loginSetUpKey));
            EXPECT_FALSE(store.contains(SettingsPart::loginPathKey));
        }
    }
}

TEST(LoginItem, aFailedFirstRegistrationIsNotRetried) {
    runAs(true, QStringLiteral("/Applications/Quillomar.app"));
    test::env().loginItem->refusing = true;
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    part.setUpLoginItemIfNeeded();
    // The second call stands for another start. The refused attempt already counts as the one
    // registration, so the list below holds a single "register".
    part.setUpLoginItemIfNeeded();
    settle(*test::env().loginItem);
    EXPECT_EQ(test::env().loginItem->calls(), QStringList{"register"});
    EXPECT_FALSE(SettingsPart::opensAtLogin(platform::services::current()));
}

TEST(LoginItem, theSwitchFlipsTheInstalledCopysRegistration) {
    runAs(true, QStringLiteral("/Applications/Quillomar.app"));
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    part.toggleLogin();
    // Asked without waiting for the worker: the answer follows the switch, not the entry.
    EXPECT_TRUE(SettingsPart::opensAtLogin(platform::services::current()));
    part.toggleLogin();
    EXPECT_FALSE(SettingsPart::opensAtLogin(platform::services::current()));
    settle(*test::env().loginItem);
    EXPECT_EQ(test::env().loginItem->current.load(), other);
    EXPECT_FALSE(SettingsPart::opensAtLogin(platform::services::current()));
    // Neither machine setting is touched by the switch.
    EXPECT_FALSE(platform::SettingsStore::standard().contains(SettingsPart::loginSetUpKey));
    EXPECT_TRUE(test::env().dialogs->shown().empty());
}

TEST(LoginItem, theMenuAnswersFromTheWorkersLooksAndTheProgramsOwnChanges) {
    runAs(true, QStringLiteral("/Applications/Quillomar.app"));
    auto& store = platform::SettingsStore::standard();
    store.set(SettingsPart::loginSetUpKey, true);
    store.set(SettingsPart::loginPathKey, QStringLiteral("/Applications/Quillomar.app"));
    test::FakeLoginItem& item = *test::env().loginItem;
    const auto menuChecked = [] {
        return SettingsPart::opensAtLogin(platform::services::current());
    };
    // Switched on outside the program: unknown until the start's look comes back.
    item.current = enabled;
    // Setting the fake's state directly goes round the program, so nothing has told the menu yet.
    EXPECT_FALSE(menuChecked());
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    part.setUpLoginItemIfNeeded();
    ASSERT_TRUE(test::waitFor(menuChecked));
    // waitFor asked the menu repeatedly, yet the entry was looked at once: asking the menu starts
    // no look.
    EXPECT_EQ(item.looks, 1);

    // The switch's change is known at once, and a look after it agrees.
    part.toggleLogin();
    EXPECT_FALSE(menuChecked());
    bool looked = false;
    item.lookAgain([&looked] { looked = true; });
    ASSERT_TRUE(test::waitFor([&looked] { return looked; }));
    EXPECT_FALSE(menuChecked());

    // A look under way when the program changes the entry is not taken,
    // whichever state it read.
    looked = false;
    item.lookAgain([&looked] { looked = true; });
    // The entry is off when the look is asked for and this turns it on. The look may read off or
    // on, depending on which comes first, and the menu must say on either way.
    part.toggleLogin();
    ASSERT_TRUE(test::waitFor([&looked] { return looked; }));
    EXPECT_TRUE(menuChecked());
    // The main thread never read the entry.
    item.finishWrites();
    EXPECT_EQ(item.calls(), (QStringList{"unregister", "register"}));
}

TEST(LoginItem, quickSwitchesAreWrittenOneAtATimeAndTheNewestWins) {
    runAs(true, QStringLiteral("/Applications/Quillomar.app"));
    test::FakeLoginItem& item = *test::env().loginItem;
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    // Holds the first write at the fake's gate. Being declared after the part, the lock is
    // released before the part is destroyed if an ASSERT ends the test early.
    std::unique_lock held(item.gate);
    part.toggleLogin(); // on: written first, held
    // The first write must have begun before the next switch, or that switch could replace it
    // instead of waiting behind it.
    ASSERT_TRUE(test::waitFor([&item] { return item.writesBegun == 1; }));
    part.toggleLogin(); // off: waits
    part.toggleLogin(); // on: takes the waiting one's place
    EXPECT_TRUE(SettingsPart::opensAtLogin(platform::services::current()));
    held.unlock();
    settle(item);
    // Three switches give two writes: on is written, off is dropped while waiting, and the last on
    // takes its place, so no "unregister" appears.
    EXPECT_EQ(item.calls(), (QStringList{"register", "register"}));
    EXPECT_FALSE(item.overlapped);
    EXPECT_EQ(item.current.load(), enabled);
    EXPECT_TRUE(SettingsPart::opensAtLogin(platform::services::current()));
}

TEST(LoginItem, aSwitchThatFailsShowsWhatTheEntryHolds) {
    runAs(true, QStringLiteral("/Applications/Quillomar.app"));
    test::FakeLoginItem& item = *test::env().loginItem;
    item.refusing = true;
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    part.toggleLogin();
    EXPECT_TRUE(SettingsPart::opensAtLogin(platform::services::current())) << "asked, at once";
    settle(item);
    EXPECT_EQ(item.calls(), QStringList{"register"});
    // The look made by settle finds nothing registered, and that replaces the answer given at
    // once.
    EXPECT_FALSE(SettingsPart::opensAtLogin(platform::services::current()));
    // As before the writes moved: the check put back is all that is shown.
    EXPECT_TRUE(test::env().dialogs->shown().empty());
}

// The real entry, written by the menu's switch inside a watched moment: no
// read or write of it is made on the main thread.
TEST(LoginItem, theSwitchWritesTheEntryOnTheWorkers) {
    runAs(true, QStringLiteral("/Applications/Quillomar.app"));
    const QTemporaryDir dir;
    platform::xdg::AutostartLoginItem entry({.configHome = dir.path() + QStringLiteral("/config"),
                                             .configDirs = {dir.path() + QStringLiteral("/xdg")},
                                             .entryName = QStringLiteral("quillomar.desktop"),
                                             .executable = QStringLiteral("/usr/bin/quillomar"),
                                             .name = QStringLiteral("Quillomar")});
    LoginItem::setShared(&entry);
    // Runs before the entry is destroyed, since it is declared after it. Pending writes are
    // finished first, so no worker is left using an entry that is going away.
    const auto putBack = qScopeGuard([&entry] {
        entry.finishWrites();
        LoginItem::setShared(nullptr);
    });
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        QStringList waited;
        platform::mainthread::setOnWait([&waited](const char* what) { waited << what; });
        {
            // Declared before the watched moment, so it is undone after it: the hook, which refers
            // to this pass's list, stays set until watching ends. The inner block closes before
            // settle, whose own waiting must not be counted.
            const auto unwatch = qScopeGuard([] { platform::mainthread::setOnWait({}); });
            const platform::mainthread::Watched watched("menu");
            part.toggleLogin();
        }
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        settle(entry);
        // The first pass switches on and must create the file; the second switches off and must
        // remove it.
        EXPECT_EQ(QFile::exists(entry.entryPath()), on);
        EXPECT_EQ(SettingsPart::opensAtLogin(platform::services::current()), on);
    }
}

TEST(LoginItem, anotherCopyExplainsAndNeverAsksTheSystem) {
    runAs(false, QStringLiteral("/Users/me/build/Quillomar.app"));
    // The entry is on, yet the menu shows off, because the running copy is not the installed one.
    test::env().loginItem->current = enabled;
    EXPECT_FALSE(SettingsPart::opensAtLogin(platform::services::current()));
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    part.toggleLogin();
    EXPECT_TRUE(test::env().dialogs->shown().empty()) << "the alert waits for the menu to close";
    test::env().scheduler->runPending();
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    const auto& shown = test::env().dialogs->shown().front();
    EXPECT_EQ(shown.title, "Open at Login works from the installed app");
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
    EXPECT_TRUE(test::env().loginItem->calls().isEmpty());
    // Order matters: the panel is put away first and shown again last.
    EXPECT_EQ(needs.calls, (QStringList{"putPanelAway", "bringProgramForward", "showPanel"}));
}

} // namespace
