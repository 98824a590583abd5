/*
 * These tests drive the settings store against real files under the test home. A change takes
 * effect in memory at once and is handed to a writer, so a test calls flush() or lets the store go
 * out of scope before it judges the file. The result is then read by parsing the file directly or
 * by loading a second store from the same path. The changed and written signals and the
 * whenWritten callback are checked beside the file, since a value accepted in memory can still
 * fail to reach the disk.
 */
#include "platform/SettingsStore.h"

#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/plist/Plist.h"
#include "support/CraftedFiles.h"
#include "support/ProcessLimits.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using platform::SettingsStore;
namespace plist = platform::plist;

namespace {

// Tests that plant a file here pass the same path to test::writeFile relative to the home, so the
// two spellings have to change together.
QString settingsPath() {
    return test::env().home + QStringLiteral("/.config/Quillomar/com.corvanelabs.quillomar.plist");
}

// A file that can't be opened is recorded as a failure, but the call still returns, with empty
// bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Also checks the format, so each test reading through here proves that the store wrote a binary
// list. A file that doesn't parse gives an empty map after the failure is recorded.
QVariantMap fileContents(const QString& path) {
    const auto result = plist::parseFile(path);
    EXPECT_TRUE(result.value) << result.error.toStdString();
    EXPECT_EQ(result.format, plist::Format::Binary);
    return result.value ? result.value->toMap() : QVariantMap();
}

// Every name the store moved an unreadable file to, oldest first.
QStringList keptFiles() {
    const QFileInfo info(settingsPath());
    // The date in the name runs from year to second in fixed-width digits, so sorting by name
    // sorts by time.
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files, QDir::Name);
}

// Collects the keys announced by changed, in order. The connection captures this and is never
// undone, so a Recorder must stay where it was built and the store must not announce a change
// after it is gone.
struct Recorder {
    QStringList keys;
    explicit Recorder(SettingsStore& store) {
        QObject::connect(&store, &SettingsStore::changed, [this](const QString& k) { keys << k; });
    }
};

