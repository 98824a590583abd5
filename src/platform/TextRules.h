#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The program's one set of text rules. Characters are user-perceived
// characters (grapheme clusters); "ignoring case and accents" compares folded
// keys: canonical decomposition, nonspacing marks dropped, full case folding
// (so "STRASSE" and "Straße" compare equal), composed again.
namespace text {

// The canonical composed form (NFC).
QString composed(QStringView s);
// The key under which texts compare ignoring case and accents.
QString folded(QStringView s);

// Equality and prefix on composed forms.
bool equal(QStringView a, QStringView b);
bool beginsWith(QStringView s, QStringView prefix);

bool equalIgnoringCaseAndAccents(QStringView a, QStringView b);
bool beginsWithIgnoringCaseAndAccents(QStringView s, QStringView prefix);
// An empty part is contained in nothing.
bool containsIgnoringCaseAndAccents(QStringView s, QStringView part);

// Whether `part` occurs in `s` once the spaces (U+0020 only) of both are left
// out, compared code unit by code unit; a part of spaces only is in anything.
// Walks past the spaces instead of copying either text without them.
bool containsIgnoringSpaces(QStringView s, QStringView part);

// A set of ASCII code units, to rule a text out before comparing it: a key
// that lacks one of a part's code units cannot hold the part.
class AsciiSet {
public:
    void add(char16_t c) {
        if (c < 128)
            m_bits[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
    bool has(char16_t c) const { return c < 128 && (m_bits[c >> 6] >> (c & 63)) & 1; }
    // Whether every unit of `other` is in this set.
    bool holds(const AsciiSet& other) const {
        return (other.m_bits[0] & ~m_bits[0]) == 0 && (other.m_bits[1] & ~m_bits[1]) == 0;
    }

private:
    friend class FoldedKey;
    std::uint64_t m_bits[2] = {0, 0};
};

// A text's key as folded() gives it, kept as a copy only where folding does
// more than lower ASCII letters: an ASCII text (most names) is read lowered
// as it is compared, so each of many tiles keeps no second copy of its name.
class FoldedKey {
public:
    FoldedKey() = default;
    explicit FoldedKey(const QString& text);
    // The text folded.
    const QString& source() const { return m_text; }
    QString toString() const;
    // `part`, already folded, within the key; an empty part is in any key.
    bool contains(QStringView part) const;
    // As containsIgnoringSpaces(toString(), part).
    bool containsIgnoringSpaces(QStringView part) const;
    // The ASCII code units of the key, found in one read of it: for an ASCII
    // unit c, contains(c) is asciiUnits().has(c).
    AsciiSet asciiUnits() const;
    friend bool operator==(const FoldedKey& key, const QString& folded) {
        return key.toString() == folded;
    }

private:
    QString m_text;
    QString m_folded; // null when the text is ASCII
};

// Grapheme cluster boundaries, in UTF-16 positions.
qsizetype graphemeCount(QStringView s);
// Every boundary of `s`, 0 and its length included.
std::vector<qsizetype> graphemeBoundaries(QStringView s);
// The boundary after (before) `pos`; the end (0) when there is none.
qsizetype nextGraphemeBoundary(QStringView s, qsizetype pos);
qsizetype previousGraphemeBoundary(QStringView s, qsizetype pos);
// The text's characters, each one grapheme cluster.
std::vector<QStringView> graphemes(QStringView s);

// A run of a key's characters, as views into its text made when asked.
class Characters {
public:
    Characters() = default;
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    QStringView operator[](size_t i) const {
        const size_t at = m_begin + i;
        if (!m_ends)
            return QStringView(m_text + at, 1);
        const uint32_t start = at == 0 ? 0 : m_ends[at - 1];
        return QStringView(m_text + start, qsizetype(m_ends[at] - start));
    }
    // The first `count` characters, or all when there are fewer.
    Characters first(size_t count) const {
        Characters out = *this;
        out.m_count = std::min(count, m_count);
        return out;
    }

private:
    friend struct CharacterKey;
    Characters(const QChar* text, const uint32_t* ends, size_t begin, size_t count)
        : m_text(text), m_ends(ends), m_begin(begin), m_count(count) {}
    const QChar* m_text = nullptr;
    const uint32_t* m_ends = nullptr; // none: one code unit each
    size_t m_begin = 0;
    size_t m_count = 0;
};

// A text cut into characters once, whole and word by word (words are
// separated by spaces), for comparisons that go character by character. It
// keeps where characters end only when one is longer than a code unit, and
// each word as a range of characters: a few bytes a name, since every tile's
// name is cut while the panel shows. The runs point into its own text, so it
// is neither copied nor moved.
struct CharacterKey {
    explicit CharacterKey(QString text);
    CharacterKey(const CharacterKey&) = delete;
    CharacterKey& operator=(const CharacterKey&) = delete;

    const QString text;
    Characters characters() const { return {text.constData(), ends(), 0, m_count}; }
    size_t wordCount() const { return m_words.size(); }
    Characters word(size_t i) const {
        return {text.constData(), ends(), m_words[i].first, m_words[i].second - m_words[i].first};
    }

private:
    const uint32_t* ends() const { return m_ends.empty() ? nullptr : m_ends.data(); }
    size_t m_count = 0;
    std::vector<uint32_t> m_ends;                       // of each character, when kept
    std::vector<std::pair<uint32_t, uint32_t>> m_words; // [first, end) characters
};

// The Levenshtein distance of two texts, character by character, compared
// exactly (no folding): insertions, deletions and substitutions cost 1.
int editDistance(QStringView a, QStringView b);
// The same on texts already cut into characters; gives up with limit + 1 as
// soon as the answer must exceed `limit`.
int editDistance(Characters a, Characters b, int limit);

// Blanks are the tab and the Unicode space separators; line breaks are not.
bool isBlank(char32_t c);
QStringView trimmedBlanks(QStringView s);

} // namespace text
