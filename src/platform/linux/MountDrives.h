#pragma once

#include "platform/Drives.h"

#include <QPointer>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace platform::xdg {

// The drives from the kernel's mount table, read whole in one go (stat-ing
// every mount, as QStorageInfo does, takes long with many mounts): labels
// from udev's links, internal or external from sysfs, ejecting through
// udisks or GIO. The desktop has no setting for showing disks here.
class MountDrives final : public Drives {
public:
    struct Config {
        QString mountInfo = QStringLiteral("/proc/self/mountinfo");
        QString sysRoot = QStringLiteral("/sys");
        QString labelFolder = QStringLiteral("/dev/disk/by-label");
        QString toolFolder = QStringLiteral("/usr/bin");
        double toolSeconds = 30;
    };
    MountDrives();
    explicit MountDrives(Config config);
    ~MountDrives() override;

    std::optional<std::vector<Volume>> mountedVolumes() override;
    bool unmountAndEject(const QString& path) override;
    void watch(const QObject* context, std::function<void()> changed) override;
    std::optional<bool> showsExternalDisksOnDesktop() override { return std::nullopt; }
    bool setDesktopPreference(const QString&, bool) override { return false; }

private:
    std::optional<std::vector<mounts::Mount>> readTable() const;
    void tableChanged();
    // Whether the table may have changed since the last answer kept; true
    // when that cannot be told (a table that is a plain file).
    bool tableMayHaveChanged();

    Config m_config;
    int m_watchFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct Watcher {
        QPointer<const QObject> context;
        std::function<void()> changed;
    };
    std::vector<Watcher> m_watchers;
    // The last answer, kept until the kernel marks the table changed (the
    // file search asks for the drives at every place phrase it reads).
    std::mutex m_keptMutex;
    int m_keptFd = -1;
    std::optional<std::vector<Volume>> m_kept;
    QStringList m_keptRoots;
};

} // namespace platform::xdg