TEST(SettingsStore, KeepsEveryTypeAcrossASaveAndAFreshLoad) {
    // The 250 milliseconds make the comparison fail if saving rounds dates to whole seconds.
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 35, 12, 250), Qt::UTC);
    // The type column differs from what goes in where a property list has fewer types: the int 3
    // comes back as LongLong and the string list as a QVariantList. The largest quint64 doesn't
    // fit a signed integer and must stay unsigned, and 1.0 must stay a Double and not become the
    // integer 1.
    const struct {
        const char* key;
        QVariant value;
        QMetaType::Type type; // as read back
    } cases[] = {
        {"showMenuBarIcon", false, QMetaType::Bool},
        {"runningAppsPosition", 3, QMetaType::LongLong},
        {"negative", qint64(-42), QMetaType::LongLong},
        {"largest", std::numeric_limits<quint64>::max(), QMetaType::ULongLong},
        {"iconSpacing", 1.0, QMetaType::Double},
        {"appLanguage", QStringLiteral("Français"), QMetaType::QString},
        {"customTabs", QByteArray("[{\"name\":\"Apps\"}]"), QMetaType::QByteArray},
        {"seenAt", when, QMetaType::QDateTime},
        {"runningAppsHidden", QStringList{"a", "b"}, QMetaType::QVariantList},
        {"frequentlyUsedCounts", QVariantMap{{"/Applications/Mail.app", 4}},
         QMetaType::QVariantMap},
    };
    {
        // No flush here: the store's end at the closing brace has to write what it still holds
        // before the fresh store loads.
        SettingsStore store(settingsPath());
        ASSERT_TRUE(store.load().ok);
        for (const auto& c : cases)
            ASSERT_TRUE(store.set(QLatin1String(c.key), c.value))
                << store.lastError().toStdString();
    }
    SettingsStore fresh(settingsPath());
    ASSERT_TRUE(fresh.load().ok);
    EXPECT_EQ(fresh.keys().size(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto value = fresh.object(QLatin1String(c.key));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->typeId(), c.type);
        // Compares with the canonical form, because the original QVariant may hold another type
        // than the one a file gives back.
        EXPECT_EQ(*value, plist::canonical(c.value).value());
    }
    // The readers' type checks hold after the reload ("is the stored value a Bool?").
    EXPECT_EQ(fresh.boolIfBool(QStringLiteral("showMenuBarIcon")), false);
    // The typed readers don't convert: the integer 3 is no Bool, and bytes are no string even when
    // they hold readable text.
    EXPECT_EQ(fresh.boolIfBool(QStringLiteral("runningAppsPosition")), std::nullopt);
    EXPECT_EQ(fresh.integer(QStringLiteral("runningAppsPosition")), 3);
    EXPECT_TRUE(fresh.data(QStringLiteral("customTabs")));
    EXPECT_EQ(fresh.string(QStringLiteral("customTabs")), std::nullopt);
    EXPECT_EQ(fresh.array(QStringLiteral("runningAppsHidden")),
              (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(fresh.date(QStringLiteral("seenAt")), when);
}

TEST(SettingsStore, HoldsValuesInTheFormTheFileGivesBack) {
    // So a reader's type check answers the same before and after a restart.
    SettingsStore store;
    // This store has no path and is never saved or loaded, so the change from int to LongLong must
    // happen in set() itself.
    ASSERT_TRUE(store.set(QStringLiteral("n"), 5));
    ASSERT_TRUE(store.set(QStringLiteral("list"), QStringList{"x"}));
    EXPECT_EQ(store.object(QStringLiteral("n"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(store.array(QStringLiteral("list")), QVariantList{QStringLiteral("x")});
}

// Data built by appending (the rows, the workspaces) has room to spare; the
// store keeps it for the program's life, so it keeps what the bytes need.
TEST(SettingsStore, KeepsLargeDataAtItsLength) {
    SettingsStore store;
    QByteArray rows(4000, 'r');
    // The array uses 4,000 bytes but has room for at least 16,000, as one grown by appending
    // would.
    rows.reserve(16000);
    ASSERT_TRUE(store.set(QStringLiteral("rows"), rows));
    const auto kept = store.data(QStringLiteral("rows"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, rows);
    EXPECT_LT(kept->capacity(), rows.capacity());
    // Size and capacity must match exactly, so all the spare room has to go and not just part of
    // it.
    EXPECT_EQ(kept->capacity(), kept->size());
}

// Rows and workspaces hold thousands of paths for the program's life: while
// nothing changes them, large data that packs well is kept packed, and every
// reader, every save and a fresh load see the bytes as they were given.
TEST(SettingsStore, KeepsLargeDataPackedWhileQuietAndGivesItBackWhole) {
    // Each entry is 57 bytes, so the loop stops after 3,593 of them, at 204,801 bytes. The text
    // repeats except for the number, which makes it pack well.
    QByteArray paths;
    for (int i = 0; paths.size() < 200 * 1024; ++i)
        paths += QStringLiteral("\"/home/user/.local/share/applications/app-%1.desktop\",")
                     .arg(i, 5, 10, QLatin1Char('0'))
                     .toUtf8();
    // The buffer starts uninitialized and is then filled completely, 16,384 numbers of four bytes
    // each. The fixed seed gives the same bytes on each run.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // The second case cuts the same packable text to 16,383 bytes, one below 16 KiB, so only its
    // size can keep it from being packed. The third is large enough but gains nothing from
    // packing.
    const struct {
        const char* what;
        QByteArray bytes;
        bool packs;
    } cases[] = {
        {"paths", paths, true},
        {"paths below the size worth packing", paths.left(16 * 1024 - 1), false},
        {"bytes that do not pack", noise, false},
    };
    const QString key = QStringLiteral("rows");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store of the case before was destroyed at the end of its round and may have written
        // then, so its file is removed first.
        QFile::remove(settingsPath());
        SettingsStore store(settingsPath());
        ASSERT_TRUE(store.set(key, c.bytes));
        EXPECT_EQ(store.dataBytesKept(key), c.bytes.size()) << "an edit does not pack";
        store.packLargeData();
        // Packed data must take less than a quarter of its length: under 51,200 bytes for the
        // 204,801 of paths. The other two cases must not get below that mark.
        EXPECT_EQ(store.dataBytesKept(key) < c.bytes.size() / 4, c.packs);
        EXPECT_EQ(store.data(key), c.bytes);
        EXPECT_EQ(store.object(key), QVariant(c.bytes));
        EXPECT_EQ(store.values().value(key), QVariant(c.bytes));
        // Packing must not show through the type checks: the value is still data, so it reads as
        // no string and as the integer 0, just as it would unpacked.
        EXPECT_FALSE(store.string(key));
        EXPECT_EQ(store.integer(key), 0);
        // Another setting saved while the data is packed: the file holds the
        // bytes themselves.
        ASSERT_TRUE(store.set(QStringLiteral("other"), 1));
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(fileContents(settingsPath()).value(key), QVariant(c.bytes));
        SettingsStore again(settingsPath());
        ASSERT_TRUE(again.load().ok);
        EXPECT_EQ(again.data(key), c.bytes);
        // Loading leaves data whole; it takes a call to packLargeData to pack it.
        EXPECT_EQ(again.dataBytesKept(key), c.bytes.size());

        // Changed after packing, it is kept whole until packed again.
        QByteArray changed = c.bytes;
        // Writing to the copy detaches it, so c.bytes stays as it was for the comparisons further
        // down.
        changed[changed.size() / 2] = 'x';
        ASSERT_TRUE(store.set(key, changed));
        // The full length shows that the packed form of the old bytes was dropped and that the new
        // ones were stored as given.
        EXPECT_EQ(store.dataBytesKept(key), changed.size());
        EXPECT_EQ(store.data(key), changed);
        store.packLargeData();
        EXPECT_EQ(store.data(key), changed);
        // Removed, or the whole store replaced: nothing packed is left behind.
        ASSERT_TRUE(store.remove(key));
        EXPECT_FALSE(store.object(key));
        // One byte under the key that was packed before: a leftover packed copy would come back
        // here in its place.
        ASSERT_TRUE(store.set(key, QByteArray("r")));
        EXPECT_EQ(store.data(key), QByteArray("r"));
        store.packLargeData();
        // The replacement arrives after another packing call, so the store must take the large
        // bytes from the new map and not from anything it kept for this key.
        ASSERT_TRUE(store.replaceAll({{key, c.bytes}}));
        EXPECT_EQ(store.data(key), c.bytes);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(fileContents(settingsPath()).value(key), QVariant(c.bytes));
    }
}

TEST(SettingsStore, WritesTheWholeStoreOnEveryChange) {
    SettingsStore store(settingsPath());
    ASSERT_TRUE(store.load().ok);
    EXPECT_FALSE(QFileInfo::exists(settingsPath())); // a missing file is an empty store
    Recorder recorder(store);

    ASSERT_TRUE(store.set(QStringLiteral("a"), true));
    ASSERT_TRUE(store.set(QStringLiteral("b"), QStringLiteral("two")));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fileContents(settingsPath()),
              (QVariantMap{{"a", true}, {"b", QStringLiteral("two")}}));
    ASSERT_TRUE(store.remove(QStringLiteral("a")));
    ASSERT_TRUE(store.flush());
    // The file holds b alone, so a removed key leaves the file and isn't merged back from the
    // earlier save.
    EXPECT_EQ(fileContents(settingsPath()), (QVariantMap{{"b", QStringLiteral("two")}}));
    ASSERT_TRUE(store.replaceAll({{"c", 1.5}}));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fileContents(settingsPath()), (QVariantMap{{"c", 1.5}}));
    // Removing a announces it a second time, while replaceAll announces one empty key for the
    // whole exchange. A listener has to take an empty key to mean that anything may have changed.
    EXPECT_EQ(recorder.keys, (QStringList{"a", "b", "a", QString()}));
}

TEST(SettingsStore, RefusesAValueNoPropertyListCanCarry) {
    SettingsStore store(settingsPath());
    ASSERT_TRUE(store.set(QStringLiteral("kept"), true));
    ASSERT_TRUE(store.flush());
    const QByteArray before = readAll(settingsPath());
    // Connected after the first set, so the list stays empty unless a refused value is announced.
    Recorder recorder(store);

    EXPECT_FALSE(store.set(QStringLiteral("where"), QPoint(1, 2)));
    EXPECT_TRUE(store.lastError().contains(QLatin1String("QPoint")))
        << store.lastError().toStdString();
    // The invalid QVariant sits inside a list, so the check has to go down into containers. The
    // replacement is refused as a whole, which is why "kept" is still there below.
    EXPECT_FALSE(store.replaceAll({{"a", QVariantList{QVariant()}}}));
    EXPECT_FALSE(store.contains(QStringLiteral("where")));
    EXPECT_TRUE(store.contains(QStringLiteral("kept")));
    EXPECT_TRUE(recorder.keys.isEmpty());
    // A refused value is not a failed write: the flush succeeds and the file keeps its bytes.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(readAll(settingsPath()), before);
    // Later writes are not held up by the refused value.
    EXPECT_TRUE(store.set(QStringLiteral("next"), qint64(1)));
}

TEST(SettingsStore, KeepsAnUnreadableFileBesideAndStartsEmpty) {
    QByteArray truncated =
        plist::encode(QVariantMap{{"iconSize", QStringLiteral("Large")}}, plist::Format::Binary)
            .value();
    // A binary property list ends with a 32-byte trailer that locates its objects, so cutting 20
    // bytes leaves the header intact but makes the rest unreadable.
    truncated.chop(20);
    // The garbage is given with its length of 10 because it starts with a zero byte, where a plain
    // C string would end. The XML case is well formed and fails only on the value, as "yes" is no
    // integer. The list at top level parses, but a store needs a dictionary.
    const struct {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"garbage", QByteArray("\x00\x13garbage\xff", 10)},
        {"empty file", QByteArray()},
        {"truncated binary", truncated},
        {"XML with a wrong type", "<plist><dict><key>a</key><integer>yes</integer></dict></plist>"},
        {"top level not a dictionary",
         plist::encode(QVariantList{true}, plist::Format::Binary).value()},
        // Small files that stand for enormous trees: read, shared, and refused
        // before anything could write them out whole.
        {"183 bytes of arrays sharing arrays", crafted::nestedArrays()},
        {"373 bytes of dictionaries sharing dictionaries", crafted::nestedDictionaries()},
        {"1 MB with one string referred to everywhere", crafted::amplifyingPlist(1024 * 1024)},
        // 200 bytes that would make every save write 45 MB: no file this store writes.
        {"seven levels of shared dictionaries", crafted::nestedDictionaries(7)},
    };
    // The optional number at the end tells apart files kept within one second, which happens here
    // because the cases run quickly one after another.
    static const QRegularExpression datedName(
        QStringLiteral("^com\\.corvanelabs\\.quillomar\\.plist\\.unreadable-"
                       "\\d{4}-\\d{2}-\\d{2}-\\d{6}(-\\d+)?$"));
    QStringList keptSoFar;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::writeFile(
            QStringLiteral(".config/Quillomar/com.corvanelabs.quillomar.plist"), c.contents);
        SettingsStore store(path);
        const SettingsStore::LoadResult result = store.load();
        // A failed load still leaves a usable store: it is empty, says why, and names the file it
        // set aside.
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(store.keys().isEmpty());
        // The file was moved and not copied, so the next save can't overwrite the only copy of
        // what the user had.
        EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_TRUE(datedName.match(QFileInfo(result.keptAs).fileName()).hasMatch())
            << result.keptAs.toStdString();
        EXPECT_EQ(readAll(result.keptAs), c.contents);

        // The next change writes a fresh file and leaves the kept one alone.
        ASSERT_TRUE(store.set(QStringLiteral("fresh"), true));
        ASSERT_TRUE(store.flush()) << store.lastError().toStdString();
        EXPECT_EQ(fileContents(path), (QVariantMap{{"fresh", true}}));
        EXPECT_EQ(readAll(result.keptAs), c.contents);
        keptSoFar << QFileInfo(result.keptAs).fileName();
    }
    // Files kept within the same second get names of their own.
    keptSoFar.sort();
    // Nine cases must leave nine files. A name used twice would have replaced an earlier file and
    // left the folder with fewer than were collected.
    EXPECT_EQ(keptFiles(), keptSoFar);
}

