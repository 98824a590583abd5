// Sync between two computers that share one folder: push, pull, the full
// exchange, the main computer, clock skew and damaged sync files.
#include "settings/Sync.h"

#include "platform/FileFacts.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "settings/Backups.h"
#include "settings/SettingsFile.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using cloudsync::MainMacChange;
using cloudsync::SyncEngine;

// The setting most tests change, because sync carries it from one computer to the other.
const QString rowSize = QStringLiteral("rowSize");

// One computer: its own store, home, backups folder and clock offset.
struct Computer {
    // The clock is held by reference, so a test that moves it moves the time of both computers at
    // once, each with its own offset. Several callbacks hold this object's address and the engine
    // holds that of its store, so a Computer must stay where it was built.
    Computer(const QString& name, const QString& cloud, double& clock, double offset)
        : home(QStringLiteral("/home/") + name) {
        // Backups go below the test's home, where files can really be written; the home above is
        // just a different path for each computer.
        backupFolder = test::env().home + QStringLiteral("/backups-") + name;
        SyncEngine::Needs needs;
        needs.store = &store;
        needs.home = home;
        needs.cloudFolder = [cloud] { return cloud; };
        needs.now = [&clock, offset] { return clock + offset; };
        needs.computerName = [this] { return computerName; };
        needs.applied = [this](const std::vector<CustomTab>&) { ++applied; };
        // The backup is made at once and done is called before this returns, with false if no
        // backup could be written. The backup is dated by this computer's own clock, offset
        // included.
        needs.backUp = [this, &clock, offset](std::function<void(bool)> done) {
            backups::Request request{backupFolder, QStringLiteral("Quillomar"), home,
                                     QDateTime::fromSecsSinceEpoch(qint64(clock + offset)), true};
            done(backups::backUp(store, request).has_value());
        };
        // Collects the bytes of sync files that a push replaced, so a test can compare them with
        // what was there.
        needs.keepCopy = [this](const QByteArray& bytes) { kept.push_back(bytes); };
        engine = std::make_unique<SyncEngine>(std::move(needs));
        // Written straight to the store and not through change(), so switching sync on is not
        // reported to the engine as a user's change.
        store.set(cloudsync::syncKey, true);
    }

    // A change the user makes, as the program tells it.
    bool change(const QString& key, const QVariant& value) {
        // The value has to be in the store before the engine is told its key. The result says
        // whether the engine counts it as a change to sync. Tests that call store.set directly
        // leave this notice out.
        store.set(key, value);
        return engine->settingsChanged(key);
    }
    // The values of a setting in this computer's backups.
    QVariantList backedUp(const QString& key) const {
        // Adds one value for each readable backup. A backup without the key adds an invalid
        // variant, so an empty list means that no backup could be read, not that the key was
        // absent.
        QVariantList values;
        for (const QString& path : backups::existing(backupFolder, QStringLiteral("Quillomar")))
            if (const auto file = settingsfile::readPlist(path))
                values << file->value(settingsfile::settingsKey).toMap().value(key);
        return values;
    }

    QString home;
    QString backupFolder;
    QString computerName = QStringLiteral("Desk");
    platform::SettingsStore store;
    std::unique_ptr<SyncEngine> engine;
    int applied = 0;
    std::vector<QByteArray> kept;
};

