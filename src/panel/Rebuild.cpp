#include "language/Languages.h"
#include "model/RowColor.h"
#include "model/RunningAppsKeys.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "search/SpotlightResults.h"
#include "tiles/TileNames.h"
#include "tiles/Websites.h"
#include "view/FlippedView.h"
#include "view/SwitcherView.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace {
// Absent: the row has no colour.
const platform::Preference<QString> runningColor{runningapps::colorKey, QString()};
} // namespace

bool PanelPart::madeFromLooks(const CustomTab& tab) const {
    return !tab.hidden.value_or(false) && !tab.shrunk.value_or(false) &&
           !tab.recentFiles.value_or(false);
}

bool PanelPart::madeFromEntries(const CustomTab& tab) const {
    return madeFromLooks(tab) && !m_needs.isDrivesRow(tab);
}

QStringList PanelPart::lookedPaths(const CustomTab& tab) {
    if (!m_needs.isDrivesRow(tab))
        return tab.paths;
    return tab.paths + m_needs.drivesRowPaths(tab);
}

// The rebuild's results are rows and lineCount, and the layout the panel
// window applies; it keeps what each stored row's tiles were made from, so
// that the rebuild after an edit makes only the changed rows' tiles again.
void PanelPart::reload() {
    rebuildRows(false);
    // Indices the rows view took before may now name other rows.
    m_needs.rowsRebuilt();
    placeParts();
    lookAgainOffTheMainThread();
}

PanelPart::LookedRows PanelPart::lookAtEntries(std::optional<size_t> only) {
    const auto& tabs = m_needs.storedRows();
    LookedRows rows{std::vector<RowLooks>(tabs.size()), std::vector<char>(tabs.size(), 0)};
    QStringList paths;
    // Where each entry stands, and which path it is: an item in several
    // rows is looked at once.
    std::vector<std::tuple<size_t, size_t, qsizetype>> places;
    QHash<QString, qsizetype> pathIndex;
    for (size_t t = 0; t < tabs.size(); ++t) {
        if ((only && t != *only) || !madeFromLooks(tabs[t]))
            continue;
        const QStringList entries = lookedPaths(tabs[t]);
        rows.looks[t].resize(size_t(entries.size()));
        for (qsizetype e = 0; e < entries.size(); ++e) {
            const QString& entry = entries[e];
            if (!m_needs.looksAtEntry(entry)) {
                if (m_needs.isNetworkEntry(entry))
                    rows.remote[t] = 1;
                continue;
            }
            rows.entries << entry;
            const auto known = m_entryLooks.constFind(entry);
            if (known != m_entryLooks.cend()) {
                rows.looks[t][size_t(e)] = *known;
                rows.fromMemory = true;
                continue;
            }
            auto at = pathIndex.constFind(entry);
            if (at == pathIndex.constEnd()) {
                at = pathIndex.insert(entry, paths.size());
                paths << entry;
            }
            places.emplace_back(t, size_t(e), *at);
        }
    }
    if (paths.isEmpty())
        return rows;
    rows.lookedHere = true;
    // Only entries never looked at are looked at here: the first rows made at
    // start, a summons that comes before them, an entry an edit brought in.
    // Nothing in memory can stand for them.
    const platform::mainthread::Unwatched neverLookedAt;
    // Looked at all at once, on several threads. What is looked at here is
    // newer than any look still on its way from a worker.
    const std::vector<platform::files::Look> looks = platform::files::lookAll(paths);
    ++m_looksTaken;
    for (qsizetype k = 0; k < paths.size(); ++k)
        m_entryLooks.insert(paths[k], looks[size_t(k)]);
    for (const auto& [t, e, k] : places)
        rows.looks[t][e] = looks[size_t(k)];
    return rows;
}