TEST(SettingsStore, ReadsBackTheLargestFilesItWrites) {
    // Tiny objects expand the most for their size: 300,000 of them, past the
    // floor of the expansion cap.
    QVariantList flags;
    for (int i = 0; i < 300000; ++i)
        flags.append(i % 2 == 0);
    // Two thousand separate small lists under their own keys, so the file holds many containers
    // and not just one long list of flags.
    QVariantMap rows;
    for (int i = 0; i < 2000; ++i)
        rows.insert(QStringLiteral("r%1").arg(i), QVariantList{qint64(i), QStringLiteral("x")});
    {
        // The save happens as this store goes out of scope; the load below must accept what it
        // wrote. A size limit on reading that was tighter than what the store can write would turn
        // a good file into an unreadable one.
        SettingsStore store(settingsPath());
        ASSERT_TRUE(store.replaceAll({{"flags", flags}, {"rows", rows}}));
    }
    SettingsStore again(settingsPath());
    const SettingsStore::LoadResult result = again.load();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(again.array(QStringLiteral("flags"))->size(), 300000);
    EXPECT_EQ(again.dictionary(QStringLiteral("rows"))->size(), 2000);
}

TEST(SettingsStore, KeepsTheFileAndTheFolderItMakesPrivateToTheUser) {
    // Masks away the file type that st_mode also carries, leaving the permission bits, so a file
    // compares as 0600 and a folder as 0700.
    const auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 07777;
    };
    // Neither made nor Quillomar exists yet, so the store has to create two levels, and both are
    // checked for access by others.
    const QString path = test::env().home + QStringLiteral("/made/Quillomar/settings.plist");
    SettingsStore store(path);
    ASSERT_TRUE(store.set(QStringLiteral("a"), true));
    ASSERT_TRUE(store.flush()) << store.lastError().toStdString();
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(QFileInfo(path).absolutePath()), 0700u);
    EXPECT_EQ(mode(test::env().home + QStringLiteral("/made")), 0700u);

    // A file an earlier version left readable to all is private after the next write.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    // A file's permissions change only with a write, so another key is set to cause one. The
    // result must be 0600 and not the 0644 the old file had.
    ASSERT_TRUE(store.set(QStringLiteral("b"), true));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(mode(path), 0600u);
}

