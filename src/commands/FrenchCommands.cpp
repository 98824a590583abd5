// The French rewriting of typed and spoken commands, and the replacement step
// every French rule is built from.
#include "commands/FrenchCommands.h"

#include "commands/FrenchRules.h"
#include "language/Languages.h"
#include "platform/TextRules.h"

#include <QHash>
#include <mutex>
#include <vector>

namespace french {

namespace {

// QString and the ICU string both hold UTF-16, so the units are copied as they are and the size
// counts units, not characters: an emoji outside the basic plane counts as two.
icu::UnicodeString toIcu(const QString& s) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}
QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

// The table is shared by all threads, and the lock is held through the lookup, the compiling and
// the insertion, so two threads asking for the same new pattern compile it once. Callers get
// shared ownership: a pattern they hold stays valid after the table is cleared.
std::shared_ptr<const icu::RegexPattern> compiled(const QString& pattern) {
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const icu::RegexPattern>> patterns;
    std::lock_guard lock(mutex);
    if (auto found = patterns.constFind(pattern); found != patterns.constEnd())
        return *found;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::shared_ptr<const icu::RegexPattern> made(
        icu::RegexPattern::compile(toIcu(pattern), UREGEX_CASE_INSENSITIVE, where, status));
    // A failed pattern is stored as null like any other result, so asking for it again finds the
    // null instead of compiling it again.
    if (U_FAILURE(status))
        made.reset();
    // Patterns come from the program's own lists; the odd caller's own
    // pattern must not grow the table without end.
    if (patterns.size() > 512)
        patterns.clear();
    patterns.insert(pattern, made);
    return made;
}

// The template follows ICU's replacement syntax: a dollar sign with a number inserts that captured
// group, and a backslash escapes the next character.
QString replaced(const QString& text, const icu::RegexPattern* pattern, const QString& with) {
    if (!pattern)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string instead of copying it, so it needs a name and must outlive
    // the matcher; a temporary would leave the matcher reading freed memory.
    const icu::UnicodeString input = toIcu(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString result = matcher->replaceAll(toIcu(with), status);
    return U_FAILURE(status) ? text : fromIcu(result);
}

} // namespace french

namespace {

using french::Rule;

// Three lists, because the middle one runs only if the text names a new row once the first list
// has been applied. Within a list the order counts, as each rule reads what the previous one
// wrote.
struct CommandRules {
    std::vector<Rule> before; // up to the new-row test
    std::vector<Rule> newRow; // only for a new-row command
    std::vector<Rule> after;
};

// Built on the first command read with the French interface and kept from then on; the
// initialisation of a local static is thread-safe, and the rules are only read afterwards.
const CommandRules& commandRules() {
    static const CommandRules rules = [] {
        const QString& s = FrenchCommands::start();
        const QString& e = FrenchCommands::end();
        const auto rule = [](const QString& pattern, const char* with) {
            return Rule{french::compiled(pattern), QString::fromUtf8(with)};
        };
        // Matches whole words anywhere in the text. The bounds take up no characters, so the
        // blanks around a replaced or dropped word stay.
        const auto words = [&](const char* pattern, const char* with) {
            return rule(s + QString::fromUtf8(pattern) + e, with);
        };
        // For patterns that carry their own start, mostly ^, and need a bound only behind: "cache"
        // becomes "hide", but "cachette" is left alone.
        const auto ending = [&](const char* pattern, const char* with) {
            return rule(QString::fromUtf8(pattern) + e, with);
        };
        const auto plain = [&](const char* pattern, const char* with) {
            return rule(QString::fromUtf8(pattern), with);
        };
        CommandRules r;
        r.before = {
            words("(?:s'il te pla[iî]t|s'il vous pla[iî]t|merci)", ""),
            plain("^\\s*(?:peux-tu|pouvez-vous|tu peux|vous pouvez)\\s+", ""),
            words("(?:une\\s+)?autre\\s+(?:rangée|ligne)", "another row"),
            words("(?:(?:crée|créer|créez|fais|faire|faites|ajoute|ajouter|ajoutez|construis|"
                  "démarre)\\s+(?:moi\\s+)?(?:une\\s+)?(?:nouvelle\\s+)?|(?:une\\s+)?nouvelle\\s+)"
                  "(?:rangée|ligne)",
                  "new row"),
        };
        // These words may also belong to a name, so they are translated only for a new row: "crée
        // une ligne avec Notes" is "new row avec Notes" after the first list and "new row with
        // Notes" after this one.
        r.newRow = {
            words("avec", "with"),
            words("(?:pour|contenant|qui contient)", "with"),
        };
        // Longer phrases come before the shorter ones they contain: "toutes les lignes" tried
        // first would leave "all rows masquées". Verbs mostly come before the rules that expect
        // them in English, and the row rule before the article rule: "masque la ligne Jeux"
        // becomes "hide la ligne Jeux", then "hide the Jeux row", which the article rule would
        // prevent by taking "la" first.
        r.after = {
            words("(?:qui s'appelle(?:nt)?|du nom de|appelée?s?|nommée?s?|intitulée?s?)", "called"),
            ending("^\\s*(?:réaffiche|réaffichez|réafficher|démasque|démasquez|démasquer)",
                   "unhide"),
            ending("^\\s*(?:cache|cachez|cacher|masque|masquez|masquer)", "hide"),
            ending("^\\s*(?:réduis|réduisez|réduire|replie|repliez|replier)", "shrink"),
            ending("^\\s*(?:agrandis|agrandissez|agrandir|déplie|dépliez|déplier)", "expand"),
            words("toutes les (?:rangées|lignes) (?:masquées|cachées)", "all hidden rows"),
            words("toutes les (?:rangées|lignes) réduites", "all shrunk rows"),
            words("toutes les (?:rangées|lignes)", "all rows"),
            plain("^(hide|unhide|shrink|expand|show)\\s+tout\\s*$", "$1 everything"),
            plain("^(hide|unhide|shrink|expand|show|affiche|montre)\\s+(?:la|ma|cette)\\s+"
                  "(?:rangée|ligne)\\s+(.+)$",
                  "$1 the $2 row"),
            ending("^\\s*(?:passe|passez|passer|bascule|basculez|basculer|va|allez|aller)\\s+"
                   "(?:à|a|au|sur|vers)",
                   "switch to"),
            ending("^\\s*(?:ouvre|ouvrez|ouvrir|lance|lancez|lancer|démarre|démarrez|démarrer|"
                   "exécute|exécutez|exécuter)",
                   "open"),
            ending("^\\s*(?:affiche|affichez|afficher|montre|montrez|montrer)", "show"),
            ending("^\\s*(?:cherche|cherchez|chercher|recherche|recherchez|rechercher|trouve|"
                   "trouvez|trouver|localise|localisez|localiser)",
                   "find"),
            // A leading article after a command verb: a whole word followed by
            // a blank, or l' right before the next word.
            plain("^(open|show|find|switch to|hide|unhide|shrink|expand)\\s+(?:moi\\s+)?"
                  "(?:(?:le|la|les|mon|ma|mes|un|une|des|du|ce|cette)\\s+|l')\\s*",
                  "$1 the "),
            ending("^(open|show|find)(?: the)?\\s+dossiers", "$1 folders"),
            ending("^(open|show|find)(?: the)?\\s+dossier", "$1 folder"),
            ending("^(open|show|find)(?: the)?\\s+fichiers", "$1 files"),
            ending("^(open|show|find)(?: the)?\\s+fichier", "$1 file"),
            plain("^(open|show|find)(?: the)?\\s+(?:application|appli)\\s+", "$1 "),
            // Each run of blanks is tried once, from its start: trying every
            // blank of a long run would take quadratic time.
            plain("(?<!\\s)\\s+(?:dossier)\\s*$", " folder"),
            plain("(?<!\\s)\\s+(?:fichier)\\s*$", " file"),
        };
        return r;
    }();
    return rules;
}

} // namespace

const QString& FrenchCommands::start() {
    static const QString pattern = QStringLiteral("(?<![\\p{L}\\p{N}])");
    return pattern;
}

const QString& FrenchCommands::end() {
    static const QString pattern = QStringLiteral("(?![\\p{L}\\p{N}])");
    return pattern;
}

// The temporary shared pointer lives until the call returns, so the pattern survives even if
// another thread clears the table meanwhile.
QString FrenchCommands::replace(const QString& text, const QString& pattern, const QString& with) {
    return french::replaced(text, french::compiled(pattern).get(), with);
}

QString FrenchCommands::toEnglish(const QString& text) {
    if (!AppLanguage::isFrench())
        return text;
    const CommandRules& rules = commandRules();
    QString result = text;
    // The patterns are written with the straight apostrophe, so a typographic one in
    // "l’application" or "s’il te plaît" would keep them from matching.
    result.replace(QChar(0x2019), u'\'');
    for (const Rule& rule : rules.before)
        result = rule.applied(result);
    // Only this copy is lower-cased for the test; the result keeps the case of the names typed in
    // it.
    const QString lowered = result.toLower();
    if (lowered.contains(QLatin1String("new row")) ||
        lowered.contains(QLatin1String("another row")))
        for (const Rule& rule : rules.newRow)
            result = rule.applied(result);
    for (const Rule& rule : rules.after)
        result = rule.applied(result);
    // Dropped words leave their blanks on both sides. This is a single pass over pairs: two blanks
    // become one, four become two.
    result.replace(QLatin1String("  "), QLatin1String(" "));
    return text::trimmedBlanks(result).toString();
}
