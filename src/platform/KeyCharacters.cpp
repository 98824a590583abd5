#include "platform/KeyCharacters.h"

#include <QChar>
#include <QKeyEvent>
#include <memory>

namespace platform {

std::unique_ptr<KeyCharacters> makeSystemKeyCharacters(); // the Linux filling

namespace {
KeyCharacters*& installed() {
    static KeyCharacters* characters = nullptr;
    return characters;
}
} // namespace

KeyCharacters& KeyCharacters::shared() {
    if (installed())
        return *installed();
    static const std::unique_ptr<KeyCharacters> own = makeSystemKeyCharacters();
    return *own;
}

void KeyCharacters::setShared(KeyCharacters* characters) {
    installed() = characters;
}

QString charactersOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
    // Qt's codes below the special keys are Unicode scalars; letters come
    // upper case whatever Shift does.
    if (key < 0x20 || key >= Qt::Key_Escape || (key >= 0x7f && key < 0xa0))
        return {};
    const char32_t scalar = char32_t(key);
    QString text = QString::fromUcs4(&scalar, 1);
    return modifiers & Qt::ShiftModifier ? text : text.toLower();
}

} // namespace platform
