/*
 * Derives a key's characters from its Qt key code, and offers that reading when a services record
 * holds no service for it.
 */
#include "platform/KeyCharacters.h"

#include "platform/Services.h"

#include <QChar>
#include <QKeyEvent>

namespace platform {

KeyCharacters& KeyCharacters::of(const Services& record) {
    if (KeyCharacters* characters = record.keyCharacters)
        return *characters;
    services::missing("key characters");
    static QtKeyCharacters unset;
    return unset;
}

KeyCharacters& KeyCharacters::shared() {
    return of(services::current());
}

void KeyCharacters::setShared(KeyCharacters* characters) {
    services::current().keyCharacters =
        characters ? characters : services::asInstalled().keyCharacters;
}

QString QtKeyCharacters::ignoringModifiers(const QKeyEvent& event) const {
    return charactersOfQtKey(event.key(), event.modifiers());
}

// Empty for control codes and for the codes from Qt::Key_Escape up, such as Return and the arrows.
QString charactersOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
    // Qt's codes below the special keys are Unicode scalars; letters come
    // upper case whatever Shift does.
    if (key < 0x20 || key >= Qt::Key_Escape || (key >= 0x7f && key < 0xa0))
        return {};
    const char32_t scalar = char32_t(key);
    QString text = QString::fromUcs4(&scalar, 1);
    // Key_A is 0x41, so it gives "A" with Shift and "a" without. Digits come out the same either
    // way.
    return modifiers & Qt::ShiftModifier ? text : text.toLower();
}

} // namespace platform
