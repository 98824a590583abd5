/*
 * Translates hotkey identifiers, the texts kept in the settings, into modifier flags and key
 * combinations. A saved identifier is read first and then resolved by doubleTapFlag or
 * hotkeyCombination. No identifier resolves in both, and "off" or an unknown text resolves in
 * neither. Apart from the two constant menu lists, built on first use, nothing is kept between
 * calls.
 */
#include "summon/Hotkeys.h"

#include "platform/Preferences.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace hotkeys {

namespace flags = platform::modifierFlags;

// The order here is also the order in which desktopCandidates offers its fallbacks. isHotkeyChoice
// accepts exactly these identifiers, so a new one must also be added to doubleTapFlag or
// hotkeyCombination, or it could be chosen and would watch for nothing.
const std::vector<Choice>& hotkeyChoices() {
    static const std::vector<Choice> choices = {
        {QStringLiteral("doubleOption"), QStringLiteral("Double-tap Option (⌥)")},
        {QStringLiteral("doubleCommand"), QStringLiteral("Double-tap Command (⌘)")},
        {QStringLiteral("doubleControl"), QStringLiteral("Double-tap Control (⌃)")},
        {QStringLiteral("doubleShift"), QStringLiteral("Double-tap Shift (⇧)")},
        {QStringLiteral("optionSpace"), QStringLiteral("Option-Space (⌥ Space)")},
        {QStringLiteral("controlSpace"), QStringLiteral("Control-Space (⌃ Space)")},
        {QStringLiteral("optionTab"), QStringLiteral("Option-Tab (⌥ Tab)")},
    };
    return choices;
}

const std::vector<Choice>& sidebarHotkeyChoices() {
    static const std::vector<Choice> choices = {
        {QStringLiteral("doubleShift"), QStringLiteral("Double-tap Shift (⇧)")},
        {QStringLiteral("doubleControl"), QStringLiteral("Double-tap Control (⌃)")},
        {QStringLiteral("doubleOption"), QStringLiteral("Double-tap Option (⌥)")},
        {QStringLiteral("doubleCommand"), QStringLiteral("Double-tap Command (⌘)")},
        {off, QStringLiteral("Off")},
    };
    return choices;
}

namespace {
bool isHotkeyChoice(const QString& id) {
    const auto& choices = hotkeyChoices();
    return std::any_of(choices.begin(), choices.end(),
                       [&](const Choice& choice) { return choice.id == id; });
}
const platform::Preference<QString> hotkey{hotkeyKey, defaultHotkey, {}, isHotkeyChoice};
// Absent: the double tap the main hotkey does not use.
const platform::Preference<QString> sidebarHotkey{sidebarHotkeyKey, QString()};
} // namespace

QString savedHotkey(const platform::SettingsStore& store) {
    return hotkey.value(store);
}

QString savedSidebarHotkey(const platform::SettingsStore& store) {
    if (const auto stored = sidebarHotkey.stored(store))
        return *stored;
    // Worked out at each read and not written back, so while no sidebar hotkey is stored, this
    // default moves whenever the main hotkey changes.
    return savedHotkey(store) == QLatin1String("doubleShift") ? QStringLiteral("doubleControl")
                                                              : QStringLiteral("doubleShift");
}

std::optional<EventFlags> doubleTapFlag(const QString& id) {
    if (id == QLatin1String("doubleOption"))
        return flags::option;
    if (id == QLatin1String("doubleCommand"))
        return flags::command;
    if (id == QLatin1String("doubleControl"))
        return flags::control;
    if (id == QLatin1String("doubleShift"))
        return flags::shift;
    return std::nullopt;
}

std::optional<EventFlags> doubleTapModifier(const QString& hotkey) {
    return doubleTapFlag(hotkey);
}

std::optional<EventFlags> sidebarTapModifier(const QString& sidebarHotkey, const QString& hotkey) {
    const std::optional<EventFlags> flag = doubleTapFlag(sidebarHotkey);
    // Only double-tap modifiers are compared. Main and sidebar both "doubleShift" leave the
    // sidebar with none. Main "optionSpace" has no double-tap modifier, so a sidebar
    // "doubleOption" stays active although both use Option.
    if (flag && flag == doubleTapModifier(hotkey))
        return std::nullopt;
    return flag;
}

std::optional<KeyCombination> hotkeyCombination(const QString& hotkey) {
    if (hotkey == QLatin1String("optionSpace"))
        return KeyCombination{flags::option, platform::keyCodes::space};
    if (hotkey == QLatin1String("controlSpace"))
        return KeyCombination{flags::control, platform::keyCodes::space};
    if (hotkey == QLatin1String("optionTab"))
        return KeyCombination{flags::option, platform::keyCodes::tab};
    return std::nullopt;
}

std::vector<KeyCombination> desktopCandidates(const QString& hotkey) {
    if (const std::optional<KeyCombination> chosen = hotkeyCombination(hotkey))
        return {*chosen};
    // Reached for double taps and for unknown identifiers alike. The loop skips the double-tap
    // choices because hotkeyCombination gives nothing for them, so "doubleOption" yields
    // Command-Space, Option-Space, Control-Space and Option-Tab, in that order.
    std::vector<KeyCombination> candidates = {{flags::command, platform::keyCodes::space}};
    for (const Choice& choice : hotkeyChoices())
        if (const std::optional<KeyCombination> keys = hotkeyCombination(choice.id))
            candidates.push_back(*keys);
    return candidates;
}

QString keySymbols(const KeyCombination& keys) {
    QString out;
    // In the order the Mac writes them.
    const std::pair<EventFlags, QChar> symbols[] = {{flags::control, QChar(0x2303)},
                                                    {flags::option, QChar(0x2325)},
                                                    {flags::shift, QChar(0x21e7)},
                                                    {flags::command, QChar(0x2318)}};
    // The array fixes the order, whatever the bit values are: Command and Option with Space give
    // "⌥⌘ Space".
    for (const auto& [flag, symbol] : symbols)
        if (keys.modifiers & flag)
            out += symbol;
    if (keys.keyCode == platform::keyCodes::space)
        return out + QStringLiteral(" Space");
    if (keys.keyCode == platform::keyCodes::tab)
        return out + QStringLiteral(" Tab");
    // Space and Tab are the only keys hotkeyCombination produces. Another key would come out as
    // its modifier symbols alone, so a new combination needs its key named above.
    return out;
}

} // namespace hotkeys
