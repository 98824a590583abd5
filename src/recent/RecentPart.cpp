/*
 * Holds the last gathered list of recent documents and turns it into tiles for the rows.
 * refreshRecentFiles collects its inputs on the main thread, runs the gather through m_background,
 * and queues the result back to gathered, which replaces recentEntries and rebuilds the rows when
 * needed. recentItems and recentFiles work from that stored list, so they show the last finished
 * gather and do not wait for a running one. recentRefreshing keeps gathers from overlapping, and
 * the shared m_alive flag stops a late result from reaching a destroyed part.
 */
#include "recent/RecentPart.h"

#include "model/TileKinds.h"
#include "platform/Icons.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <utility>

namespace {

// Queues `fn` on the main thread from any thread.
void toMainThread(std::function<void()> fn) {
    // Queued even when called on the main thread, so fn runs later from the event loop and not
    // inside the caller.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// An application key: the cleaned path, empty for none.
QString appKey(const std::optional<QString>& app) {
    return app ? QDir::cleanPath(*app) : QString();
}

} // namespace

// The needs, panel, rows and services are kept as references and must outlive the part.
RecentPart::RecentPart(RecentNeeds& needs, PanelShowing& panel, RowStore& rows,
                       const platform::Services& services)
    : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services),
      m_background(&platform::startOnWorkers) {}

// A result still in the queue sees false, or finds the flag gone, and does nothing.
RecentPart::~RecentPart() {
    *m_alive = false;
}

SwitcherItem RecentPart::pathItem(const QString& path, const QSet<QString>& running) {
    SwitcherItem item = m_needs.tileForPath(path);
    // The path is cleaned before the lookup, so running must hold cleaned paths too. A document is
    // never marked running.
    item.isRunning = tiles::isAppBundle(path) && running.contains(QDir::cleanPath(path));
    return item;
}

// The running check comes before force, so a forced call during a gather is dropped too. Otherwise
// a gather is skipped while the last one finished 15 s ago or less.
void RecentPart::refreshRecentFiles(bool force) {
    if (recentRefreshing)
        return;
    platform::Scheduler& clock = platform::Scheduler::of(m_services);
    if (!force && recentRefreshedAt && clock.now() - *recentRefreshedAt <= refreshInterval)
        return;
    recentRefreshing = true;
    // What the gather needs is taken here, on the main thread.
    platform::RecentDocuments* source = &platform::RecentDocuments::of(m_services);
    const QVariant log =
        platform::SettingsStore::of(m_services).object(RecentFiles::logKey).value_or(QVariant());
    // Calendar time, because it is compared with the dates of documents; the interval above uses
    // the scheduler's now instead.
    const double now = clock.wallClock();
    const platform::Places places = platform::Places::of(m_services);
    std::weak_ptr<bool> alive = m_alive;
    // The worker gets copies of the places and the log but a plain pointer to the source, which
    // must stay valid until the gather ends. It does not touch the part's members; those wait for
    // the main thread.
    m_background([this, alive, places, source, log, now] {
        std::vector<RecentFiles::Entry> entries;
        try {
            entries = RecentFiles::gather(places, *source, log, now);
        } catch (...) {
            // Whatever went wrong, the flag below clears and the next show tries again.
        }
        toMainThread([this, alive, entries = std::move(entries)]() mutable {
            const auto live = alive.lock();
            if (live && *live)
                gathered(std::move(entries));
        });
    });
}

// Clears the running flag first, so that a refresh started from here can go ahead.
void RecentPart::gathered(std::vector<RecentFiles::Entry> entries) {
    recentRefreshing = false;
    recentRefreshedAt = platform::Scheduler::of(m_services).now();
    // Compares paths and their order only. A document whose date alone moved causes no rebuild,
    // though its new date is still stored.
    const bool changed =
        !std::equal(entries.cbegin(), entries.cend(), recentEntries.cbegin(), recentEntries.cend(),
                    [](const auto& a, const auto& b) { return a.path == b.path; });
    recentEntries = std::move(entries);
    const auto& rows = m_rows.storedRows();
    if (changed && m_panel.panelShowing() && !m_needs.searchTyped() &&
        std::any_of(rows.cbegin(), rows.cend(),
                    [](const CustomTab& t) { return t.recentFiles.value_or(false); }))
        m_needs.rebuildRows();
    // The flag is reset before the call, so one change of the record during a gather is answered
    // once and does not repeat after the next.
    if (std::exchange(m_recordChangedMidGather, false))
        recentRecordChanged();
}

