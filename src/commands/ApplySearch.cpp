// The one pass after every change of the search text: the reading list says
// what the text means, then the pass works out the matching tiles, the
// selection, the status line and the file look-up, and publishes them as one
// value. And the two keys that act on the text: Return and Alt+Return.
#include "commands/CommandsPart.h"
#include "commands/readings/ReadingList.h"
#include "controller/QuillomarController.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/Launcher.h"
#include "platform/Pasteboard.h"
#include "platform/Preferences.h"
#include "platform/SettingsPanes.h"
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"

#include <QLabel>
#include <QLoggingCategory>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace {
// Silent unless asked for (QT_LOGGING_RULES="quillomar.status.debug=true"):
// each text of the status line, for whoever drives the program from outside.
Q_LOGGING_CATEGORY(statusLog, "quillomar.status", QtInfoMsg)
} // namespace

void CommandsPart::setStatus(const QString& text) {
    if (QLabel* label = ctl().searchCountLabel)
        label->setText(text);
    qCDebug(statusLog).noquote() << QStringLiteral("status ") + text;
}

bool CommandsPart::someTileMatches(bool tolerantly) const {
    for (const SwitcherRow& row : ctl().currentRows()) {
        if (row.isFound)
            continue;
        for (const SwitcherItem& item : row.items) {
            if (!item.isSeparator && (tolerantly ? fuzzyMatchesQuery(item) : matchesByName(item)))
                return true;
        }
    }
    return false;
}

void CommandsPart::applySearch(bool layoutChanged) {
    auto& c = ctl();
    if (layoutChanged)
        c.reload();
    SearchReading& r = searchReading;
    r = SearchReading{};

    // The tiles matching by name, found in one whole pass when the readings
    // ask whether any does: unless a command, a list or the tolerant test
    // decides the matches, they are the matches, and no second pass is made.
    std::optional<std::vector<std::pair<int, int>>> byName;
    const auto matchByName = [this, &byName] {
        std::vector<std::pair<int, int>> out;
        const auto& rows = ctl().currentRows();
        for (int row = 0; row < int(rows.size()); ++row) {
            if (rows[size_t(row)].isFound)
                continue;
            const auto& items = rows[size_t(row)].items;
            for (int col = 0; col < int(items.size()); ++col) {
                const SwitcherItem& item = items[size_t(col)];
                if (!item.isSeparator && matchesByName(item))
                    out.emplace_back(row, col);
            }
        }
        byName = std::move(out);
    };

    // What the text means, by the reading list in its order.
    std::vector<ReadingList::Kept> kept;
    if (!m_searchText.isEmpty() && !voiceRowRequest) {
        const SearchInput input{
            .text = m_searchText,
            .query = searchQuery(),
            .quoted = unquoted(text::trimmedBlanks(m_searchText).toString()).has_value(),
            .someTileMatches =
                [&](bool tolerantly) {
                    if (tolerantly)
                        return someTileMatches(true);
                    if (!byName)
                        matchByName();
                    return !byName->empty();
                },
        };
        kept = m_readers->read(input);
    }
    for (const ReadingList::Kept& k : kept) {
        r.readBy.append(k.place->name);
        std::visit(
            [&](const auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, TileMatch>) {
                    r.tileMatched = true;
                    r.fuzzyAllowed = m.tolerant;
                } else if constexpr (std::is_same_v<M, QuickAnswer>) {
                    r.quickAnswer = m;
                } else if constexpr (std::is_same_v<M, SettingsSuggestion>) {
                    r.settingsSuggestion = m;
                } else if constexpr (std::is_same_v<M, TypedCommand>) {
                    r.typedCommand = m;
                } else if constexpr (std::is_same_v<M, AIPlan>) {
                    r.plan = m;
                } else {
                    static_assert(std::is_same_v<M, AssistantRequest>);
                    r.aiWanted = true;
                }
            },
            k.meaning);
    }
    c.aiWanted = r.aiWanted;
    if (r.plan)
        c.aiPending = r.plan;

    // The found row comes and goes with the command and its results.
    const auto& shown = c.currentRows();
    const bool hasFoundRow =
        std::any_of(shown.begin(), shown.end(), [](const SwitcherRow& row) { return row.isFound; });
    if (hasFoundRow != c.showsFoundRow()) {
        c.reload();
        byName.reset();
    }

    // The first match beginning with the target, else the first match.
    const QString target =
        r.typedCommand && !r.typedCommand->isFind() ? r.typedCommand->name : m_searchText;
    const bool nameDecides = !r.typedCommand && !r.fuzzyAllowed && !m_searchText.contains(u',');
    r.matches = byName && nameDecides ? std::move(*byName) : searchMatches();
    const auto& found = r.matches;
    if (!found.empty()) {
        const QString lowered = target.toLower();
        const auto& rows = c.currentRows();
        const auto best = std::find_if(found.begin(), found.end(), [&](const auto& at) {
            const QString& name = rows[size_t(at.first)].items[size_t(at.second)].name;
            return text::beginsWith(name.toLower(), lowered);
        });
        r.selection = best != found.end() ? *best : found.front();
    } else if (!m_searchText.isEmpty()) {
        r.selection = std::pair(-1, -1);
    }

    drawSearchText();

    // The status line: the count, or what the look-up says for the text.
    QString status;
    if (m_searchText.isEmpty()) {
        status = L(QStringLiteral("PRESS ESC KEY TO CLOSE SEARCH BAR"));
    } else if (found.empty()) {
        status = L(QStringLiteral("No matches"));
    } else {
        const auto n = found.size();
        status = L(QStringLiteral("%1 match%2 · Return opens").arg(n).arg(n == 1 ? "" : "es"));
    }

    // The file look-up follows what the readings ask for.
    std::optional<TypedCommand> search;
    for (const ReadingList::Kept& k : kept) {
        FileLookUp lookUp = k.place->reader->lookUp(k.meaning, int(found.size()));
        if (lookUp.search)
            search = std::move(lookUp.search);
        if (!lookUp.status.isEmpty())
            status = std::move(lookUp.status);
    }
    if (search)
        c.lookUpWithSpotlight(search->name, search->kind);
    else
        c.stopSpotlight();
    // The look-up's own word (searching, found, keep typing) replaces the count.
    if (c.lookUpStatus)
        status = *c.lookUpStatus;

    // What the readings say outranks the count; the assistant's hint, also
    // while it works on a request or a plan waits, says least.
    if (!m_searchText.isEmpty()) {
        if (c.aiWanted || c.aiThinking || c.aiPending)
            status = L(aiLabel());
        for (const ReadingList::Kept& k : kept) {
            QString said = k.place->reader->status(k.meaning);
            if (!said.isEmpty())
                status = std::move(said);
        }
        if (status == L(QStringLiteral("No matches")))
            status = shownKeys(L(QStringLiteral("No matches · ⌥Return searches the web")));
    }
    r.status = status;

    // Return takes the first that applies, a pending plan or a busy
    // assistant included.
    for (const ReadingList::Kept& k : kept)
        r.onReturn = std::min(r.onReturn, k.place->reader->onReturn(k.meaning));
    if (!m_searchText.isEmpty() && c.aiPending)
        r.onReturn = std::min(r.onReturn, ReturnAction::carryOutPlan);
    if (!m_searchText.isEmpty() && c.aiThinking)
        r.onReturn = std::min(r.onReturn, ReturnAction::waitForAssistant);

    // The selection, the status line and the view follow the published value.
    for (const auto& watcher : m_searchWatchers)
        watcher(r);
}