void PanelPart::lookAgainOffTheMainThread() {
    if (!m_lookAgain)
        return;
    const bool full = m_lookAgain->full;
    QStringList paths = std::move(m_lookAgain->paths);
    m_lookAgain.reset();
    if (paths.isEmpty())
        return;
    const quint64 ticket = ++m_looksTaken;
    using Looked = std::pair<QStringList, std::vector<platform::files::Look>>;
    // The worker may outlive the controller and the services it was given.
    platform::offMainThread(
        m_lookBackground ? m_lookBackground : Background(&platform::startOnWorkers),
        m_needs.owner(),
        [paths = std::move(paths), places = platform::Places::of(m_services)]() mutable {
            // An entry in several rows is looked at once (found here, not on
            // the main thread, which an edit's rebuild would wait for).
            paths.removeDuplicates();
            std::vector<platform::files::Look> looks = platform::files::lookAll(paths);
            // An application's name and a web shortcut's address are read
            // from their files, once for each version: read here, the tiles
            // made again on the main thread find them kept.
            for (qsizetype k = 0; k < paths.size(); ++k) {
                const platform::files::Look& look = looks[size_t(k)];
                if (platform::isApplicationPath(paths[k], places) && look.exists())
                    platform::files::applicationName(paths[k], look.status);
                else
                    tiles::webShortcutAddress(paths[k], look.status);
            }
            return Looked(std::move(paths), std::move(looks));
        },
        [this, ticket, full](Looked looked) {
            tookLooks(ticket, full, looked.first, std::move(looked.second));
        });
}

void PanelPart::tookLooks(quint64 ticket, bool full, const QStringList& paths,
                          std::vector<platform::files::Look> looks) {
    // A later look was asked for, or taken here: this one is older news.
    if (ticket != m_looksTaken)
        return;
    bool changed = false;
    for (qsizetype k = 0; k < paths.size(); ++k) {
        auto known = m_entryLooks.find(paths[k]);
        if (known == m_entryLooks.end()) {
            m_entryLooks.insert(paths[k], std::move(looks[size_t(k)]));
            changed = true;
        } else if (!(*known == looks[size_t(k)])) {
            *known = std::move(looks[size_t(k)]);
            changed = true;
        }
    }
    // A full look was of every entry the rows hold now (any rebuild since
    // would have asked a later one): looks of entries gone are let go.
    if (full && m_entryLooks.size() > paths.size()) {
        const QSet<QString> current(paths.cbegin(), paths.cend());
        m_entryLooks.removeIf(
            [&current](const QHash<QString, platform::files::Look>::iterator& it) {
                return !current.contains(it.key());
            });
    }
    // Hidden, the next showing takes them.
    if (!changed || !isPanelVisible())
        return;
    // The user is in the middle of something: the selected tile stays
    // selected where it still is, and a search is read again over the new
    // rows, whose indices its matches named.
    struct Selected {
        std::optional<int> customIndex;
        QString rowName;
        std::optional<QString> path;
        int col = -1;
    };
    std::optional<Selected> selected;
    if (selRow >= 0 && size_t(selRow) < rows.size()) {
        const SwitcherRow& row = rows[size_t(selRow)];
        selected = Selected{row.customIndex, row.name, std::nullopt, selCol};
        if (selCol >= 0 && size_t(selCol) < row.items.size())
            selected->path = row.items[size_t(selCol)].pinnedPath;
    }
    rebuildRows(false);
    m_needs.rowsRebuilt();
    placeParts();
    if (isSearching())
        m_needs.applySearch(false);
    if (!selected)
        return;
    for (size_t r = 0; r < rows.size(); ++r) {
        const SwitcherRow& row = rows[r];
        if (row.customIndex != selected->customIndex || row.name != selected->rowName)
            continue;
        int col = -1;
        for (size_t i = 0; selected->path && i < row.items.size(); ++i)
            if (row.items[i].pinnedPath == selected->path)
                col = int(i);
        // A tile of no path (a running application) is found by its place.
        if (col < 0 && !selected->path && !row.items.empty())
            col = std::min(selected->col, int(row.items.size()) - 1);
        if (col < 0)
            break;
        selRow = int(r);
        selCol = col;
        if (SwitcherView* view = m_needs.rowsView()) {
            view->updateChangedTiles();
            view->refreshPill();
        }
        break;
    }
}

void PanelPart::reloadEdited() {
    const platform::mainthread::Watched watched("edit");
    rebuildRows(true);
    // Indices the rows view took before may now name other rows.
    m_needs.rowsRebuilt();
    placeParts();
    lookAgainOffTheMainThread();
}

void PanelPart::foldNamesAhead() {
    const quint64 pass = rowsBuilt;
    platform::mainQueue(m_services, m_needs.owner(), [this, pass] { foldNamesFrom(pass, 0, 0); });
}

void PanelPart::foldNamesFrom(quint64 pass, size_t row, size_t col) {
    // Rows rebuilt meanwhile are other tiles: the pass starts again on them.
    if (pass != rowsBuilt) {
        pass = rowsBuilt;
        row = 0;
        col = 0;
    }
    size_t done = 0;
    for (; row < rows.size(); ++row, col = 0) {
        const auto& items = rows[row].items;
        for (; col < items.size(); ++col) {
            if (done++ == foldSlice) {
                platform::mainQueue(m_services, m_needs.owner(),
                                    [this, pass, row, col] { foldNamesFrom(pass, row, col); });
                return;
            }
            items[col].foldedName();
        }
    }
}

