#pragma once

#include "platform/Mounts.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// A mounted volume as the file manager tells of it.
struct Volume {
    QString path{};                   // where it is mounted
    QString name{};                   // its label, else its folder's name
    std::optional<bool> isInternal{}; // nothing when its disk cannot be examined
    std::optional<bool> isLocal{};    // false on a network file system
    bool isRootFS = false;            // the start-up disk
};

// The machine's drives: the mounted volumes, word of mounts and unmounts,
// ejecting, and the desktop's setting for showing disks. Tests install their
// own.
class Drives {
public:
    virtual ~Drives() = default;
    // The start-up disk and the volumes that may be drives, in the system's
    // order; nothing when the mount table cannot be read. Any thread.
    virtual std::optional<std::vector<Volume>> mountedVolumes() = 0;
    // Unmounts the volume mounted at `path` and ejects its disk; true when it
    // is done. Blocks: never on the main thread.
    virtual bool unmountAndEject(const QString& path) = 0;
    // From now on, `changed` runs on the main thread after each change of the
    // mount table, while `context` lives. Main thread.
    virtual void watch(const QObject* context, std::function<void()> changed) = 0;
    // Whether the desktop shows external disks; nothing where the desktop
    // has no such setting (then nobody is offered to change it).
    virtual std::optional<bool> showsExternalDisksOnDesktop() = 0;
    // Changes one of the desktop's disk-icon settings; false when it cannot.
    virtual bool setDesktopPreference(const QString& key, bool value) = 0;

    // The installed services' (see Services.h).
    static Drives& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static Drives& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(Drives* drives);
};

namespace drives {

// What the volumes of a mount table are made from besides the table.
struct Sources {
    QString sysRoot = QStringLiteral("/sys");
    // Labels by the device node they name ("/dev/sdb1" → "USB STICK").
    QHash<QString, QString> labels;
    // Only mounts under these (and "/") can be drives.
    QStringList volumeRoots;
};

// The volumes of a mount table: "/" and every mount under a volume root whose
// source is a device or that is served over a network. Of mounts stacked on
// one point the last wins; its place in the list is its first appearance.
std::vector<Volume> volumesFrom(const std::vector<mounts::Mount>& table, const Sources& sources);

// Whether the disk of device "major:minor" is built in: not when it (or the
// whole disk of a partition) is removable or hangs on USB; nothing when
// sysfs tells nothing of it.
std::optional<bool> isInternalDisk(const QString& sysRoot, const QString& device);

// The labels of a folder of symbolic links named after labels (udev's
// /dev/disk/by-label), by the canonical path of the device each names.
QHash<QString, QString> readLabels(const QString& folder);
// A label as udev writes it into a file name ("\x20" for a space), decoded;
// control characters are dropped.
QString decodeLabel(QStringView name);

} // namespace drives

} // namespace platform
