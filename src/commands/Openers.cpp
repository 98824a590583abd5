// Opening items named in words: by plans, spoken commands and typed commands.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "model/SwitcherRow.h"
#include "model/TileKinds.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/Beep.h"
#include "platform/Scheduler.h"
#include "platform/TextRules.h"
#include "platform/Workers.h"
#include "search/SearchToken.h"
#include "tiles/Opening.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

namespace {

// A query folded once for the name test.
struct Query {
    explicit Query(const QString& query)
        : given(query), key(text::folded(query)),
          characters(text::graphemeCount(QString(key).remove(u' '))) {}
    const QString& given;
    QString key;
    qsizetype characters; // without its spaces
};

// A candidate's name folded for the name test. Kept between calls, since a
// request matches many parts against the same candidates; bounded, and per
// thread, since the test runs wherever its caller does. The answer lives
// until the next call on the same thread.
const QString& foldedNameOf(const QString& name) {
    thread_local QHash<QString, QString> cache;
    if (const auto known = cache.constFind(name); known != cache.cend())
        return *known;
    if (cache.size() >= 20000)
        cache.clear();
    return *cache.insert(name, text::folded(name));
}

// 3 for a name equal to the query, 2 for one beginning with it, else 1. The
// query is taken as given: a query with capitals never scores above 1.
int scoreOf(const QString& name, const QString& query) {
    const QString lowered = name.toLower();
    if (lowered == query)
        return 3;
    return lowered.startsWith(query) ? 2 : 1;
}

// The entry a tile opens: the row entry it was made from, else its running
// application's, else its file's; empty for none.
QString entryOf(const SwitcherItem& tile) {
    if (tile.pinnedPath && !tile.pinnedPath->isEmpty())
        return *tile.pinnedPath;
    if (tile.runningApp && tile.runningApp->bundlePath && !tile.runningApp->bundlePath->isEmpty())
        return *tile.runningApp->bundlePath;
    return tile.filePath;
}

bool isOpenable(const SwitcherItem& tile) {
    return !tile.isSeparator && tile.pinnedPath != showAllEntry;
}

// Launches an application entry or opens anything else; true when
// something started (only then is it counted).
bool launchOrOpen(const platform::Services& services, const QString& path) {
    return tiles::isAppBundle(path) ? opening::launchEntry(services, path)
                                    : opening::openItem(services, path);
}

} // namespace

std::vector<CommandsPart::VoiceCandidate> CommandsPart::voiceRowCandidates() const {
    const auto catalogue = installedApps();
    // Room for all at once: growing a list of a thousand names step by step
    // costs more than the names themselves.
    size_t room = catalogue ? catalogue->apps().size() : 0;
    for (const SwitcherRow& row : m_rows.shownRows())
        room += row.items.size();
    std::vector<VoiceCandidate> candidates;
    candidates.reserve(room);
    QSet<QString> seen;
    seen.reserve(qsizetype(room));
    for (const SwitcherRow& row : m_rows.shownRows()) {
        if (row.isFound)
            continue;
        for (const SwitcherItem& tile : row.items) {
            if (!isOpenable(tile) || tile.name.isEmpty())
                continue;
            const QString entry = entryOf(tile);
            if (entry.isEmpty() || seen.contains(entry))
                continue;
            seen.insert(entry);
            candidates.push_back({tile.name, entry});
        }
    }
    if (catalogue) {
        for (const platform::InstalledApp& app : catalogue->apps()) {
            if (app.name.isEmpty() || seen.contains(app.path))
                continue;
            seen.insert(app.path);
            candidates.push_back({app.name, app.path});
        }
    }
    return candidates;
}