TEST(SettingsStore, ReportsAFailedWriteAndKeepsTheValueInMemory) {
    // Two ways for a write to fail: here a plain file stands where a folder would have to be made,
    // and in the second path the target itself is a folder.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "a file, not a folder");
    QDir(test::env().home).mkpath(QStringLiteral("folder.plist"));
    for (const QString& path : {blocker + QStringLiteral("/Quillomar/settings.plist"),
                                test::env().home + QStringLiteral("/folder.plist")}) {
        SCOPED_TRACE(path.toStdString());
        SettingsStore store(path);
        Recorder recorder(store);
        QList<bool> outcomes;
        QObject::connect(&store, &SettingsStore::written, [&outcomes](bool ok) { outcomes << ok; });
        std::optional<bool> told;
        QObject context;
        // True means that the value was accepted in memory. The failure shows up only when the
        // writer has tried, in flush(), the written signal and the whenWritten callback.
        EXPECT_TRUE(store.set(QStringLiteral("iconSize"), QStringLiteral("Small")));
        store.whenWritten(&context, [&told](bool written) { told = written; });
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(outcomes, QList<bool>{false});
        EXPECT_EQ(told, false);
        // The message names the path, so a user can tell which file couldn't be saved.
        EXPECT_TRUE(store.lastError().contains(path)) << store.lastError().toStdString();
        EXPECT_EQ(store.string(QStringLiteral("iconSize")), QStringLiteral("Small"));
        // The failed write neither takes the change back nor announces it again.
        EXPECT_EQ(recorder.keys, QStringList{"iconSize"});
    }
    EXPECT_EQ(readAll(blocker), "a file, not a folder");
}

