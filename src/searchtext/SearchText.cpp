/*
 * Cleans, trims, cuts and steps through text with functions that keep no state, so each can be
 * called alone. Blanks, line breaks and control characters are spotted by single UTF-16 units,
 * while cutting and unquoting go by grapheme clusters so that no visible character is split.
 * Cleaning drops control characters but leaves blanks at the ends; making a pasted line trims the
 * ends but leaves control characters other than breaks and tabs, so neither step replaces the
 * other.
 */
#include "searchtext/SearchText.h"

#include "platform/TextRules.h"

#include <algorithm>

namespace searchtext {

QString trimmedSpacesAndTabs(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && (s[from] == u' ' || s[from] == u'\t'))
        ++from;
    while (to > from && (s[to - 1] == u' ' || s[to - 1] == u'\t'))
        --to;
    return s.mid(from, to - from);
}

namespace {

bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isQuote(QStringView c) {
    if (c.size() != 1)
        return false;
    switch (c[0].unicode()) {
    case u'"':
    case u'\'':
    case 0x201C:
    case 0x201D:
    case 0x2018:
    case 0x2019:
        return true;
    default:
        return false;
    }
}

} // namespace

QString cleaned(QStringView input) {
    QString out;
    out.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char16_t c = input[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < input.size() &&
            QChar::isLowSurrogate(input[i + 1].unicode())) {
            out.append(input[i]);
            out.append(input[i + 1]);
            // Skips the low half just copied; seen again on its own it would count as a lone
            // surrogate and be replaced.
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else if (c == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n') {
            out.append(u' ');
            ++i;
        } else if (isLineBreak(c) || c == u'\t') {
            // This test comes before the one for control characters: most breaks and the tab are
            // control characters too and would be dropped, joining the words around them.
            out.append(u' ');
        } else if (!isControl(c)) {
            out.append(input[i]);
        }
    }
    return out;
}

QString cutToFit(const QString& text, qsizetype characters, qsizetype units) {
    if (characters <= 0 || units <= 0)
        return {};
    // A character takes at least one unit, so a text this short meets both limits and needs no
    // search for boundaries.
    if (text.size() <= std::min(characters, units))
        return text;
    // Boundaries of a prefix one unit longer than can be kept: those before
    // its end are the text's own; its end is one only at the text's end.
    const qsizetype window = std::min(text.size(), units + 1);
    const QStringView prefix = QStringView(text).left(window);
    const std::vector<qsizetype> bounds = text::graphemeBoundaries(prefix);
    // Grows cluster by cluster, and a cluster that does not fit whole is left out. With units 4,
    // "abc" followed by an e and a combining accent has boundaries 0, 1, 2, 3, 5; 5 is too far, so
    // "abc" is kept.
    qsizetype end = 0;
    for (size_t i = 1; i < bounds.size() && qsizetype(i) <= characters; ++i) {
        const qsizetype b = bounds[i];
        if (b > units || (b == window && window < text.size()))
            break;
        end = b;
    }
    return text.left(end);
}

QString pastedLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        line.append(isLineBreak(c) || c == u'\t' ? QChar(u' ') : text[i]);
    }
    return trimmedSpacesAndTabs(line);
}

// The boundaries must be in ascending order for the binary search. An offset inside a character
// moves to its end: with boundaries 0, 1, 3, offset 2 gives position 2.
int positionAtOrAfter(const std::vector<qsizetype>& boundaries, qsizetype offset) {
    const auto it = std::lower_bound(boundaries.begin(), boundaries.end(), offset);
    if (it == boundaries.end())
        return int(boundaries.size()) - 1;
    return int(it - boundaries.begin());
}

// Passes the spaces next to the start first, then the word beyond them. In "ab cd", going back
// from 5 stops at 3, then at 0; going forward from 0 stops at 2, then at 5.
int wordStop(const std::vector<QStringView>& characters, int from, int direction) {
    const int n = int(characters.size());
    const auto isSpace = [&](int i) { return characters[size_t(i)] == u" "; };
    int s = std::clamp(from, 0, n);
    if (direction < 0) {
        while (s > 0 && isSpace(s - 1))
            --s;
        while (s > 0 && !isSpace(s - 1))
            --s;
    } else {
        while (s < n && isSpace(s))
            ++s;
        while (s < n && !isSpace(s))
            ++s;
    }
    return s;
}

// The two quotes need not be of the same kind. A lone quote, or quotes around nothing but blanks,
// gives nothing.
std::optional<QString> unquoted(const QString& text) {
    const auto chars = text::graphemes(text);
    if (chars.size() < 2 || !isQuote(chars.front()))
        return std::nullopt;
    qsizetype begin = chars.front().size();
    qsizetype end = text.size();
    if (chars.size() > 1 && isQuote(chars.back()))
        end -= chars.back().size();
    const QStringView rest = text::trimmedBlanks(QStringView(text).mid(begin, end - begin));
    if (rest.isEmpty())
        return std::nullopt;
    return rest.toString();
}

} // namespace searchtext
