#include "platform/linux/MountDrives.h"

#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::xdg {

namespace {

constexpr qint64 maxTableBytes = 8 << 20;

// Reads what is left of `fd` from its start; the kernel marks a mount table
// changed until it is read again through the same descriptor.
QByteArray readAll(int fd) {
    QByteArray text;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return text;
    char buffer[65536];
    while (text.size() < maxTableBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    return text;
}

} // namespace

MountDrives::MountDrives() : MountDrives(Config{}) {}

MountDrives::MountDrives(Config config) : m_config(std::move(config)) {}

MountDrives::~MountDrives() {
    m_notifier.reset();
    if (m_watchFd >= 0)
        ::close(m_watchFd);
}

std::optional<std::vector<mounts::Mount>> MountDrives::readTable() const {
    const int fd = ::open(QFile::encodeName(m_config.mountInfo).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const QByteArray text = readAll(fd);
    ::close(fd);
    return mounts::parseMountInfo(text);
}

std::optional<std::vector<Volume>> MountDrives::mountedVolumes() {
    const auto table = readTable();
    if (!table)
        return std::nullopt;
    drives::Sources sources{.sysRoot = m_config.sysRoot,
                            .labels = drives::readLabels(m_config.labelFolder),
                            .volumeRoots = Places::current().volumeRoots};
    return drives::volumesFrom(*table, sources);
}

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

void MountDrives::watch(const QObject* context, std::function<void()> changed) {
    m_watchers.push_back({context, std::move(changed)});
    if (m_notifier)
        return;
    m_watchFd = ::open(QFile::encodeName(m_config.mountInfo).constData(),
                       O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_watchFd < 0)
        return;
    readAll(m_watchFd);
    // The kernel raises POLLPRI on the table when a mount comes or goes;
    // inotify never hears of it.
    m_notifier = std::make_unique<QSocketNotifier>(m_watchFd, QSocketNotifier::Exception);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { tableChanged(); });
}

void MountDrives::tableChanged() {
    readAll(m_watchFd);
    std::erase_if(m_watchers, [](const Watcher& w) { return w.context.isNull(); });
    const auto watchers = m_watchers;
    for (const Watcher& w : watchers) {
        if (w.context)
            w.changed();
    }
}

} // namespace platform::xdg
