// Matching tiles by name while the user types.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "model/SwitcherRow.h"
#include "platform/TextRules.h"
#include "searchtext/SearchText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool containsAcrossSpaces(const QString& key, const QString& part) {
    return text::containsIgnoringSpaces(key, part);
}
bool containsAcrossSpaces(const text::FoldedKey& key, const QString& part) {
    return key.containsIgnoringSpaces(part);
}

// A folded name, kept whole or as its key, against a folded query: the
// query within it, or, from three characters on, within it across spaces.
template <typename Key>
bool nameKeyMatches(const Key& nameKey, const QString& queryKey,
                    qsizetype charactersWithoutSpaces) {
    if (queryKey.isEmpty())
        return false;
    if (nameKey.contains(queryKey))
        return true;
    if (charactersWithoutSpaces < 3)
        return false;
    return containsAcrossSpaces(nameKey, queryKey);
}

} // namespace

bool CommandsPart::foldedNameMatches(const QString& nameKey, const QString& queryKey,
                                     qsizetype charactersWithoutSpaces) {
    return nameKeyMatches(nameKey, queryKey, charactersWithoutSpaces);
}

bool CommandsPart::foldedNameMatches(const text::FoldedKey& nameKey, const QString& queryKey,
                                     qsizetype charactersWithoutSpaces) {
    return nameKeyMatches(nameKey, queryKey, charactersWithoutSpaces);
}

qsizetype CommandsPart::charactersWithoutSpaces(const QString& key) {
    return text::graphemeCount(QString(key).remove(u' '));
}

bool CommandsPart::name(const QString& name, const QString& matches) {
    const QString queryKey = text::folded(matches);
    return foldedNameMatches(text::folded(name), queryKey, charactersWithoutSpaces(queryKey));
}

namespace {

// How many typed characters the tolerant test forgives; none for a text it
// never tries (a space in it, or fewer than 4 characters).
std::optional<int> toleranceFor(const text::CharacterKey& query) {
    if (query.text.contains(u' '))
        return std::nullopt;
    const size_t typed = query.characters().size();
    if (typed < 4)
        return std::nullopt;
    return typed <= 6 ? 1 : 2;
}

// The tolerant test's quick first step: each typed character found nowhere in
// the name costs an edit against any part of it, so past the tolerance no
// distance needs working out. `has` tells whether a character stands in it.
template <class Has>
bool holdsEnoughLetters(const Has& has, text::Characters typed, int tolerance) {
    int absent = 0;
    for (size_t i = 0; i < typed.size(); ++i)
        if (!has(typed[i]) && ++absent > tolerance)
            return false;
    return true;
}

// The rest of the tolerant test, on the name cut into characters: the typed
// text within the tolerance of the name's start or of one of its words.
bool comesNear(const text::CharacterKey& name, text::Characters typed, int tolerance) {
    if (text::editDistance(name.characters().first(typed.size() + 1), typed, tolerance) <=
        tolerance)
        return true;
    for (size_t w = 0; w < name.wordCount(); ++w) {
        const text::Characters word = name.word(w);
        if (word.size() < 3)
            continue;
        if (text::editDistance(word.first(typed.size() + 1), typed, tolerance) <= tolerance ||
            text::editDistance(word, typed, tolerance) <= tolerance)
            return true;
    }
    return false;
}

// The tolerant test on keys that are already folded. `cut` gives the name cut
// into characters, asked for only once the letters leave the name in, so the
// many names they rule out are neither cut nor kept cut.
template <class Has, class Cut>
bool foldedFuzzyMatches(const Has& has, const Cut& cut, const text::CharacterKey& query) {
    const std::optional<int> tolerance = toleranceFor(query);
    return tolerance && holdsEnoughLetters(has, query.characters(), *tolerance) &&
           comesNear(cut(), query.characters(), *tolerance);
}

} // namespace

bool CommandsPart::fuzzyName(const QString& name, const QString& matches) {
    const text::CharacterKey key(text::folded(name));
    return foldedFuzzyMatches([&](QStringView c) { return key.text.contains(c); },
                              [&]() -> const text::CharacterKey& { return key; },
                              text::CharacterKey(text::folded(matches)));
}

bool CommandsPart::fuzzyMatchesQuery(const SwitcherItem& item) const {
    const SwitcherItem::FoldedName& name = item.foldedName();
    return foldedFuzzyMatches([&](QStringView c) { return name.key.contains(c); },
                              [&]() -> const text::CharacterKey& { return name.characters(); },
                              *foldedQuery().characters);
}

