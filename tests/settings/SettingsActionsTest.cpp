// The settings menu's document actions as the user meets them: export and
// import, backups, presets, and turning sync on.
#include "platform/FileChooser.h"
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "settings/Backups.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/Presets.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPart.h"
#include "settings/Sync.h"
#include "support/FakeDialogService.h"
#include "support/FakeLauncher.h"
#include "support/FakeScheduler.h"
#include "support/HeldJobs.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int first = platform::DialogService::firstButton;

// Open and save panels answering from a script (unscripted: cancelled).
class Chooser final : public platform::FileChooser {
public:
    Chooser() { platform::FileChooser::setShared(this); }
    ~Chooser() override { platform::FileChooser::setShared(nullptr); }
    std::optional<QStringList> choose(const platform::FileChoice& choice) override {
        opened.push_back(choice);
        if (open.empty())
            return std::nullopt;
        auto next = open.front();
        open.pop_front();
        return next;
    }
    std::optional<QString> chooseSaveFile(const platform::SaveChoice& choice) override {
        saved.push_back(choice);
        if (save.empty())
            return std::nullopt;
        auto next = save.front();
        save.pop_front();
        return next;
    }
    std::deque<std::optional<QStringList>> open;
    std::deque<std::optional<QString>> save;
    std::vector<platform::FileChoice> opened;
    std::vector<platform::SaveChoice> saved;
};

class SettingsActions : public ::testing::Test {
protected:
    SettingsActions() {
        c.setBackground([this](std::function<void()> job) { held.push_back(std::move(job)); });
    }
    platform::SettingsStore& store() { return platform::SettingsStore::standard(); }
    test::FakeDialogService& dialogs() { return *test::env().dialogs; }
    // Runs what is due on the main queue and, until nothing is left, the
    // background's work on a thread of its own with what it hands back.
    void run() {
        for (;;) {
            test::env().scheduler->runPending();
            if (held.empty())
                return;
            runHeld();
        }
    }
    // Runs the work held so far, and what it hands back, once.
    void runHeld() {
        test::runOnAWorker(held);
        QCoreApplication::processEvents();
    }
    // Only what is due on the main queue: the background's work waits.
    void runMainOnly() { test::env().scheduler->runPending(); }
    // What the main thread waited on while `act` ran as the user's choice
    // of a menu item.
    static QStringList waitsWhileWatched(const std::function<void()>& act) {
        QStringList waited;
        platform::mainthread::setOnWait([&waited](const char* what) { waited << what; });
        const auto unwatch = qScopeGuard([] { platform::mainthread::setOnWait({}); });
        const platform::mainthread::Watched watched("menu");
        act();
        return waited;
    }
    const test::FakeDialogService::Shown& last() { return dialogs().shown().back(); }
    void storeRows(const std::vector<CustomTab>& rows) {
        store().set(QStringLiteral("customTabs"), CustomTab::encodeList(rows));
    }
    std::vector<CustomTab> storedRows() {
        const auto bytes = store().data(QStringLiteral("customTabs"));
        return CustomTab::decodeList(bytes.value_or(QByteArray()))
            .value_or(std::vector<CustomTab>{});
    }

    test::FakeSettingsNeeds needs;
    SettingsPart c{needs, needs, needs, platform::services::current()};
    Chooser chooser;
    std::vector<std::function<void()>> held;
    const QString app = needs.appName();
    const QString home = test::env().home;
};

TEST_F(SettingsActions, exportThenImportBringsTheRowsBackWithTheirReport) {
    store().set(QStringLiteral("rowSize"), QStringLiteral("large"));
    storeRows({CustomTab{"Work", {home + "/Documents", "/nowhere/gone.txt", "https://a.b"}}});
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    const QString file = home + QStringLiteral("/Desktop/Mine.plist");
    chooser.save.push_back(file);
    c.exportSettingsChosen();
    run();
    ASSERT_EQ(chooser.saved.size(), 1u);
    EXPECT_EQ(chooser.saved[0].proposedName, app + " Settings.plist");
    EXPECT_EQ(last().title, "Settings exported");
    ASSERT_TRUE(QFile::exists(file));

    store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    storeRows({});
    QDir().mkpath(home + "/Documents");
    chooser.open.push_back(QStringList{file});
    dialogs().answer(first); // Replace
    c.importSettingsChosen();
    run();
    EXPECT_EQ(store().string(QStringLiteral("rowSize")), QStringLiteral("large"));
    EXPECT_EQ(storedRows().size(), 1u);
    // The rows and workspaces are read again before the report.
    EXPECT_EQ(needs.calls.mid(needs.calls.indexOf("readStoredRows")),
              (QStringList{"readStoredRows", "showWorkspacesAgain", "showPanel"}));
    EXPECT_EQ(last().title, "Settings imported");
    EXPECT_EQ(last().text,
              "Imported 1 row with 2 items, plus your colors, hotkey and other settings.\n\n"
              "1 item isn’t on this Mac (for example apps not installed here, or an external "
              "drive that isn’t connected). They’re kept, and appear as soon as they’re "
              "available.");
}

