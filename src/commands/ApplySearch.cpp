// The one pass after every change of the search text: the reading list says
// what the text means, then the pass works out the matching tiles, the
// selection, the status line and the file look-up, and publishes them as one
// value. And the keys that act on the text: Return, whose answer acts, and
// Alt+Return.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "commands/readings/ReadingList.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/Launcher.h"
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"
#include "searchtext/SearchText.h"
#include "searchtext/WebSearch.h"

#include <QLabel>
#include <QLoggingCategory>
#include <algorithm>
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
    for (const SwitcherRow& row : m_rows.shownRows()) {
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
        const auto& rows = m_rows.shownRows();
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
    SearchReading::Answers answers;
    answers.reserve(kept.size());
    for (ReadingList::Kept& k : kept) {
        r.readBy.append(k.place->name);
        answers.push_back(std::move(k.answer));
    }
    r.setAnswers(std::move(answers));
    assistant.aiWanted = r.aiWanted();
    if (const AIPlan* plan = r.plan())
        assistant.aiPending = *plan;

    // The found row comes and goes with the command and its results.
    const auto& shown = m_rows.shownRows();
    const bool hasFoundRow =
        std::any_of(shown.begin(), shown.end(), [](const SwitcherRow& row) { return row.isFound; });
    if (hasFoundRow != m_needs.showsFoundRow()) {
        m_needs.rebuildRows();
        names.reset();
    }

    // The first match beginning with the target, else the first match.
    const TypedCommand* command = r.typedCommand();
    const QString target = command && !command->isFind() ? command->name : m_searchText;
    const bool nameDecides = !command && !r.fuzzyAllowed() && !m_searchText.contains(u',');
    r.matches = names && nameDecides ? std::move(names->byName) : searchMatches();
    const auto& found = r.matches;
    if (!found.empty()) {
        const QString lowered = target.toLower();
        const auto& rows = m_rows.shownRows();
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
    for (const auto& answer : r.answers()) {
        FileLookUp lookUp = answer->lookUp(int(found.size()));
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

    // What the readings say outranks the count; what is said whatever the
    // text reads as (the assistant's hint, also while it works on a request
    // or a plan waits) says least.
    if (!m_searchText.isEmpty()) {
        for (const auto& answer : m_readers->standing(m_searchText)) {
            QString said = answer->status();
            if (!said.isEmpty())
                status = std::move(said);
        }
        for (const auto& answer : r.answers()) {
            QString said = answer->status();
            if (!said.isEmpty())
                status = std::move(said);
        }
        if (status == L(QStringLiteral("No matches")))
            status = shownKeys(L(QStringLiteral("No matches · ⌥Return searches the web")));
    }
    r.status = status;

    // The selection, the status line and the view follow the published value.
    for (const auto& watcher : m_searchWatchers)
        watcher(r);
}

bool CommandsPart::answerReturn(Qt::KeyboardModifiers modifiers) {
    // The reading's answers, then those that stand whatever the text reads
    // as, asked now: the assistant may have started or ended since the pass.
    SearchReading::Answers answers = searchReading.answers();
    for (auto& answer : m_readers->standing(m_searchText))
        answers.push_back(std::move(answer));
    std::shared_ptr<const SearchAnswer> first;
    std::optional<int> firstPrecedence;
    for (const auto& answer : answers) {
        const std::optional<int> precedence = answer->returnPrecedence(modifiers);
        if (precedence && (!firstPrecedence || *precedence < *firstPrecedence)) {
            first = answer;
            firstPrecedence = precedence;
        }
    }
    if (!first)
        return false;
    first->act(modifiers);
    return true;
}

void CommandsPart::returnPressed() {
    // Remembered first, so that a Return then ignored is remembered too.
    if (searching()) {
        rememberSearch(m_searchText);
        if (answerReturn(Qt::NoModifier))
            return;
    }
    m_needs.openSelected();
}

void CommandsPart::commandReturnPressed() {
    if (!searching() || !answerReturn(Qt::ControlModifier))
        returnPressed();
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
    m_panel.putPanelAway();
    platform::Launcher::of(m_services).open(*address);
}

void CommandsPart::SearchReading::setAnswers(Answers answers) {
    m_answers = std::move(answers);
    m_command = nullptr;
    m_fuzzy = false;
    for (const auto& answer : m_answers) {
        if (const TypedCommand* command = answer->typedCommand())
            m_command = command;
        m_fuzzy = m_fuzzy || answer->matchesTolerantly();
    }
}

const AIPlan* CommandsPart::SearchReading::plan() const {
    const AIPlan* plan = nullptr;
    for (const auto& answer : m_answers) {
        if (const AIPlan* waiting = answer->waitingPlan())
            plan = waiting;
    }
    return plan;
}

bool CommandsPart::SearchReading::aiWanted() const {
    return std::any_of(m_answers.begin(), m_answers.end(),
                       [](const auto& answer) { return answer->asksAssistant(); });
}
