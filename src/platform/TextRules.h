#pragma once

#include <QString>
#include <QStringView>
#include <span>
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

// Grapheme cluster boundaries, in UTF-16 positions.
qsizetype graphemeCount(QStringView s);
// Every boundary of `s`, 0 and its length included.
std::vector<qsizetype> graphemeBoundaries(QStringView s);
// The boundary after (before) `pos`; the end (0) when there is none.
qsizetype nextGraphemeBoundary(QStringView s, qsizetype pos);
qsizetype previousGraphemeBoundary(QStringView s, qsizetype pos);
// The text's characters, each one grapheme cluster.
std::vector<QStringView> graphemes(QStringView s);

// A text cut into characters once, whole and word by word (words are
// separated by spaces), for comparisons that go character by character. The
// views point into its own text, so it is neither copied nor moved.
struct CharacterKey {
    explicit CharacterKey(QString text);
    CharacterKey(const CharacterKey&) = delete;
    CharacterKey& operator=(const CharacterKey&) = delete;

    const QString text;
    std::vector<QStringView> characters;
    std::vector<std::vector<QStringView>> words;
};

// The Levenshtein distance of two texts, character by character, compared
// exactly (no folding): insertions, deletions and substitutions cost 1.
int editDistance(QStringView a, QStringView b);
// The same on texts already cut into characters; gives up with limit + 1 as
// soon as the answer must exceed `limit`.
int editDistance(std::span<const QStringView> a, std::span<const QStringView> b, int limit);

// Blanks are the tab and the Unicode space separators; line breaks are not.
bool isBlank(char32_t c);
QStringView trimmedBlanks(QStringView s);

} // namespace text