TEST_F(SettingsActions, aFileThatIsNoSettingsFileIsRefusedAndChangesNothing) {
    store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    const QString notOne = test::writeFile("x.plist", "<plist><dict/></plist>");
    const QString badRows = test::writeFile(
        "rows.plist",
        *settingsfile::encodeXml(
            {{"QuillomarSettingsVersion", 1},
             {"settings", QVariantMap{{"customTabs", QByteArray("{")}, {"rowSize", "large"}}}}));
    for (const QString& path : {notOne, badRows}) {
        chooser.open.push_back(QStringList{path});
        c.importSettings(false);
        run();
        EXPECT_EQ(last().title, "That isn’t a " + app + " settings file") << qPrintable(path);
        EXPECT_EQ(last().text, "Nothing was changed.");
    }
    EXPECT_EQ(store().string(QStringLiteral("rowSize")), QStringLiteral("small"));
}

QString importFileWith(const QString& name, const QString& rowSize) {
    return test::writeFile(
        name, *settingsfile::encodeXml({{"QuillomarSettingsVersion", 1},
                                        {"exportedHome", "/home/elsewhere"},
                                        {"settings", QVariantMap{{"rowSize", rowSize}}}}));
}

// The chosen file is read, checked and moved to this home by the
// background; nothing is asked before it is read, and a file read for an
// import that a newer one replaced is dropped.
TEST_F(SettingsActions, anImportReadsItsFileOffTheMainThreadAndTakesOnlyTheNewest) {
    store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    const QString older = importFileWith("Older.plist", "large");
    const QString newer = importFileWith("Newer.plist", "medium");
    chooser.open.push_back(QStringList{older});
    chooser.open.push_back(QStringList{newer});
    const auto shownBefore = dialogs().shown().size();
    c.importSettings(false);
    runMainOnly();
    EXPECT_EQ(dialogs().shown().size(), shownBefore) << "nothing is asked before the file is read";
    c.importSettings(true);
    dialogs().answer(first); // Replace
    run();
    QStringList asked;
    for (auto i = shownBefore; i < dialogs().shown().size(); ++i)
        asked << dialogs().shown()[i].title + u'|' + dialogs().shown()[i].text;
    ASSERT_EQ(asked.size(), 2) << qPrintable(asked.join(u'\n'));
    EXPECT_TRUE(asked[0].endsWith("“Newer.plist”.")) << qPrintable(asked[0]);
    EXPECT_TRUE(asked[1].startsWith("Settings imported|")) << qPrintable(asked[1]);
    EXPECT_EQ(store().string(QStringLiteral("rowSize")), QStringLiteral("medium"));
}