class Sync : public ::testing::Test {
protected:
    // The cloud folder must exist before a push, because the engine does not create it.
    void SetUp() override {
        cloud = test::env().home + QStringLiteral("/Cloud");
        QDir().mkpath(cloud);
    }
    QString syncFile() const { return cloud + QStringLiteral("/Quillomar/Quillomar Sync.plist"); }
    // A missing or unreadable file gives an empty map, and stamp() then gives 0.
    QVariantMap file() const { return settingsfile::readPlist(syncFile()).value_or(QVariantMap{}); }
    double stamp() const { return file().value(cloudsync::stampFileKey).toDouble(); }
    // A failed ASSERT here leaves this helper but not the test that called it. The file is closed
    // when the function returns, so the bytes are in place for the next read.
    void writeSyncFile(const QByteArray& bytes) const {
        QDir().mkpath(cloud + QStringLiteral("/Quillomar"));
        QFile out(syncFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    QString cloud;
    // Seconds since 1970. The clock moves only when a test moves it, so stamps can be compared
    // exactly.
    double clock = 1.8e9;
};

TEST_F(Sync, aChangeReachesTheOtherComputerAndItsOwnKeysStay) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    b.store.set(QStringLiteral("recentFilesLog"), QStringLiteral("b's own"));
    EXPECT_TRUE(a.change(rowSize, QStringLiteral("large")));
    EXPECT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    // The switch for sync itself is not sent, so one computer cannot turn it on or off for
    // another.
    EXPECT_FALSE(file().value(settingsfile::settingsKey).toMap().contains(cloudsync::syncKey));
    EXPECT_EQ(a.store.doubleValue(cloudsync::lastSyncStampKey), stamp());

    clock += 30;
    b.engine->pullFromICloud(false);
    EXPECT_EQ(b.applied, 1);
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("large"));
    EXPECT_EQ(b.store.boolIfBool(cloudsync::syncKey), true);
    EXPECT_EQ(b.store.string(QStringLiteral("recentFilesLog")), QStringLiteral("b's own"));
    // Each engine has its own machine ID, by which a computer tells its own file from another's.
    EXPECT_NE(b.engine->machineID(), a.engine->machineID());
    // Taken once: the next pull of the same file applies nothing.
    b.engine->pullFromICloud(false);
    EXPECT_EQ(b.applied, 1);
}

// What names this computer's own server, search engine and folders never
// leaves it: not in a settings file, a backup or the sync file, and a file
// from elsewhere that carries it changes nothing here.
TEST_F(Sync, theMachineSpecificKeysStayOnEachComputer) {
    const struct {
        const char* key;
        QVariant mine, theirs;
    } keys[] = {
        {"aiServerURL", QStringLiteral("http://127.0.0.1:8080"),
         QStringLiteral("http://127.0.0.1:9")},
        {"aiModel", QStringLiteral("small-model"), QStringLiteral("their-model")},
        {"aiAllowRemoteServer", false, true},
        {"webSearchEndpoint", QStringLiteral("https://a.example/search"),
         QStringLiteral("https://b.example/search")},
        {"setupFilesAsked", true, false},
        {"iCloudSyncFolder", QStringLiteral("/home/a/Cloud"), QStringLiteral("/home/b/Cloud")},
    };
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    // A gets the foreign values and B its own, so any value that crosses over shows up as a
    // difference on B.
    for (const auto& k : keys) {
        a.store.set(QString::fromLatin1(k.key), k.theirs);
        b.store.set(QString::fromLatin1(k.key), k.mine);
    }
    a.change(rowSize, QStringLiteral("large"));
    // Three ways out are tried on A: the sync file, a backup and an exported settings file. The
    // way in is tried on B below.
    ASSERT_EQ(a.engine->pushToICloud(true, MainMacChange::keep), SyncEngine::Pushed::wrote);
    ASSERT_TRUE(backups::backUp(a.store, {a.backupFolder, QStringLiteral("Quillomar"), a.home,
                                          QDateTime::fromSecsSinceEpoch(qint64(clock)), true}));
    const QVariantMap synced = file().value(settingsfile::settingsKey).toMap();
    const QVariantMap exported =
        settingsfile::settingsFileDictionary(a.store, a.home, QDateTime::currentDateTimeUtc())
            .value(settingsfile::settingsKey)
            .toMap();
    // A file from elsewhere that does carry them.
    QVariantMap carrying = file();
    // The engine does not write these keys, so they are put into a copy of A's file by hand. The
    // rest stays as A wrote it, and the row size shows that the file was really applied.
    QVariantMap carried = synced;
    for (const auto& k : keys)
        carried.insert(QString::fromLatin1(k.key), k.theirs);
    carrying.insert(settingsfile::settingsKey, carried);
    ASSERT_TRUE(b.engine->applyFile(carrying));
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("large"));
    for (const auto& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        EXPECT_FALSE(synced.contains(key)) << k.key << " in the sync file";
        EXPECT_FALSE(exported.contains(key)) << k.key << " in a settings file";
        // An invalid value means that the backup exists and lacks the key.
        for (const QVariant& backedUp : a.backedUp(key))
            EXPECT_FALSE(backedUp.isValid()) << k.key << " in a backup";
        EXPECT_EQ(b.store.object(key), std::optional<QVariant>(k.mine))
            << k.key << " replaced from another computer";
    }
    // Without a backup the loop over backedUp() above would have nothing to check, so this makes
    // sure there was one.
    EXPECT_FALSE(a.backedUp(rowSize).isEmpty()) << "a backup was made";
}

