// The one executor of plans, typed, spoken or from the assistant: each
// action over the row operations, each change one undo step.
#include "assistant/AssistantRequestReader.h"
#include "assistant/AssistantWords.h"
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "model/TileKinds.h"
#include "platform/TextRules.h"

#include <QSet>
#include <algorithm>

// The same four actions leave the first switch of carryOut by break and are handled in its second
// one, so a new visibility action has to be added in all three places.
bool CommandsPart::isRowVisibility(AIPlan::Action action) {
    using A = AIPlan::Action;
    return action == A::hideRow || action == A::showRow || action == A::shrinkRow ||
           action == A::expandRow;
}

// Can return an empty string, for a name made only of blanks and controls. Callers must handle
// that: createRows makes up a name, renameRow changes nothing.
QString CommandsPart::rowNameFrom(const QString& given) {
    // Controls and line breaks would make a row that no command can name and
    // that breaks a line in every list; a lone surrogate cannot be stored.
    QString name;
    name.reserve(given.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QChar c = given[i];
        // A valid pair is copied whole and the extra step of i skips its second half, which the
        // next test would otherwise replace as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < given.size() && given[i + 1].isLowSurrogate()) {
            name.append(c);
            name.append(given[++i]);
            continue;
        }
        if (c.isSurrogate()) {
            name.append(QChar::ReplacementCharacter);
            continue;
        }
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            name.append(u' ');
        else
            name.append(c);
    }
    // Trimmed last, because the replacements above can leave blanks at the ends: "Work\n" becomes
    // "Work " and then "Work".
    return text::trimmedBlanks(name).toString();
}

namespace {

// The stored row a plan's words name. "*" names every row only for the
// visibility commands; here it names no row, so that no row is renamed,
// coloured or removed for a star that happens to be in its name.
std::optional<int> namedRow(const CommandsPart& part, const QString& target) {
    if (target == CommandsPart::allRowsTarget)
        return std::nullopt;
    return part.customIndexForRowNamed(target);
}

} // namespace

