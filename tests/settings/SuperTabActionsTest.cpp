// "Import from SuperTab 5…" from the menu to the report: the dialogs, what
// each answer changes, and the report's lines.
#include "platform/MainThreadCheck.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "settings/SuperTabImport.h"
#include "support/FakeScheduler.h"
#include "support/HeldJobs.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// The answers the fake dialogs give, numbered in the order of the question's buttons: replace,
// add, cancel. Changing that order means changing these.
constexpr int replaceRows = 1000;
constexpr int addRows = 1001;
constexpr int cancel = 1002;

// Builds one custom row in the nesting that the import reads: the name and the items sit in the
// row's state, and each path lies one map deeper, in its item's own state.
QVariantMap row(const QString& name, const QStringList& paths) {
    QVariantList items;
    for (const QString& path : paths)
        items << QVariantMap{{QStringLiteral("ItemStateKey"), QVariantMap{{"Path", path}}}};
    return {{QStringLiteral("TabRowProviderClassNameKey"), QStringLiteral("CustomProvider")},
            {QStringLiteral("TabRowProviderStateKey"),
             QVariantMap{{QStringLiteral("CustomProviderNameKey"), name},
                         {QStringLiteral("ItemDetailsKey"), items}}}};
}

// Writes both files into one folder, the rows as a binary property list and the settings as an XML
// one, so both formats get read. The folder can be given because the import looks in more than one
// place.
void writeState(const QVariantList& rows, const QVariantMap& settings = {},
                const QString& folder = QStringLiteral("Library/Preferences/")) {
    const QVariantMap state{{QStringLiteral("kTabRowProviderStatesKey"), rows}};
    test::writeFile(folder + supertab::stateName,
                    *platform::plist::encode(state, platform::plist::Format::Binary));
    test::writeFile(folder + supertab::settingsName,
                    *platform::plist::encode(settings, platform::plist::Format::Xml));
}

QStringList namesOf(const std::vector<CustomTab>& rows) {
    QStringList list;
    for (const CustomTab& tab : rows)
        list << tab.name;
    return list;
}

// Holds one import with everything it works on. The order of the members matters: the part keeps
// using the fake, so the fake has to be built before it and outlive it.
struct Imported {
    test::FakeSettingsNeeds needs;
    SettingsPart part{needs, needs, needs, platform::services::current()};
    test::HeldJobs held;
    Imported() {
        // Starts with a row of the user's own, which tells the outcomes apart: it is gone after
        // replacing, still first after adding and alone after cancelling.
        needs.rows = {CustomTab{.name = QStringLiteral("Mine"), .paths = {"/Applications/A.app"}}};
        needs.runningPosition = 1;
        // File work is only collected here and not run, so a test can look at the state before
        // anything is read. The job keeper captures this object, which therefore has to stay where
        // it is.
        part.setBackground([this](std::function<void()> job) { held.push_back(std::move(job)); });
    }
    void run() {
        part.importFromSuperTabChosen();
        finish();
    }
    // What is due on the main queue and, until nothing is left, the file
    // work on a thread of its own with what it hands back.
    void finish() {
        // Takes turns because each side can make work for the other: choosing the import is
        // followed by a read, and the result of the read by a dialog and perhaps more jobs.
        for (;;) {
            test::env().scheduler->runPending();
            // Checked only after the scheduler has run, so whatever the last worker handed back is
            // dealt with before this returns.
            if (held.empty())
                return;
            // Runs the jobs away from the main thread; their results come back as events, which
            // the next line delivers.
            test::runOnAWorker(held);
            QCoreApplication::processEvents();
        }
    }
    QStringList names() const { return namesOf(needs.rows); }
};