// A pull on what a worker read applies as a pull that reads itself; a read
// the engine has moved past meanwhile (it read or wrote the file since) is
// dropped, so an older file never wins over what the engine already knows.
TEST_F(Sync, aFileReadElsewhereIsTakenOnlyWhileStillCurrent) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    a.change(rowSize, QStringLiteral("large"));
    ASSERT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);

    clock += 30;
    // The read gets nothing but a path and the last look the engine knew. It does not touch the
    // engine, which is why it can be made elsewhere and handed in later.
    const cloudsync::FileRead read =
        SyncEngine::readFileAt(b.engine->syncFile(), b.engine->knownLook());
    ASSERT_TRUE(read.parsed);
    EXPECT_TRUE(b.engine->pullFromRead(read, false));
    EXPECT_EQ(b.applied, 1);
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("large"));
    // Read again unchanged: nothing is read or applied.
    const cloudsync::FileRead again =
        SyncEngine::readFileAt(b.engine->syncFile(), b.engine->knownLook());
    EXPECT_TRUE(again.unchanged);
    // True means that the read was still current, not that something was applied; the count stays
    // at 1.
    EXPECT_TRUE(b.engine->pullFromRead(again, false));
    EXPECT_EQ(b.applied, 1);

    // A read that waited while the file changed and was read here: dropped.
    clock += 30;
    a.change(rowSize, QStringLiteral("small"));
    ASSERT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    // This read holds "small". Before it is handed in, A writes "medium" and B pulls that itself,
    // so B's known look has moved on and the read is out of date.
    const cloudsync::FileRead waited =
        SyncEngine::readFileAt(b.engine->syncFile(), b.engine->knownLook());
    clock += 30;
    a.change(rowSize, QStringLiteral("medium"));
    ASSERT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    b.engine->pullFromICloud(false);
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("medium"));
    EXPECT_FALSE(b.engine->pullFromRead(waited, false));
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("medium"));
    // "large" and "medium" were applied; "small" never was.
    EXPECT_EQ(b.applied, 2);
}

TEST_F(Sync, anUnchangedPushWritesNothingAndAForcedOneStampsAgain) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    a.store.set(rowSize, QStringLiteral("small"));
    ASSERT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    const double first = stamp();
    clock += 10;
    EXPECT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::nothing);
    EXPECT_EQ(stamp(), first);
    // The forced push writes although no setting differs, and the stamp follows the clock: ten
    // seconds later than the first.
    EXPECT_EQ(a.engine->pushToICloud(true, MainMacChange::keep), SyncEngine::Pushed::wrote);
    EXPECT_EQ(stamp(), first + 10);
    EXPECT_EQ(a.store.doubleValue(cloudsync::lastSyncStampKey), stamp());
}

TEST_F(Sync, onlyTheSettingsThatSyncCarriesCountAsChanges) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    // The list mixes sync's own bookkeeping, counters, window state and settings bound to one
    // computer. Such a key must neither report a change nor leave a time behind, or it would cause
    // a push without anything to send.
    for (const char* key : {"iCloudSyncLastApplied", "iCloudSync", "frequentlyUsedCounts",
                            "NSWindowFrame", "iCloudSyncFolder", "webSearchEndpoint"}) {
        const QString name = QString::fromLatin1(key);
        // Sync stays on: "iCloudSync" is written as itself.
        EXPECT_FALSE(a.change(name, name == cloudsync::syncKey ? QVariant(true) : QVariant(1.0)))
            << key;
        EXPECT_FALSE(a.engine->localChangeAt) << key;
    }
    EXPECT_TRUE(a.change(rowSize, QStringLiteral("large")));
    // The time comes from the computer's own clock, which for A has no offset.
    EXPECT_EQ(a.engine->localChangeAt, clock);
    // While a file is applied, nothing is the user's change.
    a.engine->localChangeAt.reset();
    // The same key counted as a change a moment ago. Without this flag, values arriving from a
    // file would look like the user's and be sent out again.
    a.engine->applyingSync = true;
    EXPECT_FALSE(a.change(rowSize, QStringLiteral("small")));
}

