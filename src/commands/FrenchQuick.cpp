// The French rewriting of calculator and unit phrases.
#include "commands/FrenchCommands.h"
#include "commands/FrenchRules.h"
#include "language/Languages.h"

#include <utility>
#include <vector>

namespace {

using french::Rule;

// Compiled once, on the first phrase read with the French interface, and applied in list order:
// the phrase rules first, then the units. "combien font 20 % de 50" loses its opening words and
// then becomes "20% of 50".
const std::vector<Rule>& quickRules() {
    static const std::vector<Rule> rules = [] {
        const QString& s = FrenchCommands::start();
        const QString& e = FrenchCommands::end();
        // The decimal rule takes one or two digits with no further digit behind: "1,5" becomes
        // "1.5", while "1,234" keeps its comma.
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
        // The two-word degree names must precede plain "degrés", which would otherwise turn "20
        // degrés celsius" into "20 degrees celsius" instead of "20 celsius".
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
        // The word bounds keep "mètres" from matching inside "kilomètres", so those two need no
        // particular order.
        for (const auto& [french, english] : units)
            plain.emplace_back(s + QString::fromUtf8(french) + e, QString::fromUtf8(english));
        std::vector<Rule> made;
        for (const auto& [pattern, with] : plain)
            made.push_back({french::compiled(pattern), with});
        return made;
    }();
    return rules;
}

} // namespace

QString FrenchCommands::quick(const QString& text) {
    if (!AppLanguage::isFrench())
        return text;
    // Lower-casing happens only past the language test, so with the English interface the text
    // keeps its case. "5 Pieds en Mètres" ends as "5 feet in meters".
    QString result = text.toLower();
    for (const Rule& rule : quickRules())
        result = rule.applied(result);
    return result;
}
