// Drawing the search text, placing its caret bar, and turning a pointer's x
// into a caret position or a word: every x comes from one text layout.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "platform/TextRules.h"
#include "view/SearchTextLabel.h"
#include "widgets/NamePill.h"

#include <QLoggingCategory>
#include <QTextLine>
#include <QWidget>
#include <cmath>

namespace {

// Silent unless asked for (QT_LOGGING_RULES="quillomar.search.debug=true"):
// what the search bar shows after each change, for whoever drives the
// program from outside.
Q_LOGGING_CATEGORY(searchLog, "quillomar.search", QtInfoMsg)

// The x of every caret position of `text` laid out in `font`, from the
// text's start; and the text's width.
struct CaretXs {
    // One x for each boundary passed in, in the same order, or none when the layout has no line.
    // Callers must check for that before they index it.
    std::vector<double> x;
    double width = 0;
};

// `bounds` holds offsets in UTF-16 units, the unit in which QTextLine counts its cursor positions,
// so each can be handed over as it is.
CaretXs caretXs(const QString& text, const std::vector<qsizetype>& bounds, const QFont& font) {
    CaretXs out;
    const auto layout = SearchTextLabel::lineOf(text, font);
    if (layout->lineCount() == 0)
        return out;
    const QTextLine line = layout->lineAt(0);
    out.width = line.naturalTextWidth();
    out.x.reserve(bounds.size());
    for (const qsizetype b : bounds)
        out.x.push_back(line.cursorToX(int(b)));
    return out;
}

// Takes one whole character, which may be several units long, and judges it by its first code
// point, so a letter followed by combining marks still counts. Both apostrophes count too, which
// keeps "don't" one word for a double click.
bool isWordLetter(QStringView c) {
    if (c.isEmpty())
        return false;
    if (c == u"'" || c == u"\u2019")
        return true;
    char32_t code = c[0].unicode();
    if (c.size() > 1 && QChar::isHighSurrogate(c[0].unicode()) &&
        QChar::isLowSurrogate(c[1].unicode()))
        code = QChar::surrogateToUcs4(c[0], c[1]);
    return QChar::isLetterOrNumber(code);
}

QFont searchFont(const QLabel* label) {
    return label ? label->font() : pointFont(17);
}

} // namespace

void CommandsPart::drawSearchText() {
    layOutSearchText();
    if (!searchLog().isDebugEnabled())
        return;
    // Where the text and the caret bar are in the panel window, so that a
    // test driving the program from outside can find them on the screen.
    const auto inWindow = [](const QWidget* w) {
        if (!w || !w->isVisibleTo(w->window()) || w->size().isEmpty())
            return QStringLiteral("none");
        const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
        return QStringLiteral("%1,%2,%3,%4")
            .arg(at.x())
            .arg(at.y())
            .arg(w->width())
            .arg(w->height());
    };
    // The two places and the search text go into one arg call, which fills its markers in a single
    // pass. In a chain of calls, a "%1" typed by the user would be taken for a marker.
    qCDebug(searchLog).noquote() << QStringLiteral("search caret=%1 label=%2 caretbar=%3 text=%4")
                                        .arg(caretPosition())
                                        .arg(inWindow(m_needs.searchLabel()),
                                             inWindow(m_needs.searchCaretView()), m_searchText);
}