TEST_F(Sync, ownAndUnmarkedFilesFollowThePullRules) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    a.store.set(rowSize, QStringLiteral("large"));
    a.engine->pushToICloud(false, MainMacChange::keep);
    // The store now differs from the file, so a pull that wrongly took the computer's own file
    // would show.
    a.store.set(rowSize, QStringLiteral("small"));
    a.engine->pullFromICloud(false);
    EXPECT_EQ(a.applied, 0) << "its own file";
    // A forced pull takes even the computer's own file and brings the older value back.
    a.engine->pullFromICloud(true);
    EXPECT_EQ(a.store.string(rowSize), QStringLiteral("large")) << "forced";

    // A file without "machine" counts as another computer's.
    QVariantMap unmarked = file();
    unmarked.remove(cloudsync::machineFileKey);
    // The stamp is raised so that the file is newer than the one A already knows. What is tested
    // is then the missing machine mark and not the age.
    unmarked.insert(cloudsync::stampFileKey, stamp() + 5);
    QVariantMap settings = unmarked.value(settingsfile::settingsKey).toMap();
    settings.insert(rowSize, QStringLiteral("medium"));
    unmarked.insert(settingsfile::settingsKey, settings);
    writeSyncFile(*settingsfile::encodeXml(unmarked));
    a.engine->pullFromICloud(false);
    EXPECT_EQ(a.store.string(rowSize), QStringLiteral("medium"));
}

TEST_F(Sync, aMainComputerLeadsAndFollowersUpdateOnRequest) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    a.computerName = QStringLiteral("Studio");
    a.store.set(rowSize, QStringLiteral("large"));
    // The mark for the main computer travels in the sync file, and the main computer also notes
    // its own ID in its store.
    ASSERT_EQ(a.engine->pushToICloud(true, MainMacChange::thisMac), SyncEngine::Pushed::wrote);
    EXPECT_TRUE(a.engine->isMainMac());
    EXPECT_EQ(a.store.string(cloudsync::knownMainMacKey), a.engine->machineID());

    // From a main computer a pull applies nothing; it only notes that an update is waiting until
    // the user asks for it.
    b.engine->pullFromICloud(false);
    EXPECT_EQ(b.applied, 0);
    EXPECT_TRUE(b.engine->updateFromMainWaiting);
    EXPECT_TRUE(b.engine->followsMainMac());
    EXPECT_EQ(b.engine->mainMacName(), QStringLiteral("Studio"));
    // A follower's changes stay with it.
    b.change(rowSize, QStringLiteral("tiny"));
    EXPECT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::nothing);
    // The full exchange does not send the follower's "tiny" either, but it still records that an
    // exchange took place.
    b.engine->syncNow();
    EXPECT_EQ(file().value(settingsfile::settingsKey).toMap().value(rowSize), "large");
    EXPECT_GT(b.store.doubleValue(cloudsync::lastExchangeKey), 0);

    // Stands for the user's request. applyFile takes the settings, and the test clears the waiting
    // flag itself. The next pull finds the same file and must not raise the flag again.
    ASSERT_TRUE(b.engine->applyFile(file()));
    b.engine->updateFromMainWaiting = false;
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("large"));
    b.engine->pullFromICloud(false);
    EXPECT_FALSE(b.engine->updateFromMainWaiting);

    // The follower takes over; the former main computer follows from its next look.
    clock += 60;
    ASSERT_EQ(b.engine->pushToICloud(true, MainMacChange::thisMac), SyncEngine::Pushed::wrote);
    // A has not pulled since B took over, so its answer has to come from the file and not from its
    // earlier role.
    EXPECT_TRUE(a.engine->followsMainMac());
    EXPECT_TRUE(b.engine->isMainMac());
    // And stops: the file is written without a mark even with nothing changed.
    ASSERT_EQ(b.engine->pushToICloud(true, MainMacChange::noMain), SyncEngine::Pushed::wrote);
    EXPECT_FALSE(file().contains(cloudsync::mainMacFileKey));
    EXPECT_FALSE(a.engine->followsMainMac());
}

