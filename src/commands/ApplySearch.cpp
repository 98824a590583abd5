// The one pass after every change of the search text: which tiles match,
// what the text means, the selection, the status line and the redraw. And the
// two keys that act on the text: Return and Alt+Return.
#include "app/language/KeyNames.h"
#include "app/language/Languages.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "platform/Beep.h"
#include "platform/Launcher.h"
#include "platform/Pasteboard.h"
#include "platform/SettingsPanes.h"
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"
#include "view/SwitcherView.h"

#include <QLabel>
#include <QLoggingCategory>
#include <algorithm>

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

void CommandsPart::readSearchText(bool& tileMatched) {
    auto& c = ctl();
    const QString& text = m_searchText;
    const QString query = searchQuery();

    // 4. Tiles matching by name; the tolerant test only when none does.
    const auto anyTile = [&](const auto& test) {
        for (const SwitcherRow& row : c.currentRows()) {
            if (row.isFound)
                continue;
            for (const SwitcherItem& item : row.items)
                if (!item.isSeparator && test(item))
                    return true;
        }
        return false;
    };
    tileMatched = anyTile([&](const SwitcherItem& item) { return matchesByName(item); });
    if (!tileMatched && text::graphemeCount(query) > 3) {
        fuzzyAllowed = anyTile([&](const SwitcherItem& item) { return fuzzyMatchesQuery(item); });
        tileMatched = fuzzyAllowed;
    }

    // 5. A quoted text skips the readings of words.
    const bool quoted = unquoted(text::trimmedBlanks(text).toString()).has_value();
    const QString findName = query.toLower();

    // 6. and 7. A quick answer, else a settings pane, a typed command or a
    // look-up of the whole text among the files.
    if (!quoted)
        quickAnswer = quickAnswerFor(text);
    if (!quickAnswer) {
        if (!quoted && !tileMatched)
            settingsSuggestion = settingsPane(text);
        if (!settingsSuggestion) {
            bool commandRead = false;
            if (!quoted) {
                if (auto command = typedCommandIn(text)) {
                    commandRead = true;
                    if (!tileMatched)
                        typedCommand = std::move(command);
                }
            }
            if ((quoted || !commandRead) && !tileMatched && text::graphemeCount(findName) > 1 &&
                !findName.contains(u','))
                typedCommand = TypedCommand{TypedCommand::Verb::find, findName, FindKind::any};
        }
    }

    // 8. A row command replaces every other reading.
    std::optional<AIPlan> plan;
    if (!quoted && !tileMatched)
        plan = rowVisibilityPlan(text);
    if (plan) {
        quickAnswer.reset();
        settingsSuggestion.reset();
        typedCommand.reset();
        c.aiPending = std::move(plan);
    }

    // 9. A request for the assistant.
    c.aiWanted = !plan && !tileMatched && !quoted && !quickAnswer && !settingsSuggestion &&
                 usesAI() && looksLikeAIRequest(text);
    if (c.aiWanted)
        typedCommand.reset();
}

void CommandsPart::applySearch(bool layoutChanged) {
    auto& c = ctl();
    if (layoutChanged)
        c.reload();
    typedCommand.reset();
    quickAnswer.reset();
    settingsSuggestion.reset();
    fuzzyAllowed = false;

    bool tileMatched = false;
    if (!m_searchText.isEmpty() && !voiceRowRequest)
        readSearchText(tileMatched);
    else
        c.aiWanted = false;

    // 11. The found row comes and goes with the command and its results.
    const auto& shown = c.currentRows();
    const bool hasFoundRow =
        std::any_of(shown.begin(), shown.end(), [](const SwitcherRow& r) { return r.isFound; });
    if (hasFoundRow != c.showsFoundRow())
        c.reload();

    // 12. The first match beginning with the target, else the first match.
    const QString target =
        typedCommand && !typedCommand->isFind() ? typedCommand->name : m_searchText;
    const auto found = searchMatches();
    if (!found.empty()) {
        const QString lowered = target.toLower();
        const auto& rows = c.currentRows();
        const auto best = std::find_if(found.begin(), found.end(), [&](const auto& at) {
            const QString& name = rows[size_t(at.first)].items[size_t(at.second)].name;
            return text::beginsWith(name.toLower(), lowered);
        });
        const auto pick = best != found.end() ? *best : found.front();
        c.selRow = pick.first;
        c.selCol = pick.second;
    } else if (!m_searchText.isEmpty()) {
        c.selRow = -1;
        c.selCol = -1;
    }

    // 13.
    drawSearchText();

    // 14. The status line.
    QString status;
    if (m_searchText.isEmpty()) {
        status = L(QStringLiteral("PRESS ESC KEY TO CLOSE SEARCH BAR"));
    } else if (found.empty()) {
        status = L(QStringLiteral("No matches"));
    } else {
        const auto n = found.size();
        status = L(QStringLiteral("%1 match%2 · Return opens").arg(n).arg(n == 1 ? "" : "es"));
    }

    // 15. The file look-up follows the command.
    if (!typedCommand) {
        c.stopSpotlight();
    } else if (typedCommand->isFind()) {
        c.lookUpWithSpotlight(typedCommand->name, typedCommand->kind);
    } else if (!found.empty()) {
        c.stopSpotlight();
    } else if (const auto app = typedCommand->kind == FindKind::any
                                    ? appForTyped(typedCommand->name)
                                    : std::nullopt) {
        c.stopSpotlight();
        status = L(QStringLiteral("Return opens ") + app->name);
    } else {
        c.lookUpWithSpotlight(typedCommand->name, typedCommand->kind);
    }

    // 16. What the reading says outranks the count.
    if (!m_searchText.isEmpty()) {
        if (c.aiWanted || c.aiThinking || c.aiPending)
            status = aiLabel();
        if (quickAnswer)
            status = quickAnswer->shown + u' ' + L(QStringLiteral("· Return copies"));
        if (settingsSuggestion)
            status = L(QStringLiteral("Return opens ") + settingsSuggestion->name);
        if (status == L(QStringLiteral("No matches")))
            status = shownKeys(L(QStringLiteral("No matches · ⌥Return searches the web")));
    }
    setStatus(status);

    // 17. and 18.
    if (SwitcherView* view = c.switcherView) {
        if (c.selRow >= 0 && c.selRow < int(c.currentRows().size())) {
            view->ensureVisible(c.selRow, c.selCol);
            view->revealRow(c.selRow);
        }
        view->update();
        view->refreshPill();
    }
}

void CommandsPart::returnPressed() {
    auto& c = ctl();
    if (c.isSearching())
        rememberSearch(m_searchText);
    // 2. A quick answer is copied; the panel and the text stay.
    if (c.isSearching() && quickAnswer) {
        const QString copy = quickAnswer->copy;
        platform::Pasteboard::shared().setPlainText(copy);
        const QString copied = QStringLiteral("Copied ") + copy + QStringLiteral(" ✓");
        setStatus(L(copied));
        return;
    }
    // 3. A settings pane opens once the panel is out of the way.
    if (c.isSearching() && settingsSuggestion) {
        const QUrl address = settingsSuggestion->url;
        c.stepAside();
        platform::openSettingsPane(address);
        return;
    }
    c.activateSelected();
}

std::optional<QUrl> CommandsPart::webSearchAddress(const QString& query) {
    const QString endpoint =
        platform::SettingsStore::standard().string(webSearchKey).value_or(defaultWebSearch);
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