// Applying an imported file waits for no writer on the main thread; the
// report comes once the settings are on disk, and settings that could not be
// saved go back to what they were, with the reason.
TEST_F(SettingsActions, anImportWaitsForNoWriterAndGoesBackWhenItCannotBeSaved) {
    const QString blocked = home + QStringLiteral("/blocked");
    ASSERT_TRUE(test::writeFile("blocked", "a file, not a folder").size() > 0);
    struct Case {
        QString settingsPath;
        const char* told;
        const char* rowSize; // after the import
    } cases[] = {
        {home + QStringLiteral("/config/settings.plist"), "Settings imported", "large"},
        {blocked + QStringLiteral("/settings.plist"), "Couldn’t import settings", "small"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.told);
        platform::SettingsStore onDisk(k.settingsPath);
        platform::SettingsStore::setStandard(&onDisk);
        const auto back = qScopeGuard([] { platform::SettingsStore::setStandard(nullptr); });
        store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
        onDisk.flush();
        chooser.open.push_back(QStringList{importFileWith("Import.plist", "large")});
        dialogs().answer(first); // Replace
        QStringList waited = waitsWhileWatched([&] {
            c.importSettings(false);
            run();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        onDisk.flush(); // the outcome of the write is told
        EXPECT_EQ(last().title, k.told);
        EXPECT_EQ(store().string(QStringLiteral("rowSize")), QString::fromLatin1(k.rowSize));
        EXPECT_EQ(needs.calls.last(), "showPanel");
    }
}

TEST_F(SettingsActions, restoringStartsInTheBackupsFolder) {
    c.restoreBackupChosen();
    run();
    ASSERT_EQ(chooser.opened.size(), 1u);
    EXPECT_EQ(chooser.opened[0].title, "Restore from Backup");
    EXPECT_EQ(chooser.opened[0].startFolder, c.backupFolder());
    EXPECT_TRUE(QFileInfo(c.backupFolder()).isDir());
}

// "Show Presets", "Show Backups" and the restore's open panel make their
// folder off the main thread, and show it once it is made.
TEST_F(SettingsActions, theFoldersShownAreMadeOffTheMainThread) {
    const auto& opened = test::env().launcher->opened;
    struct Case {
        const char* name;
        std::function<void()> act;
        QString folder;
        std::function<bool()> shown;
    } cases[] = {
        {"show presets", [&] { c.showPresetsChosen(); }, c.presetFolder(),
         [&] { return !opened.empty() && opened.back() == QUrl::fromLocalFile(c.presetFolder()); }},
        {"show backups", [&] { c.showBackupsChosen(); }, c.backupFolder(),
         [&] { return needs.calls.contains("putPanelAway"); }},
        {"restore", [&] { c.restoreBackupChosen(); }, c.backupFolder(),
         [&] { return chooser.opened.size() == 1; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QDir(k.folder).removeRecursively();
        needs.calls.clear();
        QStringList waited = waitsWhileWatched([&] {
            k.act();
            runMainOnly();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_FALSE(QFileInfo(k.folder).isDir());
        EXPECT_FALSE(k.shown()) << "shown once made";
        EXPECT_FALSE(held.empty());
        run();
        EXPECT_TRUE(QFileInfo(k.folder).isDir());
        EXPECT_TRUE(k.shown());
    }
}

TEST_F(SettingsActions, backUpNowReportsTheFileAndKeepsSeven) {
    for (int i = 0; i < 2; ++i) {
        dialogs().answer(first); // OK
        c.backUpNowChosen();
        run();
        EXPECT_EQ(last().title, "Backed up");
        test::env().scheduler->advance(1);
    }
    EXPECT_EQ(backups::existing(c.backupFolder(), app).size(), 2u);
    EXPECT_TRUE(last().text.startsWith("Saved “" + app + " Settings "));
    EXPECT_TRUE(last().text.endsWith("”. The newest 7 backups are kept."));
}

// The backups these actions force are made by the background: the main
// thread neither writes them nor waits for them, and what a backup guards
// happens only once it is on disk, so it holds the settings from before.
TEST_F(SettingsActions, forcedBackupsAreMadeOffTheMainThreadBeforeWhatTheyGuard) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    const QString preset = test::writeFile(
        "Look.quillomarpreset",
        *settingsfile::encodeXml({{"QuillomarPresetVersion", 1},
                                  {"name", "Look"},
                                  {"settings", QVariantMap{{"rowSize", "large"}}}}));
    struct Case {
        const char* name;
        std::function<void()> act;
        // What the guarded step leaves, checked before and after the backup.
        std::function<bool()> done;
        const char* told; // the last alert once done
    } cases[] = {
        {"back up now", [&] { c.backUpNowChosen(); }, [] { return false; }, "Backed up"},
        {"a preset",
         [&] {
             dialogs().answer(first); // Use Preset
             c.applyPreset(preset);
         },
         [&] { return store().string(QStringLiteral("rowSize")) == QStringLiteral("large"); },
         "Use the preset “Look”?"},
        {"turning sync on", [&] { c.toggleICloudSync(); },
         [&] { return store().boolIfBool(QStringLiteral("iCloudSync")).value_or(false); },
         "iCloud Sync is on"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
        for (const QString& made : backups::existing(c.backupFolder(), app))
            QFile::remove(made);
        const auto shownBefore = dialogs().shown().size();
        QStringList waited = waitsWhileWatched([&] {
            k.act();
            runMainOnly();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_TRUE(backups::existing(c.backupFolder(), app).isEmpty());
        EXPECT_FALSE(k.done()) << "nothing guarded happens before the backup is made";
        EXPECT_FALSE(held.empty());
        run();
        const QStringList made = backups::existing(c.backupFolder(), app);
        ASSERT_EQ(made.size(), 1);
        const auto backup = settingsfile::readPlist(made.first());
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->value("settings").toMap().value("rowSize"), "small");
        if (std::string(k.name) != "back up now") {
            EXPECT_TRUE(k.done());
        }
        ASSERT_GT(dialogs().shown().size(), shownBefore);
        EXPECT_EQ(dialogs().shown().back().title, k.told);
        test::env().scheduler->advance(1);
    }
    c.stopSync();
}

TEST_F(SettingsActions, savingAPresetWithoutRowsAndApplyingIt) {
    store().set(QStringLiteral("rowSize"), QStringLiteral("large"));
    dialogs().answerChecked(first, QStringLiteral("  "), false);
    c.savePreset();
    run();
    EXPECT_EQ(dialogs().shown()[0].checkBox, "Include rows and workspaces");
    EXPECT_EQ(last().title, "Preset saved");
    const QString path = c.presetFolder() + QStringLiteral("/Preset 1.quillomarpreset");
    const auto preset = settingsfile::readPlist(path);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->value("includesRows"), false);
    EXPECT_FALSE(preset->contains("rows"));

    store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    needs.calls.clear();
    dialogs().answer(first); // Use Preset
    c.applyPreset(path);
    run();
    EXPECT_EQ(store().string(QStringLiteral("rowSize")), QStringLiteral("large"));
    // Rows not included: neither read again nor is their undo forgotten.
    EXPECT_EQ(needs.calls, (QStringList{"putPanelAway", "bringProgramForward", "reloadHotkeys",
                                        "updateMenuBarItem", "stopFileIndex", "storeRows",
                                        "showWorkspacesAgain", "showPanel"}));
    EXPECT_EQ(backups::existing(c.backupFolder(), app).size(), 1u) << "a backup first";
}

TEST_F(SettingsActions, aPresetStartsOrStopsTheOwnIndexAsItsSettingsSay) {
    const QString path = test::writeFile(
        "Look.quillomarpreset",
        *settingsfile::encodeXml({{"QuillomarPresetVersion", 1},
                                  {"name", "Look"},
                                  {"settings", QVariantMap{{"rowSize", "large"}}}}));
    struct Case {
        bool on;
        const char* call;
    } cases[] = {{true, "startFileIndex"}, {false, "stopFileIndex"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.on);
        needs.calls.clear();
        dialogs().answer(first); // Use Preset
        // The switch reads what the preset's settings put in place.
        needs.switches[test::FakeSettingsNeeds::Switch::searchWithoutLocator] = k.on;
        c.applyPreset(path);
        run();
        EXPECT_EQ(needs.calls.count(QString::fromLatin1(k.call)), 1);
        EXPECT_EQ(needs.calls.count(QStringLiteral("startFileIndex")) +
                      needs.calls.count(QStringLiteral("stopFileIndex")),
                  1);
    }
}

TEST_F(SettingsActions, openedPresetsAreCopiedInAndOfferedForUse) {
    const QVariantMap settings{{"rowSize", "large"}};
    const QString a = test::writeFile(
        "Desktop/Studio.quillomarpreset",
        *settingsfile::encodeXml(
            {{"QuillomarPresetVersion", 1}, {"name", "Studio"}, {"settings", settings}}));
    const QString b = test::writeFile(
        "Desktop/Other.quillomarpreset",
        *settingsfile::encodeXml({{"QuillomarPresetVersion", 1}, {"settings", settings}}));
    const QString no = test::writeFile("Desktop/No.quillomarpreset", "nothing");
    c.openPresetFiles({QUrl::fromLocalFile(a), QUrl::fromLocalFile(no), QUrl::fromLocalFile(b)});
    run();
    EXPECT_EQ(last().title, "2 presets added");
    EXPECT_EQ(last().text, "Find them in ⚙ → Presets. Use “Studio” now?");
    EXPECT_EQ(presets::presetFiles(c.presetFolder()).size(), 2u);
    c.openPresetFiles({QUrl::fromLocalFile(no)});
    run();
    EXPECT_EQ(last().title, "That isn’t a " + app + " preset");
    EXPECT_EQ(last().text, "Nothing was added.");
}

QByteArray lookPreset(const QString& name) {
    return *settingsfile::encodeXml({{"QuillomarPresetVersion", 1},
                                     {"name", name},
                                     {"settings", QVariantMap{{"rowSize", "large"}}}});
}

// The presets' actions and the export read and write their files by the
// background: the main thread neither reads such a file nor writes one, and
// what an action tells comes once its file work is done.
TEST_F(SettingsActions, presetsAndTheExportTouchTheirFilesOffTheMainThread) {
    const QString look = test::writeFile("Desktop/Look.quillomarpreset", lookPreset("Look"));
    const QString saved = c.presetFolder() + QStringLiteral("/Mine.quillomarpreset");
    const QString copied = c.presetFolder() + QStringLiteral("/Look.quillomarpreset");
    const QString shared = home + QStringLiteral("/Shared.quillomarpreset");
    const QString exported = home + QStringLiteral("/Exported.plist");
    store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done; // what the file work leaves
        const char* told;           // the last alert once done
    } cases[] = {
        {"save",
         [&] {
             dialogs().answerChecked(first, QStringLiteral("Mine"), false);
             c.savePreset();
         },
         [&] { return QFile::exists(saved); }, "Preset saved"},
        {"use",
         [&] {
             dialogs().answer(first); // Use Preset
             c.applyPreset(look);
         },
         [&] { return store().string(QStringLiteral("rowSize")) == QStringLiteral("large"); },
         "Use the preset “Look”?"},
        {"export",
         [&] {
             chooser.save.push_back(shared);
             c.exportPreset(look);
         },
         [&] { return QFile::exists(shared); }, "Preset exported"},
        {"import",
         [&] {
             dialogs().answer(first + 1); // Later
             c.openPresetFiles({QUrl::fromLocalFile(look)});
         },
         [&] { return QFile::exists(copied); }, "Preset added"},
        {"delete",
         [&] {
             dialogs().answer(first); // Delete
             c.deletePreset(copied);
         },
         [&] { return !QFile::exists(copied); }, "Delete the preset “Look”?"},
        {"export settings",
         [&] {
             chooser.save.push_back(exported);
             c.exportSettings();
         },
         [&] { return QFile::exists(exported); }, "Settings exported"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList waited = waitsWhileWatched([&] {
            k.act();
            runMainOnly();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_FALSE(k.done()) << "nothing is done before the background does it";
        EXPECT_FALSE(held.empty());
        run();
        EXPECT_TRUE(k.done());
        EXPECT_EQ(last().title, k.told);
        EXPECT_EQ(needs.calls.last(), "showPanel");
    }
}

// A preset read for a choice that a newer one replaced is dropped: only the
// newest is asked about.
TEST_F(SettingsActions, onlyTheNewestPresetChosenIsAskedAbout) {
    const QString older = test::writeFile("Older.quillomarpreset", lookPreset("Older"));
    const QString newer = test::writeFile("Newer.quillomarpreset", lookPreset("Newer"));
    const auto shownBefore = dialogs().shown().size();
    c.applyPreset(older);
    c.exportPreset(newer);
    c.applyPreset(newer);
    run(); // unscripted: the question is cancelled
    ASSERT_EQ(dialogs().shown().size(), shownBefore + 1);
    EXPECT_EQ(last().title, "Use the preset “Newer”?");
    EXPECT_TRUE(chooser.saved.empty()) << "the export replaced before its read was not asked";
}

TEST_F(SettingsActions, thePresetsMenuListsPresetsAndItsCommands) {
    QMenu menu;
    c.fillPresetsMenu(&menu);
    EXPECT_EQ(test::menuTitles(&menu),
              (QStringList{"Save Preset…", "-", "No Presets Yet", "-", "Export Preset",
                           "Import Preset…", "Delete Preset", "-", "Show Presets in Finder"}));
    EXPECT_FALSE(menu.actions()[4]->isEnabled());

    test::writeFile("x.quillomarpreset", *settingsfile::encodeXml({{"QuillomarPresetVersion", 1},
                                                                   {"name", "Look"},
                                                                   {"includesRows", true},
                                                                   {"rows", QVariantMap{}},
                                                                   {"settings", QVariantMap{}}}));
    QDir().mkpath(c.presetFolder());
    QFile::copy(home + "/x.quillomarpreset", c.presetFolder() + "/Look.quillomarpreset");
    QMenu filled;
    c.fillPresetsMenu(&filled);
    run(); // the folder is listed by a worker
    ASSERT_GT(filled.actions().size(), 4);
    EXPECT_EQ(filled.actions()[2]->text(), "Look  (with rows)");
    EXPECT_TRUE(filled.actions()[4]->isEnabled());
    ASSERT_TRUE(filled.actions()[4]->menu());
    EXPECT_EQ(filled.actions()[4]->menu()->actions().size(), 1);
}

// The presets menu shows the presets as last listed: filling it reads no
// file on the main thread, a worker lists the folder, and the menu follows a
// preset saved, added or deleted without being filled again.
TEST_F(SettingsActions, thePresetsMenuListsThePresetsOffTheMainThread) {
    QDir().mkpath(c.presetFolder());
    const QString look = c.presetFolder() + QStringLiteral("/Look.quillomarpreset");
    QFile::copy(test::writeFile("Look.quillomarpreset", lookPreset("Look")), look);
    const QString other = test::writeFile("Desktop/Other.quillomarpreset", lookPreset("Other"));
    const QString mine = c.presetFolder() + QStringLiteral("/Mine.quillomarpreset");
    QMenu menu;
    // The presets' own items, between the first two lines.
    const auto shown = [&menu] {
        const QStringList titles = test::menuTitles(&menu);
        return titles.mid(2, titles.indexOf(QStringLiteral("-"), 2) - 2);
    };
    QStringList waited = waitsWhileWatched([&] { c.fillPresetsMenu(&menu); });
    EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
    EXPECT_EQ(shown(), QStringList{"No Presets Yet"}) << "none listed yet";
    EXPECT_FALSE(held.empty());
    run();
    EXPECT_EQ(shown(), QStringList{"Look"});
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList presets; // shown after
    } cases[] = {
        {"save",
         [&] {
             dialogs().answerChecked(first, QStringLiteral("Mine"), false);
             c.savePreset();
         },
         {"Look", "Mine"}},
        {"import",
         [&] {
             dialogs().answer(first + 1); // Later
             c.openPresetFiles({QUrl::fromLocalFile(other)});
         },
         {"Look", "Mine", "Other"}},
        {"delete",
         [&] {
             dialogs().answer(first); // Delete
             c.deletePreset(mine);
         },
         {"Look", "Other"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.act();
        run();
        EXPECT_EQ(shown(), k.presets);
        waited = waitsWhileWatched([&] { c.fillPresetsMenu(&menu); });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_EQ(shown(), k.presets) << "filled again from the presets as listed";
        run();
    }
}

TEST_F(SettingsActions, turningSyncOnAsksForAFolderAndStartsTheFile) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    platform::Places places = platform::Places::current();
    places.cloudFolder.clear();
    platform::Places::setCurrent(places);

    c.toggleICloudSync();
    run();
    EXPECT_EQ(store().boolIfBool(QStringLiteral("iCloudSync")).value_or(false), false)
        << "no folder chosen: sync stays off";

    chooser.open.push_back(QStringList{cloud});
    c.toggleICloudSync();
    run();
    EXPECT_EQ(store().boolIfBool(QStringLiteral("iCloudSync")), true);
    EXPECT_EQ(store().string(settingsfile::cloudFolderKey), cloud);
    EXPECT_TRUE(QFile::exists(cloud + "/Quillomar/Quillomar Sync.plist"));
    EXPECT_EQ(last().title, "iCloud Sync is on");
    EXPECT_EQ(backups::existing(c.backupFolder(), app).size(), 1u) << "a backup first";
    EXPECT_TRUE(c.syncRunning());

    c.toggleICloudSync();
    run();
    EXPECT_EQ(store().boolIfBool(QStringLiteral("iCloudSync")), false);
    EXPECT_FALSE(c.syncRunning());
    EXPECT_TRUE(QFile::exists(cloud + "/Quillomar/Quillomar Sync.plist"));
}

// Turning sync on looks at the synced folder off the main thread: nothing is
// told or kept before the look, and what follows goes by what it found.
TEST_F(SettingsActions, turningSyncOnLooksAtTheFolderOffTheMainThread) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    const QString aFile = test::writeFile("NotAFolder", "a file");
    const QString missing = home + QStringLiteral("/Gone");
    struct Case {
        const char* name;
        QString folder;                  // kept before; empty: one is chosen
        std::optional<QStringList> pick; // the folder chosen
        const char* told;                // nothing: nothing told
        bool on;                         // sync on after
    } cases[] = {
        {"a missing folder", missing, std::nullopt, "iCloud Drive isn’t turned on", false},
        {"a chosen file", QString(), QStringList{aFile}, nullptr, false},
        {"a chosen folder", QString(), QStringList{cloud}, "iCloud Sync is on", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store().set(cloudsync::syncKey, false);
        platform::Places places = platform::Places::current();
        places.cloudFolder = k.folder;
        platform::Places::setCurrent(places);
        store().remove(settingsfile::cloudFolderKey);
        if (k.pick)
            chooser.open.push_back(*k.pick);
        const auto shownBefore = dialogs().shown().size();
        QStringList waited = waitsWhileWatched([&] {
            c.toggleICloudSync();
            runMainOnly();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_EQ(dialogs().shown().size(), shownBefore) << "nothing told before the look";
        EXPECT_FALSE(store().string(settingsfile::cloudFolderKey)) << "nothing kept before it";
        EXPECT_FALSE(held.empty());
        run();
        if (k.told) {
            ASSERT_GT(dialogs().shown().size(), shownBefore);
            EXPECT_EQ(last().title, k.told);
        } else {
            EXPECT_EQ(dialogs().shown().size(), shownBefore);
        }
        EXPECT_EQ(store().boolIfBool(cloudsync::syncKey).value_or(false), k.on);
        EXPECT_EQ(store().string(settingsfile::cloudFolderKey).has_value(), k.on);
    }
    c.stopSync();
}

TEST_F(SettingsActions, withoutABackupSyncAsksAndReturnAnswersCancel) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    // A file where the backups folder should be: no backup can be made.
    QDir().mkpath(QFileInfo(c.backupFolder()).path());
    QFile blocker(c.backupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    c.toggleICloudSync();
    run();
    ASSERT_EQ(last().title, "Couldn’t back up");
    ASSERT_EQ(last().buttons, (QStringList{"Turn On Anyway", "Cancel"}));
    EXPECT_EQ(last().buttons.value(last().returnButton), "Cancel");
    EXPECT_EQ(store().boolIfBool(QStringLiteral("iCloudSync")).value_or(false), false);
    EXPECT_FALSE(QFile::exists(cloud + "/Quillomar/Quillomar Sync.plist"));

    dialogs().answer(first);
    c.toggleICloudSync();
    run();
    EXPECT_EQ(store().boolIfBool(QStringLiteral("iCloudSync")), true) << "turned on anyway";
    c.toggleICloudSync();
    run();
}

TEST_F(SettingsActions, aChangeUnderRightAwayIsPushedTwoSecondsAfterTheLast) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(QStringLiteral("iCloudSync"), true);
    c.startSync();
    const QString file = cloud + "/Quillomar/Quillomar Sync.plist";
    store().set(QStringLiteral("rowSize"), QStringLiteral("large"));
    test::env().scheduler->advance(1.5);
    store().set(QStringLiteral("rowSize"), QStringLiteral("small"));
    test::env().scheduler->advance(1.5);
    EXPECT_FALSE(QFile::exists(file));
    test::env().scheduler->advance(0.6);
    run(); // the push's own work
    const auto written = settingsfile::readPlist(file);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value("settings").toMap().value("rowSize"), "small");
    c.stopSync();
}

// A push, "Sync Now" and the exchange of a new timing read and write the
// sync file off the main thread, which neither writes it nor waits; what
// they did is taken on the main thread after.
TEST_F(SettingsActions, pushesAndExchangesTouchTheSyncFileOffTheMainThread) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(QStringLiteral("iCloudSync"), true);
    store().set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    c.adoptCloudFolder();
    const QString file = cloud + "/Quillomar/Quillomar Sync.plist";
    needs.showing = true;
    struct Case {
        const char* name;
        std::function<void()> act;
        bool exchange; // a full exchange, remembered when done
    } cases[] = {
        {"a push", [&] { c.pushToICloud(false, cloudsync::MainMacChange::keep); }, false},
        {"Sync Now", [&] { c.syncNowChosen(); }, true},
        {"right away chosen", [&] { c.setSyncTiming(cloudsync::SyncTiming::rightAway); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(file);
        store().set(QStringLiteral("rowSize"), QString::fromLatin1(k.name));
        store().remove(cloudsync::lastExchangeKey);
        needs.calls.clear();
        QStringList waited = waitsWhileWatched([&] {
            k.act();
            runMainOnly();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(held.empty());
        EXPECT_FALSE(needs.calls.contains("rebuildPanel"));
        run();
        const auto written = settingsfile::readPlist(file);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->value("settings").toMap().value("rowSize"), k.name);
        EXPECT_EQ(store().doubleValue(cloudsync::lastSyncStampKey),
                  written->value("stamp").toDouble());
        EXPECT_EQ(store().contains(cloudsync::lastExchangeKey), k.exchange);
    }
    EXPECT_TRUE(needs.calls.isEmpty()) << "the timing's exchange rebuilds nothing";
    c.stopSync();
}

// A change made while "Sync Now" is being made is not in what it sent: it
// stays to be sent at the next exchange.
TEST_F(SettingsActions, aChangeMadeDuringAnExchangeStaysToBeSent) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(QStringLiteral("iCloudSync"), true);
    store().set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    c.startSync();
    const struct Case {
        const char* name;
        bool changeMeanwhile;
    } cases[] = {{"nothing meanwhile", false}, {"a change meanwhile", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        store().set(QStringLiteral("rowSize"), QString::fromLatin1(k.name));
        ASSERT_TRUE(c.syncEngine().localChangeAt);
        store().remove(cloudsync::lastExchangeKey);
        c.syncNowChosen();
        runMainOnly();
        runHeld(); // the file read; the push is planned
        ASSERT_FALSE(held.empty());
        if (k.changeMeanwhile)
            store().set(QStringLiteral("iconSize"), 40);
        run();
        EXPECT_TRUE(store().contains(cloudsync::lastExchangeKey));
        EXPECT_EQ(c.syncEngine().localChangeAt.has_value(), k.changeMeanwhile);
        test::env().scheduler->advance(1);
    }
    c.stopSync();
}

// A pull that would replace changes not yet sent keeps a copy first, off
// the main thread, and applies the file once the copy is made, unless a
// change came here meanwhile (the copy does not hold it).
TEST_F(SettingsActions, aPullOverLocalChangesAppliesOnlyAfterItsBackupAndWhileCurrent) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud + QStringLiteral("/Quillomar"));
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(QStringLiteral("iCloudSync"), true);
    store().set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    c.startSync();
    const struct Case {
        const char* name;
        const char* meanwhile; // a change made while the backup is made
        const char* after;
    } cases[] = {{"taken", nullptr, "theirs"}, {"dropped", "newer mine", "newer mine"}};
    double stamp = 1.0e9;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const QString& made : backups::existing(c.backupFolder(), app))
            QFile::remove(made);
        QFile::remove(cloud + QStringLiteral("/Quillomar/Quillomar Sync.plist"));
        test::writeFile("Sync/Quillomar/Quillomar Sync.plist",
                        *settingsfile::encodeXml({{"QuillomarSettingsVersion", 1},
                                                  {"settings", QVariantMap{{"rowSize", "theirs"}}},
                                                  {"machine", "ANOTHER-COMPUTER"},
                                                  {"stamp", stamp += 10}}));
        store().set(QStringLiteral("rowSize"), QStringLiteral("mine"));
        ASSERT_TRUE(c.syncEngine().localChangeAt);
        c.pullInBackground();
        runHeld(); // the file read
        EXPECT_EQ(store().string(QStringLiteral("rowSize")), QStringLiteral("mine"))
            << "nothing is replaced before the copy is made";
        ASSERT_FALSE(held.empty());
        if (k.meanwhile)
            store().set(QStringLiteral("rowSize"), QString::fromLatin1(k.meanwhile));
        run(); // the copy, then the pull goes on
        const QStringList made = backups::existing(c.backupFolder(), app);
        ASSERT_EQ(made.size(), 1);
        const auto backup = settingsfile::readPlist(made.first());
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->value("settings").toMap().value("rowSize"), "mine");
        EXPECT_EQ(store().string(QStringLiteral("rowSize")), QString::fromLatin1(k.after));
        test::env().scheduler->advance(1);
    }
    c.stopSync();
}

// A sync file another computer wrote, marked as the main one when `main`.
void writeSyncFile(bool main, double stamp) {
    QVariantMap file{
        {"QuillomarSettingsVersion", 1},
        {"settings",
         QVariantMap{{"rowSize", "theirs"},
                     {"customTabs", CustomTab::encodeList({CustomTab{"Theirs", {"/tmp"}}})}}},
        {"machine", "ANOTHER-COMPUTER"},
        {"stamp", stamp}};
    if (main) {
        file.insert("mainMac", "ANOTHER-COMPUTER");
        file.insert("mainMacName", "Studio");
    }
    const QString path = test::env().home + QStringLiteral("/Sync/Quillomar/Quillomar Sync.plist");
    QFile::remove(path);
    test::writeFile("Sync/Quillomar/Quillomar Sync.plist", *settingsfile::encodeXml(file));
}

// Turning sync on and the main computer's actions look at the sync file by
// the background: the main thread neither reads it nor waits, nothing is
// asked before it is read, and each goes on from what was read.
TEST_F(SettingsActions, turningSyncOnAndTheMainComputersActionsReadTheFileOffTheMainThread) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    c.adoptCloudFolder();
    const QString path = cloud + QStringLiteral("/Quillomar/Quillomar Sync.plist");
    const auto fileMain = [&path] {
        return settingsfile::readPlist(path).value_or(QVariantMap{}).value("mainMac").toString();
    };
    struct Case {
        const char* name;
        bool syncOn;   // before
        bool fileMain; // the file names another computer the main one
        std::function<void()> act;
        std::function<bool()> done;
        const char* told; // the last alert once done
    } cases[] = {
        {"turning sync on", false, true, [&] { c.toggleICloudSync(); },
         [&] { return c.syncRunning(); }, "iCloud Sync is on"},
        {"make main", true, false,
         [&] {
             dialogs().answer(first); // Make Main Mac
             c.toggleMainMacChosen();
         },
         [&] { return fileMain() == c.syncEngine().machineID(); }, "Make this Mac your Main Mac?"},
        {"update from main", true, true,
         [&] {
             dialogs().answer(first); // Update
             c.updateFromMainMacChosen();
         },
         [&] { return store().string(QStringLiteral("rowSize")) == QStringLiteral("theirs"); },
         "Update this Mac to match Studio?"},
        {"choose from main", true, true, [&] { c.chooseFromMainMacChosen(); },
         [&] { return needs.calls.contains("chooseRowsToAdd: Choose from Studio"); }, nullptr},
    };
    double stamp = 1.0e9;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.stopSync();
        store().set(cloudsync::syncKey, k.syncOn);
        store().set(QStringLiteral("rowSize"), QStringLiteral("mine"));
        writeSyncFile(k.fileMain, stamp += 10);
        needs.calls.clear();
        const auto shownBefore = dialogs().shown().size();
        QStringList waited = waitsWhileWatched([&] {
            k.act();
            runMainOnly();
            EXPECT_EQ(dialogs().shown().size(), shownBefore) << "nothing asked before the look";
            {
                const platform::mainthread::Unwatched checking; // the test's own look
                EXPECT_FALSE(k.done());
            }
            EXPECT_FALSE(held.empty());
            run();
        });
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_TRUE(k.done());
        if (k.told) {
            ASSERT_GT(dialogs().shown().size(), shownBefore);
            EXPECT_EQ(last().title, k.told);
        }
    }
    // Sync on while another computer is the main one: it was told so.
    EXPECT_TRUE(dialogs().shown()[0].text.startsWith("Your Main Mac is in charge"));
    c.stopSync();
}

// A look at the sync file for an action no longer current is dropped: a
// main computer's action chosen again, or sync turned off before the look.
TEST_F(SettingsActions, aLookAtTheSyncFileNoLongerCurrentIsDropped) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    c.adoptCloudFolder();
    writeSyncFile(true, 1.0e9);

    store().set(cloudsync::syncKey, true);
    c.updateFromMainMacChosen();
    runMainOnly();
    c.chooseFromMainMacChosen();
    run();
    EXPECT_TRUE(dialogs().shown().empty()) << "the update was not asked about";
    EXPECT_EQ(needs.calls.filter("chooseRowsToAdd").size(), 1);

    store().set(cloudsync::syncKey, false);
    c.toggleICloudSync();
    runMainOnly();
    runHeld(); // the look at the folder
    runHeld(); // the backup; then sync is on and the file is looked at
    ASSERT_FALSE(held.empty());
    EXPECT_TRUE(store().boolIfBool(cloudsync::syncKey).value_or(false));
    c.toggleICloudSync(); // off again
    run();
    EXPECT_FALSE(c.syncRunning());
    EXPECT_TRUE(dialogs().shown().empty()) << "nothing told of a sync turned off";
}

// The settings menu tells of the main computer from the sync file as last
// read: filling it reads nothing on the main thread, and a worker's look at
// the file brings what changed there to the next filling.
TEST_F(SettingsActions, theMenuTellsOfTheMainComputerFromTheFileAsLastRead) {
    const QString cloud = home + QStringLiteral("/Sync");
    QDir().mkpath(cloud);
    store().set(settingsfile::cloudFolderKey, cloud);
    store().set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    c.adoptCloudFolder();
    store().set(cloudsync::syncKey, true);
    const QString me = c.syncEngine().machineID();
    const auto writeFile = [](const QString& main) {
        QVariantMap file{{"QuillomarSettingsVersion", 1},
                         {"settings", QVariantMap{{"rowSize", "theirs"}}},
                         {"machine", "ANOTHER-COMPUTER"},
                         {"stamp", 1.0e9}};
        if (!main.isEmpty())
            file.insert("mainMac", main);
        const QString path =
            test::env().home + QStringLiteral("/Sync/Quillomar/Quillomar Sync.plist");
        QFile::remove(path);
        test::writeFile("Sync/Quillomar/Quillomar Sync.plist", *settingsfile::encodeXml(file));
    };
    // The sync submenu's items after "Sync Now", its status line and a line.
    const auto mainMacItems = [&](QStringList* waited) {
        QMenu menu;
        *waited = waitsWhileWatched([&] { c.fillSettingsMenu(&menu, false); });
        for (const QAction* item : menu.actions())
            if (item->menu() && item->text().startsWith("iCloud Sync"))
                return test::menuTitles(item->menu()).mid(5);
        return QStringList();
    };
    const QStringList follows{"Update from Main Mac…", "Choose from Main Mac…",
                              "Make This My Main Mac…"};
    const struct Case {
        const char* name;
        QString main; // named in the file
        QStringList items;
    } cases[] = {
        {"another computer", QStringLiteral("ANOTHER-COMPUTER"), follows},
        {"this computer", me, {"This Is My Main Mac"}},
        {"none", QString(), {"Make This My Main Mac…"}},
        {"another again", QStringLiteral("ANOTHER-COMPUTER"), follows},
    };
    QStringList before{"Make This My Main Mac…"}; // nothing read yet
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        writeFile(k.main);
        QStringList waited;
        EXPECT_EQ(mainMacItems(&waited), before) << "the file as last read";
        EXPECT_TRUE(waited.isEmpty()) << qPrintable(waited.join(u' '));
        EXPECT_FALSE(held.empty()) << "a worker looks at the file again";
        run();
        EXPECT_EQ(mainMacItems(&waited), k.items);
        run();
        before = k.items;
    }
}

TEST_F(SettingsActions, lastSyncedWording) {
    const double now = 1.8e9;
    const std::pair<double, QString> cases[] = {
        {59, "just now"},       {60, "1 minute ago"},     {119, "1 minute ago"},
        {120, "2 minutes ago"}, {3599, "59 minutes ago"}, {-30, "just now"},
    };
    for (const auto& [ago, text] : cases)
        EXPECT_EQ(SettingsPart::relativeSyncTime(now - ago, now), text) << ago;
}

} // namespace