TEST_F(Sync, clockSkewInEitherDirectionStrandsNoChange) {
    // Two hours slow and two hours fast. Each pass starts with an empty cloud folder and two new
    // computers, so nothing is carried over but the clock.
    for (const double skew : {-7200.0, 7200.0}) {
        QDir(cloud).removeRecursively();
        QDir().mkpath(cloud);
        Computer a(QStringLiteral("a"), cloud, clock, 0);
        Computer b(QStringLiteral("b"), cloud, clock, skew);
        a.change(rowSize, QStringLiteral("large"));
        a.engine->pushToICloud(false, MainMacChange::keep);
        clock += 5;
        b.engine->pullFromICloud(false);
        ASSERT_EQ(b.store.string(rowSize), QStringLiteral("large")) << skew;

        clock += 5;
        // If A pushed at T, the shared clock is now at T + 10. With the slow clock B dates its
        // change T - 7190, which is before A's stamp. B has already taken A's file, so the change
        // must still count as newer and be written.
        b.change(rowSize, QStringLiteral("small"));
        ASSERT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote)
            << skew;
        clock += 5;
        a.engine->pullFromICloud(false);
        EXPECT_EQ(a.store.string(rowSize), QStringLiteral("small")) << skew;
        // The stamp must not fall behind the one A already knows, or A would take B's file for an
        // old one.
        EXPECT_GE(stamp(), a.store.doubleValue(cloudsync::lastSyncStampKey)) << skew;
    }
}

TEST_F(Sync, bothChangingWithinTwoSecondsKeepsTheLoserInABackup) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    a.change(rowSize, QStringLiteral("large"));
    clock += 1;
    b.change(rowSize, QStringLiteral("small"));
    clock += 1;
    // A changed at T, B at T + 1, and this push stamps the file T + 2. B's change is compared with
    // that stamp and not with the time of A's change, so B loses although it changed later.
    ASSERT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    clock += 1;
    // B's change is older than A's file: it gives way, after a backup.
    EXPECT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::gaveWay);
    EXPECT_EQ(b.store.string(rowSize), QStringLiteral("large"));
    // The value that lost is gone from the store, so this backup is where it can still be found.
    EXPECT_TRUE(b.backedUp(rowSize).contains(QStringLiteral("small")));
    EXPECT_EQ(file().value(settingsfile::settingsKey).toMap().value(rowSize), "large");
}

TEST_F(Sync, aNewerLocalChangeWinsAndKeepsTheReplacedFile) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    // The time is set by hand: A's file is stamped T and B's change is dated T + 100, so B wins by
    // a clear margin.
    b.engine->localChangeAt = clock + 100;
    b.store.set(rowSize, QStringLiteral("small"));
    a.store.set(rowSize, QStringLiteral("large"));
    a.engine->pushToICloud(false, MainMacChange::keep);
    QFile in(syncFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray written = in.readAll();
    clock += 100;
    EXPECT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    // The replaced file is handed over once, byte for byte as A wrote it.
    ASSERT_EQ(b.kept.size(), 1u);
    EXPECT_EQ(b.kept.front(), written);
}

TEST_F(Sync, theFullExchangeDecidesByTheFirstLocalChange) {
    // Under a timing other than right away: a local change at T1 and another
    // computer's file stamped T2.
    struct Case {
        double localAt;
        const char* expected;
    };
    for (const Case& c : {Case{+50, "small"}, Case{-50, "large"}}) {
        QDir(cloud).removeRecursively();
        QDir().mkpath(cloud);
        Computer a(QStringLiteral("a"), cloud, clock, 0);
        Computer b(QStringLiteral("b"), cloud, clock, 0);
        // With manual timing changes wait for an exchange, so a local change and a newer file can
        // meet there.
        b.store.set(cloudsync::syncTimingKey, QStringLiteral("manual"));
        a.store.set(rowSize, QStringLiteral("large"));
        a.engine->pushToICloud(false, MainMacChange::keep);
        b.store.set(rowSize, QStringLiteral("small"));
        // The file is stamped T. A change at T + 50 is newer, so "small" goes into the file; one
        // at T - 50 is older, so "large" comes into the store. The time is set directly because
        // change() would use the current clock.
        b.engine->localChangeAt = clock + c.localAt;
        clock += 100;
        b.engine->syncNow();
        EXPECT_EQ(b.store.string(rowSize), QString::fromLatin1(c.expected)) << c.localAt;
        EXPECT_EQ(file().value(settingsfile::settingsKey).toMap().value(rowSize),
                  QString::fromLatin1(c.expected))
            << c.localAt;
        // Whichever side wins, nothing is left to be sent and the exchange is recorded at the
        // present time.
        EXPECT_FALSE(b.engine->localChangeAt);
        EXPECT_EQ(b.store.doubleValue(cloudsync::lastExchangeKey), clock);
    }
}

