/*
 * Keeps the settings in memory as one map and saves the whole map to a binary property list. A
 * change goes into the map first; persist() then hands a snapshot to a writer thread, where a
 * newer state replaces one still waiting. Each outcome returns through a queued call to deliver(),
 * which records the last error and answers those who asked through whenWritten(). Large data may
 * lie compressed in the map, with its keys in m_packed, so whoever wants the bytes must go through
 * object() or values() and not kept().
 */
#include "platform/SettingsStore.h"

#include "platform/FileFacts.h"
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/Services.h"
#include "platform/plist/Plist.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

// The one writer of a store's file: a thread that writes the newest state it
// was handed, one write at a time, and tells the store of each outcome.
struct SettingsStore::Writer {
    // Carries copies of the path and the state, so the thread reads neither from the store while
    // it writes.
    struct Job {
        quint64 number = 0;
        QString path;
        Snapshot state;
    };
    struct Outcome {
        quint64 number = 0;
        bool ok = true;
        QString error;
    };
    // Guards the fields below except the thread itself. It is not held during a write, so a change
    // never waits for the disk.
    std::mutex mutex;
    std::condition_variable wake; // work for the thread, or its end
    std::condition_variable done; // a write finished
    // At most one job waits, however many changes come during a write.
    std::optional<Job> pending;
    bool stop = false;
    quint64 finished = 0; // the number of the newest write finished
    // Filled by the thread and emptied by deliver().
    std::vector<Outcome> outcomes;
    std::thread thread;
};

