#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

// The mounted file systems, as the kernel lists them for this process.
namespace platform::mounts {

struct Mount {
    QString point;    // where it is mounted, unescaped
    QString type;     // its file-system type ("ext4", "nfs4", "fuse.sshfs"…)
    QString device{}; // the device number as "major:minor"
    QString source{}; // what is mounted ("/dev/sdb1", "server:/export"…), unescaped
};

// Reads the lines of a mountinfo table. Lines that are not well formed are
// skipped; at most `maxMounts` mounts are kept.
std::vector<Mount> parseMountInfo(QByteArrayView text, size_t maxMounts = 100000);

// The whole mountinfo table behind `fd`, from its start, at most 8 MiB; the
// kernel makes it on reading and never blocks on a mount. Reading clears the
// mark the kernel sets on the descriptor when the mounts change.
QByteArray readMountInfo(int fd);

// File systems served over a network, whose files can take minutes to answer
// when the server is gone.
bool isNetworkType(QStringView type);

// A snapshot of the mounts that tells whether a path lies on a network file
// system: the deepest mount holding the path decides.
class MountTable {
public:
    MountTable() = default;
    explicit MountTable(std::vector<Mount> mounts);

    // The process's mounts now (/proc/self/mountinfo); empty when unreadable.
    static MountTable current();

    bool isOnNetworkMount(const QString& path) const;
    bool hasNetworkMounts() const { return m_anyNetwork; }
    // Whether a file system is mounted right at `path` (absolute, clean).
    bool isMountPoint(const QString& path) const;

private:
    std::vector<Mount> m_mounts; // deepest first
    bool m_anyNetwork = false;
};

} // namespace platform::mounts