std::optional<QStringList> RecentPart::recentFiles(const QString& app) const {
    QStringList out;
    for (const RecentFiles::Entry& e :
         RecentFiles::files(app, recentEntries, platform::RecentDocuments::of(m_services)))
        out << e.path;
    return out;
}

// Filters the entries, caps them at recentRowLimit, groups them if asked, then makes the tiles.
// The cap counts documents, not separators, and applies before grouping, so it keeps the newest
// documents overall.
std::vector<SwitcherItem> RecentPart::recentItems(const CustomTab& tab) {
    const QSet<QString> hidden(tab.recentHidden.value_or(QStringList()).cbegin(),
                               tab.recentHidden.value_or(QStringList()).cend());
    const std::optional<double> cut = tab.recentClearedAt;
    // None means no limit by application. An empty set is different: it lets no entry through, as
    // happens when the rows hold no applications.
    std::optional<QSet<QString>> rowApps;
    if (tab.recentRowAppsOnly.value_or(false)) {
        rowApps.emplace();
        for (const CustomTab& row : m_rows.storedRows())
            for (const QString& entry : row.paths)
                if (tiles::isAppBundle(entry))
                    rowApps->insert(QDir::cleanPath(entry));
    }
    const std::optional<QString> onlyApp =
        tab.recentOnlyApp ? std::optional(QDir::cleanPath(*tab.recentOnlyApp)) : std::nullopt;

    // Points into recentEntries, which must not be replaced until the tiles are made.
    std::vector<const RecentFiles::Entry*> selected;
    for (const RecentFiles::Entry& e : recentEntries) {
        // Only a use strictly later than the clearing shows, so one dated at that very moment
        // stays out.
        if (hidden.contains(e.path) || (cut && !(e.date > *cut)))
            continue;
        const QString key = appKey(e.openWith);
        if ((rowApps && !rowApps->contains(key)) || (onlyApp && *onlyApp != key))
            continue;
        selected.push_back(&e);
        if (int(selected.size()) >= recentRowLimit)
            break;
    }
    const bool grouping = !tab.recentUngrouped.value_or(false) && !onlyApp;
    // Groups are numbered by first appearance, and the stable sort keeps newest first within each.
    // Entries of applications A, B, A get the numbers 0, 1, 0 and come out as A, A, B.
    if (grouping) {
        QHash<QString, int> groupOf;
        for (const RecentFiles::Entry* e : selected) {
            const QString key = appKey(e->openWith);
            if (!groupOf.contains(key))
                groupOf.insert(key, int(groupOf.size()));
        }
        std::stable_sort(selected.begin(), selected.end(), [&](const auto* a, const auto* b) {
            return groupOf.value(appKey(a->openWith)) < groupOf.value(appKey(b->openWith));
        });
    }
    // An unset size, or any word other than the two tested, gives the middle scale.
    const double scale = tab.recentIconSize == u"Small"   ? 0.6
                         : tab.recentIconSize == u"Large" ? 1.0
                                                          : 0.8;
    std::vector<SwitcherItem> items;
    items.reserve(selected.size() + 8);
    std::optional<QString> previous;
    for (const RecentFiles::Entry* e : selected) {
        const QString key = appKey(e->openWith);
        // previous is none before the first tile, so a separator appears only between two groups
        // and never at either end.
        if (grouping && previous && *previous != key) {
            SwitcherItem separator;
            separator.isSeparator = true;
            items.push_back(std::move(separator));
        }
        previous = key;
        SwitcherItem item = m_needs.tileForPath(e->path);
        if (const auto icon = appIcon(e->openWith))
            item.cornerIcon = *icon;
        item.ownerApp = e->openWith;
        item.iconScale = scale;
        items.push_back(std::move(item));
    }
    return items;
}

// Caches whatever icon comes back under the path as given, so a later change of the application's
// icon does not show while this part lives.
std::optional<QIcon> RecentPart::appIcon(const std::optional<QString>& path) {
    if (!path)
        return std::nullopt;
    const auto it = m_appIconCache.constFind(*path);
    if (it != m_appIconCache.cend())
        return *it;
    const QIcon icon = platform::Icons::of(m_services).fileIcon(*path);
    m_appIconCache.insert(*path, icon);
    return icon;
}

// The panel is moved aside before the launch, so that happens even when the application fails to
// start.
void RecentPart::openRecent(const QString& path, const QString& app) {
    m_panel.stepPanelAside();
    // A document whose application did not start was not used: nothing is noted.
    if (m_needs.launchWith(app, path))
        RecentFiles::note(m_services, path, app);
}
