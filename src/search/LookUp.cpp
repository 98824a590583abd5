// The look-up of a typed name among the files while the user types: a short
// delay, one search at a time on the thread pool, and its lists applied on the
// main thread only while they are still current.
#include "language/HereWordings.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "model/SwitcherRow.h"
#include "platform/Beep.h"
#include "platform/Drives.h"
#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "platform/TextRules.h"
#include "platform/Workers.h"
#include "search/SearchPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Queues `fn` on the main thread from any thread.
void toMainThread(std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool isFindFor(const std::optional<TypedCommand>& command, const QString& target, FindKind kind) {
    return command && command->isFind() && command->name == target && command->kind == kind;
}

bool isOpenFor(const std::optional<TypedCommand>& command, const QString& target, FindKind kind) {
    return command && !command->isFind() && command->name == target && command->kind == kind;
}

// Whether the path is a folder right inside a mount root of drives.
bool isUnderVolumeRoot(const platform::Places& places, const QString& path) {
    const QString parent = QFileInfo(path).path();
    return places.volumeRoots.contains(parent + u'/');
}

// The name a drive goes by when `path` is "/" or the top folder of a mounted
// drive; nothing otherwise. Asks the mount table only for such paths.
std::optional<QString> driveRootName(const platform::Services& services, const QString& path) {
    if (path != QLatin1String("/") && !isUnderVolumeRoot(platform::Places::of(services), path))
        return std::nullopt;
    const auto volumes = platform::Drives::of(services).mountedVolumes();
    if (!volumes)
        return std::nullopt;
    for (const platform::Volume& volume : *volumes) {
        if (QDir::cleanPath(volume.path) == path)
            return volume.name.isEmpty() ? platform::files::displayName(path) : volume.name;
    }
    return std::nullopt;
}

// The place named after a path in the status line, in English (the status
// template translates it): a drive, the computer itself, or its folder.
QString placeOf(const platform::Places& places, const QString& path) {
    if (path == QLatin1String("/") || isUnderVolumeRoot(places, path))
        return QStringLiteral("drive");
    if (QFileInfo(path).path() == QLatin1String("/")) {
        const QString computer = QStringLiteral("your Mac");
        return hereWordings::inUse() ? hereWordings::of(computer) : computer;
    }
    return platform::files::displayName(QFileInfo(path).path());
}

} // namespace

void SearchPart::lookUpWithSpotlight(const QString& name, FindKind kind) {
    const Looking wanted{name, kind};
    // 1. Results already in for the same target are shown again.
    if (spotlightResults && spotlightResults->target == name && spotlightResults->kind == kind) {
        // A look-up of another target still waiting would replace them later.
        if (spotlightLooking && spotlightLooking != wanted) {
            const bool waitingOpen = openWhenFound;
            stopSpotlight();
            openWhenFound = waitingOpen;
        }
        showSpotlightResults();
        return;
    }
    // 2. A look-up of it waiting or running goes on.
    if (spotlightLooking == wanted) {
        lookUpStatus = L(QStringLiteral("Searching your Mac…"));
        m_needs.setStatus(*lookUpStatus);
        return;
    }
    const bool waitingOpen = openWhenFound;
    stopSpotlight();
    openWhenFound = waitingOpen;
    if (name.size() < 2) {
        openWhenFound = false;
        lookUpStatus = L(QStringLiteral("Keep typing…"));
        m_needs.setStatus(*lookUpStatus);
        return;
    }
    lookUpStatus = L(QStringLiteral("Searching your Mac…"));
    m_needs.setStatus(*lookUpStatus);
    spotlightLooking = wanted;
    spotlightTimer =
        platform::after(m_services, openWhenFound ? returnDelay : typingDelay, m_needs.owner(),
                        [this, name, kind] { runSpotlight(name, kind); });
}

void SearchPart::runSpotlight(const QString& target, FindKind kind) {
    const qint64 generation = ++spotlightGeneration;
    if (spotlightToken)
        spotlightToken->cancel();
    auto token = SearchToken::make();
    spotlightToken = token;
    m_partialTimer.cancel();
    m_pendingPartial.reset();

    SpotlightSearch search = spotlightSearch;
    if (!search) {
        // The settings are read here, on the main thread, and travel with the work.
        search =
            [sources = candidateSources()](
                const QString& text, FindKind k, std::shared_ptr<SearchToken> t,
                std::function<void(const QStringList&)> partial) -> std::optional<QStringList> {
            bool failed = false;
            QStringList paths =
                spotlightPaths(text, k, std::move(t), std::move(partial), sources, &failed);
            if (failed)
                return std::nullopt;
            return paths;
        };
    }
    // The part is read only on the main thread, and only while its owner lives.
    const QPointer<QObject> alive(m_needs.owner());
    auto work = [this, alive, search, target, kind, token, generation] {
        auto partial = [this, alive, target, kind, token, generation](const QStringList& paths) {
            toMainThread([this, alive, target, kind, token, generation, paths] {
                if (alive && spotlightGeneration == generation && !token->cancelled())
                    showPartialFound(target, kind, paths);
            });
        };
        std::optional<QStringList> paths = search(target, kind, token, partial);
        toMainThread([this, alive, target, kind, generation, paths = std::move(paths)] {
            if (alive && spotlightGeneration == generation)
                finishSpotlight(target, kind, paths);
        });
    };
    if (runSearchWork)
        runSearchWork(std::move(work));
    else
        platform::startOnWorkers(std::move(work));
}

