/*
 * Turns key combinations into GTK accelerators and portal triggers, reads accelerators back, and
 * quotes a command for a shell line. Both writers walk the same modifier table, so their modifiers
 * come in the same order. The reader accepts more spellings than the writers produce, and marks
 * known modifiers outside the table with a foreign bit instead of dropping them.
 */
#include "platform/linux/ShortcutKeys.h"

#include <array>

namespace platform::xdg::shortcutKeys {

namespace {

namespace f = modifierFlags;

struct Modifier {
    EventFlags flag;
    const char* accelerator;
    const char* portal;
};
// In GTK's own order of writing them.
constexpr std::array<Modifier, 4> modifiers = {{{f::shift, "<Shift>", "SHIFT"},
                                                {f::command, "<Control>", "CTRL"},
                                                {f::option, "<Alt>", "ALT"},
                                                {f::control, "<Super>", "LOGO"}}};

// Empty for any other key, so the writers give a whole shortcut only for Space or Tab.
QString keyName(qint64 keyCode) {
    if (keyCode == keyCodes::space)
        return QStringLiteral("space");
    if (keyCode == keyCodes::tab)
        return QStringLiteral("Tab");
    return {};
}

// A modifier no hotkey uses: a combination holding it equals none of ours.
constexpr EventFlags foreignModifier = 0x1;

// Ignores case. An unknown name gives nothing, which makes fromAccelerator refuse the whole
// string.
std::optional<EventFlags> modifierNamed(const QString& name) {
    const QString lower = name.toLower();
    if (lower == u"shift")
        return f::shift;
    if (lower == u"control" || lower == u"ctrl" || lower == u"ctl" || lower == u"primary")
        return f::command;
    if (lower == u"alt" || lower == u"mod1")
        return f::option;
    if (lower == u"super" || lower == u"mod4")
        return f::control;
    // mod1 and mod4 have returned above, so the prefix catches the others, such as mod2; this test
    // must stay after theirs.
    if (lower == u"meta" || lower == u"hyper" || lower == u"release" || lower.startsWith(u"mod"))
        return foreignModifier;
    return std::nullopt;
}

} // namespace

// Shift and Command with Space give "<Shift><Control>space".
QString toAccelerator(const KeyCombination& keys) {
    QString out;
    for (const Modifier& m : modifiers)
        if (keys.modifiers & m.flag)
            out += QLatin1String(m.accelerator);
    return out + keyName(keys.keyCode);
}

// "<Primary><Alt>Tab" is read one bracket at a time: Primary sets command, Alt sets option, and
// the remaining "Tab" is the key. An empty string has no key and gives nothing.
std::optional<KeyCombination> fromAccelerator(const QString& accelerator) {
    KeyCombination keys;
    QStringView rest = QStringView(accelerator).trimmed();
    while (rest.startsWith(u'<')) {
        const qsizetype end = rest.indexOf(u'>');
        // A bracket that never closes.
        if (end < 0)
            return std::nullopt;
        const std::optional<EventFlags> flag = modifierNamed(rest.mid(1, end - 1).toString());
        if (!flag)
            return std::nullopt;
        keys.modifiers |= *flag;
        rest = rest.mid(end + 1);
    }
    if (rest.compare(u"space", Qt::CaseInsensitive) == 0)
        keys.keyCode = keyCodes::space;
    else if (rest.compare(u"tab", Qt::CaseInsensitive) == 0)
        keys.keyCode = keyCodes::tab;
    else
        return std::nullopt;
    return keys;
}

// Command and Option with Space give "CTRL+ALT+space".
QString toPortalTrigger(const KeyCombination& keys) {
    QStringList parts;
    for (const Modifier& m : modifiers)
        if (keys.modifiers & m.flag)
            parts << QLatin1String(m.portal);
    parts << keyName(keys.keyCode);
    return parts.join(u'+');
}

QString shellCommand(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments) {
        // Single quotes keep everything but a single quote, which closes,
        // is written escaped and opens again.
        QString q = argument;
        // For example, it's becomes 'it'\''s'. An empty argument becomes '' and so keeps its place
        // in the line.
        q.replace(u'\'', QLatin1String("'\\''"));
        quoted << u'\'' + q + u'\'';
    }
    return quoted.join(u' ');
}

} // namespace platform::xdg::shortcutKeys
