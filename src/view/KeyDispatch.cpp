/*
 * Turns a key event into at most one operation of the host. KeyPress::from gathers the key, its
 * characters and the modifiers settled by heldModifiers; dispatchKey then tries the Ctrl
 * combinations, the named keys and finally typing, and stops at the first match. The order
 * matters, because a Ctrl combination that matches nothing in the first group goes on to the named
 * keys. A null host is accepted throughout, and then nothing is carried out.
 */
#include "view/KeyDispatch.h"

#include "platform/KeyCharacters.h"
#include "platform/KeyTap.h"
#include "view/SwitcherHost.h"

#include <QKeyEvent>

Qt::KeyboardModifiers heldModifiers(const platform::Services& services,
                                    Qt::KeyboardModifiers fromEvent,
                                    std::optional<platform::KeyStamp> key) {
    const std::optional<platform::EventFlags> flags =
        platform::KeyTap::of(services).heldModifierFlags(key);
    if (!flags)
        return fromEvent;
    namespace f = platform::modifierFlags;
    // Only the four modifiers the tap reports are cleared and rebuilt. If the event says Alt and
    // keypad but the tap says Shift, the result is Shift and keypad.
    Qt::KeyboardModifiers held =
        fromEvent & ~(Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier);
    if (*flags & f::option)
        held |= Qt::AltModifier;
    if (*flags & f::command)
        held |= Qt::ControlModifier;
    if (*flags & f::control)
        held |= Qt::MetaModifier;
    if (*flags & f::shift)
        held |= Qt::ShiftModifier;
    return held;
}

KeyPress KeyPress::from(const QKeyEvent& event, const platform::Services& services) {
    const platform::KeyStamp stamp{event.nativeScanCode(), event.timestamp()};
    return {event.key(), heldModifiers(services, event.modifiers(), stamp), event.text(),
            platform::KeyCharacters::of(services).ignoringModifiers(event), event.nativeScanCode()};
}

namespace {

// The workspace number 1 to 9 the characters name, else 0.
int workspaceNumber(const QString& characters) {
    if (characters.size() != 1 || characters[0] < u'1' || characters[0] > u'9')
        return 0;
    return characters[0].unicode() - u'0';
}

} // namespace

bool isTypableText(const QString& text) {
    // UCS-4 joins surrogate pairs, so an emoji is judged as one character. A single refused
    // character rejects the whole text; empty text passes, which is why dispatchKey tests for that
    // itself.
    for (const char32_t scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return false;
        // Private codes from U+F700 on are function keys' on some systems;
        // characters beyond the first plane (emoji) are typed like any other.
        if (scalar >= 0xF700 && category == QChar::Other_PrivateUse)
            return false;
    }
    return true;
}

bool isEditShortcut(const KeyPress& press) {
    // Alt rules a press out, so Ctrl+Alt+C is not an edit shortcut and remains for dispatchKey,
    // which copies the selected path. Shift is allowed with Z alone, for redo.
    if (!press.command() || press.option() || press.control())
        return false;
    const QString k = press.keyText();
    if (k == u"z")
        return true;
    return !press.shift() && (k == u"x" || k == u"c" || k == u"v" || k == u"a");
}

int dispatchKey(const KeyPress& press, SwitcherHost* h) {
    const QString k = press.keyText();
    if (press.command()) {
        // Ctrl+Alt+R matches no step and ends swallowed in step 19.
        if (k == u"r" && !press.option()) {
            if (h)
                h->revealSelectedInFinder();
            return 2;
        }
        if (k == u"y") {
            if (h)
                h->toggleQuickLook();
            return 3;
        }
        // The scan code finds the C key on layouts where it types another letter. Standing before
        // the Z, F and A tests, it also wins with Ctrl+Alt where that key types one of those.
        if (press.option() && (k == u"c" || press.scanCode == cKeyScanCode)) {
            if (h)
                h->copySelectedPath();
            return 4;
        }
        if (k == u"z") {
            if (h)
                press.shift() ? h->redo() : h->undo();
            return 5;
        }
        if (k == u"f") {
            if (h)
                h->findCommand();
            return 6;
        }
        if (k == u"a") {
            if (h)
                h->selectAllSearch();
            return 7;
        }
        // Has to precede the switch, whose Backspace case would delete just one character.
        if (press.key == Qt::Key_Backspace) {
            if (h)
                h->clearSearch(true);
            return 8;
        }
        // Ctrl+0 gives 0 here, matches nothing further and is swallowed at the end.
        if (const int n = workspaceNumber(press.unmodified)) {
            if (h)
                h->switchToWorkspace(n);
            return 9;
        }
    }
    switch (press.key) {
    case Qt::Key_Escape:
        if (h)
            h->escapePressed();
        return 10;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (h) {
            // Ctrl is tested first, so Ctrl+Alt+Return counts as Ctrl+Return.
            if (press.command())
                h->commandReturnPressed();
            else if (press.option())
                h->searchWebForTyped();
            else
                h->returnPressed();
        }
        return 11;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int d = press.key == Qt::Key_Left ? -1 : 1;
        // While searching, the arrows move the caret and the modifiers shape that move; otherwise
        // they move the selection and the modifiers are ignored.
        if (h && h->isSearching())
            h->moveSearchCaret(d, press.option(), press.command(), press.shift());
        else if (h)
            h->move(d, 0);
        return 12;
    }
    case Qt::Key_Up:
        // The search history is asked first: true means it used the key, and only false lets the
        // selection move.
        if (h && !h->recallSearch(true))
            h->move(0, -1);
        return 13;
    case Qt::Key_Down:
        if (h && !h->recallSearch(false))
            h->move(0, 1);
        return 14;
    case Qt::Key_Backspace:
        if (h)
            h->deleteSearchCharacter();
        return 15;
    case Qt::Key_Delete:
        if (h)
            h->deleteSearchCharacterForward();
        return 16;
    case Qt::Key_Tab:
    // Claimed without calling the host.
    case Qt::Key_Backtab:
        return 17;
    case Qt::Key_Space:
        if (h && !h->isSearching()) {
            h->toggleQuickLook();
            return 18;
        }
        // During a search the blank goes on to typing and becomes part of the text, unless Ctrl or
        // Super is held.
        break;
    default:
        break;
    }
    // Typing. Ctrl and Super combinations that no step named are swallowed.
    if (press.command() || press.control())
        return 19;
    // Text that is empty or refused still answers 19, so the key counts as handled.
    if (h && !press.text.isEmpty() && isTypableText(press.text))
        h->typeSearch(press.text);
    return 19;
}