double PanelPart::targetScreenWidth() const {
    const auto frame = targetScreenFrame();
    return frame ? frame->width() : panel::noScreenFrame.width();
}

void PanelPart::followPreferences() {
    QObject::connect(&platform::Preferences::of(platform::SettingsStore::of(m_services)),
                     &platform::Preferences::changed, m_needs.owner(),
                     [this](const QString& key) { preferenceChanged(key); });
}

void PanelPart::preferenceChanged(const QString& key) {
    if (!readsKey(key) && key != RowColor::glassStyleKey && key != RowColor::solidCardsKey)
        return;
    static_cast<PanelMetrics&>(*this) = PanelMetrics::read(platform::SettingsStore::of(m_services));
    // Neither changes anything the panel shows.
    if (key == jugglerKey || key == sidebarStaysOpenKey)
        return;
    const quint64 change = ++settingsChanges;
    platform::mainQueue(m_services, m_needs.owner(), [this, change] {
        const platform::mainthread::Watched watched("setting");
        if (settingsRebuilt < change)
            reload();
    });
}

std::optional<std::pair<std::vector<SwitcherItem>, PanelPart::RowLooks>>
PanelPart::madeTiles(const MadeFrom& from, const RowLooks* looks) {
    const size_t key = from.key();
    for (auto it = m_madeByPaths.constFind(key); it != m_madeByPaths.constEnd() && it.key() == key;
         ++it) {
        MadeFrom& made = m_madeFrom[*it];
        if (made.taken || !(made == from) || (looks && made.looks != *looks))
            continue;
        // The rows were replaced by other means since: nothing to take.
        if (rows.size() != m_madeRowCount || made.shown >= rows.size() ||
            rows[made.shown].items.size() != made.count)
            return std::nullopt;
        made.taken = true;
        return std::pair{std::move(rows[made.shown].items), std::move(made.looks)};
    }
    return std::nullopt;
}

