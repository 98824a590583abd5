/*
 * Turns the kernel's mount table into a list of volumes and unmounts one of them on request. The
 * functions in drives choose which mounts to list, name them from udev's label links and judge
 * internal or external from sysfs. MountDrives feeds them the parsed table and keeps the answer
 * until a poll reports a change or the volume roots differ. The watch has a descriptor of its own,
 * because a poll uses up the change mark of the open file it asks: with one shared descriptor,
 * either reader could hide a change from the other.
 */
#include "platform/linux/MountDrives.h"

#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// A plain prefix test, so a root should end in a slash to stop at a folder boundary. The length
// check keeps the root folder itself out.
bool under(const QString& point, const QStringList& roots) {
    for (const QString& root : roots) {
        if (point.size() > root.size() && point.startsWith(root))
            return true;
    }
    return false;
}

QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// btrfs and a few others show an anonymous device number in the table; the
// device node of the source then names the disk.
QString deviceOf(const mounts::Mount& m) {
    if (!m.device.startsWith(QLatin1String("0:")) || !m.source.startsWith(QLatin1String("/dev/")))
        return m.device;
    struct stat st {};
    // stat follows links, and st_rdev is the device the node stands for, not the one holding /dev.
    // Anything but a block device keeps the number from the table.
    if (::stat(QFile::encodeName(m.source).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return m.device;
    return QStringLiteral("%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
}

} // namespace

namespace drives {

// Volumes come in the order their points first appear in the table, each with the data of the last
// mount there. Besides "/", a point is listed if it lies under a volume root and is backed by a
// /dev/ source or a network type, so a tmpfs there is left out.
std::vector<Volume> volumesFrom(const std::vector<mounts::Mount>& table, const Sources& sources) {
    // The last mount on a point hides the ones below it.
    QHash<QString, size_t> last;
    std::vector<QString> order;
    for (size_t i = 0; i < table.size(); ++i) {
        const QString point = files::withoutTrailingSlashes(table[i].point);
        if (!last.contains(point))
            order.push_back(point);
        // Overwrites the earlier index: rows 0 "/", 1 "/media/a" and 2 "/media/a/" give two
        // points, the second one taken from row 2.
        last.insert(point, i);
    }
    std::vector<Volume> volumes;
    for (const QString& point : order) {
        const mounts::Mount& m = table[last.value(point)];
        const bool root = point == QLatin1String("/");
        const bool network = mounts::isNetworkType(m.type);
        const bool device = m.source.startsWith(QLatin1String("/dev/"));
        // The slash is added to match roots that end in one; "/media" then still fails against
        // "/media/", being no longer than it.
        if (!root && (!under(point + u'/', sources.volumeRoots) || (!device && !network)))
            continue;
        Volume v{.path = point, .isLocal = !network, .isRootFS = root};
        QString label = sources.labels.value(m.source);
        if (label.isEmpty() && device) {
            // A source named by a link (/dev/disk/by-uuid/…, /dev/mapper/…).
            const QString real = QFileInfo(m.source).canonicalFilePath();
            if (!real.isEmpty())
                label = sources.labels.value(real);
        }
        v.name = label.isEmpty() ? (root ? point : lastComponent(point)) : label;
        if (device)
            v.isInternal = isInternalDisk(sources.sysRoot, deviceOf(m));
        volumes.push_back(std::move(v));
    }
    return volumes;
}

// No value means that it cannot be told: a malformed number, no sysfs entry or an unreadable flag.
std::optional<bool> isInternalDisk(const QString& sysRoot, const QString& device) {
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,10}:[0-9]{1,10}$"));
    if (!number.match(device).hasMatch())
        return std::nullopt;
    QString disk = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + device).canonicalFilePath();
    if (disk.isEmpty())
        return std::nullopt;
    // The removable flag belongs to the whole disk. A partition's folder (…/sda/sda1) has a
    // "partition" file, and its parent is the disk.
    if (QFileInfo::exists(disk + QStringLiteral("/partition")))
        disk = QFileInfo(disk).path();
    QFile removable(disk + QStringLiteral("/removable"));
    if (!removable.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray flag = removable.read(16).trimmed();
    if (flag != "0" && flag != "1")
        return std::nullopt;
    if (flag == "1")
        return false;
    // USB hard disks usually report 0 as removable, but their sysfs path runs through a bus folder
    // such as usb2.
    for (const QStringView part : QStringView(disk).split(u'/')) {
        if (part.startsWith(QLatin1String("usb")))
            return false;
    }
    return true;
}

// Undoes udev's \xHH escapes, so "My\x20Disk" becomes "My Disk". It works on bytes, since a
// character may be spread over several escapes: \xc3\xa9 is one letter.
QString decodeLabel(QStringView name) {
    QByteArray bytes;
    const QByteArray utf8 = name.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Both hex digits must be there; otherwise the backslash is kept as it stands.
        if (utf8[i] == '\\' && i + 3 < utf8.size() && utf8[i + 1] == 'x') {
            bool ok = false;
            const int value = utf8.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(utf8[i]);
    }
    QString label = QString::fromUtf8(bytes);
    // Done after decoding, because an escape such as \x0a can itself produce a control character.
    // The label may end up empty, and readLabels then drops it.
    label.removeIf([](QChar ch) { return ch.category() == QChar::Other_Control; });
    return label.trimmed();
}

QHash<QString, QString> readLabels(const QString& folder) {
    QHash<QString, QString> labels;
    const QDir dir(folder);
    // The links lead to device nodes, which QDir lists only with the System filter. A folder that
    // does not exist gives an empty map.
    const QFileInfoList links =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links) {
        if (labels.size() >= 4096)
            break;
        const QString device = link.canonicalFilePath();
        const QString label = decodeLabel(link.fileName());
        // A broken link has no canonical path and is passed over. Keys are resolved device paths,
        // which is why volumesFrom resolves a source it does not find directly.
        if (!device.isEmpty() && !label.isEmpty())
            labels.insert(device, label);
    }
    return labels;
}

} // namespace drives

