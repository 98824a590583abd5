// Rows, workspaces and row colours named the way people say them.
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "model/CustomTab.h"
#include "model/RowColor.h"
#include "platform/TextRules.h"
#include "workspaces/Workspace.h"

#include <QHash>
#include <array>

namespace {

// The words trimmed of blanks at both ends and folded, so that case and
// accents never decide which row a command reaches.
QString foldedWords(const QString& words) {
    return text::folded(text::trimmedBlanks(words));
}

bool isBlankAt(QStringView s, qsizetype i) {
    return i >= 0 && i < s.size() && text::isBlank(s[i].unicode());
}

// `s` without `word` as its last whole word, when another word comes before
// it; the blanks before it go too.
QStringView withoutLastWord(QStringView s, QStringView word) {
    if (!s.endsWith(word) || !isBlankAt(s, s.size() - word.size() - 1))
        return s;
    return text::trimmedBlanks(s.first(s.size() - word.size()));
}

// `s` without `word` as its first whole word, when another word follows it.
QStringView withoutFirstWord(QStringView s, QStringView word) {
    if (!s.startsWith(word) || !isBlankAt(s, word.size()))
        return s;
    return text::trimmedBlanks(s.sliced(word.size()));
}

// The first index whose key equals the text, else (with `beginning`) begins
// with it, else contains it; the order of `keys` decides ties.
template <class Keys>
std::optional<qsizetype> bestKey(const Keys& keys, QStringView wanted, bool beginning) {
    std::optional<qsizetype> begins, contains;
    for (qsizetype i = 0; i < qsizetype(keys.size()); ++i) {
        const QString& key = keys[size_t(i)];
        if (key == wanted)
            return i;
        if (beginning && !begins && key.startsWith(wanted))
            begins = i;
        else if (!contains && key.contains(wanted))
            contains = i;
    }
    return begins ? begins : contains;
}

// The words of a row as compared.
QString rowWords(const QString& words) {
    const QString all = foldedWords(words);
    QStringView left = all;
    // "row" only as the last word and "the" only as the first, each taken
    // from the words as said: "the row" leaves nothing, "Team Rowing" stays.
    const QStringView withoutRow = withoutLastWord(left, u"row");
    const QStringView withoutThe = withoutFirstWord(left, u"the");
    const qsizetype begin = withoutThe.data() - left.data();
    const qsizetype end = (withoutRow.data() - left.data()) + withoutRow.size();
    if (end <= begin)
        return {};
    return text::trimmedBlanks(left.sliced(begin, end - begin)).toString();
}

// The words of a workspace as compared.
QString workspaceWords(const QString& words) {
    const QString all = foldedWords(words);
    return withoutLastWord(all, u"workspace").toString();
}

} // namespace

std::optional<int> CommandsPart::customIndex(const QString& words,
                                             const std::vector<CustomTab>& rows) {
    const QString wanted = rowWords(words);
    if (wanted.isEmpty())
        return std::nullopt;
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const CustomTab& row : rows)
        keys.push_back(text::folded(row.name));
    if (const auto index = bestKey(keys, wanted, true))
        return int(*index);
    return std::nullopt;
}

std::optional<QString> CommandsPart::workspaceID(const QString& words,
                                                 const std::vector<Workspace>& workspaces) {
    const QString wanted = workspaceWords(words);
    if (wanted.isEmpty())
        return std::nullopt;
    std::vector<QString> keys;
    keys.reserve(workspaces.size());
    for (const Workspace& workspace : workspaces)
        keys.push_back(text::folded(workspace.name));
    if (const auto index = bestKey(keys, wanted, false))
        return workspaces[size_t(*index)].id;
    return std::nullopt;
}

std::optional<int> CommandsPart::customIndexForRowNamed(const QString& words) const {
    return customIndex(words, m_rows.storedRows());
}

std::optional<QString> CommandsPart::workspaceIDNamed(const QString& words) const {
    return workspaceID(words, m_needs.workspaces());
}

std::optional<std::optional<QString>> CommandsPart::rowColorName(const QString& word) {
    // Folded keys, so "Défaut" and "defaut" read alike; built once.
    static const auto table = [] {
        QHash<QString, std::optional<QString>> words;
        for (const char* none :
             {"none", "no color", "no colour", "clear", "default", "plain", "aucune",
              "aucune couleur", "sans couleur", "pas de couleur", "par défaut", "normale"})
            words.insert(text::folded(QString::fromUtf8(none)), std::nullopt);
        const std::array<std::pair<const char*, const char*>, 15> spoken{{
            {"gray", "Grey"},
            {"bleu", "Blue"},
            {"bleue", "Blue"},
            {"rouge", "Red"},
            {"vert", "Green"},
            {"verte", "Green"},
            {"jaune", "Yellow"},
            {"orange", "Orange"},
            {"violet", "Purple"},
            {"violette", "Purple"},
            {"mauve", "Purple"},
            {"gris", "Grey"},
            {"grise", "Grey"},
            {"noir", "Black"},
            {"noire", "Black"},
        }};
        for (const auto& [said, name] : spoken)
            words.insert(text::folded(QString::fromUtf8(said)), QString::fromUtf8(name));
        for (const QString& name : RowColor::names())
            words.insert(text::folded(name), name);
        return words;
    }();
    const auto found = table.constFind(foldedWords(word));
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}