CommandsPart::NamePass CommandsPart::matchNames() const {
    NamePass pass;
    const FoldedQuery& q = foldedQuery();
    if (q.key.isEmpty()) {
        pass.mayComeNear.emplace();
        return pass;
    }
    // The query's ASCII units but its spaces: a name lacking one of them
    // matches neither whole nor across spaces, and is ruled out on the one
    // read of its key that also answers the tolerant test's letters.
    text::AsciiSet needed;
    for (const QChar c : q.key)
        if (c != u' ')
            needed.add(c.unicode());
    const std::optional<int> tolerance = toleranceFor(*q.characters);
    const text::Characters typed = q.characters->characters();
    // A text of one or two characters is compared in one read anyway; the
    // units pay off from three, where a second read across spaces follows.
    const bool readUnits = tolerance || q.charactersWithoutSpaces >= 3;
    std::vector<std::pair<int, int>> near;
    const auto& rows = m_rows.shownRows();
    for (int row = 0; row < int(rows.size()); ++row) {
        if (rows[size_t(row)].isFound)
            continue;
        const auto& items = rows[size_t(row)].items;
        for (int col = 0; col < int(items.size()); ++col) {
            const SwitcherItem& item = items[size_t(col)];
            if (item.isSeparator)
                continue;
            const text::FoldedKey& key = item.foldedName().key;
            const text::AsciiSet units = readUnits ? key.asciiUnits() : text::AsciiSet{};
            if ((!readUnits || units.holds(needed)) &&
                foldedNameMatches(key, q.key, q.charactersWithoutSpaces)) {
                pass.byName.emplace_back(row, col);
                continue;
            }
            // Once a tile matches by name nothing is tried tolerantly.
            if (!tolerance || !pass.byName.empty())
                continue;
            const auto has = [&](QStringView c) {
                return c.size() == 1 && c[0].unicode() < 128 ? units.has(c[0].unicode())
                                                             : key.contains(c);
            };
            if (holdsEnoughLetters(has, typed, *tolerance))
                near.emplace_back(row, col);
        }
    }
    if (!tolerance || pass.byName.empty())
        pass.mayComeNear = std::move(near);
    return pass;
}

const CommandsPart::FoldedQuery& CommandsPart::foldedQuery() const {
    if (queryCache && queryCache->text == searchText())
        return *queryCache;
    FoldedQuery q;
    q.text = searchText();
    q.key = text::folded(searchQuery());
    q.charactersWithoutSpaces = charactersWithoutSpaces(q.key);
    q.characters = std::make_shared<const text::CharacterKey>(q.key);
    if (searchText().contains(u',')) {
        for (const QString& piece : searchText().split(u',', Qt::SkipEmptyParts)) {
            const QStringView trimmed = text::trimmedBlanks(piece);
            if (!trimmed.isEmpty())
                q.pieces.append(trimmed.toString());
        }
    }
    queryCache = std::move(q);
    return *queryCache;
}

bool CommandsPart::matches(const SwitcherItem& item) const {
    if (!searching() || item.isSeparator)
        return false;
    const TypedCommand* typedCommand = searchReading.typedCommand();
    if (!typedCommand) {
        const FoldedQuery& q = foldedQuery();
        if (searchText().contains(u',')) {
            return std::any_of(q.pieces.begin(), q.pieces.end(),
                               [&](const QString& piece) { return name(item.name, piece); });
        }
        if (matchesByName(item))
            return true;
        return searchReading.fuzzyAllowed() && fuzzyMatchesQuery(item);
    }
    if (typedCommand->isFind())
        return amongFound(item, foundRowPaths());
    return name(item.name, typedCommand->name);
}

bool CommandsPart::amongFound(const SwitcherItem& item, const QSet<QString>& foundPaths) {
    return item.pinnedPath &&
           (*item.pinnedPath == showAllEntry || foundPaths.contains(*item.pinnedPath));
}

bool CommandsPart::matchesByName(const SwitcherItem& item) const {
    const FoldedQuery& q = foldedQuery();
    return foldedNameMatches(item.foldedName().key, q.key, q.charactersWithoutSpaces);
}

std::vector<std::pair<int, int>> CommandsPart::searchMatches() const {
    std::vector<std::pair<int, int>> out;
    // A look-up's paths are worked out once for the pass, not once a tile.
    const TypedCommand* typedCommand = searchReading.typedCommand();
    const bool finding = searching() && typedCommand && typedCommand->isFind();
    const QSet<QString> foundPaths = finding ? foundRowPaths() : QSet<QString>();
    const auto& rows = m_rows.shownRows();
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto& items = rows[size_t(r)].items;
        for (int col = 0; col < int(items.size()); ++col) {
            const SwitcherItem& item = items[size_t(col)];
            if (finding ? !item.isSeparator && amongFound(item, foundPaths) : matches(item))
                out.emplace_back(r, col);
        }
    }
    return out;
}

QString CommandsPart::searchQuery() const {
    const QString trimmed = text::trimmedBlanks(searchText()).toString();
    return searchtext::unquoted(trimmed).value_or(trimmed);
}

QSet<QString> CommandsPart::foundRowPaths() const {
    return m_needs.foundRowPaths();
}