TEST_F(Sync, damagedSyncFilesChangeNothingStored) {
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    b.store.set(rowSize, QStringLiteral("mine"));
    // An invalid stamp leaves the key out. The machine is a foreign one, so a file is not passed
    // over for being the computer's own.
    const auto withStamp = [](const QVariant& stampValue, const QVariantMap& settings) {
        QVariantMap map{{settingsfile::versionKey, qint64(1)},
                        {settingsfile::settingsKey, settings},
                        {cloudsync::machineFileKey, QStringLiteral("OTHER")}};
        if (stampValue.isValid())
            map.insert(cloudsync::stampFileKey, stampValue);
        return *settingsfile::encodeXml(map);
    };
    const QVariantMap other{{rowSize, QStringLiteral("theirs")}};
    // This stamp lies ahead of the clock's 1.8e9. Files that use it are newer than anything B
    // knows, and their age is no reason to refuse them.
    const QByteArray good = withStamp(2.0e9, other);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"truncated", good.left(good.size() / 2)},
        {"no stamp", withStamp({}, other)},
        {"stamp as text", withStamp(QStringLiteral("2000000000"), other)},
        {"negative stamp", withStamp(-5.0, other)},
        {"stamp past the year 9999", withStamp(1.0e20, other)},
        {"stamp not a number", withStamp(std::nan(""), other)},
        {"rows that do not decode",
         withStamp(2.0e9, {{QStringLiteral("customTabs"), QByteArray("[{\"name\":")}})},
        {"workspaces that are text",
         withStamp(2.0e9, {{QStringLiteral("workspaces"), QStringLiteral("[]")}})},
    };
    for (const Case& c : cases) {
        writeSyncFile(c.bytes);
        b.engine->pullFromICloud(false);
        EXPECT_EQ(b.store.string(rowSize), QStringLiteral("mine")) << c.what;
        // The last two files carry no row size, so for them the check above cannot tell. The stamp
        // staying at 0 shows that they were not taken either.
        EXPECT_EQ(b.store.doubleValue(cloudsync::lastSyncStampKey), 0) << c.what;
        // A push never replaces a file it could not read.
        if (!settingsfile::parsePlist(c.bytes)) {
            EXPECT_EQ(b.engine->pushToICloud(false, MainMacChange::keep),
                      SyncEngine::Pushed::nothing)
                << c.what;
        }
    }
}

TEST_F(Sync, whatStandsInPlaceOfTheFileIsNeverReadOrReplaced) {
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    b.store.set(rowSize, QStringLiteral("mine"));
    const QString folder = cloud + QStringLiteral("/Quillomar");
    QDir().mkpath(folder);
    // Tries a pull, a push and a full exchange on whatever stands there, then clears the place for
    // the next case. QFile::remove takes away the pipe or the link itself, and removeRecursively
    // the folder.
    const auto check = [&](const char* what) {
        b.engine->pullFromICloud(false);
        EXPECT_EQ(b.store.string(rowSize), QStringLiteral("mine")) << what;
        EXPECT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::nothing)
            << what;
        b.engine->syncNow();
        QFile::remove(syncFile());
        QDir(syncFile()).removeRecursively();
    };
    QDir().mkpath(syncFile());
    check("a folder");
    // Opening a pipe for reading waits until someone writes to it. The engine must look at the
    // kind of file before opening it, or this test would hang instead of fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(syncFile()).constData(), 0600), 0);
    check("a pipe");
    // Following this link ends in an error, and a check that follows links reports that nothing is
    // there. A push must not take that for a missing file and write one.
    ASSERT_TRUE(QFile::link(syncFile(), syncFile()));
    check("a link to itself");
}