// A config folder on a disk that fills up, or that becomes read-only, while
// the program runs: each change is said to have failed, the file of the last
// good save stays whole, and the next start reads it.
TEST(SettingsStore, AFullOrReadOnlyDiskKeepsTheLastSavedFileWhole) {
    const QString path = settingsPath();
    // Two sizes, one of a few hundred bytes and one of 64 KiB, so the limit is met both by a small
    // write and by one that may need several.
    for (const qsizetype size : {qsizetype(200), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(size);
        SettingsStore store(path);
        ASSERT_TRUE(store.set(QStringLiteral("customTabs"), QStringLiteral("the rows")));
        ASSERT_TRUE(store.flush());
        const QByteArray saved = readAll(path);
        // The limit equals the size of the last good file, so the longer value can't fit. The
        // number returned tells the outcomes apart: 1 if the change was refused or the save went
        // through, 2 if the message is wrong, 0 if all went as expected.
        const int answer = test::withFileSizeLimit(rlim_t(saved.size()), [&] {
            if (!store.set(QStringLiteral("customTabs"), QString(size, u'x')) || store.flush())
                return 1;
            return store.lastError().contains(QStringLiteral("could not be saved")) ? 0 : 2;
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(readAll(path), saved);
        // The saved file stands alone in the folder, so the failed attempt left no half-written
        // file beside it.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                  QStringList{QFileInfo(path).fileName()});
        SettingsStore again(path);
        again.load();
        EXPECT_EQ(again.string(QStringLiteral("customTabs")), QStringLiteral("the rows"));
    }
    if (::geteuid() == 0)
        return; // root writes into read-only folders
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray saved = readAll(path);
    // Mode 0500 lets the owner list and enter the folder but not create, rename or delete anything
    // in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    SettingsStore store(path);
    store.load();
    EXPECT_TRUE(store.set(QStringLiteral("customTabs"), QStringLiteral("more rows")));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("could not be saved")));
    // Given back before the last check, since the folder's files can't be deleted while it is
    // read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_EQ(readAll(path), saved);
}

TEST(SettingsStore, OpenStandardLoadsTheProgramsFileAndInstallsIt) {
    const QString path = platform::Places::current().settingsFile;
    // Checked before anything is written, so a wrong path stops the test and doesn't touch the
    // settings of whoever runs it.
    ASSERT_TRUE(path.startsWith(test::env().home));
    test::writeFile(
        QDir(test::env().home).relativeFilePath(path),
        plist::encode(QVariantMap{{"rowSize", QStringLiteral("Medium")}}, plist::Format::Binary)
            .value());
    // Reads the file named by the current places and makes that store the standard one, so the
    // checks below ask through standard().
    const SettingsStore::LoadResult result = SettingsStore::openStandard();
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(SettingsStore::standard().path(), path);
    EXPECT_EQ(SettingsStore::standard().string(QStringLiteral("rowSize")),
              QStringLiteral("Medium"));
}

TEST(SettingsStore, AFileReadAheadOnAnotherThreadLoadsAsTheStoreWouldReadIt) {
    // The program reads its file while the application comes up, from the
    // environment alone: the same file the desktop's places name.
    const QString path = platform::Places::linuxSettingsFile();
    // Two functions work out this path on their own. If they disagreed, the program would read one
    // file ahead and then load another.
    EXPECT_EQ(path, platform::Places::linuxDesktop().settingsFile);
    ASSERT_TRUE(path.startsWith(test::env().home));
    const QString relative = QDir(test::env().home).relativeFilePath(path);
    const QVariantMap values{{"rowSize", QStringLiteral("Medium")}, {"launches", qint64(3)}};
    test::writeFile(relative, plist::encode(values, plist::Format::Binary).value());
    // The path is captured by value, so the reading thread shares nothing with this one and hands
    // over its result through the future.
    auto ahead = std::async(std::launch::async, [path] { return SettingsStore::readFile(path); });
    SettingsStore store(path);
    // get() waits for the reading thread and moves its result into load(), which goes on as if the
    // store had read the file itself.
    ASSERT_TRUE(store.load(ahead.get()).ok);
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("Medium"));
    EXPECT_EQ(store.integer(QStringLiteral("launches")), 3);

    // An unreadable file read ahead is kept beside, as a plain load keeps it.
    const QByteArray garbage("\x00\x13garbage\xff", 10);
    test::writeFile(relative, garbage);
    SettingsStore broken(path);
    // Reading ahead only reads; moving the bad file aside is left to load(), which is why the path
    // is empty just after it.
    const SettingsStore::LoadResult result = broken.load(SettingsStore::readFile(path));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(broken.keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(readAll(result.keptAs), garbage);
}

TEST(SettingsStore, AFileSavedAfterTheReadAheadIsReadAgain) {
    // A copy that was quitting saves after this copy read its file ahead.
    const QString path = settingsPath();
    const QString relative = QDir(test::env().home).relativeFilePath(path);
    test::writeFile(relative, plist::encode(QVariantMap{{"rowSize", QStringLiteral("Small")}},
                                            plist::Format::Binary)
                                  .value());
    // This result holds "Small" and is out of date once the block below has saved.
    SettingsStore::FileRead ahead = SettingsStore::readFile(path);
    {
        // Stands for the other copy: its change reaches the file when it goes out of scope,
        // between the read ahead and the load.
        SettingsStore quitting(path);
        ASSERT_TRUE(quitting.load().ok);
        ASSERT_TRUE(quitting.set(QStringLiteral("rowSize"), QStringLiteral("Extra Large")));
    }
    SettingsStore store(path);
    // The load has to notice that the file changed after it was read. Trusting the earlier result
    // would show "Small" and let the next save undo the other copy's change.
    ASSERT_TRUE(store.load(std::move(ahead)).ok);
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("Extra Large"));
}