void SearchPart::showPartialFound(const QString& target, FindKind kind, const QStringList& paths) {
    if (paths.isEmpty() || !m_panel.panelShowing())
        return;
    // A burst of interim lists costs one rebuild per interval: the latest
    // waits for its turn and replaces any list still waiting.
    m_pendingPartial = SpotlightResults{target, kind, paths, false};
    const double now = platform::Scheduler::of(m_services).now();
    const double wait = m_lastPartialAt + partialInterval - now;
    if (wait <= 0) {
        applyPartialFound();
        return;
    }
    if (!m_partialTimer.isActive())
        m_partialTimer =
            platform::after(m_services, wait, m_needs.owner(), [this] { applyPartialFound(); });
}

void SearchPart::applyPartialFound() {
    m_partialTimer.cancel();
    if (!m_pendingPartial || !m_panel.panelShowing())
        return;
    m_lastPartialAt = platform::Scheduler::of(m_services).now();
    spotlightStillSearching = true;
    spotlightResults = std::move(*m_pendingPartial);
    m_pendingPartial.reset();
    if (isFindFor(m_needs.typedCommand(), spotlightResults->target, spotlightResults->kind))
        m_needs.applySearch(true);
    else
        showSpotlightResults();
}

void SearchPart::finishSpotlight(const QString& target, FindKind kind,
                                 const std::optional<QStringList>& paths) {
    spotlightStillSearching = false;
    const bool waitingOpen = openWhenFound;
    spotlightTimer = {};
    spotlightLooking.reset();
    openWhenFound = false;
    m_partialTimer.cancel();
    m_pendingPartial.reset();
    spotlightResults = SpotlightResults{target, kind, paths.value_or(QStringList{}), !paths};
    // The search may have found the locator without its database.
    keepOwnIndexServing();
    if (!m_panel.panelShowing())
        return;
    const auto& command = m_needs.typedCommand();
    if (isFindFor(command, target, kind)) {
        const auto& rows = m_rows.shownRows();
        const bool hasFoundRow = std::any_of(rows.begin(), rows.end(),
                                             [](const SwitcherRow& row) { return row.isFound; });
        m_needs.applySearch(hasFoundRow);
        return;
    }
    if (isOpenFor(command, target, kind)) {
        if (waitingOpen && !spotlightResults->paths.isEmpty()) {
            m_needs.openFound(QUrl::fromLocalFile(spotlightResults->paths.first()));
            return;
        }
        if (waitingOpen)
            platform::beep();
        showSpotlightResults();
    }
}

void SearchPart::showSpotlightResults() {
    if (!spotlightResults)
        return;
    const SpotlightResults& r = *spotlightResults;
    QString status;
    if (r.failed) {
        status = searchesWithoutSpotlight(m_services)
                     ? L(QStringLiteral("Couldn’t search your Mac"))
                     : L(QStringLiteral("Spotlight isn’t answering"));
    } else if (r.paths.isEmpty()) {
        status =
            shownKeys(L(QStringLiteral("Nothing found on your Mac · ⌥Return searches the web")));
    } else if (m_needs.typedCommand() && m_needs.typedCommand()->isFind()) {
        const qsizetype n = r.paths.size();
        const qsizetype exact = foundReading(r).exact.size();
        if (exact == 0)
            status = L(QStringLiteral("No exact match · Show All lists %1").arg(n));
        else if (foundShown < n)
            status = L(QStringLiteral("%1 named “%2” · Show All lists all %3")
                           .arg(exact)
                           .arg(r.target)
                           .arg(n));
        else
            status = L(QStringLiteral("%1 found · Return opens").arg(n));
        if (spotlightStillSearching)
            status += L(QStringLiteral(" · still searching…"));
        if (searchesWithoutSpotlight(m_services) && !(m_fileIndex && m_fileIndex->isReady()))
            status += L(QStringLiteral(" · instant search getting ready"));
    } else {
        const QString& first = r.paths.first();
        status = L(QStringLiteral("Return opens ") + platform::files::displayName(first) +
                   QStringLiteral(" — ") + placeOf(platform::Places::of(m_services), first));
    }
    lookUpStatus = status;
    m_needs.setStatus(status);
}

void SearchPart::stopSpotlight() {
    spotlightStillSearching = false;
    spotlightTimer.cancel();
    spotlightTimer = {};
    spotlightLooking.reset();
    ++spotlightGeneration;
    if (spotlightToken) {
        spotlightToken->cancel();
        spotlightToken.reset();
    }
    openWhenFound = false;
    m_partialTimer.cancel();
    m_pendingPartial.reset();
    lookUpStatus.reset();
}

bool SearchPart::isExactName(const platform::Services& services, const QString& path,
                             const QString& name) {
    const QString wanted =
        text::trimmedBlanks(name).toString().normalized(QString::NormalizationForm_C).toLower();
    if (wanted.isEmpty())
        return false;
    const QString fileName =
        QFileInfo(path).fileName().normalized(QString::NormalizationForm_C).toLower();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    if (fileName == wanted || stem == wanted)
        return true;
    const std::optional<QString> drive = driveRootName(services, path);
    return drive && drive->toLower() == wanted;
}