void PanelPart::rebuildRows(bool reuseTiles) {
    static_cast<PanelMetrics&>(*this) = PanelMetrics::read(platform::SettingsStore::of(m_services));
    settingsRebuilt = settingsChanges;
    m_needs.newTilePass();

    m_needs.rememberRunningAppsLook();
    m_needs.refreshMounts();

    auto [runningTiles, runningPaths] = m_needs.runningApps();

    // Running dots are part of the tiles: after an edit, other running
    // applications make every row's tiles again.
    const bool runningChanged = runningPaths != m_madeRunning;
    reuseTiles = reuseTiles && !runningChanged;
    const bool lookAgain = !reuseTiles;
    // After an edit, a worker looks again only at the entries of the rows
    // made again; the rows kept keep their tiles until the next full look.
    m_lookAgain.reset();
    if (reuseTiles)
        m_lookAgain = LookAgain{false, {}};
    // The entries as last looked at, all at once. A row whose entries are
    // what its tiles were made of, each found as it was then, keeps its
    // tiles (their running dots and site icons brought up to date).
    LookedRows looked;
    std::vector<std::optional<std::pair<std::vector<SwitcherItem>, RowLooks>>> kept;
    // Entries never looked at have their tiles made here too, reading what
    // they need: nothing in memory could stand for them.
    std::optional<platform::mainthread::Unwatched> firstMaking;
    std::vector<CustomTab>& tabs = m_needs.storedRows();
    if (lookAgain) {
        looked = lookAtEntries();
        // Nothing shown from memory: a worker would find the same.
        if (looked.fromMemory)
            m_lookAgain = LookAgain{true, std::move(looked.entries)};
        if (looked.lookedHere)
            firstMaking.emplace();
        kept.resize(tabs.size());
        for (size_t i = 0; i < tabs.size(); ++i) {
            const CustomTab& tab = tabs[i];
            if (madeFromEntries(tab) && !looked.remote[i])
                kept[i] = madeTiles(MadeFrom{tab.paths, tab.linkNames, tab.driveIconSize, i},
                                    &looked.looks[i]);
        }
        // The tiles made again: the old ones go first, so that the heap never
        // holds them twice (nothing reads the shown rows while they are built).
        for (SwitcherRow& row : rows)
            std::vector<SwitcherItem>().swap(row.items);
    }
    std::vector<MadeFrom> madeFrom;
    std::vector<SwitcherRow> built;
    built.reserve(tabs.size() + 3);
    size_t insertion = 0;
    const qint64 runningPosition = m_needs.runningPosition();
    for (size_t i = 0; i < tabs.size(); ++i) {
        CustomTab& tab = tabs[i];
        if (tab.hidden.value_or(false))
            continue;
        if (qint64(i) < runningPosition)
            ++insertion;
        SwitcherRow row(tab.name, {}, int(i), tab.foldersOnly.value_or(false),
                        tab.websitesOnly.value_or(false), tab.color, tab.pairID);
        if (tab.shrunk.value_or(false)) {
            row.isShrunk = true;
            row.isRecent = tab.recentFiles.value_or(false);
            row.shrunkCount =
                int(std::count_if(tab.paths.cbegin(), tab.paths.cend(), [](const QString& entry) {
                    return !tiles::isSeparatorEntry(entry);
                }));
        } else if (tab.recentFiles.value_or(false)) {
            row.isRecent = true;
            row.isFolder = false;
            row.isWebsites = false;
            row.items = m_needs.recentItems(tab);
        } else if (m_needs.isDrivesRow(tab)) {
            // Its drives come and go without an edit: made every time, from
            // its entries and the drives as last looked at and listed.
            LookedRows alone;
            std::optional<platform::mainthread::Unwatched> newEntries;
            if (!lookAgain) {
                alone = lookAtEntries(i);
                if (alone.fromMemory)
                    m_lookAgain->paths.append(alone.entries);
                if (alone.lookedHere)
                    newEntries.emplace();
            }
            RowLooks& looks = lookAgain ? looked.looks[i] : alone.looks[i];
            const size_t held = std::min(looks.size(), size_t(tab.paths.size()));
            const RowLooks extraLooks(looks.begin() + qsizetype(held), looks.end());
            looks.resize(held);
            row.items = m_needs.makeItems(tab, runningPaths, &looks);
            // In memory only: the next store of the row list keeps it.
            if (!tab.drivesRow.value_or(false))
                tab.drivesRow = true;
            auto extras = m_needs.drivesRowExtras(tab, extraLooks);
            std::move(extras.begin(), extras.end(), std::back_inserter(row.items));
        } else {
            MadeFrom from{tab.paths, tab.linkNames, tab.driveIconSize, i};
            std::optional<std::pair<std::vector<SwitcherItem>, RowLooks>> taken;
            if (lookAgain) {
                taken = std::move(kept[i]);
                if (taken)
                    m_needs.keepTiles(taken->first, runningChanged ? &runningPaths : nullptr);
            } else {
                taken = madeTiles(from);
            }
            if (taken) {
                row.items = std::move(taken->first);
                from.looks = std::move(taken->second);
            } else if (lookAgain) {
                row.items = m_needs.makeItems(tab, runningPaths, &looked.looks[i]);
                // A row of a network mount is never kept: no looks for it.
                if (!looked.remote[i])
                    from.looks = std::move(looked.looks[i]);
                RowLooks().swap(looked.looks[i]);
            } else {
                // A row made again after an edit takes the looks of its entries alone.
                LookedRows alone = lookAtEntries(i);
                if (alone.fromMemory)
                    m_lookAgain->paths.append(alone.entries);
                std::optional<platform::mainthread::Unwatched> newEntries;
                if (alone.lookedHere)
                    newEntries.emplace();
                row.items = m_needs.makeItems(tab, runningPaths, &alone.looks[i]);
                if (!alone.remote[i])
                    from.looks = std::move(alone.looks[i]);
            }
            from.count = row.items.size();
            madeFrom.push_back(std::move(from));
        }
        built.push_back(std::move(row));
    }

    if (showsRunningRow()) {
        const platform::SettingsStore& settings = platform::SettingsStore::of(m_services);
        SwitcherRow row(tiles::runningRowName(settings), {}, std::nullopt, false, false,
                        runningColor.stored(settings), m_needs.runningPairID());
        if (runningRowShrunk()) {
            row.isShrunk = true;
            row.shrunkCount = int(runningTiles.size());
        } else {
            row.items = std::move(runningTiles);
        }
        const size_t at = std::min(insertion, built.size());
        built.insert(built.begin() + qsizetype(at), std::move(row));
    }

    if (m_needs.showsFrequentRow()) {
        std::vector<SwitcherItem> tiles;
        for (const QString& path : m_needs.frequentPaths())
            tiles.push_back(m_needs.pathItem(path, runningPaths));
        SwitcherRow row(QStringLiteral("Frequently Used"), std::move(tiles), std::nullopt, false,
                        false, m_needs.frequentRowColor());
        row.isFrequent = true;
        built.push_back(std::move(row));
    }

    if (showsFoundRow() && m_needs.foundFiles()) {
        const qint64 count =
            std::max<qint64>(2, panelmath::floorCount((targetScreenWidth() - 80) / tileWidth(), 0,
                                                      std::numeric_limits<int>::max()));
        const QStringList paths = exactFoundPaths(*m_needs.foundFiles());
        std::vector<SwitcherItem> tiles;
        for (qsizetype p = 0; p < paths.size() && p < count; ++p)
            tiles.push_back(m_needs.pathItem(paths[p], runningPaths));
        SwitcherRow row(L(QStringLiteral("Found on your Mac")), std::move(tiles));
        row.isFound = true;
        built.insert(built.begin(), std::move(row));
    }

    lineCount = panel::placeLines(built, wrapsRows());
    panel::placeHeights(built, lineCount, RowHeights::of(metrics()));

    // Where each made row is shown, now that the automatic rows are in.
    std::vector<size_t> shownOf(tabs.size(), 0);
    for (size_t r = 0; r < built.size(); ++r) {
        if (built[r].customIndex && size_t(*built[r].customIndex) < shownOf.size())
            shownOf[size_t(*built[r].customIndex)] = r;
    }
    m_madeByPaths.clear();
    m_madeByPaths.reserve(qsizetype(madeFrom.size()));
    for (size_t m = 0; m < madeFrom.size(); ++m) {
        madeFrom[m].shown = shownOf[madeFrom[m].shown];
        m_madeByPaths.insert(madeFrom[m].key(), m);
    }
    m_madeFrom = std::move(madeFrom);
    m_madeRunning = std::move(runningPaths);
    m_madeRowCount = built.size();

    rows = std::move(built);
    ++rowsBuilt;
    // Every row's tiles were made or kept: what no tile was made of now is let go.
    if (lookAgain)
        m_needs.keepOnlyTilesOfThisPass();
    m_needs.applyBadges();
    selRow = -1;
    selCol = -1;
}

