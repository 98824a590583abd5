#pragma once

#include "platform/ApplicationCatalogue.h"
#include "platform/RunningApplications.h"
#include "platform/WindowService.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::xdg {

// The running applications of the X session, told from the window manager's
// client list. Windows group into applications by process, then by the
// desktop entry the process was launched from (GIO_LAUNCHED_DESKTOP_FILE with
// a matching _PID, read from /proc), else by WM_CLASS matched to an entry's
// StartupWMClass or desktop id, else by the class alone. The windows' facts
// are read once, when they appear; the list is kept from the window service's
// reports of windows coming and going, so a rebuild reads memory.
class SessionApplications final : public RunningApplications {
public:
    // `windows`: the service to read (nullptr: the program's, asked on first use).
    explicit SessionApplications(WindowService* windows = nullptr);
    ~SessionApplications() override;

    std::vector<RunningApplication> list() override;
    qint64 ownPid() const override;
    std::optional<qint64> frontmostPid() override;
    void watch(std::function<void()> changed) override;
    void watchLaunches(Report launched) override;
    void watchActivations(Report activated) override;

    // The desktop entry a process says it was launched from: the
    // GIO_LAUNCHED_DESKTOP_FILE of its environment, when the _PID beside it
    // names the process itself. Nothing for other users' processes.
    static std::optional<QString> launchedEntry(qint64 pid);
    // The same from the bytes of a NUL-separated environment.
    static std::optional<QString> launchedEntryIn(const QByteArray& environment, qint64 pid);

    // The entries of the installed applications offered by name, in the
    // catalogue's order.
    QStringList installedEntries();

private:
    WindowService& windows() const;
    void startWatching();
    void desktopChanged(DesktopChanges changes);
    // Reads the facts of windows that appeared and forgets those that went.
    void readClients();
    void regroup();
    // The applications catalogue in force: windows are matched to its entries.
    std::shared_ptr<const Catalogue> index() const;

    WindowService* m_windows;
    bool m_started = false;
    bool m_watching = false;
    bool m_dirty = true;
    // Reports what changed to the launch and activation watchers.
    void report(bool clients, bool active);
    std::vector<std::function<void()>> m_changed;
    std::vector<Report> m_launchWatchers, m_activationWatchers;
    QSet<qint64> m_reportedPids;           // the processes already reported as started
    std::optional<qint64> m_reportedFront; // the process last reported in front
    std::vector<WindowId> m_order;         // the client list, in mapping order
    std::map<WindowId, WindowFacts> m_facts;
    QHash<qint64, std::optional<QString>> m_launched; // per pid, read once
    std::optional<std::optional<qint64>> m_front;     // known once asked or reported
    std::vector<RunningApplication> m_apps;
    QHash<QString, QIcon> m_icons; // per application key
    QMetaObject::Connection m_catalogueWatch;
};

} // namespace platform::xdg