void CommandsPart::returnPressed() {
    auto& c = ctl();
    const bool searching = c.isSearching();
    // 1. Remembered first, so that a Return then ignored is remembered too.
    if (searching)
        rememberSearch(m_searchText);
    if (!searching) {
        c.activateSelected();
        return;
    }
    // 2. A quick answer is copied; the panel and the text stay.
    if (searchReading.quickAnswer) {
        const QString copy = searchReading.quickAnswer->copy;
        platform::Pasteboard::shared().setPlainText(copy);
        const QString copied = QStringLiteral("Copied ") + copy + QStringLiteral(" ✓");
        setStatus(L(copied));
        return;
    }
    // 3. A settings pane opens once the panel is out of the way.
    if (searchReading.settingsSuggestion) {
        const QUrl address = searchReading.settingsSuggestion->url;
        c.stepAside();
        platform::openSettingsPane(address);
        return;
    }
    // 4. A waiting plan runs once: cleared first, so a plan that changes
    // nothing lets the next Return go on to the later steps.
    if (c.aiPending) {
        const AIPlan plan = *std::exchange(c.aiPending, std::nullopt);
        c.carryOut(plan);
        return;
    }
    // 5. and 6. The assistant: busy, Return waits; a request goes to it.
    if (c.aiThinking)
        return;
    if (c.aiWanted) {
        c.askAI(m_searchText);
        return;
    }
    // 7. A typed command; a selected tile comes first.
    if (searchReading.typedCommand) {
        const TypedCommand command = *searchReading.typedCommand;
        const bool tileSelected = c.selRow >= 0 && size_t(c.selRow) < c.rows.size();
        if (tileSelected) {
            c.activateSelected();
            return;
        }
        if (command.isFind()) {
            // A running look-up brings its results into the found row.
            if (!c.spotlightLooking)
                platform::beep();
            return;
        }
        if (command.kind == FindKind::any) {
            if (const auto app = appForTyped(command.name)) {
                openFound(app->location);
                return;
            }
        }
        const auto& results = c.spotlightResults;
        if (results && results->target == command.name && results->kind == command.kind) {
            if (results->paths.isEmpty())
                platform::beep();
            else
                openFound(QUrl::fromLocalFile(results->paths.front()));
            return;
        }
        c.openWhenFound = true;
        c.lookUpWithSpotlight(command.name, command.kind);
        return;
    }
    // 8. Nothing else applied.
    c.activateSelected();
}

void CommandsPart::commandReturnPressed() {
    auto& c = ctl();
    if (!c.isSearching() || !usesAI()) {
        returnPressed();
        return;
    }
    if (c.aiPending) {
        const AIPlan plan = *std::exchange(c.aiPending, std::nullopt);
        c.carryOut(plan);
        return;
    }
    // The raw text, whatever it reads as; nothing while a request runs.
    if (!c.aiThinking)
        c.askAI(m_searchText);
}

std::optional<QUrl> CommandsPart::webSearchAddress(const QString& query) {
    static const platform::Preference<QString> webSearch{webSearchKey, defaultWebSearch};
    const QString endpoint = webSearch.value();
    QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty())
        return std::nullopt;
    // Every character but the unreserved ones is escaped: a "+" left as it is
    // would reach the site as a blank.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                 QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void CommandsPart::searchWebForTyped() {
    auto& c = ctl();
    const QString query = searchQuery();
    if (query.isEmpty()) {
        platform::beep();
        return;
    }
    rememberSearch(m_searchText);
    const auto address = webSearchAddress(query);
    if (!address)
        return;
    c.dismiss();
    platform::Launcher::shared().open(*address);
}