TEST(SettingsStore, AReadOfAnotherFileIsReadAgainFromTheStoresOwn) {
    const QString other = test::writeFile(
        QStringLiteral("elsewhere.plist"),
        plist::encode(QVariantMap{{"rowSize", QStringLiteral("Small")}}, plist::Format::Binary)
            .value());
    test::writeFile(
        QStringLiteral(".config/Quillomar/com.corvanelabs.quillomar.plist"),
        plist::encode(QVariantMap{{"rowSize", QStringLiteral("Large")}}, plist::Format::Binary)
            .value());
    SettingsStore store(settingsPath());
    // A read result belongs to the path it came from. The one handed over holds "Small" from
    // another file, so the store must drop it and read "Large" from its own.
    ASSERT_TRUE(store.load(SettingsStore::readFile(other)).ok);
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("Large"));
}

} // namespace

namespace {

TEST(SettingsStore, ABatchWritesOnceAtItsEndAndReportsThatWrite) {
    SettingsStore store(settingsPath());
    ASSERT_TRUE(store.load().ok);
    {
        // Batches nest, and the file is held back until the outermost one finishes.
        SettingsStore::Batch outer(store);
        ASSERT_TRUE(store.set(QStringLiteral("a"), 1));
        {
            SettingsStore::Batch inner(store);
            ASSERT_TRUE(store.set(QStringLiteral("b"), 2));
            EXPECT_TRUE(inner.finish()); // an inner batch leaves the writing to the outer one
        }
        // Both changes are made and the inner batch is over, yet there is no file, because the
        // outer one is still open.
        EXPECT_FALSE(QFileInfo::exists(settingsPath()));
        EXPECT_EQ(store.integer(QStringLiteral("b")), 2); // readers see the change at once
        EXPECT_TRUE(outer.finish());
        // finish() hands the write over without waiting for it, so the file can be judged only
        // after the flush.
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(fileContents(settingsPath()), (QVariantMap{{"a", 1}, {"b", 2}}));
    }
    // After the batch every change is written at once again.
    ASSERT_TRUE(store.set(QStringLiteral("c"), 3));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fileContents(settingsPath()).value(QStringLiteral("c")), 3);