std::optional<CommandsPart::VoiceCandidate>
CommandsPart::bestVoiceRowMatch(const QString& query,
                                const std::vector<VoiceCandidate>& candidates) {
    const Query q(query);
    const VoiceCandidate* best = nullptr;
    int bestScore = 0;
    qsizetype bestLength = 0;
    for (const VoiceCandidate& candidate : candidates) {
        if (!foldedNameMatches(foldedNameOf(candidate.name), q.key, q.characters))
            continue;
        const int score = scoreOf(candidate.name, query);
        if (best && score < bestScore)
            continue;
        // The length only decides between equal scores, so it is counted then.
        if (best && score == bestScore) {
            const qsizetype length = text::graphemeCount(candidate.name);
            if (length >= bestLength)
                continue;
            bestLength = length;
        } else {
            bestLength = text::graphemeCount(candidate.name);
        }
        best = &candidate;
        bestScore = score;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<SwitcherItem> CommandsPart::bestVoiceMatch(const QString& query) const {
    const Query q(query);
    const SwitcherItem* best = nullptr;
    int bestScore = 0;
    for (const SwitcherRow& row : m_rows.shownRows()) {
        if (row.isFound)
            continue;
        for (const SwitcherItem& tile : row.items) {
            if (!isOpenable(tile))
                continue;
            if (!foldedNameMatches(tile.foldedName().key, q.key, q.characters))
                continue;
            const int score = scoreOf(tile.name, query);
            if (!best || score > bestScore) {
                best = &tile;
                bestScore = score;
            }
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

void CommandsPart::openEntry(const QString& entry) {
    CommandsNeeds& c = m_needs;
    if (tiles::isGroupEntry(entry)) {
        c.openLaunchGroup(entry);
        return;
    }
    if (tiles::isWebLinkEntry(entry)) {
        const QUrl address(entry, QUrl::StrictMode);
        // One that forms no address is taken as a path below.
        if (address.isValid()) {
            opening::openWebAddress(m_services, address);
            return;
        }
    }
    // A relative path would depend on where the program happens to run.
    if (!QDir::isAbsolutePath(entry))
        return;
    openPath(entry);
}

std::optional<platform::RunningApplication> CommandsPart::openPath(const QString& path) {
    CommandsNeeds& c = m_needs;
    if (tiles::isAppBundle(path)) {
        if (auto app = c.runningApplication(path)) {
            c.recordUse(path);
            c.bringForward(*app);
            return app;
        }
    }
    // Programs that are not applications are shown, never run (openItem);
    // a failure is not a use.
    if (launchOrOpen(m_services, path))
        c.recordUse(path);
    return std::nullopt;
}

void CommandsPart::openAnywhere(const QStringList& items) {
    // A new request ends the search of the one before.
    stopOpenSearch();
    const std::vector<VoiceCandidate> candidates = voiceRowCandidates();
    bool opened = false;
    QSet<QString> openedEntries;
    QStringList missing;
    for (const QString& item : items) {
        const QString name = text::trimmedBlanks(item).toString().toLower();
        if (name.isEmpty())
            continue;
        if (const auto match = bestVoiceRowMatch(name, candidates)) {
            opened = true;
            // Named twice, opened once.
            if (!openedEntries.contains(match->entry)) {
                openedEntries.insert(match->entry);
                openEntry(match->entry);
            }
        } else if (!missing.contains(name)) {
            missing.append(name);
        }
    }
    if (missing.isEmpty()) {
        if (opened)
            m_panel.stepPanelAside();
        return;
    }
    setStatus(L(QStringLiteral("✨ Looking on your Mac…")));

    // The default search reads its settings here, on the main thread.
    OpenSearch find = findOnComputer ? findOnComputer : m_needs.fileFinder();
    const auto token = SearchToken::make();
    m_openSearch = token;
    const QPointer<QObject> owner(m_needs.owner());
    CommandsPart* self = this;
    // Reached here, on the main thread; its main queue takes calls from any thread.
    platform::Scheduler* scheduler = &platform::Scheduler::of(m_services);
    // An answer may name any number of items: a few are looked for, all in
    // one look.
    const QStringList looked = missing.mid(0, maxLookedFor);
    auto search = [owner, self, scheduler, token, find = std::move(find), looked, missing, opened,
                   openedEntries = std::move(openedEntries)]() mutable {
        QStringList found;
        if (!token->cancelled()) {
            for (const QStringList& paths : find(looked, token)) {
                if (!paths.isEmpty())
                    found.append(paths.first());
            }
        }
        scheduler->after(0, [owner, self, token, missing = std::move(missing),
                             found = std::move(found), opened,
                             openedEntries = std::move(openedEntries)] {
            if (owner)
                self->finishOpenSearch(token, missing, found, opened, openedEntries);
        });
    };
    if (runOpenSearch)
        runOpenSearch(std::move(search));
    else
        platform::workers().start(std::move(search));
}

void CommandsPart::finishOpenSearch(const std::shared_ptr<SearchToken>& token,
                                    const QStringList& missing, const QStringList& found,
                                    bool opened, QSet<QString> openedEntries) {
    // Dismissed, stopped or overtaken by a newer request: the user has moved on.
    if (token->cancelled() || m_openSearch != token)
        return;
    m_openSearch.reset();
    for (const QString& path : found) {
        if (openedEntries.contains(path))
            continue;
        openedEntries.insert(path);
        openEntry(path);
        opened = true;
    }
    if (!opened) {
        setStatus(L(QStringLiteral("Couldn’t find:")) + u' ' + missing.join(QStringLiteral(", ")));
        platform::beep();
        return;
    }
    m_panel.putPanelAway();
}

void CommandsPart::stopOpenSearch() {
    if (m_openSearch)
        m_openSearch->cancel();
    m_openSearch.reset();
}

void CommandsPart::openSeveral(const QStringList& targets) {
    CommandsNeeds& c = m_needs;
    bool opened = false;
    QSet<QString> asked;
    // Tiles by what they open, so that two targets naming one tile open it once.
    QSet<QString> openedTiles;
    for (const QString& target : targets) {
        if (asked.contains(target))
            continue;
        asked.insert(target);
        const std::optional<SwitcherItem> tile = bestVoiceMatch(target);
        if (!tile)
            continue;
        QString key = entryOf(*tile);
        if (key.isEmpty() && tile->runningApp)
            key = QStringLiteral("pid:") + QString::number(tile->runningApp->pid);
        if (!key.isEmpty() && openedTiles.contains(key)) {
            opened = true;
            continue;
        }
        openedTiles.insert(key);
        const QString pinned = tile->pinnedPath.value_or(QString());
        if (tiles::isGroupEntry(pinned)) {
            if (const auto members = c.groupMembers(pinned)) {
                // Members that are gone are skipped without a word.
                for (const QString& member : *members) {
                    if (QDir::isAbsolutePath(member) && QFileInfo::exists(member) &&
                        launchOrOpen(m_services, member))
                        c.recordUse(member);
                }
                opened = true;
                continue;
            }
        }
        if (tiles::isWebLinkEntry(pinned)) {
            const QUrl address(pinned, QUrl::StrictMode);
            if (address.isValid()) {
                opening::openWebAddress(m_services, address);
                opened = true;
                continue;
            }
        }
        if (tile->runningApp) {
            if (tile->runningApp->bundlePath)
                c.recordUse(*tile->runningApp->bundlePath);
            c.bringForward(*tile->runningApp);
            opened = true;
            continue;
        }
        const QString path = tile->filePath;
        if (!path.isEmpty()) {
            if (launchOrOpen(m_services, path))
                c.recordUse(path);
            opened = true;
        }
    }
    if (opened)
        m_panel.stepPanelAside();
}
