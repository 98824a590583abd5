// The search field's editing model: the text, the caret, the selection and
// the composing text, and the edit commands that reach it from the keys.
#include "assistant/AssistantInUse.h"
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "platform/Beep.h"
#include "platform/Pasteboard.h"
#include "platform/TextRules.h"
#include "searchtext/SearchText.h"

#include <algorithm>

namespace {

// Also true of an empty string.
bool isBlankOrTabOnly(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

// ---- The text and its change hook -------------------------------------------

void CommandsPart::setSearchText(const QString& text) {
    QString next = searchtext::cleaned(text);
    // The text is limited both in characters and in units, since one character can be many units
    // long.
    const QString fitting = searchtext::cutToFit(next, searchTextLimit, searchTextUnitLimit);
    if (fitting.size() != next.size())
        platform::beep();
    const QString previous = std::exchange(m_searchText, fitting);
    // Every change of text sends the caret to the end and drops the anchor. Callers that want the
    // caret elsewhere must note its place beforehand and store it again afterwards.
    searchCaret.reset();
    // An assistant's pending answer or running task belongs to the old text, so it is dropped, but
    // only when the text really differs.
    if (previous != m_searchText) {
        AssistantState& assistant = m_needs.assistantState();
        assistant.aiPending.reset();
        assistant.aiThinking = false;
        if (assistant.aiTask)
            assistant.aiTask->cancel();
    }
    searchAnchor.reset();
    // While an earlier search is being recalled, the place in the history has to survive the
    // change of text.
    if (!recallingSearch)
        historyIndex.reset();
}

// Character boundaries of the search text as unit offsets, one more than there are characters.
// They are worked out again only when the text has changed. The new list then replaces the old
// one, so a reference held from before a change must not be used after the next call.
const std::vector<qsizetype>& CommandsPart::searchBoundaries() const {
    if (!boundaryCache || boundaryCache->first != m_searchText)
        boundaryCache.emplace(m_searchText, text::graphemeBoundaries(m_searchText));
    return boundaryCache->second;
}

// No stored caret means the end of the text. A stored one is clamped, in case it lies beyond the
// present text.
int CommandsPart::caretPosition() const {
    const int count = int(searchBoundaries().size()) - 1;
    return searchCaret ? std::clamp(*searchCaret, 0, count) : count;
}

// The selection is not stored: it is the stretch between anchor and caret, lower position first.
// When the two meet there is none.
std::optional<std::pair<int, int>> CommandsPart::partialSelection() const {
    if (searchAllSelected || !searchAnchor)
        return std::nullopt;
    const int count = int(searchBoundaries().size()) - 1;
    const int anchor = std::clamp(*searchAnchor, 0, count);
    const int caret = caretPosition();
    if (anchor == caret)
        return std::nullopt;
    return std::pair{std::min(anchor, caret), std::max(anchor, caret)};
}

// A position at or past the end is stored as no caret, so that the caret stays at the end as the
// text grows. A negative one becomes 0.
void CommandsPart::storeCaret(int position) {
    const int count = int(searchBoundaries().size()) - 1;
    if (position >= count)
        searchCaret.reset();
    else
        searchCaret = std::max(0, position);
}

// ---- Typing and deleting ------------------------------------------------------

namespace {

// What of `typed` fits beside `keptCharacters` characters and `keptUnits`
// units of the text; a beep when something is left out.
QString fitting(const QString& typed, qsizetype keptCharacters, qsizetype keptUnits) {
    // What is kept counts against both limits, so only the remainder is open to the new text.
    const QString fits = searchtext::cutToFit(typed, CommandsPart::searchTextLimit - keptCharacters,
                                              CommandsPart::searchTextUnitLimit - keptUnits);
    if (fits.size() != typed.size())
        platform::beep();
    return fits;
}

} // namespace

// Typed text replaces the whole text if all of it is selected, else the partial selection, else it
// goes in at the caret. `searchAllSelected` is tested first, because partialSelection reports
// nothing while it is set.
void CommandsPart::typeSearch(const QString& typed) {
    const QString t = searchtext::cleaned(typed);
    if (t.isEmpty())
        return;
    if (searchAllSelected) {
        searchAllSelected = false;
        voiceRowRequest.reset();
        // A blank typed over the whole selected text only ends the selection; the text stays.
        if (!isBlankOrTabOnly(t))
            setSearchText(fitting(t, 0, 0));
        applySearch(false);
        return;
    }
    if (replacePartialSelection(t)) {
        voiceRowRequest.reset();
        return;
    }
    // A blank cannot start a search, though it can go into one under way.
    if (!searching() && isBlankOrTabOnly(t))
        return;
    // This and `hadCaret` have to be read before setSearchText, which changes the text and clears
    // the caret.
    const bool layoutChanged = !searchBarShown();
    voiceRowRequest.reset();
    const bool hadCaret = searchCaret.has_value();
    const auto& bounds = searchBoundaries();
    const int position = caretPosition();
    const QString inserted = fitting(t, qsizetype(bounds.size()) - 1, m_searchText.size());
    if (inserted.isEmpty())
        return;
    const qsizetype at = bounds[size_t(position)];
    setSearchText(m_searchText.left(at) + inserted + m_searchText.mid(at));
    // The caret is found by offset, not by adding a count of characters, because an inserted
    // combining mark can join the letter before it. With "x" typed between "ab" and "cd", the
    // offset is 2 + 1 = 3.
    if (hadCaret)
        storeCaret(searchtext::positionAtOrAfter(searchBoundaries(), at + inserted.size()));
    // The bar appearing changes the frame, not the rows: rebuilding every
    // tile here would hold up the first key for as long as a summons.
    if (layoutChanged)
        m_needs.relayoutPanel();
    applySearch(false);
}

// Puts `with` in place of the partial selection, or deletes the selection when `with` is empty.
// False means that there was none and nothing was changed.
bool CommandsPart::replacePartialSelection(const QString& with) {
    const auto selection = partialSelection();
    if (!selection)
        return false;
    const auto& bounds = searchBoundaries();
    const qsizetype start = bounds[size_t(selection->first)];
    const qsizetype end = bounds[size_t(selection->second)];
    // With 10 characters and a selection from 3 to 7, 6 are kept and count against the limit.
    const int keptCharacters = int(bounds.size()) - 1 - (selection->second - selection->first);
    const QString t =
        fitting(searchtext::cleaned(with), keptCharacters, m_searchText.size() - (end - start));
    setSearchText(m_searchText.left(start) + t + m_searchText.mid(end));
    storeCaret(searchtext::positionAtOrAfter(searchBoundaries(), start + t.size()));
    // Deleting the last of the text should not take the bar away with it, so this is set before
    // the search is applied.
    if (m_searchText.isEmpty())
        searchBarKept = true;
    applySearch(false);
    return true;
}

bool CommandsPart::deleteSearchSelection() {
    if (searchAllSelected) {
        m_needs.clearSearch(true);
        return true;
    }
    if (partialSelection()) {
        replacePartialSelection(QString());
        return true;
    }
    return false;
}

void CommandsPart::deleteSearchCharacter() {
    // The test does work of its own: deleteSearchSelection removes a selection if there is one,
    // and then no further character may go.
    if (!searching() || deleteSearchSelection())
        return;
    const int position = caretPosition();
    if (position == 0) {
        platform::beep();
        return;
    }
    voiceRowRequest.reset();
    const bool hadCaret = searchCaret.has_value();
    const auto& bounds = searchBoundaries();
    // Cuts from boundary to boundary, so a character made of several units goes as a whole.
    const qsizetype from = bounds[size_t(position - 1)];
    const qsizetype to = bounds[size_t(position)];
    setSearchText(m_searchText.left(from) + m_searchText.mid(to));
    if (hadCaret)
        storeCaret(searchtext::positionAtOrAfter(searchBoundaries(), from));
    if (m_searchText.isEmpty())
        searchBarKept = true;
    applySearch(false);
}

void CommandsPart::deleteSearchCharacterForward() {
    if (!searching() || deleteSearchSelection())
        return;
    const auto& bounds = searchBoundaries();
    const int position = caretPosition();
    if (position == int(bounds.size()) - 1) {
        platform::beep();
        return;
    }
    voiceRowRequest.reset();
    const qsizetype from = bounds[size_t(position)];
    const qsizetype to = bounds[size_t(position + 1)];
    setSearchText(m_searchText.left(from) + m_searchText.mid(to));
    // The caret stood before the end, so it is always put back. If the last character went,
    // storeCaret turns the position into the end: "abc" with the caret at 2 becomes "ab", whose
    // end is 2.
    storeCaret(searchtext::positionAtOrAfter(searchBoundaries(), from));
    if (m_searchText.isEmpty())
        searchBarKept = true;
    applySearch(false);
}

void CommandsPart::moveSearchCaret(int direction, bool word, bool toEdge, bool extend) {
    if (!searching())
        return;
    const int n = int(searchBoundaries().size()) - 1;
    const int p = caretPosition();
    const bool left = direction < 0;
    int start = p;
    if (extend) {
        if (searchAllSelected) {
            searchAllSelected = false;
            start = left ? n : 0;
            searchAnchor = start;
        } else {
            if (!searchAnchor)
                searchAnchor = p;
        }
    } else {
        // Without `extend`, a selection closes to the side of the move and the caret goes no
        // further, whatever `word` and `toEdge` say: from 2 to 5, a move left lands on 2.
        if (const auto selection = partialSelection()) {
            searchAnchor.reset();
            storeCaret(left ? selection->first : selection->second);
            drawSearchText();
            return;
        }
        searchAnchor.reset();
    }
    int next;
    // Reached only without `extend`, since the branch above clears the flag when extending.
    if (searchAllSelected) {
        searchAllSelected = false;
        next = left ? 0 : n;
    } else if (toEdge) {
        next = left ? 0 : n;
    } else if (word) {
        next = searchtext::wordStop(text::graphemes(m_searchText), start, direction);
    } else {
        next = std::clamp(start + (left ? -1 : 1), 0, n);
    }
    storeCaret(next);
    drawSearchText();
}

// The composing text is cleared first, or it would be drawn beside its committed form. If cleaning
// leaves nothing, typeSearch would return at once and the old composing text would stay on screen,
// hence the redraw here.
void CommandsPart::commitTyped(const QString& typed) {
    searchMarked.clear();
    if (searchtext::cleaned(typed).isEmpty())
        drawSearchText();
    else
        typeSearch(typed);
}

// Composing text is kept apart from the search text and is only drawn at the caret; it enters the
// search through commitTyped.
void CommandsPart::setMarkedSearchText(const QString& marked) {
    searchMarked =
        searchtext::cutToFit(searchtext::cleaned(marked), searchTextLimit, searchTextUnitLimit);
    drawSearchText();
}

// ---- Edit commands ------------------------------------------------------------

void CommandsPart::copySearch() {
    if (!searching()) {
        platform::beep();
        return;
    }
    QString copied = m_searchText;
    if (const auto selection = partialSelection()) {
        const auto& bounds = searchBoundaries();
        const qsizetype from = bounds[size_t(selection->first)];
        copied = m_searchText.mid(from, bounds[size_t(selection->second)] - from);
    }
    platform::Pasteboard::of(m_services).setPlainText(copied);
}

void CommandsPart::cutSearch() {
    if (!searching()) {
        platform::beep();
        return;
    }
    // The copy has to come first, while the selection and its text are still there.
    copySearch();
    if (!replacePartialSelection(QString()))
        m_needs.clearSearch(true);
}

void CommandsPart::pasteIntoSearch() {
    const std::optional<QString> text = platform::Pasteboard::of(m_services).plainText();
    if (!text) {
        platform::beep();
        return;
    }
    const QString trimmed = text->trimmed();
    // Long or multi-line text goes to the writer, but only with more than 7 pieces between spaces.
    // Two short lines of five words in all are still pasted as a search.
    if (assistant::inUse(m_services) &&
        (text::graphemeCount(trimmed) > 200 || trimmed.contains(u'\n')) &&
        trimmed.split(u' ', Qt::SkipEmptyParts).size() > 7) {
        m_needs.openWriter(trimmed);
        return;
    }
    QString line = searchtext::pastedLine(trimmed);
    if (line.isEmpty()) {
        platform::beep();
        return;
    }
    // This limits the pasted line alone; typeSearch then checks whether it fits beside the text
    // already there.
    line = searchtext::cutToFit(line, 200, searchTextUnitLimit);
    typeSearch(line);
}

void CommandsPart::selectAllSearch() {
    if (!searching())
        return;
    searchAllSelected = true;
    applySearch(false);
}

void CommandsPart::findCommand() {
    if (searchBarShown())
        selectAllSearch();
    else
        m_needs.openSearchBar();
}

void CommandsPart::moveBetweenMatches(int step) {
    const auto found = searchMatches();
    if (found.empty())
        return;
    const int count = int(found.size());
    const auto it = std::find(found.begin(), found.end(), m_needs.selection());
    // Adding `count` keeps the index from going negative, as % keeps the sign in C++. With 5
    // matches, a step of -1 from the first gives (0 - 1 + 5) % 5 = 4, the last. If the selection
    // is not among the matches, any step goes to the first.
    const int index =
        it == found.end() ? 0 : (int(it - found.begin()) + step % count + count) % count;
    m_needs.selectMatch(found[size_t(index)].first, found[size_t(index)].second);
}
