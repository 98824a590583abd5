// Settings files, backups and presets as documents: what is written, what
// is read back, the home-folder rewrite, and files that must change nothing.
#include "settings/SettingsFile.h"

#include "model/CustomTab.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "settings/Backups.h"
#include "settings/Presets.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Settings key of the row list. The rows are held as encoded bytes, so the tests build values
// through rowsOf and read them through entriesIn instead of comparing raw text.
const QString tabsKey = QStringLiteral("customTabs");

// Wraps the entries in a single row titled "Row" and encodes it just as the store holds it, so the
// result can go into a store or into a file's settings map.
QByteArray rowsOf(const QStringList& entries) {
    return CustomTab::encodeList({CustomTab{QStringLiteral("Row"), entries}});
}

// Reads the first row only. Bytes that do not decode and an empty row list both give an empty
// list, so an expected entry then shows up as a failed comparison and not as a crash.
QStringList entriesIn(const QVariant& data) {
    const auto rows = CustomTab::decodeList(data.toByteArray());
    return rows && !rows->empty() ? rows->front().paths : QStringList{};
}

TEST(SettingsFile, onlyTheSettingsThatTravelReachTheFile) {
    platform::SettingsStore store;
    // Two of these keys may leave the computer. iCloudSync travels while iCloudSyncMachine and
    // iCloudSyncFolder stay, and customTabsUnreadable stays too, so the filter must tell apart
    // keys that merely begin alike.
    for (const char* key : {"AppleLanguages", "lastUpdateCheck", "iconSize", "NSWindowFrame main",
                            "com.apple.x", "iCloudSyncMachine", "iCloudSync", "aiServerURL",
                            "webSearchEndpoint", "customTabsUnreadable", "iCloudSyncFolder"})
        store.set(QString::fromLatin1(key), QStringLiteral("x"));
    const QVariantMap out = settingsfile::exportableSettings(store);
    // QVariantMap hands out its keys sorted by character code, hence iCloudSync before iconSize
    // ('C' sorts before 'c'). The expected key lists in the other tests follow the same order.
    EXPECT_EQ(out.keys(), (QStringList{"iCloudSync", "iconSize"}));

    const auto bytes = settingsfile::encodeXml(settingsfile::settingsFileDictionary(
        store, QStringLiteral("/home/a"), QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("<?xml"));
    const auto back = settingsfile::parsePlist(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys(), (QStringList{"QuillomarSettingsVersion", "exportedDate", "exportedHome",
                                         "settings"}));
    // Encoding to XML and parsing again must give back equal values, not just the same keys.
    EXPECT_EQ(settingsfile::fileSettings(*back), out);
}

TEST(SettingsFile, aFileCountsByItsVersionKeyAndSettingsDictionary) {
    const QVariantMap settings{{QStringLiteral("iconSize"), 64}};
    struct Case {
        QVariantMap file;
        bool counts;
    };
    // The version key has to be present, but its value is not judged: 2 and even the text "one"
    // are accepted. The settings entry must be a dictionary, so a plain string there refuses the
    // file just as a missing one does.
    const Case cases[] = {
        {{{"QuillomarSettingsVersion", 1}, {"settings", settings}}, true},
        {{{"QuillomarSettingsVersion", 2}, {"settings", settings}}, true},
        {{{"QuillomarSettingsVersion", "one"}, {"settings", settings}}, true},
        {{{"settings", settings}}, false},
        {{{"QuillomarSettingsVersion", 1}, {"settings", "iconSize"}}, false},
        {{{"QuillomarSettingsVersion", 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsfile::fileSettings(c.file).has_value(), c.counts)
            << qPrintable(c.file.keys().join(','));

    // Keys that cannot be settings are skipped; too many refuse the file.
    QVariantMap odd{{QString(), 1},
                    {QString(1001, u'k'), 1},
                    {QStringLiteral("line\nbreak"), 1},
                    {QStringLiteral("kept"), 1}};
    EXPECT_EQ(
        settingsfile::fileSettings({{"QuillomarSettingsVersion", 1}, {"settings", odd}})->keys(),
        QStringList{"kept"});
    QVariantMap many;
    // The bound is inclusive, so this inserts maxKeys + 1 distinct keys, one more than a file may
    // carry.
    for (int i = 0; i <= settingsfile::maxKeys; ++i)
        many.insert(QString::number(i), i);
    EXPECT_FALSE(settingsfile::fileSettings({{"QuillomarSettingsVersion", 1}, {"settings", many}}));
}

TEST(SettingsFile, theHomeRewriteMovesOnlyPathsUnderTheWritersHome) {
    const QString from = QStringLiteral("/Users/a");
    const QString to = QStringLiteral("/Users/b");
    const QString group =
        QStringLiteral("launchgroup:") + QStringLiteral("eyJwYXRocyI6WyIvVXNlcnMvYS94Il19");
    // A path moves only when the home is a whole leading folder of it. A bare prefix test would
    // turn /Users/ab/x into /Users/bb/x. The home folder itself, a web address with the home in
    // its middle, a separator and a launchgroup entry all come back unchanged.
    const std::pair<QString, QString> cases[] = {
        {"/Users/a/Documents/x.txt", "/Users/b/Documents/x.txt"},
        {"/Users/ab/x", "/Users/ab/x"},
        {"/Users/a", "/Users/a"},
        {"https://example.com/Users/a/x", "https://example.com/Users/a/x"},
        {"separator:1234", "separator:1234"},
        {group, group},
    };
    for (const auto& [entry, moved] : cases)
        EXPECT_EQ(settingsfile::movedEntry(entry, from, to), moved) << qPrintable(entry);

    // The same inside every workspace; equal homes leave the bytes alone.
    Workspace w;
    w.id = QStringLiteral("W");
    w.name = QStringLiteral("Work");
    w.tabs = {CustomTab{QStringLiteral("R"), {QStringLiteral("/Users/a/x")}}};
    // Paths sit in two places, the row list and the rows inside each encoded workspace, and one
    // call has to rewrite both.
    QVariantMap values{{tabsKey, rowsOf({"/Users/a/y"})},
                       {WorkspaceStore::key, WorkspaceStore::encode({w})}};
    // movePresetPaths edits the map in place, so a copy is taken to compare with. The copy does
    // not follow later edits to values.
    const QVariantMap before = values;
    settingsfile::movePresetPaths(values, to, to);
    EXPECT_EQ(values, before);
    settingsfile::movePresetPaths(values, from, to);
    EXPECT_EQ(entriesIn(values.value(tabsKey)), QStringList{"/Users/b/y"});
    EXPECT_EQ(WorkspaceStore::decode(values.value(WorkspaceStore::key).toByteArray())
                  ->front()
                  .tabs.front()
                  .paths,
              QStringList{"/Users/b/x"});
}

TEST(SettingsFile, anEmptyOrRootHomeCountsAsNone) {
    // In order: empty, root, root written with two slashes, a relative path, a path with a line
    // break, and a value that is not text. None may serve as the prefix of a rewrite.
    for (const QVariant& home :
         {QVariant(QString()), QVariant(QStringLiteral("/")), QVariant(QStringLiteral("//")),
          QVariant(QStringLiteral("Users/a")), QVariant(QStringLiteral("/Users/a\n")), QVariant(7)})
        EXPECT_FALSE(settingsfile::usableHome(home)) << qPrintable(home.toString());
    // A trailing slash is dropped, so the same home gives the same prefix however it was written.
    EXPECT_EQ(settingsfile::usableHome(QStringLiteral("/Users/a/")), QStringLiteral("/Users/a"));

    platform::SettingsStore store;
    // Were the empty home used as a prefix, every absolute path would match it and /etc/x would
    // become /Users/b/etc/x. With no usable home the rows must arrive byte for byte as the file
    // has them.
    const QVariantMap file{{"QuillomarSettingsVersion", 1}, {"exportedHome", ""}};
    const QVariantMap settings{{tabsKey, rowsOf({"/etc/x", "/Users/a/y"})}};
    auto applied = settingsfile::applySettings(store, file, settings, QStringLiteral("/Users/b"));
    ASSERT_TRUE(applied);
    EXPECT_EQ(store.data(tabsKey), settings.value(tabsKey).toByteArray());
}

TEST(SettingsFile, applyingReplacesWhatTravelsAndKeepsThisComputersOwn) {
    platform::SettingsStore store;
    store.set(QStringLiteral("loginItemPath"), QStringLiteral("/usr/bin/quillomar"));
    store.set(QStringLiteral("iCloudSyncMachine"), QStringLiteral("MINE"));
    // This key is exported, yet applying a file does not take it over: the file says true and the
    // local false must survive. What may be written to a file and what may be taken from one are
    // therefore not the same set.
    store.set(QStringLiteral("iCloudSync"), false);
    // Absent from the file below. Applying replaces the travelling settings as a whole, so such a
    // key is removed from the store and not left at its old value.
    store.set(QStringLiteral("solidCards"), true);
    const QVariantMap file{{"QuillomarSettingsVersion", 1}, {"exportedHome", "/Users/a"}};
    const QVariantMap settings{{"loginItemPath", "/elsewhere"},
                               {"iCloudSyncMachine", "THEIRS"},
                               {"iCloudSync", true},
                               {"aiServerURL", "http://example.com"},
                               {"iconSize", 80},
                               {tabsKey, rowsOf({"/Users/a/Documents/x.txt", "https://a.b"})}};
    const auto applied =
        settingsfile::applySettings(store, file, settings, QStringLiteral("/Users/b"));
    ASSERT_TRUE(applied);
    EXPECT_EQ(store.string(QStringLiteral("loginItemPath")), QStringLiteral("/usr/bin/quillomar"));
    EXPECT_EQ(store.string(QStringLiteral("iCloudSyncMachine")), QStringLiteral("MINE"));
    EXPECT_EQ(store.boolIfBool(QStringLiteral("iCloudSync")), false);
    EXPECT_FALSE(store.contains(QStringLiteral("aiServerURL")));
    EXPECT_FALSE(store.contains(QStringLiteral("solidCards"))) << "back to its default";
    EXPECT_EQ(store.integer(QStringLiteral("iconSize")), 80);
    EXPECT_EQ(entriesIn(*store.data(tabsKey)),
              (QStringList{"/Users/b/Documents/x.txt", "https://a.b"}));
    // The result hands back the applied rows already decoded and moved to the new home. itemPaths
    // picks the file paths out of them, so of the row's two entries the web address is left out.
    ASSERT_EQ(applied->rows.size(), 1u);
    EXPECT_EQ(settingsfile::itemPaths(applied->rows), QStringList{"/Users/b/Documents/x.txt"});
}

TEST(SettingsFile, rowsThatDoNotDecodeRefuseTheWholeFile) {
    platform::SettingsStore store;
    store.set(tabsKey, rowsOf({"/keep/me"}));
    // None of the maps below holds iconSize, and a successful apply would remove it for that
    // reason. Finding 64 afterwards shows that the rows are decoded before the store is touched.
    store.set(QStringLiteral("iconSize"), 64);
    // Three ways to fail: bytes that are not JSON, a text value where encoded bytes belong, and a
    // workspace that is valid JSON but has a number as its id.
    for (const QVariantMap& settings :
         {QVariantMap{{tabsKey, QByteArray("not json")}}, QVariantMap{{tabsKey, "[]"}},
          QVariantMap{{WorkspaceStore::key, QByteArray("[{\"id\":1}]")}}}) {
        // Declared inside the loop so that each refusal has to supply its own reason; a text left
        // from the previous case cannot satisfy the check.
        QString why;
        EXPECT_FALSE(settingsfile::applySettings(store, {{"QuillomarSettingsVersion", 1}}, settings,
                                                 QStringLiteral("/home/b"), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(entriesIn(*store.data(tabsKey)), QStringList{"/keep/me"});
        EXPECT_EQ(store.integer(QStringLiteral("iconSize")), 64);
    }
}

TEST(SettingsFile, onlyRegularFilesWithinTheLimitAreRead) {
    const QString dir = test::env().home;
    const QString good =
        test::writeFile(QStringLiteral("good.plist"), *settingsfile::encodeXml({{"a", 1}}));
    // Shows that an ordinary small dictionary is readable, so the refusals that follow come from
    // what each path is.
    EXPECT_TRUE(settingsfile::readPlist(good));
    EXPECT_FALSE(settingsfile::readPlist(dir)) << "a folder";
    const QString fifo = dir + QStringLiteral("/fifo.plist");
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does here, so a reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(settingsfile::readPlist(fifo)) << "a pipe, without waiting";
    const QString loop = dir + QStringLiteral("/loop.plist");
    // A symbolic link that points at itself: it exists as an entry in the folder but never
    // resolves to a file.
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_FALSE(settingsfile::readPlist(loop));
    const QString array =
        test::writeFile(QStringLiteral("array.plist"),
                        *platform::plist::encode(QVariantList{1, 2}, platform::plist::Format::Xml));
    EXPECT_FALSE(settingsfile::readPlist(array)) << "not a dictionary";
    QFile big(dir + QStringLiteral("/big.plist"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Gives the file its size without writing any content, one byte past the limit.
    ASSERT_TRUE(big.resize(settingsfile::maxFileBytes + 1));
    big.close();
    QString why;
    EXPECT_FALSE(settingsfile::readPlist(big.fileName(), &why));
    EXPECT_FALSE(why.isEmpty());
}

// ---- Backups ----------------------------------------------------------------

class Backups : public ::testing::Test {
protected:
    // The time is passed in with the request, so a test chooses the moment that names the backup
    // and decides whether one is due, without touching the system clock.
    backups::Request at(const QDateTime& now, bool force) const {
        return {folder, QStringLiteral("Quillomar"), QStringLiteral("/home/a"), now, force};
    }
    QString folder = test::env().home + QStringLiteral("/Backups");
    platform::SettingsStore store;
    // The single-digit month, day, minute and second show that the file name pads them with zeros:
    // 2026-03-05 at 14.07.09.
    QDateTime start = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
};

TEST_F(Backups, oneADayUnlessForcedAndTheNameTellsTheTime) {
    const auto first = backups::backUp(store, at(start, false));
    ASSERT_TRUE(first);
    EXPECT_TRUE(
        first->endsWith(QStringLiteral("/Quillomar Settings 2026-03-05 at 14.07.09.plist")));
    // No setting was stored in this test, yet the backup must still be a complete settings file
    // with its version key and a settings dictionary.
    EXPECT_TRUE(settingsfile::fileSettings(*settingsfile::readPlist(*first)));
    // The due check reads the newest backup's modification time: just now.
    EXPECT_FALSE(backups::backUp(store, at(QDateTime::currentDateTime().addSecs(3600), false)));
    // The first backup was written moments ago in real time, whatever its name says. An hour ahead
    // is therefore too early, while 86400 seconds, a full day, makes the next one due.
    EXPECT_TRUE(backups::backUp(store, at(QDateTime::currentDateTime().addSecs(86400), false)));
    EXPECT_TRUE(backups::backUp(store, at(start.addSecs(60), true)));
}

TEST_F(Backups, rotationKeepsTheNewestSevenAndNeverTheUsersOwnFiles) {
    QDir().mkpath(folder);
    // Opening for writing creates each empty file, and the temporary object closes it at once. The
    // third name starts like a backup but has no date and time after it, so the prefix alone must
    // not mark a file for removal.
    for (const char* name : {"Notes.PLIST", "Zebra.plist", "Quillomar Settings old.plist"})
        QFile(folder + u'/' + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
    // Nine forced backups a minute apart, named 14.07.09 to 14.15.09. The list is newest first, so
    // its head is the last one made: i = 8 gives 14.15.09.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(backups::backUp(store, at(start.addSecs(60 * i), true)));
    const QStringList kept = backups::existing(folder, QStringLiteral("Quillomar"));
    ASSERT_EQ(kept.size(), backups::backupsToKeep);
    EXPECT_TRUE(kept.first().endsWith(QStringLiteral("14.15.09.plist")));
    for (const char* name : {"Notes.PLIST", "Zebra.plist", "Quillomar Settings old.plist"})
        EXPECT_TRUE(QFile::exists(folder + u'/' + QString::fromLatin1(name))) << name;
    // A backup made with the clock set back is kept even though it is the oldest by name.
    const auto back = backups::backUp(store, at(start.addDays(-30), true));
    ASSERT_TRUE(back);
    EXPECT_TRUE(QFile::exists(*back));
}

// ---- Presets ----------------------------------------------------------------

TEST(Presets, namesBecomeSafeFileNames) {
    // Slashes and colons turn into hyphens and leading dots are dropped, so "../../etc" becomes
    // "..-..-etc" and then "-..-etc". A name with nothing left falls back to "Preset". The length
    // limit counts UTF-8 bytes: 200 one-byte letters fit, but only 100 of the two-byte U+00E9.
    const std::pair<QString, QString> cases[] = {
        {"Work/Home: Big", "Work-Home- Big"},
        {"  ", "Preset"},
        {"..", "Preset"},
        {"../../etc", "-..-etc"},
        {".hidden", "hidden"},
        {"Two\nlines", "Two lines"},
        {QString(1000000, u'x'), QString(200, u'x')},
        {QString(150, QChar(0x00e9)), QString(100, QChar(0x00e9))},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(presets::safeFileName(name), safe) << qPrintable(name.left(20));
    EXPECT_EQ(presets::cleanName(QStringLiteral("A\tB\u2028C")), QStringLiteral("A B C"));
}

TEST(Presets, aPresetIsReadAsTheRulesSay) {
    const QVariantMap settings{{"rowSize", "large"}};
    EXPECT_TRUE(presets::isPreset({{"QuillomarPresetVersion", 7}, {"settings", settings}}));
    EXPECT_FALSE(presets::isPreset({{"settings", settings}}));
    EXPECT_FALSE(presets::presetIncludesRows({{"includesRows", true}}));
    // Two conditions must both hold: the flag is a real boolean, so the number 1 does not count,
    // and a rows dictionary is there. That dictionary may be empty.
    EXPECT_FALSE(presets::presetIncludesRows({{"includesRows", 1}, {"rows", QVariantMap{}}}));
    EXPECT_TRUE(presets::presetIncludesRows({{"includesRows", true}, {"rows", QVariantMap{}}}));
    // A name that is not text is ignored and the file's own name, without its extension, takes its
    // place.
    EXPECT_EQ(presets::presetName({{"name", 5}}, QStringLiteral("/p/Studio.quillomarpreset")),
              QStringLiteral("Studio"));
}

// A newer version's preset: each setting in a form this version reads is
// applied, one in another form leaves this computer's as it is.
TEST(Presets, aNewerVersionsPresetAppliesOnlyWellTypedSettings) {
    for (const int version : {1, 7}) {
        SCOPED_TRACE(version);
        platform::SettingsStore store;
        store.set(QStringLiteral("rowSize"), QStringLiteral("Small"));
        store.set(QStringLiteral("iconSize"), QStringLiteral("Medium"));
        store.set(QStringLiteral("showAppBadges"), false);
        // One setting is well formed, one holds a dictionary where text or a number is usual, one
        // key is unknown, and showAppBadges is missing. Only the second is treated differently by
        // the two versions.
        const QVariantMap preset{
            {"QuillomarPresetVersion", version},
            {"settings", QVariantMap{{"rowSize", "Large"},
                                     {"iconSize", QVariantMap{{"wide", "Huge"}}},
                                     {"futureKey", 3}}}};
        ASSERT_TRUE(presets::applyToStore(store, preset, QStringLiteral("/home/b")));
        EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("Large"));
        // With version 7 the local "Medium" is kept because the preset's form is not understood.
        // With version 1 the misfit gets no such allowance, and no text value remains under the
        // key.
        EXPECT_EQ(store.string(QStringLiteral("iconSize")).has_value(), version > 1);
        EXPECT_FALSE(store.contains(QStringLiteral("showAppBadges")));
        EXPECT_FALSE(store.contains(QStringLiteral("futureKey")));
    }
}

TEST(Presets, filesSortAsTheFileManagerDoesAndNamesAreNumberedWhenTaken) {
    const QString folder = test::env().home + QStringLiteral("/Presets");
    QDir().mkpath(folder);
    for (const char* name : {"Preset 10.quillomarpreset", "Preset 2.QUILLOMARPRESET", "notes.txt",
                             "Studio.quillomarpreset", "Studio 2.quillomarpreset"})
        QFile(folder + u'/' + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
    QStringList names;
    for (const QString& path : presets::presetFiles(folder))
        names << QFileInfo(path).fileName();
    // notes.txt is left out, while the upper-case extension still counts as a preset.
    ASSERT_EQ(names.size(), 4);
    // Numbers within names compare by value, so 2 comes before 10, where plain text order would
    // reverse them.
    EXPECT_EQ(names.mid(0, 2),
              (QStringList{"Preset 2.QUILLOMARPRESET", "Preset 10.quillomarpreset"}));
    // A path outside the folder has no claim to a name there. "Studio" and "Studio 2" are both
    // taken, so the next free number is 3.
    const QString desk = test::env().home + QStringLiteral("/Desktop/Studio.quillomarpreset");
    EXPECT_EQ(QFileInfo(presets::targetFor(folder, "Studio", desk)).fileName(),
              "Studio 3.quillomarpreset");
    const QString own = folder + QStringLiteral("/Studio.quillomarpreset");
    // A preset that already lies at its own target keeps that path; its own file does not count as
    // a clash, which would otherwise number it anew at each save.
    EXPECT_EQ(presets::targetFor(folder, "Studio", own), own);
}

TEST(Presets, applyingPutsTheSettingsBackAndTheRowsOnlyWhenCarried) {
    platform::SettingsStore store;
    store.set(QStringLiteral("rowSize"), QStringLiteral("small"));
    store.set(QStringLiteral("iconSize"), 64);
    store.set(tabsKey, rowsOf({"/home/b/keep"}));
    QVariantMap preset =
        presets::currentPresetFile(store, QStringLiteral("Look"), false, QStringLiteral("/home/a"),
                                   QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(preset.contains(presets::rowsKey));
    // The stored rows do not slip in among the settings either; with the flag off they are absent
    // from the preset altogether.
    EXPECT_EQ(preset.value("settings").toMap().keys(), (QStringList{"iconSize", "rowSize"}));

    // One setting removed, one changed and one added since the preset was made, so applying must
    // restore, overwrite and clear.
    store.remove(QStringLiteral("iconSize"));
    store.set(QStringLiteral("rowSize"), QStringLiteral("large"));
    store.set(QStringLiteral("solidCards"), true);
    // Rows are present but the preset was made with the flag off. The flag decides, so the local
    // rows must stay.
    preset.insert(presets::rowsKey, QVariantMap{{tabsKey, rowsOf({"/home/a/x"})}});
    ASSERT_TRUE(presets::applyToStore(store, preset, QStringLiteral("/home/b")));
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("small"));
    EXPECT_EQ(store.integer(QStringLiteral("iconSize")), 64);
    EXPECT_FALSE(store.contains(QStringLiteral("solidCards")));
    EXPECT_EQ(entriesIn(*store.data(tabsKey)), QStringList{"/home/b/keep"}) << "rows not included";

    preset.insert(presets::includesRowsKey, true);
    ASSERT_TRUE(presets::applyToStore(store, preset, QStringLiteral("/home/b")));
    // The preset was made for /home/a, so its row is moved to /home/b on the way in.
    EXPECT_EQ(entriesIn(*store.data(tabsKey)), QStringList{"/home/b/x"});
    EXPECT_FALSE(store.contains(WorkspaceStore::key)) << "a row key the preset lacks goes";

    // Rows that cannot be read refuse the preset; nothing changes.
    preset.insert(presets::rowsKey, QVariantMap{{tabsKey, QByteArray("{")}});
    // Differs from the preset's "small", so writing the settings before the rows were found
    // unreadable would show here.
    store.set(QStringLiteral("rowSize"), QStringLiteral("huge"));
    EXPECT_FALSE(presets::applyToStore(store, preset, QStringLiteral("/home/b")));
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("huge"));
}

} // namespace