// A file from a newer version gives only the settings this version knows,
// each in the form it reads: what it does not know is not stored, and a
// known setting in another form leaves this computer's as it is. A file of
// this version is taken whole.
TEST_F(Sync, aNewerVersionGivesOnlyKnownWellTypedSettings) {
    const QString iconSize = QStringLiteral("iconSize");
    const QString futureKey = QStringLiteral("futureKey");
    // A version that is not a number is treated like a newer one, so it gets the careful reading
    // and not the full one.
    const struct {
        const char* what;
        QVariant version;
        bool newer;
    } cases[] = {
        {"version 99", qint64(99), true},
        {"version 2", 2.0, true},
        {"a text for a version", QStringLiteral("two"), true},
        {"this version", qint64(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Computer b(QStringLiteral("b"), cloud, clock, 0);
        b.store.set(iconSize, QStringLiteral("Small"));
        b.store.set(QStringLiteral("showAppBadges"), false);
        const QVariantMap newer{
            {settingsfile::versionKey, c.version},
            {settingsfile::settingsKey,
             QVariantMap{{rowSize, QStringLiteral("large")},
                         {futureKey, 7},
                         {iconSize, QVariantMap{{QStringLiteral("wide"), QStringLiteral("Huge")}}},
                         {QStringLiteral("showAppBadges"), true}}},
            {cloudsync::machineFileKey, QStringLiteral("OTHER")},
            {cloudsync::stampFileKey, clock + 100},
            {QStringLiteral("futureTopKey"), true},
        };
        writeSyncFile(*settingsfile::encodeXml(newer));
        b.engine->pullFromICloud(false);
        EXPECT_EQ(b.applied, 1);
        EXPECT_EQ(b.store.string(rowSize), QStringLiteral("large"));
        EXPECT_TRUE(b.store.boolValue(QStringLiteral("showAppBadges")));
        // The unknown key is stored from a file of this version and left out from a newer one.
        EXPECT_EQ(b.store.contains(futureKey), !c.newer);
        if (c.newer) {
            EXPECT_EQ(b.store.string(iconSize), QStringLiteral("Small"));
        } else {
            // In a file of this version the map replaces the text "Small", although it is a
            // different form.
            EXPECT_TRUE(b.store.dictionary(iconSize).has_value());
        }
        // Keys beside the settings are not stored, whatever the version.
        EXPECT_FALSE(b.store.contains(QStringLiteral("futureTopKey")));
        QFile::remove(syncFile());
    }
}

TEST_F(Sync, aFileWrittenMeanwhileIsNotOverwritten) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    a.store.set(rowSize, QStringLiteral("large"));
    a.engine->pushToICloud(false, MainMacChange::keep);
    // While this push is being made another computer's file lands.
    const QByteArray theirs = *settingsfile::encodeXml(
        {{settingsfile::versionKey, qint64(1)},
         {settingsfile::settingsKey, QVariantMap{{rowSize, QStringLiteral("tiny")}}},
         {cloudsync::machineFileKey, QStringLiteral("OTHER")},
         {cloudsync::stampFileKey, clock + 50}});
    // The engine is built anew with a callback that writes the other file when asked for the
    // computer's name, which happens while the push is being made. The callbacks for applying,
    // backups and copies are left empty here.
    a.engine = std::make_unique<SyncEngine>([&] {
        SyncEngine::Needs needs;
        needs.store = &a.store;
        needs.home = a.home;
        needs.cloudFolder = [this] { return cloud; };
        needs.now = [this] { return clock; };
        needs.computerName = [&] {
            writeSyncFile(theirs);
            return QStringLiteral("Desk");
        };
        return needs;
    }());
    // The push is forced and would make A the main computer, and even so it must leave the other
    // file alone.
    EXPECT_EQ(a.engine->pushToICloud(true, MainMacChange::thisMac), SyncEngine::Pushed::nothing);
    EXPECT_EQ(file().value(settingsfile::settingsKey).toMap().value(rowSize), "tiny");
}

// A push is planned here, made by a worker and finished here: a change told
// while it was made stays to be sent, and a file read by a push that the
// engine has since learnt otherwise is not taken again.
TEST_F(Sync, aPushMadeByAWorkerIsFinishedOnlyOnWhatIsStillCurrent) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    a.store.set(cloudsync::syncTimingKey, QStringLiteral("manual"));
    a.change(rowSize, QStringLiteral("large"));
    // The plan holds what the worker needs. pushAt is static and works from the plan alone, so the
    // engine can go on taking changes until finishPush is called.
    const auto plan = a.engine->planPush(false, MainMacChange::keep);
    ASSERT_TRUE(plan);
    cloudsync::PushDone done;
    // The join comes before done is read, so the two threads never use it at the same time.
    std::thread([&] { done = SyncEngine::pushAt(*plan); }).join();
    // The clock has not moved, so this change has the same time as the first one. Comparing times
    // cannot tell that it came after the plan.
    a.change(rowSize, QStringLiteral("small"));
    EXPECT_EQ(a.engine->finishPush(*plan, done), SyncEngine::Pushed::wrote);
    // The file has the value from the time of the plan, not the one that is in the store by now.
    EXPECT_EQ(file().value(settingsfile::settingsKey).toMap().value(rowSize), "large");
    EXPECT_EQ(a.store.doubleValue(cloudsync::lastSyncStampKey), stamp());
    EXPECT_TRUE(a.engine->localChangeAt) << "the later change is still to be sent";
    EXPECT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    EXPECT_EQ(file().value(settingsfile::settingsKey).toMap().value(rowSize), "small");
    EXPECT_FALSE(a.engine->localChangeAt);

    // Another computer's newer file: the push gives way to it; the engine
    // that has read the file since keeps what it read, not the push's older
    // read.
    Computer b(QStringLiteral("b"), cloud, clock, 0);
    clock += 10;
    b.change(rowSize, QStringLiteral("tiny"));
    ASSERT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    // A has nothing left to send, and the file in the folder is B's "tiny". The worker reads that
    // file and gives way to it, but nothing reaches A's store before the push is finished.
    const auto giving = a.engine->planPush(false, MainMacChange::keep);
    ASSERT_TRUE(giving);
    std::thread([&] { done = SyncEngine::pushAt(*giving); }).join();
    EXPECT_EQ(done.result, SyncEngine::Pushed::gaveWay);
    clock += 10;
    b.change(rowSize, QStringLiteral("huge"));
    ASSERT_EQ(b.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    // A now reads "huge" by itself, between the worker's read of "tiny" and the end of that push.
    a.engine->pullFromICloud(false);
    EXPECT_EQ(a.applied, 1);
    ASSERT_EQ(a.store.string(rowSize), QStringLiteral("huge"));
    const auto learnt = a.engine->knownLook();
    ASSERT_TRUE(learnt);
    ASSERT_EQ(learnt, platform::files::identity(syncFile()));
    // The push had read the file before it changed again: its read is dropped.
    ASSERT_NE(done.read.look, learnt);
    // The result still tells how the push ended, but its read is not applied. Otherwise "huge"
    // would go back to "tiny" and the known look to an older file.
    EXPECT_EQ(a.engine->finishPush(*giving, done), SyncEngine::Pushed::gaveWay);
    EXPECT_EQ(a.engine->knownLook(), learnt);
    EXPECT_EQ(a.applied, 1);
    EXPECT_EQ(a.store.string(rowSize), QStringLiteral("huge"));
}

TEST_F(Sync, onlyTheProgramsFolderIsMadeAndOnlyInAnExistingCloudFolder) {
    // Takes away the folder that SetUp made, as if the cloud service were not there.
    QDir(cloud).removeRecursively();
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    a.store.set(rowSize, QStringLiteral("large"));
    // Creating the cloud folder here would leave a plain local folder that no service carries to
    // another computer.
    EXPECT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::nothing);
    EXPECT_FALSE(QFileInfo::exists(cloud));
    QDir().mkpath(cloud);
    EXPECT_EQ(a.engine->pushToICloud(false, MainMacChange::keep), SyncEngine::Pushed::wrote);
    EXPECT_TRUE(QFileInfo(cloud + QStringLiteral("/Quillomar")).isDir());
}

TEST_F(Sync, theIdleTimingExchangesOncePerAbsence) {
    Computer a(QStringLiteral("a"), cloud, clock, 0);
    a.store.set(cloudsync::syncTimingKey, QStringLiteral("idleSleepShutdown"));
    int exchanges = 0;
    // Idle seconds at successive looks. They rise to 2000, drop to 30 when the user is back, and
    // rise again to 950, which makes two absences and so two exchanges.
    for (const double idle : {10.0, 300.0, 900.0, 1000.0, 2000.0, 30.0, 950.0}) {
        const double before = a.store.doubleValue(cloudsync::lastExchangeKey);
        a.engine->syncIfIdle(idle);
        exchanges += a.store.doubleValue(cloudsync::lastExchangeKey) != before;
        // The clock has to move between looks, since an exchange is recognised by a new time; a
        // second one at the same time would go unnoticed.
        clock += 60;
    }
    EXPECT_EQ(exchanges, 2);
}

} // namespace
