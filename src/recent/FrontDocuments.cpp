// Following the documents of the application in front, for the recent-files
// log, and the smart observers of launches and activations.
#include "base/FeatureKeys.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "recent/RecentPart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>

namespace {

// Applications whose window titles name no document of theirs: browsers,
// file managers, mail, messages, terminals and settings.
bool skipsTitleSearch(const platform::RunningApplication& app, platform::RecentDocuments& source) {
    static const QStringList ids{"com.apple.Safari",
                                 "com.apple.SafariTechnologyPreview",
                                 "com.google.Chrome",
                                 "org.mozilla.firefox",
                                 "com.microsoft.edgemac",
                                 "com.brave.Browser",
                                 "company.thebrowser.Browser",
                                 "com.operasoftware.Opera",
                                 "com.vivaldi.Vivaldi",
                                 "com.apple.finder",
                                 "com.apple.mail",
                                 "com.apple.MobileSMS",
                                 "com.apple.systempreferences",
                                 "com.apple.Terminal"};
    static const QStringList categories{"WebBrowser",       "FileManager",      "Email",
                                        "InstantMessaging", "TerminalEmulator", "Settings"};
    // The identifier is compared first because it needs no lookup; categories are asked for only
    // when it does not decide.
    if (app.bundleIdentifier && ids.contains(*app.bundleIdentifier))
        return true;
    // Needs bundlePath to be set; noteFrontDocument returns early for an application without one.
    for (const QString& category : source.categories(*app.bundlePath))
        if (categories.contains(category))
            return true;
    return false;
}

// The open file the title names, the longest name winning.
std::optional<QString> openDocumentNamed(const platform::Places& places, const QStringList& open,
                                         const QString& title, platform::RecentDocuments& source) {
    std::optional<QString> best;
    qsizetype bestLength = 0;
    for (const QString& path : open) {
        const QString name = QFileInfo(path).fileName();
        // The cheap comparisons come before isWanted. One-character names are skipped as they
        // would match almost any title. With "a.txt" and "data.txt" both open, the title "data.txt
        // - Editor" contains both names, and the longer "data.txt" wins; on equal length the
        // earlier path stays.
        if (name.size() < 2 || name.size() <= bestLength ||
            !title.contains(name, Qt::CaseInsensitive) ||
            !RecentFiles::isWanted(places, path, source))
            continue;
        best = path;
        bestLength = name.size();
    }
    return best;
}

} // namespace

// Sets up the callbacks that drive the rest: activations, launches, a repeating timer and changes
// of the recent-documents record. The timer catches a document switched within the same
// application, which brings no activation.
void RecentPart::watchFrontDocuments() {
    platform::RunningApplications& running = platform::RunningApplications::of(m_services);
    std::weak_ptr<bool> alive = m_alive;
    // The callbacks hold a bare "this" and may fire after the part is gone, so each asks this
    // first. It is false both when the token no longer exists and when it was set to false.
    const auto live = [alive] {
        const auto token = alive.lock();
        return token && *token;
    };
    running.watchActivations([this, live](const platform::RunningApplication& app) {
        if (!live())
            return;
        // Done at once, while the document is looked for only after the delay, and the part may
        // have gone in the meantime, hence the second check.
        appActivatedForSmart(app);
        platform::after(m_services, activationDelay, [this, live] {
            if (live())
                noteFrontDocument();
        });
    });
    running.watchLaunches([this, live](const platform::RunningApplication& app) {
        if (live())
            appLaunchedForSmart(app);
    });
    documentWatchTimer =
        platform::Scheduler::of(m_services).repeating(documentWatchInterval, [this, live] {
            if (live())
                noteFrontDocument();
        });
    platform::RecentDocuments::of(m_services).watchChanges([this, live] {
        if (live())
            recentRecordChanged();
    });
}

// Does nothing unless some stored row shows recent files. Otherwise the change is handled by the
// state of things: put off during a gather, gathered now if the panel is showing, or left to the
// next show.
void RecentPart::recentRecordChanged() {
    const auto& rows = m_rows.storedRows();
    if (std::none_of(rows.cbegin(), rows.cend(),
                     [](const CustomTab& t) { return t.recentFiles.value_or(false); }))
        return;
    // A gather under way may have read the record before the change: it is
    // looked at again once that gather's result is in.
    if (recentRefreshing)
        m_recordChangedMidGather = true;
    else if (m_panel.panelShowing())
        refreshRecentFiles(true);
    else
        recentRefreshedAt.reset(); // the next show gathers, however soon it comes
}

