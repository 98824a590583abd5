// A reading of the search text: a quick answer (a sum or a conversion).
#include "commands/Calculator.h"
#include "commands/CommandsPart.h"
#include "commands/Conversion.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "platform/TextRules.h"

std::optional<CommandsPart::QuickAnswer> CommandsPart::quickAnswerFor(const QString& text) {
    const QString rewritten = FrenchCommands::quick(text);
    // The calculator wins over the conversions.
    if (const auto number = Calculator::calculate(rewritten))
        return QuickAnswer{QStringLiteral("= ") + Calculator::niceNumber(*number),
                           Calculator::plainNumber(*number)};
    if (const auto converted = Conversion::convert(rewritten))
        return QuickAnswer{QStringLiteral("= ") + converted->shown, converted->copy};
    return std::nullopt;
}