// Builds what the label shows from the search text, the composing text and, when both are empty,
// the placeholder, then places the caret bar by the same string. The search text itself is left
// alone, so its boundaries do not describe `drawn` once something has been inserted.
void CommandsPart::layOutSearchText() {
    auto* label = qobject_cast<SearchTextLabel*>(m_needs.searchLabel());
    if (!label)
        return;
    using Span = SearchTextLabel::Span;
    using Look = SearchTextLabel::Look;
    const auto& bounds = searchBoundaries();
    QString drawn = m_searchText;
    std::vector<Span> spans;
    const auto selection = partialSelection();
    if (searchAllSelected && !drawn.isEmpty())
        spans.push_back({0, int(drawn.size()), Look::selected});
    else if (selection)
        spans.push_back({int(bounds[size_t(selection->first)]),
                         int(bounds[size_t(selection->second)] - bounds[size_t(selection->first)]),
                         Look::selected});
    // An offset into the search text, which is also the place in `drawn` where the composing text
    // goes in.
    const int caretOffset = int(bounds[size_t(caretPosition())]);
    if (!searchMarked.isEmpty()) {
        drawn.insert(caretOffset, searchMarked);
        // Spans at or after the caret move along with the text. With "abcd", a selection from 2 to
        // 4, the caret at 2 and "xy" being composed, the span's start goes from 2 to 4. A partial
        // selection has the caret at one of its ends, so the insertion does not split it.
        for (Span& s : spans)
            if (s.start >= caretOffset)
                s.start += int(searchMarked.size());
        spans.push_back({caretOffset, int(searchMarked.size()), Look::composing});
    }
    // Taken before the placeholder goes in: zero means that nothing is typed or composed, and the
    // caret then stands at the start instead of being measured inside the placeholder.
    const int typedEnd = int(drawn.size());
    if (drawn.isEmpty()) {
        const QString placeholder = u' ' + L(QStringLiteral("Type a name, or “Open …” / “Find …”"));
        drawn = placeholder;
        spans.push_back({0, int(placeholder.size()), Look::placeholder});
    }
    label->setContent(drawn, spans);

    QWidget* caret = m_needs.searchCaretView();
    if (!caret)
        return;
    // A selection takes the place of the caret bar, so the bar is hidden and needs no position.
    if (searchAllSelected || selection) {
        caret->hide();
        return;
    }
    const auto layout = SearchTextLabel::lineOf(drawn, label->font());
    if (layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineAt(0);
    // The caret stands behind the composing text, not in front of it.
    const double prefix =
        typedEnd == 0 ? 0 : line.cursorToX(caretOffset + int(searchMarked.size()));
    placeSearchCaret(prefix, line.naturalTextWidth());
}

void CommandsPart::placeSearchCaret(double prefixWidth, double textWidth) {
    const QLabel* label = m_needs.searchLabel();
    QWidget* caret = m_needs.searchCaretView();
    if (!label || !caret)
        return;
    const QRect frame = label->geometry();
    const double left = frame.x() + SearchTextLabel::inset;
    const double span = frame.width() - 2 * SearchTextLabel::inset;
    double x = left + prefixWidth;
    // Text wider than the field is placed by its end, so the caret is measured back from the right
    // edge. With left 10, span 200, text 260 and prefix 240, x is 10 + 200 - 20 = 190. With prefix
    // 30 it would be -20, which the clamp below brings back to 10.
    if (textWidth > span)
        x = left + span - (textWidth - prefixWidth);
    // The upper bound leaves room for the bar's width of 2. The inner max keeps it from falling
    // below `left` in a very narrow label, because std::clamp requires its bounds in order.
    x = std::round(std::clamp(x, left, std::max(left, frame.x() + frame.width() - 2.0)));
    const double midY = frame.y() + frame.height() / 2.0;
    caret->setGeometry(int(x), int(std::lround(midY - 10)), 2, 20);
    caret->show();
}

// Finds the caret position nearest to `x`, which must be in the same coordinates as the label's
// geometry. Without a label, text or layout it answers the end of the text.
int CommandsPart::searchIndex(double x) const {
    const QLabel* label = m_needs.searchLabel();
    const auto& bounds = searchBoundaries();
    const int count = int(bounds.size()) - 1;
    if (!label || count == 0)
        return count;
    const QRect frame = label->geometry();
    const double span = frame.width() - 2 * SearchTextLabel::inset;
    const CaretXs xs = caretXs(m_searchText, bounds, searchFont(label));
    if (xs.x.empty())
        return count;
    const double origin =
        frame.x() + SearchTextLabel::inset + SearchTextLabel::textStart(xs.width, span);
    int best = 0;
    double bestDistance = std::abs(x - (origin + xs.x[0]));
    // Every position is measured, because in right-to-left text the xs do not rise with the index.
    // With positions at 0, 8 and 16 and a pointer at 11, the distances are 11, 3 and 5, which
    // gives 1. A tie keeps the earlier position.
    for (int i = 1; i <= count; ++i) {
        const double d = std::abs(x - (origin + xs.x[size_t(i)]));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The caret positions before and after the word under `x`. There is none when `x` is beside the
// text or on a character that is not part of a word, such as a space.
std::optional<std::pair<int, int>> CommandsPart::searchWordRange(double x) const {
    const QLabel* label = m_needs.searchLabel();
    if (!label)
        return std::nullopt;
    const auto& bounds = searchBoundaries();
    const int count = int(bounds.size()) - 1;
    const QRect frame = label->geometry();
    const double span = frame.width() - 2 * SearchTextLabel::inset;
    const CaretXs xs = caretXs(m_searchText, bounds, searchFont(label));
    // The loop reads `xs.x[i + 1]`, so a layout that gave no positions has to stop here.
    if (xs.x.size() != bounds.size())
        return std::nullopt;
    const double origin =
        frame.x() + SearchTextLabel::inset + SearchTextLabel::textStart(xs.width, span);
    // Character `i` lies between boundaries `i` and `i + 1`, so one index serves for both lists.
    const auto characters = text::graphemes(m_searchText);
    for (int i = 0; i < count; ++i) {
        // A right-to-left character runs from its end's x to its start's.
        const double a = origin + xs.x[size_t(i)];
        const double b = origin + xs.x[size_t(i + 1)];
        if (x < std::min(a, b) || x >= std::max(a, b))
            continue;
        if (!isWordLetter(characters[size_t(i)]))
            return std::nullopt;
        int start = i;
        int end = i + 1;
        // Grows both ways from the character that was hit. In "say don't", a hit on the "o" at 5
        // gives start 4 and end 9.
        while (start > 0 && isWordLetter(characters[size_t(start - 1)]))
            --start;
        while (end < count && isWordLetter(characters[size_t(end)]))
            ++end;
        return std::pair{start, end};
    }
    return std::nullopt;
}

bool CommandsPart::searchLabelShown() const {
    const QLabel* label = m_needs.searchLabel();
    return searching() && label && label->parentWidget();
}

QRect CommandsPart::searchCaretScreenRect() const {
    const QWidget* caret = m_needs.searchCaretView();
    // The bar's own visibility is not asked for, so while a selection hides it the result is the
    // place it last had.
    if (!caret || !caret->parentWidget() || !caret->window()->isVisible())
        return {};
    return QRect(caret->mapToGlobal(QPoint(0, 0)), caret->size());
}

// A click ends any selection and puts the caret at the nearest position. With no label to measure
// against, only the selection of the whole text is dropped, and the search is applied again if
// there was one.
void CommandsPart::searchBarClicked(QPointF at) {
    const bool wasAllSelected = std::exchange(searchAllSelected, false);
    if (searchLabelShown()) {
        const int index = searchIndex(at.x());
        searchAnchor.reset();
        storeCaret(index);
        drawSearchText();
        return;
    }
    if (wasAllSelected)
        applySearch(false);
}

void CommandsPart::searchBarDoubleClicked(QPointF at) {
    if (searchLabelShown()) {
        if (const auto word = searchWordRange(at.x())) {
            searchAllSelected = false;
            // The anchor at the word's start and the caret at its end are the selection:
            // partialSelection works it out from these two.
            searchAnchor = word->first;
            storeCaret(word->second);
            drawSearchText();
            return;
        }
    }
    selectAllSearch();
}

void CommandsPart::searchBarDragged(PanPhase phase, QPointF at, QPointF translation) {
    if (!searchLabelShown())
        return;
    if (phase == PanPhase::began) {
        searchAllSelected = false;
        // Going back by the translation gives the point where the press began: at x 50 after
        // moving 12, the anchor belongs at 38. Later phases leave the anchor alone and move only
        // the caret, and a drag that comes back to the anchor selects nothing.
        searchAnchor = searchIndex(at.x() - translation.x());
    } else if (phase != PanPhase::changed && phase != PanPhase::ended) {
        return;
    }
    storeCaret(searchIndex(at.x()));
    drawSearchText();
}