// Tries the cheap way first: a file the front process holds open whose name is in the window
// title. Failing that, a search by title runs in the background, one at a time, and its result is
// noted back on the application's thread.
void RecentPart::noteFrontDocument() {
    platform::RunningApplications& running = platform::RunningApplications::of(m_services);
    const std::optional<qint64> pid = running.frontmostPid();
    if (!pid || *pid <= 0 || *pid == running.ownPid())
        return;
    std::optional<platform::RunningApplication> front;
    // The process may have ended since its id was read, so it can be absent from the list; nothing
    // is noted then.
    for (const platform::RunningApplication& app : running.list())
        if (app.pid == *pid) {
            front = app;
            break;
        }
    if (!front || !front->bundlePath)
        return;
    const QString appPath = *front->bundlePath;
    platform::WindowService& windows = platform::WindowService::of(m_services);
    // Without an X server (Wayland) no window can be read: nothing is followed.
    if (!windows.isConnected())
        return;
    const platform::WindowId window = windows.activeWindow();
    if (window == platform::noWindow)
        return;
    const QString title = windows.windowTitle(window);
    platform::RecentDocuments& source = platform::RecentDocuments::of(m_services);

    // The files the process holds open stand for the window's document.
    if (!title.isEmpty())
        if (const auto open = openDocumentNamed(platform::Places::of(m_services),
                                                source.openFiles(*pid), title, source)) {
            RecentFiles::note(m_services, *open, appPath);
            return;
        }
    // A title turned away while another search runs is not put in lastTitles, so a later call can
    // still search for it.
    if (skipsTitleSearch(*front, source) || titleSearchRunning || title.isEmpty())
        return;
    if (lastTitles.value(*pid) == title && lastTitles.contains(*pid))
        return;
    // Stored before the search and whatever its outcome, so the timer does not repeat a fruitless
    // search while the title stays the same.
    lastTitles.insert(*pid, title);
    const QString name = front->localizedName.value_or(QString());
    titleSearchRunning = true;
    std::weak_ptr<bool> alive = m_alive;
    // A bare pointer used on the background thread, so the service must outlive the search.
    platform::RecentDocuments* from = &source;
    const platform::Places places = platform::Places::of(m_services);
    RecentNeeds::CatalogLook catalog = m_needs.catalogLook();
    // The job works on captured copies and the source pointer; it hands "this" on but does not use
    // it, since the part may be destroyed while the search runs.
    m_background([this, alive, places, from, title, name, appPath, catalog = std::move(catalog)] {
        std::optional<QString> found;
        try {
            found = RecentFiles::fileNamed(places, title, name, appPath, *from, catalog);
        } catch (...) {
            // The flag clears below all the same.
        }
        // The flag and the log are touched back on the application object's thread, and the token
        // is checked there before any member is used.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [this, alive, found, appPath] {
                    const auto live = alive.lock();
                    if (!live || !*live)
                        return;
                    titleSearchRunning = false;
                    if (found)
                        RecentFiles::note(m_services, *found, appPath);
                },
                Qt::QueuedConnection);
    });
}

// Keeps the last two different applications in front. This goes on even while the smart features
// are off, so the context is there once they are switched on.
void RecentPart::appActivatedForSmart(const platform::RunningApplication& app) {
    if (!app.isRegular || !app.bundlePath ||
        app.pid == platform::RunningApplications::of(m_services).ownPid())
        return;
    // A repeated activation must not shift the pair, or the previous application would become the
    // same as the current one. After A, B, B the pair is still A and B.
    if (frontAppPath == app.bundlePath)
        return;
    previousFrontAppPath = frontAppPath;
    frontAppPath = app.bundlePath;
}

void RecentPart::appLaunchedForSmart(const platform::RunningApplication& app) {
    if (!featurekeys::smartFeaturesOn(platform::SettingsStore::of(m_services)) || !app.isRegular ||
        !app.bundlePath)
        return;
    // The launched application may already have been recorded as the one in front, since
    // activation can be reported before launch. The context is then the one before it, so that an
    // application is not given as its own context.
    const std::optional<QString> context =
        frontAppPath == app.bundlePath ? previousFrontAppPath : frontAppPath;
    recordSmartUse(*app.bundlePath, context);
}

void RecentPart::recordSmartUse(const QString& path, const std::optional<QString>& context) {
    (void)path;
    (void)context;
}