PanelLayout PanelPart::nextLayout() {
    const auto screen = targetScreenFrame();
    const double width = tileWidth();
    const double fit = panel::fitWidth(rows, width, screen.value_or(panel::noScreenFrame).width());
    fitFoundRow(fit);
    fitRecentRows(fit);
    // A sidebar wraps the found and recent-files rows: their lines are as
    // tall as the tiles left after fitting.
    const RowHeights heights = RowHeights::of(metrics());
    if (heights.wrapsRows)
        panel::placeHeights(rows, lineCount, heights);
    m_needs.closePreview();

    PanelLayoutInput input;
    input.screen = screen;
    input.flipReference = screenFlipReference();
    input.side = storedSidebarSide(platform::SettingsStore::of(m_services));
    input.tileWidth = width;
    input.sidebarWidth = sidebarWidth();
    input.usesRowCards = usesRowCards();
    input.showsSearchBar = showsSearchBar();
    if (showsPillBar()) {
        input.pillBarHeight = [names = m_needs.workspaceNames(), &needs = m_needs](double width) {
            return needs.pillBarHeight(names, width);
        };
    }
    return panel::layoutPanel(rows, input);
}

void PanelPart::placeParts() {
    panelLayout = nextLayout();
    placeEveryPart();
}

void PanelPart::relayout() {
    PanelLayout next = nextLayout();
    const bool bandOnly =
        panel && panelLayout && panel::onlyTheSearchBandDiffers(*panelLayout, next);
    panelLayout = std::move(next);
    if (bandOnly) {
        // A scroller coming or going with the band narrows the rows: their
        // cards and bands then follow the full placing.
        const int width = documentView->width();
        applySearchBand();
        if (documentView->width() == width)
            return;
    }
    placeEveryPart();
}

void PanelPart::placeEveryPart() {
    applyPanelLayout();

    if (!panelLayout->isSidebar())
        m_needs.updateWorkspaceUI();
    layoutCards();
    layoutFooter();
    if (SwitcherView* view = m_needs.rowsView()) {
        view->update();
        view->refreshPill();
    }
}