// The first switch carries out and returns for all but the visibility actions, which go on below
// it. Each case settles what the words name before it calls rememberRowEdit, so a plan that names
// nothing known leaves no undo step.
void CommandsPart::carryOut(const AIPlan& plan) {
    using A = AIPlan::Action;
    CommandsNeeds& c = m_needs;
    const auto finish = [this, &c] {
        m_rows.storeRows();
        c.clearSearch(false);
        c.rebuildRows();
    };

    switch (plan.action) {
    case A::createRows: {
        const bool split = plan.splitParts >= 2;
        // A split makes 2 to 4 rows and ignores rowCount: splitParts 9 gives 4. Otherwise rowCount
        // is held to 1 to 20, so 0 still makes one row.
        const int count = split ? std::min(plan.splitParts, 4) : std::clamp(plan.rowCount, 1, 20);
        // One ID for the whole batch: sharing it is what ties the parts of a split together. Rows
        // made without a split carry none.
        const std::optional<QString> pairID = split ? std::optional(c.newPairID()) : std::nullopt;
        m_rows.rememberRowEdit(split        ? QStringLiteral("Create Split Row")
                               : count == 1 ? QStringLiteral("Create Row")
                                            : QStringLiteral("Create Rows"));
        QSet<QString> taken;
        std::vector<CustomTab>& tabs = m_rows.rowsToChange();
        taken.reserve(qsizetype(tabs.size()) + count);
        for (const CustomTab& tab : tabs)
            taken.insert(tab.name.toLower());
        // Names only ever become taken, so the numbers below the last one
        // tried stay taken: the next row goes on counting from there.
        int next = 2;
        for (int i = 0; i < count; ++i) {
            // Rows beyond the given names get a made-up one. Only made-up names are checked
            // against those taken; with "New Row" and "new row 2" present, two unnamed rows become
            // "New Row 3" and "New Row 4".
            QString name = i < plan.rowNames.size() ? rowNameFrom(plan.rowNames[i]) : QString();
            if (name.isEmpty()) {
                name = L(QStringLiteral("New Row"));
                if (taken.contains(name.toLower())) {
                    do
                        name = L(QStringLiteral("New Row ") + QString::number(next++));
                    while (taken.contains(name.toLower()));
                }
            }
            taken.insert(name.toLower());
            tabs.push_back(CustomTab{.name = name, .paths = {}, .pairID = pairID});
        }
        finish();
        return;
    }
    case A::newRowWithItems:
        c.clearSearch(false);
        makeRowFromVoice(plan.rowNames.isEmpty() ? std::nullopt : std::optional(plan.rowNames[0]),
                         plan.items);
        return;
    case A::openItems:
        openAnywhere(plan.items);
        return;
    case A::addToRow: {
        const std::optional<int> row = namedRow(*this, plan.targetRow);
        if (!row)
            return;
        const std::vector<VoiceCandidate> candidates = voiceRowCandidates();
        const CustomTab& tab = m_rows.storedRows()[size_t(*row)];
        const bool foldersOnly = tab.foldersOnly.value_or(false);
        // Holds the row's entries and those added below, so an item named twice goes in once, and
        // one already in the row is neither added nor reported missing.
        QSet<QString> present(tab.paths.begin(), tab.paths.end());
        QStringList added;
        QStringList missing;
        for (const QString& item : plan.items) {
            if (text::trimmedBlanks(item).isEmpty())
                continue; // names nothing, and would make the list unreadable
            // Lowered because scoreOf compares with the lowered name: "Mail" as given would score
            // 1 against a tile called Mail, "mail" scores 3.
            const auto match = bestVoiceRowMatch(item.toLower(), candidates);
            // In a folders-only row, a match that is no plain folder is reported like an item that
            // was not found.
            if (!match || (foldersOnly && !tiles::isPlainFolder(match->entry))) {
                missing.append(item);
                continue;
            }
            if (!present.contains(match->entry)) {
                present.insert(match->entry);
                added.append(match->entry);
            }
        }
        // Not done through finish: with nothing new there is no undo step and nothing to store,
        // yet the search is still cleared and the rows rebuilt.
        if (!added.isEmpty()) {
            m_rows.rememberRowEdit(QStringLiteral("Add to Row"));
            m_rows.rowsToChange()[size_t(*row)].paths.append(added);
            m_rows.storeRows();
        }
        c.clearSearch(false);
        c.rebuildRows();
        if (!missing.isEmpty())
            setStatus(L(QStringLiteral("Couldn’t find: ")) + missing.join(QStringLiteral(", ")));
        return;
    }
    case A::renameRow: {
        const std::optional<int> row = namedRow(*this, plan.targetRow);
        const QString name = rowNameFrom(plan.newName);
        // An empty name would leave a row that no command can name.
        if (!row || name.isEmpty())
            return;
        m_rows.rememberRowEdit(QStringLiteral("Rename Row"));
        m_rows.rowsToChange()[size_t(*row)].name = name;
        finish();
        return;
    }
    case A::deleteRow: {
        const std::optional<int> row = namedRow(*this, plan.targetRow);
        if (!row)
            return;
        m_rows.rememberRowEdit(QStringLiteral("Remove Row"));
        std::vector<CustomTab>& tabs = m_rows.rowsToChange();
        tabs.erase(tabs.begin() + *row);
        // Removing a row before the running row moves it up by one: with four rows, the running
        // row at 3 and row 1 removed, it goes to 2. The position may equal the number of rows,
        // which puts it after the last; the new one is set before finish rebuilds.
        int running = c.runningRowPosition();
        if (*row < running)
            --running;
        c.setRunningRowPosition(std::min(running, int(tabs.size())));
        finish();
        return;
    }
    case A::colorRow: {
        const std::optional<int> row = namedRow(*this, plan.targetRow);
        if (!row)
            return;
        // Two levels of optional: the outer one is empty for an unknown word, which changes
        // nothing; the inner one is empty for words such as "none", which takes the row's colour
        // away.
        const auto color = rowColorName(plan.color);
        if (!color)
            return;
        m_rows.rememberRowEdit(QStringLiteral("Row Color"));
        m_rows.rowsToChange()[size_t(*row)].color = *color;
        finish();
        return;
    }
    case A::switchWorkspace: {
        // Looked up before the search is cleared, so an unknown workspace leaves the search as it
        // is.
        const std::optional<QString> id = workspaceIDNamed(plan.workspace);
        if (!id)
            return;
        c.clearSearch(false);
        c.switchWorkspace(*id);
        return;
    }
    case A::rewrite:
    case A::translate:
    case A::compose:
    case A::unknown:
        return;
    case A::hideRow:
    case A::showRow:
    case A::shrinkRow:
    case A::expandRow:
        break;
    }

    const bool allRows = plan.targetRow == allRowsTarget;
    std::optional<int> row;
    if (!allRows) {
        const auto& tabs = m_rows.storedRows();
        // The exact name goes first, since customIndexForRowNamed folds case and drops "the" and
        // "row". Of rows "work" and "Work" it would always give the first, and for a row called
        // "The Row" no words would be left to compare.
        const auto exact = std::find_if(tabs.begin(), tabs.end(), [&](const CustomTab& tab) {
            return tab.name == plan.targetRow;
        });
        row = exact != tabs.end() ? std::optional(int(exact - tabs.begin()))
                                  : customIndexForRowNamed(plan.targetRow);
        if (!row)
            return;
    }
    c.clearSearch(false);
    switch (plan.action) {
    // From here an empty row means "*". Hiding and shrinking need one named row and do nothing for
    // "*"; showing and expanding pass the empty value on.
    case A::hideRow:
        if (row)
            c.hideRow(*row);
        break;
    case A::showRow:
        c.showRow(row);
        break;
    case A::shrinkRow:
        if (row)
            c.setRowShrunk(true, row);
        break;
    case A::expandRow:
        c.setRowShrunk(false, row);
        break;
    default:
        break;
    }
}

bool CommandsPart::looksLikeAIRequest(const QString& text) {
    return assistantWords::looksLikeAIRequest(text);
}

QString CommandsPart::aiLabel() const {
    return assistantStatus(m_needs.assistantState());
}