namespace {

// Writes the whole store to `path`; false with the reason when it could not.
bool writeSettingsFile(const QString& path, const QVariantMap& values, QString* why) {
    const QString shown = QDir::toNativeSeparators(path);
    QString error;
    // Encoded before the disk is touched, so values that cannot be written leave the old file as
    // it was.
    const auto bytes = plist::encode(values, plist::Format::Binary, &error);
    if (!bytes) { // set() refuses such values, so this is only a safety net
        *why = QStringLiteral("settings could not be saved to %1: %2").arg(shown, error);
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!files::makePrivateFolders(folder)) {
        *why = QStringLiteral("settings could not be saved to %1: the folder %2 cannot be "
                              "created")
                   .arg(shown, QDir::toNativeSeparators(folder));
        return false;
    }
    // The rows name the user's files and sites: the file is the user's alone.
    if (!files::saveWhole(path, *bytes, true, &error)) {
        *why = QStringLiteral("settings could not be saved to %1: %2").arg(shown, error);
        return false;
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {}

// The thread posts calls to this object, so it has to be joined while the object still stands.
// This may take as long as the write under way and one more.
SettingsStore::~SettingsStore() {
    if (!m_writer)
        return;
    {
        const std::lock_guard lock(m_writer->mutex);
        // Set under the lock, or the thread could test its condition, miss the change and sleep
        // through the wake-up.
        m_writer->stop = true;
    }
    // What is still waiting is written before the thread ends.
    m_writer->wake.notify_all();
    m_writer->thread.join();
}

SettingsStore& SettingsStore::of(const Services& record) {
    if (SettingsStore* store = record.settings)
        return *store;
    services::missing("settings store");
    // Release builds keep going with settings that are never written.
    static SettingsStore unset;
    return unset;
}

SettingsStore& SettingsStore::standard() {
    return of(services::current());
}

void SettingsStore::setStandard(SettingsStore* store) {
    services::current().settings = store ? store : services::asInstalled().settings;
}

QString SettingsStore::defaultPath() {
    return Places::current().settingsFile;
}

namespace {

// A free name beside `path` that says when the file was found unreadable.
QString asideName(const QString& path) {
    const QString base = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = base;
    // exists() follows links and says no for one whose target is gone, so links are tested too. A
    // second name within the same second ends in "-2".
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

// The limit is the floor plus sixteen times the file's size: a file of 102,400 bytes may expand to
// 1,048,576 + 1,638,400 = 2,686,976 bytes, unless the parser's own limit is lower.
constexpr qint64 expansionFloor = 1024 * 1024;
constexpr qint64 expansionFactor = 16;

// Whether the file is the one `read` found: a save replaces it by a rename,
// which shows in its times or size.
bool stillAsRead(const SettingsStore::FileRead& read) {
    const QFileInfo info(read.path);
    const bool exists = info.exists() || info.isSymLink();
    if (exists != read.exists)
        return false;
    // A file that was missing and still is counts as unchanged.
    return !exists || (info.lastModified() == read.modified &&
                       info.metadataChangeTime() == read.changed && info.size() == read.size);
}

} // namespace

// Only reads, and moves or reports nothing; load() decides what a failed parse means. A link whose
// target is gone counts as existing, so it is treated as unreadable and not as a first start.
SettingsStore::FileRead SettingsStore::readFile(const QString& path) {
    FileRead read;
    read.path = path;
    if (path.isEmpty())
        return read;
    const QFileInfo info(path);
    read.exists = info.exists() || info.isSymLink();
    if (!read.exists)
        return read;
    // Taken before the parse, so a file replaced while it is being read no longer matches in
    // stillAsRead() and is read again.
    read.modified = info.lastModified();
    read.changed = info.metadataChangeTime();
    read.size = info.size();
    // The store writes no shared objects, so its own file expands to a few
    // times its size; one that expands far more was not written here, and
    // keeping it would make every save write it out whole.
    plist::ParseOptions options;
    options.maxExpandedBytes =
        std::min(options.maxExpandedBytes, expansionFloor + expansionFactor * info.size());
    read.parsed = plist::parseFile(path, options);
    return read;
}

SettingsStore::LoadResult SettingsStore::load() {
    return load(readFile(m_path));
}

// Replaces everything in memory with what the file holds. A missing file is a good result with no
// settings, while one that cannot be parsed, or is no dictionary, is moved aside so that the next
// save cannot overwrite it.
SettingsStore::LoadResult SettingsStore::load(FileRead read) {
    // A read made earlier is used only if it is of this path and the file has not changed since.
    if (read.path != m_path || !stillAsRead(read))
        read = readFile(m_path);
    LoadResult result;
    m_values.clear();
    m_packed.clear();
    m_saveBlocked.clear();
    if (m_path.isEmpty() || !read.exists)
        return result;
    const plist::ParseResult& parsed = read.parsed;
    if (parsed.value && parsed.value->typeId() == QMetaType::QVariantMap) {
        m_values = parsed.value->toMap();
        return result;
    }
    result.ok = false;
    result.error = parsed.value ? QStringLiteral("the file does not hold a dictionary of settings")
                                : parsed.error;
    const QString aside = asideName(m_path);
    if (QDir().rename(m_path, aside)) {
        result.keptAs = aside;
    } else {
        // From here persist() refuses to write, as a save would destroy the file that could not be
        // moved. A later load() lifts the block.
        m_saveBlocked =
            QStringLiteral("the settings file %1 could not be read and could not be moved aside, "
                           "so it is left unchanged and settings are not saved")
                .arg(QDir::toNativeSeparators(m_path));
        result.error += QStringLiteral("; ") + m_saveBlocked;
    }
    return result;
}

SettingsStore::LoadResult SettingsStore::openStandard() {
    // Lives for the whole process; made afresh only when the places changed (tests).
    static std::unique_ptr<SettingsStore> store;
    // Replacing the store ends the old one, whose destructor first writes what is still waiting.
    if (!store || store->path() != defaultPath())
        store = std::make_unique<SettingsStore>(defaultPath());
    setStandard(store.get());
    return store->load();
}

// Unpacks at each call and keeps no unpacked copy, so a caller that needs large data repeatedly
// should hold on to it.
std::optional<QVariant> SettingsStore::object(const QString& key) const {
    std::optional<QVariant> value = kept(key);
    if (value && m_packed.contains(key))
        value = QVariant(qUncompress(value->toByteArray()));
    return value;
}

// The value as it lies in the map: for a key in m_packed these are compressed bytes. That does no
// harm to readers of other types, as only byte arrays are packed.
std::optional<QVariant> SettingsStore::kept(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QVariantMap SettingsStore::values() const {
    QVariantMap all = m_values;
    for (const QString& key : m_packed)
        all.insert(key, qUncompress(m_values.value(key).toByteArray()));
    return all;
}

// Compresses byte arrays in place to save memory. The file does not change by this, since a
// snapshot is unpacked before it is written.
void SettingsStore::packLargeData() {
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (it->typeId() != QMetaType::QByteArray || m_packed.contains(it.key()))
            continue;
        const QByteArray bytes = it->toByteArray();
        if (bytes.size() < packedFrom)
            continue;
        // The fastest level: paths pack well at any.
        QByteArray packed = qCompress(bytes, 1);
        // Worth it only at half the size or less: of 100,000 bytes, a result of 50,000 is kept and
        // one of 50,001 leaves the value plain.
        if (packed.size() > bytes.size() / 2)
            continue;
        packed.squeeze();
        *it = packed;
        // Must go with the new value: without the mark, readers would get compressed bytes as if
        // they were the setting.
        m_packed.insert(it.key());
    }
    m_packed.squeeze();
}

// Counts the buffer's capacity and not its length, so unused room shows, and packed data counts at
// its packed size.
qsizetype SettingsStore::dataBytesKept(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->typeId() != QMetaType::QByteArray)
        return 0;
    return it->toByteArray().capacity();
}

// Tells a stored false from a missing value or one of another type, which boolValue() does not.
std::optional<bool> SettingsStore::boolIfBool(const QString& key) const {
    const auto value = kept(key);
    if (!value || value->typeId() != QMetaType::Bool)
        return std::nullopt;
    return value->toBool();
}

bool SettingsStore::boolValue(const QString& key) const {
    const auto value = kept(key);
    if (!value)
        return false;
    switch (value->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value->toDouble() != 0;
    case QMetaType::QString: {
        const QString s = value->toString().toLower();
        // Text counts as true for "yes", "true" or a whole number other than 0: "1" is true, while
        // "no", "0" and "0.5" are false, as the last is no whole number.
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    default:
        return false;
    }
}

qint64 SettingsStore::integer(const QString& key) const {
    const auto value = kept(key);
    if (!value)
        return 0;
    switch (value->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value->toLongLong();
    case QMetaType::ULongLong:
        // Larger values stop at the greatest qint64 instead of turning negative.
        return static_cast<qint64>(
            std::min<quint64>(value->toULongLong(), std::numeric_limits<qint64>::max()));
    case QMetaType::Double: {
        // Out-of-range and NaN values have no integer; convert only what fits.
        const double d = value->toDouble();
        if (std::isnan(d))
            return 0;
        // The constant rounds to 2^63 as a double, one more than a qint64 holds, hence >= and not
        // >. What is left is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
        if (d >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    case QMetaType::QString:
        return value->toString().toLongLong();
    default:
        return 0;
    }
}

double SettingsStore::doubleValue(const QString& key) const {
    const auto value = kept(key);
    if (!value)
        return 0;
    switch (value->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString:
        return value->toDouble();
    default:
        return 0;
    }
}

// Converts nothing: a number asked for as a string gives nothing, unlike in integer() and
// boolValue(). The plain readers below all come through here.
template <typename T> std::optional<T> SettingsStore::typed(const QString& key) const {
    // The stored form is canonical, so the exact type id tells the kind; packed
    // data is unpacked only for a reader of data.
    const std::optional<QVariant> value = std::is_same_v<T, QByteArray> ? object(key) : kept(key);
    if (!value || value->typeId() != QMetaType::fromType<T>().id())
        return std::nullopt;
    return value->value<T>();
}

std::optional<QString> SettingsStore::string(const QString& key) const {
    return typed<QString>(key);
}

std::optional<QByteArray> SettingsStore::data(const QString& key) const {
    return typed<QByteArray>(key);
}

std::optional<QVariantList> SettingsStore::array(const QString& key) const {
    return typed<QVariantList>(key);
}

std::optional<QVariantMap> SettingsStore::dictionary(const QString& key) const {
    return typed<QVariantMap>(key);
}

std::optional<QDateTime> SettingsStore::date(const QString& key) const {
    return typed<QDateTime>(key);
}

// The value is checked and brought to its canonical form before anything changes, so a refused one
// leaves the old setting and sends no signal. True means that the save was accepted; the outcome
// of the write comes later through written().
bool SettingsStore::set(const QString& key, const QVariant& value) {
    QString error;
    auto stored = plist::canonical(value, &error);
    if (!stored) {
        m_lastError = QStringLiteral("the setting \"%1\" was not stored: %2").arg(key, error);
        return false;
    }
    // Kept for the program's life: data built by appending (the rows, the
    // workspaces, each thousands of paths) is kept at its length.
    if (stored->typeId() == QMetaType::QByteArray) {
        QByteArray bytes = stored->toByteArray();
        if (bytes.capacity() > bytes.size()) {
            bytes.squeeze();
            *stored = bytes;
        }
    }
    m_values.insert(key, *stored);
    // The new bytes are plain. An old mark left here would have object() try to unpack them.
    m_packed.remove(key);
    const bool saved = persist();
    emit changed(key);
    return saved;
}

bool SettingsStore::remove(const QString& key) {
    // Removing a key that is not there neither saves nor signals.
    if (!m_values.remove(key))
        return true;
    m_packed.remove(key);
    const bool saved = persist();
    emit changed(key);
    return saved;
}

bool SettingsStore::replaceAll(const QVariantMap& values) {
    QString error;
    const auto stored = plist::canonical(values, &error);
    if (!stored) {
        m_lastError = QStringLiteral("the settings were not replaced: %1").arg(error);
        return false;
    }
    m_values = stored->toMap();
    m_packed.clear();
    const bool saved = persist();
    // An empty key tells listeners that any setting may have changed.
    emit changed(QString());
    return saved;
}

// While a batch is open, changes still reach the map and send their signals at once; only the save
// is held back. Batches may nest, and the last to finish saves once for all.
SettingsStore::Batch::Batch(SettingsStore& store) : m_store(&store) {
    ++m_store->m_batchDepth;
}

SettingsStore::Batch::~Batch() {
    finish();
}

bool SettingsStore::Batch::finish() {
    if (!m_store)
        return true;
    // Forgetting the store first makes a second finish(), such as the destructor's, do nothing, so
    // the depth goes down once for each batch.
    SettingsStore* store = std::exchange(m_store, nullptr);
    if (--store->m_batchDepth > 0 || !store->m_batchDirty)
        return true;
    store->m_batchDirty = false;
    return store->persist();
}

// Queues a save of the present state and returns without waiting. True stands for a save that was
// queued, put off by a batch or not needed for want of a path; false means that the unreadable
// file blocks it.
bool SettingsStore::persist() {
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return true;
    }
    if (m_path.isEmpty()) {
        m_lastError.clear();
        return true;
    }
    if (!m_saveBlocked.isEmpty()) {
        m_lastError = m_saveBlocked;
        return false;
    }
    // The thread starts with the first save, so a store that is only read never has one.
    if (!m_writer) {
        m_writer = std::make_unique<Writer>();
        Writer* writer = m_writer.get();
        m_writer->thread = std::thread([this, writer] {
            std::unique_lock lock(writer->mutex);
            for (;;) {
                writer->wake.wait(lock, [writer] { return writer->stop || writer->pending; });
                // Pending work is looked at before the end: when both are set, the job is written
                // first and the next turn of the loop returns.
                if (!writer->pending)
                    return;
                std::optional<Writer::Job> job = std::move(writer->pending);
                writer->pending.reset();
                // Released for the write, so that persist() can hand over a newer state meanwhile.
                lock.unlock();
                QString why;
                const bool ok = writeSettingsFile(job->path, job->state.values(), &why);
                const quint64 number = job->number;
                job.reset(); // the state's copies go here, not under the lock
                lock.lock();
                // Jobs that were replaced have no outcome of their own. If 4 and 5 gave way to 6,
                // this goes from 3 to 6, and whoever waits for 4 is answered, as state 6 holds
                // that change too.
                writer->finished = std::max(writer->finished, number);
                writer->outcomes.push_back({writer->finished, ok, why});
                writer->done.notify_all();
                // Only posts the call: the store's fields and signals belong to its own thread.
                QMetaObject::invokeMethod(
                    this, [this] { deliver(); }, Qt::QueuedConnection);
            }
        });
    }
    {
        const std::lock_guard lock(m_writer->mutex);
        // The newest state replaces one still waiting: it holds every change.
        m_writer->pending = Writer::Job{++m_queued, m_path, snapshot()};
    }
    m_writer->wake.notify_one();
    return true;
}

// Takes over the outcomes on the store's thread. Both the queued calls and flush() come here, so a
// call may find nothing left to tell.
void SettingsStore::deliver() {
    if (!m_writer)
        return;
    std::vector<Writer::Outcome> outcomes;
    quint64 finished = 0;
    {
        const std::lock_guard lock(m_writer->mutex);
        // Swapped out under the lock, so the signals below go out with the mutex free and a
        // listener may change a setting.
        outcomes.swap(m_writer->outcomes);
        finished = m_writer->finished;
    }
    for (const Writer::Outcome& outcome : outcomes) {
        // The last outcome counts: a good write after a failed one clears the failure, since it
        // held the whole state.
        m_lastWriteFailed = !outcome.ok;
        m_lastError = outcome.error;
        emit written(outcome.ok);
    }
    // Moved out before any is called, because a callback may call whenWritten() and add to
    // m_waiting during the loop.
    std::vector<Waiting> ready;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->upTo <= finished) {
            ready.push_back(std::move(*it));
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    for (const Waiting& waiting : ready)
        if (waiting.context)
            waiting.done(!m_lastWriteFailed);
}

// Blocks until the newest state queued so far has been written or has failed. Changes in a batch
// that is still open are not queued yet and are not waited for.
bool SettingsStore::flush() {
    if (!m_writer)
        return m_saveBlocked.isEmpty() || m_path.isEmpty();
    mainthread::waits("SettingsStore::flush");
    {
        std::unique_lock lock(m_writer->mutex);
        m_writer->done.wait(lock, [this] { return m_writer->finished >= m_queued; });
    }
    // The thread's own call to deliver() waits in the event loop, so the outcome is taken here for
    // the result to be right.
    deliver();
    return !m_lastWriteFailed;
}

// Calls back once everything queued by now has been written, with whether the last write
// succeeded. With nothing left to wait for, the callback runs before this returns, so callers must
// be ready for both.
void SettingsStore::whenWritten(QObject* context, std::function<void(bool)> done) {
    if (!done)
        return;
    if (m_path.isEmpty() || !m_saveBlocked.isEmpty() || !m_writer) {
        done(m_path.isEmpty() || (m_saveBlocked.isEmpty() && !m_lastWriteFailed));
        return;
    }
    bool allTold = false;
    {
        const std::lock_guard lock(m_writer->mutex);
        // A finished write whose outcome is not yet delivered does not count, as m_lastWriteFailed
        // would still speak of an earlier one.
        allTold = m_writer->finished >= m_queued && m_writer->outcomes.empty();
    }
    if (allTold) {
        done(!m_lastWriteFailed);
        return;
    }
    m_waiting.push_back({m_queued, context, std::move(done)});
}

// Cheap to take: Qt's containers share their data until one side changes, so the writer keeps this
// state while the store moves on.
SettingsStore::Snapshot SettingsStore::snapshot() const {
    Snapshot state;
    state.m_kept = m_values;
    state.m_packed = m_packed;
    return state;
}

// The writer calls this on its own thread, which keeps the unpacking away from the thread that
// changed the setting.
QVariantMap SettingsStore::Snapshot::values() const {
    QVariantMap all = m_kept;
    for (const QString& key : m_packed)
        all.insert(key, qUncompress(m_kept.value(key).toByteArray()));
    return all;
}

} // namespace platform
