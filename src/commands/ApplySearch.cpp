// The one pass after every change of the search text: the reading list says
// what the text means, then the pass works out the matching tiles, the
// selection, the status line and the file look-up, and publishes them as one
// value. And the two keys that act on the text: Return and Alt+Return.
#include "assistant/AssistantInUse.h"
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/SearchText.h"
#include "commands/WebSearch.h"
#include "commands/readings/ReadingList.h"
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
    if (QLabel* label = m_needs.searchCountLabel())
        label->setText(text);
    qCDebug(statusLog).noquote() << QStringLiteral("status ") + text;
}

bool CommandsPart::someTileMatches(bool tolerantly) const {
    for (const SwitcherRow& row : m_needs.shownRows()) {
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
    AssistantState& assistant = m_needs.assistantState();
    if (layoutChanged)
        m_needs.rebuildRows();
    SearchReading& r = searchReading;
    r = SearchReading{};

    // The tiles matching by name, found in one whole pass when the readings
    // ask whether any does: unless a command, a list or the tolerant test
    // decides the matches, they are the matches, and no second pass is made.
    // The same pass leaves the tolerant test only the tiles whose names hold
    // enough of the typed letters, so a text matching nothing reads each name
    // once.
    std::optional<NamePass> names;
    const auto tolerantMatch = [this, &names] {
        if (!names->mayComeNear)
            return someTileMatches(true);
        const auto& rows = m_needs.shownRows();
        const auto& near = *names->mayComeNear;
        return std::any_of(near.begin(), near.end(), [&](const std::pair<int, int>& at) {
            return fuzzyMatchesQuery(rows[size_t(at.first)].items[size_t(at.second)]);
        });
    };

    // What the text means, by the reading list in its order.
    std::vector<ReadingList::Kept> kept;
    if (!m_searchText.isEmpty() && !voiceRowRequest) {
        const SearchInput input{
            .text = m_searchText,
            .query = searchQuery(),
            .quoted =
                searchtext::unquoted(text::trimmedBlanks(m_searchText).toString()).has_value(),
            .someTileMatches =
                [&](bool tolerantly) {
                    if (!names)
                        names = matchNames();
                    return tolerantly ? tolerantMatch() : !names->byName.empty();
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
    assistant.aiWanted = r.aiWanted;
    if (r.plan)
        assistant.aiPending = r.plan;

    // The found row comes and goes with the command and its results.
    const auto& shown = m_needs.shownRows();
    const bool hasFoundRow =
        std::any_of(shown.begin(), shown.end(), [](const SwitcherRow& row) { return row.isFound; });
    if (hasFoundRow != m_needs.showsFoundRow()) {
        m_needs.rebuildRows();
        names.reset();
    }

    // The first match beginning with the target, else the first match.
    const QString target =
        r.typedCommand && !r.typedCommand->isFind() ? r.typedCommand->name : m_searchText;
    const bool nameDecides = !r.typedCommand && !r.fuzzyAllowed && !m_searchText.contains(u',');
    r.matches = names && nameDecides ? std::move(names->byName) : searchMatches();
    const auto& found = r.matches;
    if (!found.empty()) {
        const QString lowered = target.toLower();
        const auto& rows = m_needs.shownRows();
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
        m_needs.lookUp(search->name, search->kind);
    else
        m_needs.stopLookUp();
    // The look-up's own word (searching, found, keep typing) replaces the count.
    if (const auto said = m_needs.lookUpStatus())
        status = *said;

    // What the readings say outranks the count; the assistant's hint, also
    // while it works on a request or a plan waits, says least.
    if (!m_searchText.isEmpty()) {
        if (assistant.aiWanted || assistant.aiThinking || assistant.aiPending)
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
    if (!m_searchText.isEmpty() && assistant.aiPending)
        r.onReturn = std::min(r.onReturn, ReturnAction::carryOutPlan);
    if (!m_searchText.isEmpty() && assistant.aiThinking)
        r.onReturn = std::min(r.onReturn, ReturnAction::waitForAssistant);

    // The selection, the status line and the view follow the published value.
    for (const auto& watcher : m_searchWatchers)
        watcher(r);
}

void CommandsPart::returnPressed() {
    AssistantState& assistant = m_needs.assistantState();
    const bool typed = searching();
    // 1. Remembered first, so that a Return then ignored is remembered too.
    if (typed)
        rememberSearch(m_searchText);
    if (!typed) {
        m_needs.openSelected();
        return;
    }
    // 2. A quick answer is copied; the panel and the text stay.
    if (searchReading.quickAnswer) {
        const QString copy = searchReading.quickAnswer->copy;
        platform::Pasteboard::of(m_services).setPlainText(copy);
        const QString copied = QStringLiteral("Copied ") + copy + QStringLiteral(" ✓");
        setStatus(L(copied));
        return;
    }
    // 3. A settings pane opens once the panel is out of the way.
    if (searchReading.settingsSuggestion) {
        const QUrl address = searchReading.settingsSuggestion->url;
        m_needs.stepPanelAside();
        platform::openSettingsPane(address);
        return;
    }
    // 4. A waiting plan runs once: cleared first, so a plan that changes
    // nothing lets the next Return go on to the later steps.
    if (assistant.aiPending) {
        const AIPlan plan = *std::exchange(assistant.aiPending, std::nullopt);
        carryOut(plan);
        return;
    }
    // 5. and 6. The assistant: busy, Return waits; a request goes to it.
    if (assistant.aiThinking)
        return;
    if (assistant.aiWanted) {
        m_needs.askAssistant(m_searchText);
        return;
    }
    // 7. A typed command; a selected tile comes first.
    if (searchReading.typedCommand) {
        const TypedCommand command = *searchReading.typedCommand;
        const int selRow = m_needs.selection().first;
        const bool tileSelected = selRow >= 0 && size_t(selRow) < m_needs.shownRows().size();
        if (tileSelected) {
            m_needs.openSelected();
            return;
        }
        if (command.isFind()) {
            // A running look-up brings its results into the found row.
            if (!m_needs.lookingUp())
                platform::beep();
            return;
        }
        if (command.kind == FindKind::any) {
            if (const auto app = appForTyped(command.name)) {
                openFound(app->location);
                return;
            }
        }
        if (const auto paths = m_needs.foundFor(command.name, command.kind)) {
            if (paths->isEmpty())
                platform::beep();
            else
                openFound(QUrl::fromLocalFile(paths->front()));
            return;
        }
        m_needs.lookUpAndOpen(command.name, command.kind);
        return;
    }
    // 8. Nothing else applied.
    m_needs.openSelected();
}

void CommandsPart::commandReturnPressed() {
    AssistantState& assistant = m_needs.assistantState();
    if (!searching() || !assistant::inUse(m_services)) {
        returnPressed();
        return;
    }
    if (assistant.aiPending) {
        const AIPlan plan = *std::exchange(assistant.aiPending, std::nullopt);
        carryOut(plan);
        return;
    }
    // The raw text, whatever it reads as; nothing while a request runs.
    if (!assistant.aiThinking)
        m_needs.askAssistant(m_searchText);
}

void CommandsPart::searchWebForTyped() {
    const QString query = searchQuery();
    if (query.isEmpty()) {
        platform::beep();
        return;
    }
    rememberSearch(m_searchText);
    const auto address = websearch::address(query, platform::SettingsStore::of(m_services));
    if (!address)
        return;
    m_needs.putPanelAway();
    platform::Launcher::of(m_services).open(*address);
}