    const QString blocker = test::writeFile(QStringLiteral("blocker"), "a file, not a folder");
    SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    SettingsStore::Batch batch(failing);
    EXPECT_TRUE(failing.set(QStringLiteral("a"), 1));
    // True although this path can't be written: finish() doesn't wait for the disk, and the
    // failure comes out in the flush that follows.
    EXPECT_TRUE(batch.finish());
    EXPECT_FALSE(failing.flush());
    EXPECT_FALSE(failing.lastError().isEmpty());
}

// A change is handed to the store's writer: the main thread never writes
// the file itself, the file ends with the newest values written in order,
// and whoever asked hears the outcome on the main thread.
TEST(SettingsStore, AChangeNeverWaitsOnTheDiskAndTheNewestStateIsWritten) {
    QStringList waited;
    // Called with the name of whatever waits on the main thread during a watched moment. The hook
    // is shared by the whole process and refers to a local list.
    platform::mainthread::setOnWait([&waited](const char* what) { waited << what; });
    // Takes the hook away even when an ASSERT returns early; otherwise it would go on pointing at
    // a list that no longer exists.
    const auto off = qScopeGuard([] { platform::mainthread::setOnWait({}); });
    SettingsStore store(settingsPath());
    ASSERT_TRUE(store.load().ok);
    QList<bool> outcomes;
    QObject::connect(&store, &SettingsStore::written, [&outcomes](bool ok) { outcomes << ok; });
    std::optional<bool> told;
    QObject context;
    {
        const platform::mainthread::Watched showing("show");
        // Two hundred changes in a row give the writer time to fall behind, which must not hold up
        // the loop. Only the last state matters: n is removed again, so the file must end with
        // "last" alone.
        for (int i = 1; i <= 200; ++i)
            ASSERT_TRUE(store.set(QStringLiteral("n"), i));
        ASSERT_TRUE(store.remove(QStringLiteral("n")));
        ASSERT_TRUE(store.set(QStringLiteral("last"), QStringLiteral("kept")));
        store.whenWritten(&context, [&told](bool written) { told = written; });
    }
    EXPECT_EQ(waited, QStringList{}) << "nothing on the main thread waited for the disk";
    ASSERT_TRUE(store.flush());
    // The callback was registered inside the watched block, and its answer has arrived by the time
    // flush() returns.
    EXPECT_EQ(told, true);
    // The number of writes is left open, since changes made while one is running may share the
    // next. At least one must be reported, and none as failed.
    EXPECT_FALSE(outcomes.isEmpty());
    EXPECT_FALSE(outcomes.contains(false));
    EXPECT_EQ(fileContents(settingsPath()), (QVariantMap{{"last", QStringLiteral("kept")}}));

    // Waiting for the writer during a watched moment is itself reported.
    {
        const platform::mainthread::Watched keystroke("keystroke");
        ASSERT_TRUE(store.set(QStringLiteral("later"), true));
        store.flush();
    }
    // One entry only: the earlier flush ran outside a watched moment and wasn't reported, while
    // this one was, under its own name.
    EXPECT_EQ(waited, QStringList{"SettingsStore::flush"});
    // A store that goes away writes what it still held.
    {
        // No flush here either; the value 7 must reach the file through the store's end alone.
        SettingsStore quitting(settingsPath());
        ASSERT_TRUE(quitting.load().ok);
        ASSERT_TRUE(quitting.set(QStringLiteral("atQuit"), 7));
    }
    EXPECT_EQ(fileContents(settingsPath()).value(QStringLiteral("atQuit")), 7);
}

TEST(SettingsStore, LenientIntegerReadingNeverOverflows) {
    SettingsStore store;
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Numbers out of range stop
    // at the nearest end of qint64, and NaN gives 0. These need a check before the cast, because
    // converting a double that doesn't fit is undefined in C++. The text "12" is read as a number,
    // but the same characters as bytes give 0.
    const struct {
        QVariant stored;
        qint64 read;
    } cases[] = {
        {QVariant(2.9), 2},
        {QVariant(-2.9), -2},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), 0},
        {QVariant(std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::max()},
        {QVariant(-1e300), std::numeric_limits<qint64>::min()},
        {QVariant(std::numeric_limits<quint64>::max()), std::numeric_limits<qint64>::max()},
        {QVariant(QStringLiteral("12")), 12},
        {QVariant(true), 1},
        {QVariant(QByteArray("12")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // The store has to accept each value first, NaN and infinity among them, so the limits are
        // applied on reading and not by refusing the value.
        ASSERT_TRUE(store.set(QStringLiteral("n"), c.stored));
        EXPECT_EQ(store.integer(QStringLiteral("n")), c.read);
    }
}

} // namespace
