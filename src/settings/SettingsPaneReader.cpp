// A settings pane asked for by name in the search field, and Return opening it.
#include "settings/SettingsPaneReader.h"

#include "language/Languages.h"
#include "platform/Places.h"
#include "platform/SettingsPanes.h"
#include "platform/TextRules.h"

namespace {

// Cuts each prefix of the list that the text starts with at its turn; none
// is tried twice.
void cutLeading(QString& text, std::initializer_list<const char16_t*> prefixes) {
    // One pass in list order means a longer phrase must stand before any shorter one it begins
    // with: were "les réglages " tried first, "les réglages du son" would leave "du son", which no
    // later prefix cuts.
    for (const char16_t* prefix : prefixes) {
        const QStringView p(prefix);
        if (text.startsWith(p))
            text.remove(0, p.size());
    }
}

} // namespace

std::optional<SettingsSuggestion> settingsPaneFor(const platform::Places& places,
                                                  const QString& text) {
    QString t = text::trimmedBlanks(text.toLower()).toString();
    cutLeading(t, {u"open ", u"show ", u"go to ", u"ouvre ", u"ouvrir ", u"affiche ", u"afficher ",
                   u"montre "});
    // An article may follow what was just cut, so the articles stand last: "ouvre les réglages de
    // l'écran" loses its verb above, then "les réglages de ", then "l'", leaving "écran".
    cutLeading(t, {u"les réglages de ", u"les réglages du ", u"les réglages ", u"réglages de ",
                   u"réglages du ", u"réglages ", u"préférences de ", u"préférences ", u"le ",
                   u"la ", u"les ", u"l'", u"l’"});
    for (const char16_t* suffix : {u" settings", u" preferences", u" prefs", u" setting"}) {
        const QStringView s(suffix);
        if (t.endsWith(s))
            t.chop(s.size());
    }
    t = text::trimmedBlanks(t).toString();
    // The whole remaining text must be one of a pane's names, and the first pane that has it
    // decides, even when the outcome is no suggestion.
    for (const platform::Places::SettingsPane& pane : places.settingsPanes) {
        if (!pane.names.contains(t))
            continue;
        // A pane this desktop has no panel for suggests nothing.
        if (pane.id.isEmpty() || places.settingsScheme.isEmpty())
            return std::nullopt;
        // Strict parsing makes a malformed address invalid instead of having Qt repair it into a
        // different one.
        const QUrl url(places.settingsScheme + u':' + pane.id, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        return SettingsSuggestion{L(pane.title + QStringLiteral(" settings")), url};
    }
    return std::nullopt;
}

std::shared_ptr<const SearchAnswer> SettingsPaneReader::read(const SearchInput& input) const {
    if (auto pane = settingsPaneFor(platform::Places::of(m_services), input.text))
        return answerFor(std::move(*pane));
    return nullptr;
}

QString SettingsPaneReader::Answer::status() const {
    return L(QStringLiteral("Return opens ") + m_pane.name);
}

void SettingsPaneReader::Answer::act(Qt::KeyboardModifiers) const {
    // The callback may be empty, and calling an empty std::function throws.
    if (m_stepPanelAside)
        m_stepPanelAside();
    platform::openSettingsPane(m_pane.url);
}
