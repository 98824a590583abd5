/*
 * Compares, searches and cuts Unicode text. equal(), beginsWith() and the functions ignoring case
 * and accents first bring both sides to one form and then compare plain code units; ASCII text
 * skips the normalisation, since at most its capitals need changing. FoldedKey applies the same
 * idea to a stored text and expects parts that are already folded. CharacterKey cuts a text into
 * grapheme clusters once, and the edit distance compares such clusters as units.
 */
#include "platform/TextRules.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

namespace text {
namespace {

// An empty text counts as ASCII, so it takes the short paths of the callers.
bool isAscii(QStringView s) {
    for (QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString foldedAscii(QStringView s) {
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Capitals and small letters lie 32 apart: 'A' is 65 and 'a' is 97. Other units are copied
        // too, because the string starts uninitialized.
        d[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return out;
}

// Full case folding by ICU: Qt's own folding maps one code unit to one and
// would leave "ß" apart from "ss".
QString caseFolded(QStringView s) {
    QString out(s.size() + 8, Qt::Uninitialized);
    // ICU reports the length it needs when the buffer is too small, so the second attempt has
    // room. Ten "ß" fold to 20 units but get 18 at first: the first call reports 20, the resize
    // provides them and the second call succeeds.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                          reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()),
                          U_FOLD_CASE_DEFAULT, &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(length);
            continue;
        }
        if (U_FAILURE(error))
            return s.toString().toCaseFolded();
        out.resize(length);
        return out;
    }
    return s.toString().toCaseFolded();
}

} // namespace

QString composed(QStringView s) {
    // ASCII has nothing to compose, so it is already in form C.
    if (isAscii(s))
        return s.toString();
    return s.toString().normalized(QString::NormalizationForm_C);
}

QString folded(QStringView s) {
    if (isAscii(s))
        return foldedAscii(s);
    // Folding first: full folding may itself give combining marks ("İ").
    const QString decomposed = caseFolded(s).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    bool needsComposing = false;
    // Works on whole code points, because the category of a mark beyond the BMP cannot be read
    // from one surrogate.
    const auto ucs4 = decomposed.toUcs4();
    for (char32_t c : ucs4) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        // Hangul and the scripts with spacing marks compose again; Latin,
        // Greek and Cyrillic have nothing left to compose.
        if (c >= 0x0900)
            needsComposing = true;
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return needsComposing ? out.normalized(QString::NormalizationForm_C) : out;
}

// "é" as one code unit and "e" followed by U+0301 compose to the same string, so they are equal
// here.
bool equal(QStringView a, QStringView b) {
    return composed(a) == composed(b);
}

// As both sides are composed first, "e" does not begin "é", even when the accent was written as a
// separate code unit.
bool beginsWith(QStringView s, QStringView prefix) {
    return composed(s).startsWith(composed(prefix));
}

bool equalIgnoringCaseAndAccents(QStringView a, QStringView b) {
    return folded(a) == folded(b);
}

bool beginsWithIgnoringCaseAndAccents(QStringView s, QStringView prefix) {
    return folded(s).startsWith(folded(prefix));
}

bool containsIgnoringCaseAndAccents(QStringView s, QStringView part) {
    const QString key = folded(part);
    // The key can be empty though the part is not: a part made of nonspacing marks alone folds to
    // nothing, and without this check it would be found in every text.
    return !key.isEmpty() && folded(s).contains(key);
}

namespace {
qsizetype skipSpaces(QStringView s, qsizetype at) {
    while (at < s.size() && s[at] == u' ')
        ++at;
    return at;
}

// Whether `part`, from its character `first` on (no space), stands in `s`
// with the spaces of both left out. `nextStart(from)` gives the next place at
// or after `from` where the part's first character stands (-1: none), and
// `same` compares a character of `s` with one of the part.
template <typename NextStart, typename Same>
bool startsAcrossSpaces(QStringView s, QStringView part, qsizetype first, NextStart nextStart,
                        Same same) {
    // Tries each place where the first character stands. For "a ab c" and "abc", the start at 0
    // fails on the second "a" against "b"; the start at 2 matches "ab", passes the space and
    // matches "c".
    for (qsizetype start = nextStart(0); start >= 0; start = nextStart(start + 1)) {
        qsizetype i = start + 1;
        qsizetype j = first + 1;
        while (true) {
            // Spaces are skipped before the end is tested, so trailing spaces in the part do not
            // prevent a match.
            j = skipSpaces(part, j);
            if (j == part.size())
                return true;
            i = skipSpaces(s, i);
            // What is left of `s` is too short here, and shorter after any later start.
            if (i == s.size())
                return false;
            if (!same(s[i], part[j]))
                break;
            ++i;
            ++j;
        }
    }
    return false;
}
} // namespace

bool containsIgnoringSpaces(QStringView s, QStringView part) {
    const qsizetype first = skipSpaces(part, 0);
    if (first == part.size())
        return true;
    return startsAcrossSpaces(
        s, part, first, [&](qsizetype from) { return s.indexOf(part[first], from); },
        [](QChar a, QChar b) { return a == b; });
}

namespace {

char16_t loweredAscii(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

} // namespace

// For an ASCII text m_folded stays null, which the other methods take as the sign to lower m_text
// while reading it.
FoldedKey::FoldedKey(const QString& text) : m_text(text) {
    if (!isAscii(text))
        m_folded = folded(text);
}

QString FoldedKey::toString() const {
    return m_folded.isNull() ? foldedAscii(m_text) : m_folded;
}

// The part is not lowered here: a capital in it would never equal a lowered letter of the text.
bool FoldedKey::contains(QStringView part) const {
    if (!m_folded.isNull())
        return m_folded.contains(part);
    const QStringView s = m_text;
    if (part.isEmpty())
        return true;
    // A start is where the part's first letter stands in either case.
    const char16_t first = part[0].unicode();
    const char16_t upper = first >= u'a' && first <= u'z' ? char16_t(first - 32) : first;
    // The bound keeps s[start + j] inside the text, and a part longer than the text never enters
    // the loop.
    for (qsizetype start = 0; start + part.size() <= s.size(); ++start) {
        if (s[start].unicode() != first && s[start].unicode() != upper)
            continue;
        qsizetype j = 0;
        while (j < part.size() && loweredAscii(s[start + j]) == part[j].unicode())
            ++j;
        if (j == part.size())
            return true;
    }
    return false;
}

bool FoldedKey::containsIgnoringSpaces(QStringView part) const {
    if (!m_folded.isNull())
        return text::containsIgnoringSpaces(m_folded, part);
    const QStringView s = m_text;
    const qsizetype first = skipSpaces(part, 0);
    if (first == part.size())
        return true;
    // As containsIgnoringSpaces, each letter lowered as it is read.
    const char16_t wanted = part[first].unicode();
    return startsAcrossSpaces(
        s, part, first,
        [&](qsizetype from) {
            for (; from < s.size(); ++from)
                if (loweredAscii(s[from]) == wanted)
                    return from;
            return qsizetype(-1);
        },
        [](QChar a, QChar b) { return loweredAscii(a) == b.unicode(); });
}

AsciiSet FoldedKey::asciiUnits() const {
    AsciiSet units;
    if (!m_folded.isNull()) {
        // add() ignores units from 128 up, so the set describes just the ASCII share of the key.
        for (const QChar c : m_folded)
            units.add(c.unicode());
        return units;
    }
    // An ASCII text, its capitals moved onto their small letters once the
    // whole text is read rather than one by one: this runs on every name.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (const QChar c : m_text) {
        const char16_t u = c.unicode();
        const std::uint64_t bit = std::uint64_t(1) << (u & 63);
        low |= u < 64 ? bit : 0;
        high |= u < 64 ? 0 : bit;
    }
    // In the high word 'A' is bit 1 and 'Z' bit 26, so the mask covers bits 1 to 26. Shifting them
    // by 32 gives bits 33 to 58, which are 'a' to 'z'; the capitals' own bits are cleared, as a
    // folded key has none.
    constexpr std::uint64_t capitals = ((std::uint64_t(1) << 26) - 1) << (u'A' - 64);
    units.m_bits[0] = low;
    units.m_bits[1] = (high & ~capitals) | ((high & capitals) << (u'a' - u'A'));
    return units;
}

std::vector<qsizetype> graphemeBoundaries(QStringView s) {
    // Starting with 0 makes the list one longer than the number of characters, also for an empty
    // text, which graphemeCount() relies on when it subtracts 1.
    std::vector<qsizetype> out{0};
    if (s.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    for (qsizetype pos = finder.toNextBoundary(); pos > 0; pos = finder.toNextBoundary())
        out.push_back(pos);
    if (out.back() != s.size())
        out.push_back(s.size());
    return out;
}

qsizetype graphemeCount(QStringView s) {
    if (isAscii(s)) {
        // Only CR LF joins two ASCII code units into one character.
        qsizetype n = s.size();
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (s[i] == u'\n' && s[i - 1] == u'\r')
                --n;
        }
        return n;
    }
    return qsizetype(graphemeBoundaries(s).size()) - 1;
}

qsizetype nextGraphemeBoundary(QStringView s, qsizetype pos) {
    if (pos >= s.size())
        return s.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    // A negative position is treated as 0. In "a" followed by CR LF, position 1 leads to 3,
    // because the pair is one character.
    finder.setPosition(qMax<qsizetype>(pos, 0));
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? s.size() : next;
}

qsizetype previousGraphemeBoundary(QStringView s, qsizetype pos) {
    if (pos <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    finder.setPosition(qMin(pos, s.size()));
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

std::vector<QStringView> graphemes(QStringView s) {
    std::vector<QStringView> out;
    // Without a CR no two ASCII units join, so each unit is a character and the boundary finder is
    // not needed.
    if (isAscii(s) && !s.contains(u'\r')) {
        out.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i)
            out.push_back(s.mid(i, 1));
        return out;
    }
    const auto bounds = graphemeBoundaries(s);
    out.reserve(bounds.size());
    for (size_t i = 1; i < bounds.size(); ++i)
        out.push_back(s.mid(bounds[i - 1], bounds[i] - bounds[i - 1]));
    return out;
}

bool isBlank(char32_t c) {
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Every space separator lies in the BMP, so code units suffice.
    while (begin < end && isBlank(s[begin].unicode()))
        ++begin;
    while (end > begin && isBlank(s[end - 1].unicode()))
        --end;
    // A text of blanks alone leaves begin equal to end, which gives an empty view.
    return s.mid(begin, end - begin);
}

CharacterKey::CharacterKey(QString t) : text(std::move(t)) {
    // Cuts the member and not the parameter, which has been moved from; the end offsets below are
    // measured from the member's data.
    const std::vector<QStringView> all = graphemes(text);
    m_count = all.size();
    // One longer character makes the ends necessary for all of them. "e" with U+0301, a space and
    // "b" give the ends 2, 3 and 4, and the words are the character ranges [0, 1) and [2, 3).
    if (std::any_of(all.begin(), all.end(), [](QStringView c) { return c.size() != 1; })) {
        m_ends.reserve(all.size());
        for (QStringView c : all)
            m_ends.push_back(uint32_t(c.data() + c.size() - text.constData()));
    }
    // Words end at characters that are a lone space (folding leaves no mark
    // riding on a space).
    std::optional<uint32_t> wordStart;
    // Runs one step past the last character so that a word reaching the end of the text is closed
    // too. The size test comes first and keeps all[i] from being read there.
    for (size_t i = 0; i <= all.size(); ++i) {
        const bool space = i == all.size() || all[i] == u" ";
        if (space && wordStart) {
            m_words.emplace_back(*wordStart, uint32_t(i));
            wordStart.reset();
        } else if (!space && !wordStart) {
            wordStart = uint32_t(i);
        }
    }
}

namespace {

// Two rows of the table, on the stack for the texts people type.
template <class Text> int boundedDistance(const Text& a, const Text& b, int limit) {
    const int n = int(a.size());
    const int m = int(b.size());
    // Each character of difference in length costs at least one insertion or deletion. Lengths 2
    // and 5 with limit 2 return 3 without filling the table.
    if (std::abs(n - m) > limit)
        return limit + 1;
    // A row has m + 1 cells, so 64 characters in `b` still fit the array and 65 go to the heap.
    // The length of `a` does not matter.
    constexpr int onStack = 64;
    std::array<int, 2 * (onStack + 1)> small;
    std::vector<int> large;
    int* rows = small.data();
    if (m > onStack) {
        large.resize(2 * size_t(m + 1));
        rows = large.data();
    }
    int* previous = rows;
    int* current = rows + m + 1;
    // Turning an empty text into the first j characters of `b` takes j insertions.
    for (int j = 0; j <= m; ++j)
        previous[j] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        int rowBest = current[0];
        const QStringView ai = a[size_t(i - 1)];
        for (int j = 1; j <= m; ++j) {
            const int substitution = previous[j - 1] + (ai == b[size_t(j - 1)] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            rowBest = std::min(rowBest, current[j]);
        }
        // The smallest value of a row never falls in later rows, so once it exceeds the limit the
        // final distance must too.
        if (rowBest > limit)
            return limit + 1;
        std::swap(previous, current);
    }
    // The swap has left the last finished row in `previous`; for an empty `a` that is the starting
    // row, which gives m.
    return previous[m];
}

} // namespace

int editDistance(Characters a, Characters b, int limit) {
    return boundedDistance(a, b, limit);
}

int editDistance(QStringView a, QStringView b) {
    const std::vector<QStringView> first = graphemes(a);
    const std::vector<QStringView> second = graphemes(b);
    // The distance cannot exceed the longer length, so this limit never cuts the count short:
    // "kitten" and "sitting" get limit 7 and distance 3.
    return boundedDistance(first, second, int(std::max(first.size(), second.size())));
}

} // namespace text
