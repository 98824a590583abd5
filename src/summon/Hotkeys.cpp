#include "summon/Hotkeys.h"

#include "platform/SettingsStore.h"

namespace hotkeys {

namespace flags = platform::modifierFlags;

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

QString savedHotkey() {
    const QString stored =
        platform::SettingsStore::standard().string(hotkeyKey).value_or(defaultHotkey);
    for (const Choice& choice : hotkeyChoices())
        if (choice.id == stored)
            return stored;
    return defaultHotkey;
}

QString savedSidebarHotkey() {
    if (const auto stored = platform::SettingsStore::standard().string(sidebarHotkeyKey))
        return *stored;
    return savedHotkey() == QLatin1String("doubleShift") ? QStringLiteral("doubleControl")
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

} // namespace hotkeys
