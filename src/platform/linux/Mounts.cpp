/*
 * Parses the kernel's mount table and answers which mount a path lies on and whether that is a
 * network file system. A MountTable holds one entry per mount point, deepest first, so a search
 * can stop at its first hit. current() shares one table across the process behind a mutex and
 * reads it again when a poll on the open descriptor reports a change. parseMountInfo and
 * readMountInfo keep no state, so they also serve callers with descriptors of their own.
 */
#include "platform/Mounts.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace platform::mounts {

namespace {

// Mount points escape space, tab, newline and backslash as \ooo.
QString unescaped(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char ch = field[i];
        // A first digit of at most 3 keeps the value within a byte: \377 is 3*64 + 7*8 + 7 = 255,
        // and \040 is 4*8 = 32, a space. Other backslashes are copied as they are.
        if (ch == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' &&
            field[i + 3] <= '7') {
            out.append(
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(ch);
        }
    }
    // Decoded only once the bytes are complete, since a UTF-8 character can span several of them.
    return QString::fromUtf8(out);
}

// Compares whole components: /mnt/a holds /mnt/a and /mnt/a/x but not /mnt/ab. The point must have
// no trailing slash, which MountTable's constructor sees to; "/" needs its own case for that
// reason.
bool withinMount(const QString& path, const QString& point) {
    if (point == QLatin1String("/"))
        return path.startsWith(u'/');
    return path.startsWith(point) && (path.size() == point.size() || path[point.size()] == u'/');
}

} // namespace

// Keeps the order of the table, which callers need to tell which of two mounts on a point hides
// the other. Malformed lines are skipped and do not count towards maxMounts.
std::vector<Mount> parseMountInfo(QByteArrayView text, size_t maxMounts) {
    std::vector<Mount> mounts;
    qsizetype start = 0;
    while (start < text.size() && mounts.size() < maxMounts) {
        qsizetype end = text.indexOf('\n', start);
        // A last line without a newline is still parsed; start then passes the end and the loop
        // stops.
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;

        // id parent major:minor root point options [optional…] - type source super
        std::vector<QByteArrayView> fields;
        qsizetype i = 0;
        while (i < line.size() && fields.size() < 64) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            const qsizetype from = i;
            while (i < line.size() && line[i] != ' ')
                ++i;
            if (i > from)
                fields.push_back(line.sliced(from, i - from));
        }
        // Six fixed fields, the dash, the type and the source make nine.
        if (fields.size() < 9)
            continue;
        // The number of optional fields varies, so the type is found from the dash. In "41 28 8:17
        // / /media/usb rw shared:7 - vfat /dev/sdb1 rw" the dash is field 7, the type field 8 and
        // the source field 9.
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != QByteArrayView("-"))
            ++dash;
        if (dash + 1 >= fields.size())
            continue;
        const QString point = unescaped(fields[4]);
        if (!point.startsWith(u'/'))
            continue;
        const QString source = dash + 2 < fields.size() ? unescaped(fields[dash + 2]) : QString();
        mounts.push_back(
            {point, QString::fromUtf8(fields[dash + 1]), QString::fromUtf8(fields[2]), source});
    }
    return mounts;
}

// Matches the whole name, case included. A FUSE file system counts by its subtype, so plain "fuse"
// is not a network type.
bool isNetworkType(QStringView type) {
    static const QStringList network = {
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("ncpfs"),
        QStringLiteral("afs"),
        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),
        QStringLiteral("9p"),
        QStringLiteral("coda"),
        QStringLiteral("davfs"),
        QStringLiteral("sshfs"),
        QStringLiteral("lustre"),
        QStringLiteral("gfs2"),
        QStringLiteral("ocfs2"),
        QStringLiteral("beegfs"),
        QStringLiteral("orangefs"),
        QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"),
        QStringLiteral("fuse.s3fs"),
        QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.cephfs"),
        QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.curlftpfs"),
        QStringLiteral("fuse.smbnetfs"),
    };
    return network.contains(type.toString());
}

MountTable::MountTable(std::vector<Mount> mounts) : m_mounts(std::move(mounts)) {
    for (Mount& m : m_mounts) {
        while (m.point.size() > 1 && m.point.endsWith(u'/'))
            m.point.chop(1);
    }
    // Deepest first, so the first mount holding a path is the one it lies on;
    // a later mount on the same point hides an earlier one.
    std::stable_sort(m_mounts.begin(), m_mounts.end(), [](const Mount& a, const Mount& b) {
        return a.point.size() > b.point.size();
    });
    // The stable sort left mounts on the same point in table order, so walking backwards meets the
    // latest first and drops those it hides. The reverse afterwards restores deepest first.
    std::vector<Mount> unique;
    QSet<QString> seen;
    for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it) {
        if (!seen.contains(it->point)) {
            seen.insert(it->point);
            unique.push_back(*it);
        }
    }
    std::reverse(unique.begin(), unique.end());
    m_mounts = std::move(unique);
    // Computed after the hidden mounts are gone, so a covered network mount does not count.
    m_anyNetwork = std::any_of(m_mounts.begin(), m_mounts.end(),
                               [](const Mount& m) { return isNetworkType(m.type); });
}

namespace {

// The kernel's table stays open: it marks the open file with a priority
// event whenever a file system is mounted or unmounted, so the table is read
// again only then and asking for it costs no file reading at all.
struct WatchedTable {
    std::mutex lock;
    int fd = -1;
    MountTable table;
};

WatchedTable& watched() {
    static auto* table = new WatchedTable; // never destroyed: used to the very end
    return *table;
}

} // namespace

// Rewinds first, so one descriptor can be read again and again. A failed seek gives empty text,
// and a read error returns what came before it; callers cannot tell either from a short table.
QByteArray readMountInfo(int fd) {
    constexpr qsizetype limit = 8 << 20;
    QByteArray text;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return text;
    char buffer[16384];
    while (text.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, std::min<qsizetype>(n, limit - text.size()));
    }
    return text;
}

MountTable MountTable::current() {
    WatchedTable& w = watched();
    const std::lock_guard<std::mutex> guard(w.lock);
    if (w.fd < 0) {
        w.fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        // Without the table the answer is an empty one, which reports no network mounts. The
        // descriptor stays negative, so the next call tries to open it again.
        if (w.fd < 0)
            return {};
        w.table = MountTable(parseMountInfo(readMountInfo(w.fd)));
        return w.table;
    }
    // Asking clears the mark: a change after this is seen next time.
    pollfd changed{w.fd, POLLPRI, 0};
    if (::poll(&changed, 1, 0) > 0 && (changed.revents & (POLLPRI | POLLERR)))
        w.table = MountTable(parseMountInfo(readMountInfo(w.fd)));
    // The copy is made while the lock is held, so the caller's table is unaffected by later
    // updates.
    return w.table;
}

// Purely a comparison of text: links in the path are not resolved, and a relative path gives
// false.
bool MountTable::isOnNetworkMount(const QString& path) const {
    if (!m_anyNetwork || !path.startsWith(u'/'))
        return false;
    // The deepest mount decides alone: with nfs on /net and ext4 on /net/disk, a file in /net/disk
    // is not on the network.
    for (const Mount& m : m_mounts) {
        if (withinMount(path, m.point))
            return isNetworkType(m.type);
    }
    return false;
}

bool MountTable::isMountPoint(const QString& path) const {
    return std::any_of(m_mounts.begin(), m_mounts.end(),
                       [&](const Mount& m) { return m.point == path; });
}

} // namespace platform::mounts