TEST(SuperTabActions, replacingTakesTheRowsTheLookAndTheHotkeyAndCanBeUndone) {
    // Four rows, of which two are custom. The running apps row stands between them and gives a
    // position rather than a row of its own; the clipboard row has no counterpart here. The web
    // address is the one item that cannot be taken over.
    writeState({row("Work", {"/Applications/Mail.app", "https://x.org"}),
                QVariantMap{{QStringLiteral("TabRowProviderClassNameKey"),
                             QStringLiteral("ActiveApplicationsProvider")}},
                row("Play", {"/Applications/Music.app"}),
                QVariantMap{{QStringLiteral("TabRowProviderClassNameKey"),
                             QStringLiteral("ClipboardHistoryProvider")}}},
               {{QStringLiteral("ActivatesOnOptionTab"), true}});
    Imported i;
    // Answers the question with replace and leaves the look box ticked.
    test::env().dialogs->answerChecked(replaceRows, std::nullopt, true);
    i.run();
    const auto& shown = test::env().dialogs->shown();
    // One question before anything changes and one report after it.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Import 2 rows from SuperTab 5?");
    EXPECT_EQ(shown[0].text, "2 apps, files and folders were found in: Work, Play.\n\nReplace your "
                             "current rows with SuperTab’s, or add SuperTab’s rows below yours?");
    EXPECT_EQ(shown[0].buttons, (QStringList{"Replace My Rows", "Add to My Rows", "Cancel"}));
    EXPECT_EQ(shown[0].checkBox, "Also match SuperTab’s look (separate rows, solid colors)");
    // Matching the look is offered as already ticked, so a user who does not want it has to clear
    // the box.
    EXPECT_TRUE(shown[0].checked);

    EXPECT_EQ(i.names(), (QStringList{"Work", "Play"}));
    // Running apps came second in SuperTab, after Work, which is position 1 counted from zero.
    EXPECT_EQ(i.needs.runningPosition, 1);
    auto& store = platform::SettingsStore::standard();
    // Comes from the Option-Tab setting in the second file, not from the one with the rows.
    EXPECT_EQ(i.needs.hotkey, "optionTab");
    // These two and the black running color below are what the ticked box stands for.
    EXPECT_EQ(store.boolIfBool(QStringLiteral("individualRowCards")), true);
    EXPECT_EQ(store.boolIfBool(QStringLiteral("solidCards")), true);
    EXPECT_EQ(i.needs.runningColor, "Black");
    // Stored, then the hotkeys read again, then the spacing fitted.
    EXPECT_EQ(i.needs.calls.mid(2, 3),
              (QStringList{"storeRows", "reloadHotkeys", "fitSpacingToScreen"}));

    EXPECT_EQ(shown[1].title, "SuperTab 5 import complete");
    // The report's paragraphs are parted by blank lines, so each can be checked by its position.
    const QStringList lines = shown[1].text.split(QStringLiteral("\n\n"));
    // Guards the positions read below, the last of which is 5.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Imported 2 rows with 2 items.");
    EXPECT_EQ(lines[1],
              "Colors and row order carried over; Running Apps is in SuperTab’s position.");
    EXPECT_EQ(lines[2], "Icon spacing set to Medium, so your rows fit on screen. Change it "
                        "anytime in ⚙ → Appearance → Icon Spacing.");
    EXPECT_EQ(lines[3], "Hotkey set to Option-Tab (⌥ Tab), as in SuperTab.");
    EXPECT_EQ(lines[4], "1 item (such as web sites or clipboards) couldn’t be imported.");
    // The row's kind is named by its class name without the ending: ClipboardHistoryProvider is
    // reported as ClipboardHistory.
    EXPECT_EQ(lines[5], "Not imported (no matching row type yet): ClipboardHistory.");
    EXPECT_EQ(shown[1].buttons, QStringList{"Show Switcher"});

    // The rows before the import are remembered for Undo.
    ASSERT_EQ(i.needs.remembered.size(), 1u);
    // The first half names the edit and the second holds the rows as they were, which is why it
    // has Mine and not Work and Play.
    EXPECT_EQ(i.needs.remembered[0].first, "Import from SuperTab");
    EXPECT_EQ(namesOf(i.needs.remembered[0].second), QStringList{"Mine"});
}

TEST(SuperTabActions, addingAppendsAndLeavesTheRunningPlaceAndLook) {
    // The files lie in the app's container this time and the settings are empty, so the import has
    // to find them there and has no hotkey to take over.
    writeState({row("Work", {"/Applications/Mail.app"}),
                QVariantMap{{QStringLiteral("TabRowProviderClassNameKey"),
                             QStringLiteral("ActiveApplicationsProvider")}}},
               {},
               QStringLiteral("Library/Containers/com.spritec.supertab/Data/Library/"
                              "Application Support/"));
    Imported i;
    // Adds the rows with the look box cleared.
    test::env().dialogs->answerChecked(addRows, std::nullopt, false);
    i.run();
    EXPECT_EQ(i.names(), (QStringList{"Mine", "Work"}));
    EXPECT_EQ(i.needs.runningPosition, 1);
    auto& store = platform::SettingsStore::standard();
    // Asks whether the setting exists at all: with the box cleared nothing may be written, not
    // even a false.
    EXPECT_FALSE(store.contains(QStringLiteral("solidCards")));
    EXPECT_TRUE(i.needs.hotkey.isEmpty());
    // The hotkeys are read again only when the import has changed one.
    EXPECT_FALSE(i.needs.calls.contains("reloadHotkeys"));
    const auto& shown = test::env().dialogs->shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Import 1 row from SuperTab 5?");
    const QStringList lines = shown[1].text.split(QStringLiteral("\n\n"));
    EXPECT_EQ(lines[0], "Imported 1 row with 1 items.");
    // Adding keeps this program's running-apps place: no claim otherwise.
    EXPECT_EQ(lines[1], "Colors and row order carried over.");
    EXPECT_EQ(lines[3], "Hotkey unchanged.");
}

