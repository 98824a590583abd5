// The French rewriting of calculator and unit phrases, and the replacement
// step the French rules are built from.
#include "commands/FrenchCommands.h"
#include "language/Languages.h"

#include <QHash>
#include <memory>
#include <mutex>
#include <unicode/regex.h>
#include <utility>
#include <vector>

namespace {

icu::UnicodeString toIcu(const QString& s) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}
QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Compiled once per pattern; a pattern that does not compile is kept as null.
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
    if (U_FAILURE(status))
        made.reset();
    patterns.insert(pattern, made);
    return made;
}

QString replaced(const QString& text, const icu::RegexPattern* pattern, const QString& with) {
    if (!pattern)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = toIcu(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString result = matcher->replaceAll(toIcu(with), status);
    return U_FAILURE(status) ? text : fromIcu(result);
}

struct Rule {
    std::shared_ptr<const icu::RegexPattern> pattern;
    QString with;
};

const std::vector<Rule>& quickRules() {
    static const std::vector<Rule> rules = [] {
        const QString& s = FrenchCommands::start();
        const QString& e = FrenchCommands::end();
        std::vector<std::pair<QString, QString>> plain = {
            {QStringLiteral("^\\s*(?:combien (?:font|fait|vaut)|calcule|calculer|ça fait)\\s+"),
             QString()},
            {QStringLiteral("(\\d)\\s*%\\s*de\\s+"), QStringLiteral("$1% of ")},
            // A decimal comma; a comma before three digits separates thousands.
            {QStringLiteral("(\\d),(\\d{1,2})(?!\\d)"), QStringLiteral("$1.$2")},
            // Each run of blanks is tried once, from its start: trying every
            // blank of a long run would take quadratic time.
            {QStringLiteral("(?<!\\s)\\s+(?:en|vers)\\s+"), QStringLiteral(" in ")},
        };
        const std::pair<const char*, const char*> units[] = {
            {"millisecondes?", "milliseconds"},
            {"secondes?", "seconds"},
            {"minutes?", "minutes"},
            {"heures?", "hours"},
            {"pouces?", "inches"},
            {"pieds?", "feet"},
            {"millimètres?", "millimeters"},
            {"centimètres?", "centimeters"},
            {"kilomètres?", "kilometers"},
            {"mètres?", "meters"},
            {"kilogrammes?", "kilograms"},
            {"kilos?", "kg"},
            {"grammes?", "grams"},
            {"livres?", "pounds"},
            {"onces?", "ounces"},
            {"litres?", "liters"},
            {"degrés celsius", "celsius"},
            {"degrés fahrenheit", "fahrenheit"},
            {"degrés", "degrees"},
        };
        for (const auto& [french, english] : units)
            plain.emplace_back(s + QString::fromUtf8(french) + e, QString::fromUtf8(english));
        std::vector<Rule> made;
        for (const auto& [pattern, with] : plain)
            made.push_back({compiled(pattern), with});
        return made;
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

QString FrenchCommands::replace(const QString& text, const QString& pattern, const QString& with) {
    return replaced(text, compiled(pattern).get(), with);
}

QString FrenchCommands::quick(const QString& text) {
    if (!AppLanguage::isFrench())
        return text;
    QString result = text.toLower();
    for (const Rule& rule : quickRules())
        result = replaced(result, rule.pattern.get(), rule.with);
    return result;
}
