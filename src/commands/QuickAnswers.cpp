// Two readings of the search text: a quick answer (a sum or a conversion) and
// a settings pane asked for by name.
#include "commands/Calculator.h"
#include "commands/CommandsPart.h"
#include "commands/Conversion.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "platform/Places.h"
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

namespace {

// Cuts each prefix of the list that the text starts with at its turn; none
// is tried twice.
void cutLeading(QString& text, std::initializer_list<const char16_t*> prefixes) {
    for (const char16_t* prefix : prefixes) {
        const QStringView p(prefix);
        if (text.startsWith(p))
            text.remove(0, p.size());
    }
}

} // namespace

std::optional<CommandsPart::SettingsSuggestion> CommandsPart::settingsPane(const QString& text) {
    QString t = text::trimmedBlanks(text.toLower()).toString();
    cutLeading(t, {u"open ", u"show ", u"go to ", u"ouvre ", u"ouvrir ", u"affiche ", u"afficher ",
                   u"montre "});
    cutLeading(t, {u"les réglages de ", u"les réglages du ", u"les réglages ", u"réglages de ",
                   u"réglages du ", u"réglages ", u"préférences de ", u"préférences ", u"le ",
                   u"la ", u"les ", u"l'", u"l’"});
    for (const char16_t* suffix : {u" settings", u" preferences", u" prefs", u" setting"}) {
        const QStringView s(suffix);
        if (t.endsWith(s))
            t.chop(s.size());
    }
    t = text::trimmedBlanks(t).toString();
    const platform::Places& places = platform::Places::current();
    for (const platform::Places::SettingsPane& pane : places.settingsPanes) {
        if (!pane.names.contains(t))
            continue;
        // A pane this desktop has no panel for suggests nothing.
        if (pane.id.isEmpty() || places.settingsScheme.isEmpty())
            return std::nullopt;
        const QUrl url(places.settingsScheme + u':' + pane.id, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        return SettingsSuggestion{L(pane.title + QStringLiteral(" settings")), url};
    }
    return std::nullopt;
}
