/*
 * Shares one computer's settings with others through a property-list file in a cloud folder. A
 * pull gets the file from readSyncFile or from a worker's read accepted by takeRead, and pullFile
 * decides whether it goes on to apply. A push is gathered by planPush, carried out by pushAt and
 * taken up by finishPush, in that order, because the read made in the middle step is accepted only
 * while the engine still knows the look the plan carried. Both directions share the cached look,
 * contents and bytes. Stamps in the file and in the store tell which side is newer, while
 * localChangeAt and m_changes tell what is still unsent here.
 */
#include "settings/Sync.h"

#include "platform/FileFacts.h"
#include "platform/plist/Plist.h"
#include "settings/SettingsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>
#include <cmath>
#include <mutex>

namespace cloudsync {

namespace {

Q_LOGGING_CATEGORY(syncLog, "quillomar.sync", QtInfoMsg)

// 9999-12-31 23:59:59 UTC.
constexpr double lastStamp = 253402300799.0;

// The type must be exactly a string: a number or date under the key counts as missing instead of
// being converted. An empty string does count as present.
std::optional<QString> stringValue(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace

// A missing or unknown stored value falls through to rightAway, so a new timing must be added here
// as well as in rawValue.
SyncTiming syncTiming(const platform::SettingsStore& store) {
    const QString raw = store.string(syncTimingKey).value_or(QString());
    if (raw == QLatin1String("every12Hours"))
        return SyncTiming::every12Hours;
    if (raw == QLatin1String("idleSleepShutdown"))
        return SyncTiming::idleSleepShutdown;
    if (raw == QLatin1String("manual"))
        return SyncTiming::manual;
    return SyncTiming::rightAway;
}

// The inverse of syncTiming: both must use the same strings, or a stored choice would read back as
// rightAway.
QString rawValue(SyncTiming timing) {
    switch (timing) {
    case SyncTiming::every12Hours:
        return QStringLiteral("every12Hours");
    case SyncTiming::idleSleepShutdown:
        return QStringLiteral("idleSleepShutdown");
    case SyncTiming::manual:
        return QStringLiteral("manual");
    case SyncTiming::rightAway:
        break;
    }
    return QStringLiteral("rightAway");
}

std::optional<double> validStamp(const QVariant& value) {
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::ULongLong &&
        type != QMetaType::Int)
        return std::nullopt;
    const double stamp = value.toDouble();
    // NaN compares false with both bounds, so the range alone would let it through. 0 and
    // 253402300799 are accepted, -1 and 253402300800 are not.
    if (!std::isfinite(stamp) || stamp < 0 || stamp > lastStamp)
        return std::nullopt;
    return stamp;
}

// The sync switch is each computer's own choice, so changing it is not a change to send; planPush
// takes it out of the settings for the same reason.
bool isSyncedKey(const QString& key) {
    return !key.isEmpty() && key != syncKey && !settingsfile::isMachineSpecific(key);
}

SyncEngine::SyncEngine(Needs needs) : m_needs(std::move(needs)) {}

bool SyncEngine::syncsWithICloud() const {
    return store().boolIfBool(syncKey).value_or(false);
}

// Made on first use and then kept in the store. Files are matched to their writer by exact
// comparison with this value, so losing it would make this computer's own file look like
// another's.
QString SyncEngine::machineID() {
    if (const auto id = store().string(syncMachineKey); id && !id->isEmpty())
        return *id;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    store().set(syncMachineKey, id);
    return id;
}

// An empty path means there is no place to sync to. syncFile passes it on, lookAtFile then finds
// nothing and planPush makes no plan.
QString SyncEngine::syncFolder() const {
    const QString cloud = m_needs.cloudFolder ? m_needs.cloudFolder() : QString();
    return cloud.isEmpty() ? QString() : QDir(cloud).filePath(folderName);
}

QString SyncEngine::syncFile() const {
    const QString folder = syncFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
}

std::optional<platform::files::Identity> SyncEngine::lookAtFile() const {
    const QString path = syncFile();
    if (path.isEmpty())
        return std::nullopt;
    return platform::files::identity(path);
}

// Answers from the cache while the file's identity is the one kept with it; otherwise the cache is
// emptied and filled again from disk.
std::optional<QVariantMap> SyncEngine::readSyncFile() {
    const auto look = lookAtFile();
    if (look && m_cachedLook && *m_cachedLook == *look)
        return m_cached;
    // Emptied before the read, so that a missing, unreadable or oversized file leaves nothing
    // behind instead of the former contents.
    m_cachedLook.reset();
    m_cached.reset();
    m_cachedBytes.clear();
    if (!look)
        return std::nullopt;
    const auto file = platform::files::readPlainFile(syncFile(), settingsfile::maxFileBytes);
    if (!file || file->truncated)
        return std::nullopt;
    m_cachedBytes = file->bytes;
    m_cached = settingsfile::parsePlist(file->bytes);
    // Kept only when the file stayed as it was while it was read.
    if (lookAtFile() == look)
        m_cachedLook = look;
    // Contents whose look was not kept are still returned and stay in m_cached; with no look to
    // match, the next call reads the disk again.
    return m_cached;
}

// The result tells its cases apart by its fields: no look means no file was found, a look without
// parsed contents means it could not be used, and unchanged means the caller's own cached contents
// still hold.
FileRead SyncEngine::readFileAt(const QString& path,
                                std::optional<platform::files::Identity> known) {
    FileRead read;
    read.path = path;
    read.asked = known;
    if (path.isEmpty())
        return read;
    read.look = platform::files::identity(path);
    if (read.look && known && *read.look == *known) {
        read.unchanged = true;
        return read;
    }
    if (!read.look)
        return read;
    const auto file = platform::files::readPlainFile(path, settingsfile::maxFileBytes);
    if (!file || file->truncated)
        return read;
    read.bytes = file->bytes;
    read.parsed = settingsfile::parsePlist(file->bytes);
    // The identity is taken a second time after reading. If it differs, takeRead still uses the
    // contents but does not keep the look, so a later read goes to the disk again.
    read.stable = platform::files::identity(path) == read.look;
    return read;
}

// True means the read was taken as the engine's own, not that settings were applied: it is also
// returned with sync off or when pullFile leaves the file alone.
bool SyncEngine::pullFromRead(const FileRead& read, bool force) {
    if (!takeRead(read))
        return false;
    if (syncsWithICloud())
        pullFile(m_cached, force);
    return true;
}

std::optional<QString> SyncEngine::syncFileMainMac() {
    readSyncFile();
    return knownMainMac();
}

// Not a plain getter: a cached file decides, and its answer is copied to the store, also when it
// names no main computer. Without a cached file the stored mark answers, so the main computer
// stays known while the file is away.
std::optional<QString> SyncEngine::knownMainMac() {
    if (m_cached) {
        const auto main = stringValue(*m_cached, mainMacFileKey);
        if (main)
            store().set(knownMainMacKey, *main);
        else
            store().remove(knownMainMacKey);
        return main;
    }
    return store().string(knownMainMacKey);
}

bool SyncEngine::isMainMac() {
    if (!syncsWithICloud())
        return false;
    readSyncFile();
    return isKnownMainMac();
}

// With no main computer known, both this and followsKnownMainMac are false, so neither can be used
// as the opposite of the other.
bool SyncEngine::isKnownMainMac() {
    if (!syncsWithICloud())
        return false;
    const auto main = knownMainMac();
    return main && *main == machineID();
}

bool SyncEngine::followsMainMac() {
    if (!syncsWithICloud())
        return false;
    const auto main = syncFileMainMac();
    return main && *main != machineID();
}

bool SyncEngine::followsKnownMainMac() {
    if (!syncsWithICloud())
        return false;
    const auto main = knownMainMac();
    return main && *main != machineID();
}

std::optional<QString> SyncEngine::mainMacName() {
    readSyncFile();
    return knownMainMacName();
}

std::optional<QString> SyncEngine::knownMainMacName() const {
    return m_cached ? stringValue(*m_cached, mainMacNameFileKey) : std::nullopt;
}

bool SyncEngine::apply(const QVariantMap& file, const QVariantMap& settings, double stamp) {
    // Replacing settings can come back through settingsChanged; while this is set, those changes
    // are not counted as the user's and are not sent back.
    applyingSync = true;
    auto prepared = settingsfile::prepareSettings(file, settings, m_needs.home);
    std::optional<QVariantMap> before;
    if (prepared) {
        platform::SettingsStore::Batch batch(store());
        before = settingsfile::replaceSettings(store(), *prepared);
        if (before) {
            // Pushed files carry no sync switch, so it is set here along with the settings. This
            // also holds for applyFile, which does not ask whether sync was on.
            store().set(syncKey, true);
            // Stored in the same batch as the settings. Pulls need a stamp above this one, so
            // after applying stamp 200 the same file is not taken again unless forced.
            store().set(lastSyncStampKey, stamp);
        }
        if (before && !batch.finish()) {
            qCWarning(syncLog).noquote()
                << "the sync file could not be applied:" << store().lastError();
            store().replaceAll(*before);
            before.reset();
        }
    }
    if (before) {
        if (m_needs.applied)
            m_needs.applied(prepared->rows);
        // Applying waits for no writer. A file that could not be saved does
        // not stay applied: the settings go back to what the file on disk
        // holds, and the file is pulled again once the disk has room.
        store().whenWritten(m_context.get(), [this, before = *before](bool written) {
            // This can run after apply has returned true, so a caller's true means the settings
            // were replaced, not yet that they reached the disk.
            if (written)
                return;
            qCWarning(syncLog).noquote()
                << "the sync file could not be applied:" << store().lastError();
            // Raised again because the end of apply lowers it; without it the way back would count
            // as changes by the user.
            applyingSync = true;
            store().replaceAll(before);
            if (m_needs.applied)
                m_needs.applied(
                    CustomTab::decodeList(before.value(QStringLiteral("customTabs")).toByteArray())
                        .value_or(std::vector<CustomTab>{}));
            applyingSync = false;
        });
    }
    // Every change the apply caused has been told by now: what follows is
    // the user's again.
    applyingSync = false;
    return before.has_value();
}

void SyncEngine::pullFromICloud(bool force) {
    if (!syncsWithICloud())
        return;
    pullFile(readSyncFile(), force);
}

// A file without usable settings or a valid stamp is ignored whole, its main computer mark
// included.
void SyncEngine::pullFile(const std::optional<QVariantMap>& file, bool force) {
    if (!file)
        return;
    const auto settings = settingsfile::fileSettings(*file);
    const auto stamp = validStamp(file->value(stampFileKey));
    if (!settings || !stamp)
        return;
    const double lastApplied = store().doubleValue(lastSyncStampKey);
    const QString me = machineID();
    const auto writer = stringValue(*file, machineFileKey);
    // A file that names no writer counts as another computer's.
    const bool fromOther = !writer || *writer != me;

    const auto main = stringValue(*file, mainMacFileKey);
    if (main)
        store().set(knownMainMacKey, *main);
    else
        store().remove(knownMainMacKey);
    // With a main computer marked, nothing is applied here, even when forced. Another main only
    // updates the waiting flag: with 100 last applied and a file stamped 120 by another computer
    // it becomes true, and once 120 is applied the next pull makes it false. The update itself
    // goes through applyFile.
    if (main) {
        if (*main != me)
            updateFromMainWaiting = fromOther && lastApplied < *stamp;
        return;
    }
    // Unforced, the file must come from another computer and be newer than the last one applied;
    // equal stamps are not newer.
    if (!force && !(fromOther && lastApplied < *stamp))
        return;
    // Changes made here and not yet sent are about to give way: a copy is
    // kept first, and the file applied once it is made, while still current
    // (the same file known, nothing changed here since the copy).
    if (localChangeAt && m_needs.backUp) {
        // The answer may come after this function has returned, so file, settings and stamp are
        // captured as copies. A failed backup stops only an unforced pull; sync switched off,
        // another file look or a further change stops both kinds, and localChangeAt then stays
        // set.
        m_needs.backUp([this, file = *file, settings = *settings, stamp = *stamp, force,
                        look = m_cachedLook, changes = m_changes](bool made) {
            if ((!made && !force) || !syncsWithICloud() || m_cachedLook != look ||
                m_changes != changes)
                return;
            if (apply(file, settings, stamp))
                localChangeAt.reset();
        });
        return;
    }
    if (apply(*file, *settings, *stamp))
        localChangeAt.reset();
}

SyncEngine::Pushed SyncEngine::pushToICloud(bool force, MainMacChange mainMac) {
    const auto plan = planPush(force, mainMac);
    return plan ? finishPush(*plan, pushAt(*plan)) : Pushed::nothing;
}

std::optional<PushPlan> SyncEngine::planPush(bool force, MainMacChange mainMac) {
    if (!syncsWithICloud() || syncFile().isEmpty())
        return std::nullopt;
    PushPlan plan;
    plan.force = force;
    plan.mainMac = mainMac;
    // syncFile is empty when cloudFolder is not set, so past the check above it can be called
    // without a test.
    plan.cloud = m_needs.cloudFolder();
    plan.folder = syncFolder();
    plan.path = syncFile();
    plan.known = m_cachedLook;
    // Contents go along only with a look that vouches for them. Without one, known is empty too
    // and pushAt reads the file in full.
    if (m_cachedLook) {
        plan.cached = m_cached;
        plan.cachedBytes = m_cachedBytes;
    }
    plan.me = machineID();
    plan.home = m_needs.home;
    plan.computerName = m_needs.computerName;
    plan.knownMain = store().string(knownMainMacKey);
    plan.settings = settingsfile::exportableSettings(store());
    plan.settings.remove(syncKey);
    plan.now = m_needs.now();
    plan.lastApplied = store().doubleValue(lastSyncStampKey);
    plan.localChangeAt = localChangeAt;
    plan.changes = m_changes;
    plan.keepCopy = m_needs.keepCopy;
    return plan;
}

// Works on the plan alone, so it can run off the main thread. An early return leaves the result at
// nothing unless it sets gaveWay, and done.read still brings back what was found.
PushDone SyncEngine::pushAt(const PushPlan& plan) {
    // One push at a time, so that each reads what the one before wrote.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    PushDone done;
    // A link in the file's place is never written through (nor replaced).
    if (QFileInfo(plan.path).isSymLink())
        return done;
    done.read = readFileAt(plan.path, plan.known);
    const FileRead& read = done.read;
    // An unchanged file was not read again, so its contents come from the plan.
    const std::optional<QVariantMap> existing = read.unchanged ? plan.cached : read.parsed;
    const QByteArray existingBytes = read.unchanged ? plan.cachedBytes : read.bytes;
    const auto lookBefore = read.look;
    const bool present =
        lookBefore.has_value() || QFileInfo::exists(QDir(plan.folder).filePath(placeholderName));
    // A file that is there but could not be read, or is present only as its placeholder, is not
    // overwritten by an ordinary push: its main mark and stamp are unknown. A push that changes
    // the mark goes on.
    if (!existing && plan.mainMac == MainMacChange::keep && present)
        return done;

    const QString& me = plan.me;
    std::optional<QString> currentMain;
    // A readable file decides even when it carries no mark; the remembered one counts only when
    // there are no contents to ask.
    if (existing)
        currentMain = stringValue(*existing, mainMacFileKey);
    else
        currentMain = plan.knownMain;
    if (plan.mainMac == MainMacChange::keep && currentMain && *currentMain != me)
        return done;

    QVariantMap out{
        {settingsfile::versionKey, qint64(1)},
        {settingsfile::exportedHomeKey, plan.home},
        {settingsfile::exportedDateKey,
         QDateTime::fromMSecsSinceEpoch(qint64(plan.now * 1000)).toUTC()},
        {settingsfile::settingsKey, plan.settings},
        {machineFileKey, me},
    };
    // With keep, a current main can only be this computer by now, since another one returned
    // above. With noMain both entries are left out, which removes the mark from the file.
    if (plan.mainMac == MainMacChange::thisMac ||
        (plan.mainMac == MainMacChange::keep && currentMain))
        done.writtenMain = me;
    if (done.writtenMain) {
        out.insert(mainMacFileKey, *done.writtenMain);
        out.insert(mainMacNameFileKey, plan.computerName ? plan.computerName() : QString());
    }

    std::optional<double> existingStamp;
    if (existing)
        existingStamp = validStamp(existing->value(stampFileKey));
    if (!plan.force && existing) {
        const QVariant theirs = existing->value(settingsfile::settingsKey);
        const auto canonical = platform::plist::canonical(plan.settings);
        // Only the settings are compared, so a different date, stamp or writer alone causes no new
        // write. Settings without a canonical form count as different and are written.
        if (theirs.typeId() == QMetaType::QVariantMap && canonical && theirs == *canonical) {
            done.same = true;
            return done;
        }
    }

    // A file another computer wrote and this one has not taken: the newer
    // side wins as in a full exchange, and the side that loses is kept.
    if (existing && existingStamp) {
        const auto writer = stringValue(*existing, machineFileKey);
        const bool unapplied = (!writer || *writer != me) && plan.lastApplied < *existingStamp;
        if (unapplied) {
            // With 150 last applied and a file stamped 200, a local change at 180 or none at all
            // gives way, while one at 220 wins. A forced push wins too, and in both winning cases
            // the other file's bytes are handed to keepCopy first.
            const bool mineIsNewer = plan.localChangeAt && *existingStamp < *plan.localChangeAt;
            if (!plan.force && !mineIsNewer) {
                done.result = Pushed::gaveWay;
                return done;
            }
            if (plan.keepCopy)
                plan.keepCopy(existingBytes);
        }
    }

    // Never behind the file it replaces, whatever this computer's clock says.
    double stamp = plan.now;
    // With a file stamped 1000 and a clock at 900, the new stamp is 1000.001. A lower one would be
    // passed over by computers that have already applied 1000.
    if (existingStamp && stamp < *existingStamp + 0.001)
        stamp = *existingStamp + 0.001;
    out.insert(stampFileKey, stamp);

    // Only the program's own folder is made, and only inside a cloud folder
    // that exists.
    if (!QFileInfo(plan.cloud).isDir())
        return done;
    if (!QFileInfo(plan.folder).isDir() &&
        !QDir(plan.cloud)
             .mkdir(folderName,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return done;
    const auto bytes = settingsfile::encodeXml(out);
    if (!bytes)
        return done;
    // Another computer may have written meanwhile: then nothing is written
    // until the next trigger reads its file.
    if (platform::files::identity(plan.path) != lookBefore)
        return done;
    if (!platform::files::saveWhole(plan.path, *bytes, true))
        return done;
    done.result = Pushed::wrote;
    done.stamp = stamp;
    return done;
}

// The read is dropped when the sync folder has changed or the engine's look is no longer the one
// the read started from; otherwise an older read could replace newer contents. A read that found
// no file empties the cache.
bool SyncEngine::takeRead(const FileRead& read) {
    if (read.path != syncFile() || m_cachedLook != read.asked)
        return false;
    if (!read.unchanged) {
        m_cachedLook.reset();
        m_cached.reset();
        m_cachedBytes.clear();
        if (read.look) {
            m_cached = read.parsed;
            m_cachedBytes = read.bytes;
            // Kept only when the file stayed as it was while it was read.
            if (read.stable)
                m_cachedLook = read.look;
        }
    }
    return true;
}

SyncEngine::Pushed SyncEngine::finishPush(const PushPlan& plan, const PushDone& done) {
    const bool current = takeRead(done.read);
    // A change told since the push was planned is not in the file yet.
    const bool nothingSince = m_changes == plan.changes;
    // The file already holds these settings, so the pending change counts as sent, unless another
    // was told after the plan was made.
    if (done.same && nothingSince)
        localChangeAt.reset();
    // The newer file is already in the read just taken, so it is pulled from the cache at once. If
    // the read was dropped, this is left to a later pull.
    if (done.result == Pushed::gaveWay) {
        if (current && syncsWithICloud())
            pullFile(m_cached, false);
        return Pushed::gaveWay;
    }
    if (done.result != Pushed::wrote)
        return Pushed::nothing;
    {
        platform::SettingsStore::Batch batch(store());
        // The written stamp also counts as the last applied one: after writing 300, another
        // computer's file stamped 290 is not pulled unless forced.
        store().set(lastSyncStampKey, done.stamp);
        if (done.writtenMain)
            store().set(knownMainMacKey, *done.writtenMain);
        else
            store().remove(knownMainMacKey);
    }
    if (nothingSince)
        localChangeAt.reset();
    return Pushed::wrote;
}

SyncEngine::Exchange SyncEngine::exchangeFromKnown() {
    Exchange exchange;
    exchange.changes = m_changes;
    if (!syncsWithICloud())
        return exchange;
    const auto& file = m_cached;
    double stamp = 0;
    bool newer = false;
    if (file) {
        stamp = validStamp(file->value(stampFileKey)).value_or(0);
        const auto writer = stringValue(*file, machineFileKey);
        newer = writer && *writer != machineID() && store().doubleValue(lastSyncStampKey) < stamp;
    }
    // Both sides have news, so just one direction runs. For a file stamped 200, a change at 250
    // pushes and one at 150 pulls; a tie pulls.
    if (localChangeAt && newer) {
        exchange.push = stamp < *localChangeAt;
        exchange.pull = !exchange.push;
    } else {
        // Without such a conflict a pull is always asked for, and a push unless the other file is
        // newer. Pulling this computer's own file applies nothing but still refreshes the main
        // mark.
        exchange.push = !newer;
        exchange.pull = true;
    }
    return exchange;
}

void SyncEngine::exchanged(const Exchange& exchange) {
    store().set(lastExchangeKey, m_needs.now());
    if (m_changes == exchange.changes)
        localChangeAt.reset();
}

void SyncEngine::syncNow() {
    if (!syncsWithICloud())
        return;
    readSyncFile();
    // Decided once, before anything is written, because a push changes the file and the last stamp
    // that the decision rests on.
    const Exchange exchange = exchangeFromKnown();
    if (exchange.push)
        pushToICloud(false, MainMacChange::keep);
    if (exchange.pull)
        pullFromICloud(false);
    exchanged(exchange);
}

bool SyncEngine::twelveHoursPassed() const {
    // 43200 seconds are 12 × 3600. If the clock is set back, the difference shrinks or turns
    // negative and the exchange waits longer.
    return m_needs.now() - store().doubleValue(lastExchangeKey) >= 43200;
}

void SyncEngine::syncIfTwelveHoursPassed() {
    if (twelveHoursPassed())
        syncNow();
}

// True once per idle period: at 900 seconds it is due, at 1200 it is not again. Only a value under
// 60 makes it ready for the next period; from 60 up to 900 nothing changes.
bool SyncEngine::idleExchangeDue(double idleSeconds) {
    if (idleSeconds < 60) {
        idleSynced = false;
        return false;
    }
    if (idleSeconds >= 900 && !idleSynced) {
        idleSynced = true;
        return true;
    }
    return false;
}

void SyncEngine::syncIfIdle(double idleSeconds) {
    if (idleExchangeDue(idleSeconds))
        syncNow();
}

bool SyncEngine::settingsChanged(const QString& key) {
    if (!syncsWithICloud() || applyingSync || !isSyncedKey(key))
        return false;
    // Every synced change raises the count, but localChangeAt keeps the time of the first. This
    // happens with all timings, so false can also mean that the change is remembered for a later
    // exchange.
    ++m_changes;
    if (!localChangeAt)
        localChangeAt = m_needs.now();
    return syncTiming(store()) == SyncTiming::rightAway;
}

// Applies without asking for the writer, the main mark or a newer stamp, and without a backup;
// those choices are the caller's.
bool SyncEngine::applyFile(const QVariantMap& file) {
    const auto settings = settingsfile::fileSettings(file);
    if (!settings)
        return false;
    const auto stamp = validStamp(file.value(stampFileKey));
    const double kept = store().doubleValue(lastSyncStampKey);
    // A file without a valid stamp leaves the last applied stamp as it was, so later pulls compare
    // against the same value as before.
    const bool ok = apply(file, *settings, stamp.value_or(kept));
    if (ok)
        localChangeAt.reset();
    return ok;
}

} // namespace cloudsync