TEST(SuperTabActions, cancelOrABadFileChangesNothing) {
    writeState({row("Work", {"/Applications/Mail.app"})});
    {
        Imported i;
        test::env().dialogs->answer(cancel);
        i.run();
        EXPECT_EQ(i.names(), QStringList{"Mine"});
        // No Undo step may be left behind by an import that was called off.
        EXPECT_TRUE(i.needs.remembered.empty());
    }
    // Replaces the good file with one that breaks off after its first tag, so it is found but
    // cannot be read as a property list.
    test::writeFile(QStringLiteral("Library/Preferences/") + supertab::stateName, "<plist>");
    {
        Imported i;
        // Taken before the run, to compare the whole store and not just the settings that the
        // import is known to write.
        const auto before = platform::SettingsStore::standard().values();
        i.run();
        const auto& shown = test::env().dialogs->shown();
        ASSERT_FALSE(shown.empty());
        // The newest dialog, since the question from the cancelled import above went to the same
        // list.
        EXPECT_EQ(shown.back().title, "That doesn’t look like SuperTab 5’s settings");
        EXPECT_EQ(i.names(), QStringList{"Mine"});
        EXPECT_EQ(platform::SettingsStore::standard().values(), before);
    }
}

// SuperTab's files are looked for and read by a worker: the main thread reads
// none of them, nothing is asked before they are read, and an import asked
// for again meanwhile goes on alone.
TEST(SuperTabActions, theFilesAreReadOffTheMainThreadForTheNewestImportOnly) {
    writeState({row("Work", {"/Applications/Mail.app"})});
    Imported i;
    // Stands outside the block because the hook writes into it and it is read after the hook has
    // been removed.
    QStringList waited;
    {
        platform::mainthread::setOnWait([&waited](const char* what) { waited << what; });
        // Takes the hook away at the end of the block, even on an early exit: it refers to a local
        // list and must not outlive this test.
        const auto unwatch = qScopeGuard([] { platform::mainthread::setOnWait({}); });
        const platform::mainthread::Watched watched("menu");
        i.part.importFromSuperTabChosen();
        test::env().scheduler->runPending();
        // Asked for a second time while the first read is still held back, so two imports are
        // under way at once.
        i.part.importFromSuperTabChosen();
        test::env().scheduler->runPending();
    }
    EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
    EXPECT_TRUE(test::env().dialogs->shown().empty()) << "nothing is asked before the read";
    // Shows that the read is really waiting in the queue; otherwise the two checks above would
    // also pass if nothing had been started.
    EXPECT_FALSE(i.held.empty());
    test::env().dialogs->answerChecked(addRows, std::nullopt, false);
    i.finish();
    const auto& shown = test::env().dialogs->shown();
    // One question and one report. Had the first import gone on too, there would be more dialogs
    // and the row Work could appear twice.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Import 1 row from SuperTab 5?");
    EXPECT_EQ(shown[1].title, "SuperTab 5 import complete");
    EXPECT_EQ(i.names(), (QStringList{"Mine", "Work"}));
}

// A Dock row takes the Dock's items as a worker reads them, beside
// SuperTab's files: never on the main thread.
TEST(SuperTabActions, theDocksItemsAreReadOffTheMainThread) {
    writeState({QVariantMap{
        {QStringLiteral("TabRowProviderClassNameKey"), QStringLiteral("DockItemsProvider")}}});
    Imported i;
    // Stays empty when the Dock is not asked at all, which is told apart below from being asked on
    // the wrong thread.
    std::optional<std::thread::id> readOn;
    // Called by whichever thread reads the Dock, so it can note which one that was.
    i.needs.dock = [&readOn] {
        readOn = std::this_thread::get_id();
        return QStringList{QStringLiteral("/Applications/Mail.app")};
    };
    test::env().dialogs->answerChecked(addRows, std::nullopt, false);
    i.run();
    ASSERT_TRUE(readOn.has_value()) << "the Dock was read";
    EXPECT_NE(*readOn, std::this_thread::get_id());
    // The Dock becomes an ordinary row with that name, added below the user's own and holding the
    // paths that were read.
    EXPECT_EQ(i.names(), (QStringList{"Mine", "Dock"}));
    EXPECT_EQ(i.needs.rows.back().paths, QStringList{"/Applications/Mail.app"});
}

TEST(SuperTabActions, withoutAFileTheOpenPanelShowsHiddenFilesInPreferences) {
    // No files are written first, so the search finds nothing and the user is asked to point to
    // one.
    Imported i;
    i.run();
    ASSERT_EQ(test::env().fileChooser->asked.size(), 1u);
    const platform::FileChoice& asked = test::env().fileChooser->asked.front();
    // The Library folder is hidden in a macOS home folder, so without this it would be hard to get
    // to.
    EXPECT_TRUE(asked.showHidden);
    EXPECT_FALSE(asked.multiple);
    EXPECT_FALSE(asked.folders);
    EXPECT_EQ(asked.prompt, "Import");
    EXPECT_EQ(asked.startFolder, test::env().home + "/Library/Preferences");
    // Names the file to look for, since the panel itself cannot tell the user which one is meant.
    EXPECT_TRUE(asked.message.contains(supertab::stateName));
    // No file is chosen here, and that ends the import quietly, with no error and no report.
    EXPECT_TRUE(test::env().dialogs->shown().empty());
    EXPECT_EQ(i.names(), QStringList{"Mine"});
}

} // namespace