namespace xdg {

MountDrives::MountDrives() : MountDrives(Config{}) {}

MountDrives::MountDrives(Config config) : m_config(std::move(config)) {}

MountDrives::~MountDrives() {
    // The notifier goes first, as it must not outlive the descriptor it watches.
    m_notifier.reset();
    if (m_watchFd >= 0)
        ::close(m_watchFd);
    if (m_keptFd >= 0)
        ::close(m_keptFd);
}

// Opens the table anew, so that the offsets and change marks of the two kept descriptors stay
// untouched. Only a failed open gives no value; a failed read looks like an empty table.
std::optional<std::vector<mounts::Mount>> MountDrives::readTable() const {
    const int fd = ::open(QFile::encodeName(m_config.mountInfo).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const QByteArray text = mounts::readMountInfo(fd);
    ::close(fd);
    return mounts::parseMountInfo(text);
}

bool MountDrives::tableMayHaveChanged() {
    if (m_keptFd < 0) {
        m_keptFd = ::open(QFile::encodeName(m_config.mountInfo).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct statfs fs {};
        // A plain file never raises POLLPRI, so polling it would report "unchanged" for ever. Any
        // negative m_keptFd brings the open and this check back at the next call.
        if (m_keptFd >= 0 && (::fstatfs(m_keptFd, &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC)) {
            ::close(m_keptFd);
            m_keptFd = -2; // never marked: ask every time
        }
        if (m_keptFd < 0)
            return true;
        pollfd first{m_keptFd, POLLPRI, 0};
        ::poll(&first, 1, 0); // clears the mark: what the table says now is read next
        return true;
    }
    // The kernel raises POLLPRI once for each change since the last poll.
    pollfd changed{m_keptFd, POLLPRI, 0};
    return ::poll(&changed, 1, 0) != 0 && (changed.revents & (POLLPRI | POLLERR));
}

std::optional<std::vector<Volume>> MountDrives::mountedVolumes() {
    std::lock_guard lock(m_keptMutex);
    const QStringList& roots = Places::current().volumeRoots;
    // The poll stands first so that it runs even with nothing kept: the descriptor is then open
    // and its mark cleared before the table is read, and a change during the read shows up next
    // time.
    if (!tableMayHaveChanged() && m_kept && m_keptRoots == roots)
        return m_kept;
    // The change mark is already used up here. Were the old answer kept and the read to fail, the
    // next call would return it as current.
    m_kept.reset();
    const auto table = readTable();
    if (!table)
        return std::nullopt;
    drives::Sources sources{.sysRoot = m_config.sysRoot,
                            .labels = drives::readLabels(m_config.labelFolder),
                            .volumeRoots = roots};
    m_kept = drives::volumesFrom(*table, sources);
    m_keptRoots = roots;
    return m_kept;
}

// Reads the table afresh instead of trusting the kept volumes, and refuses a path that is not a
// mount point under a volume root.
bool MountDrives::unmountAndEject(const QString& path) {
    const QString point = files::withoutTrailingSlashes(path);
    bool underRoot = false;
    for (const QString& root : Places::current().volumeRoots)
        underRoot = underRoot || (point.size() > root.size() && point.startsWith(root));
    const auto table = readTable();
    if (!underRoot || !table)
        return false;
    // Only what is mounted there now; the last mount on a point is the one seen.
    std::optional<mounts::Mount> mount;
    for (const mounts::Mount& m : *table) {
        if (files::withoutTrailingSlashes(m.point) == point)
            mount = m;
    }
    if (!mount)
        return false;
    const QString udisks = m_config.toolFolder + QStringLiteral("/udisksctl");
    const QString gio = m_config.toolFolder + QStringLiteral("/gio");
    // udisks works on block devices. Network mounts, and systems without udisksctl, go to gio,
    // which is given the mount point instead.
    if (mount->source.startsWith(QLatin1String("/dev/")) && QFileInfo(udisks).isExecutable()) {
        const QStringList device = {QStringLiteral("--block-device"), mount->source,
                                    QStringLiteral("--no-user-interaction")};
        if (!runTool(udisks, QStringList{QStringLiteral("unmount")} + device, m_config.toolSeconds)
                 .succeeded())
            return false;
        // Unmounted is what counts; a disk that cannot be powered off (a
        // card reader, a disk with another volume mounted) is left spinning.
        runTool(udisks, QStringList{QStringLiteral("power-off")} + device, m_config.toolSeconds);
        return true;
    }
    if (QFileInfo(gio).isExecutable())
        return runTool(gio, {QStringLiteral("mount"), QStringLiteral("--eject"), point},
                       m_config.toolSeconds)
            .succeeded();
    return false;
}

// The first call opens the table and starts the notifier; later ones just add a watcher. If the
// open fails the watcher stays registered, and the next call tries again.
void MountDrives::watch(const QObject* context, std::function<void()> changed) {
    m_watchers.push_back({context, std::move(changed)});
    if (m_notifier)
        return;
    m_watchFd = ::open(QFile::encodeName(m_config.mountInfo).constData(),
                       O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_watchFd < 0)
        return;
    mounts::readMountInfo(m_watchFd);
    // The kernel raises POLLPRI on the table when a mount comes or goes;
    // inotify never hears of it.
    m_notifier = std::make_unique<QSocketNotifier>(m_watchFd, QSocketNotifier::Exception);
    // The notifier is also the context of the connection, so resetting it in the destructor ends
    // the calls that use this.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { tableChanged(); });
}

void MountDrives::tableChanged() {
    mounts::readMountInfo(m_watchFd);
    std::erase_if(m_watchers, [](const Watcher& w) { return w.context.isNull(); });
    // Iterates over a copy, because a callback may call watch and so reallocate m_watchers.
    const auto watchers = m_watchers;
    for (const Watcher& w : watchers) {
        // Asked again although dead contexts were just erased: an earlier callback in this round
        // may have destroyed this one.
        if (w.context)
            w.changed();
    }
}

} // namespace xdg

} // namespace platform
