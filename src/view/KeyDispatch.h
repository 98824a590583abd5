#pragma once

#include "platform/KeyTap.h"
#include "platform/Services.h"

#include <QString>
#include <Qt>
#include <QtGlobal>
#include <optional>

class QKeyEvent;
class SwitcherHost;

// A key press as the rows view's dispatch reads it. Ctrl plays the command
// key, Alt the option key and Super the control key; AltGr only chooses
// characters and is never tested.
struct KeyPress {
    int key = 0; // Qt::Key; Backspace deletes backwards, Delete forwards
    Qt::KeyboardModifiers modifiers;
    QString text;       // what the key types with its modifiers
    QString unmodified; // what it types with Shift alone (platform::KeyCharacters)
    quint32 scanCode = 0;

    bool command() const { return modifiers & Qt::ControlModifier; }
    bool option() const { return modifiers & Qt::AltModifier; }
    bool control() const { return modifiers & Qt::MetaModifier; }
    bool shift() const { return modifiers & Qt::ShiftModifier; }
    // The unmodified characters in lower case, as the letter tests read them.
    QString keyText() const { return unmodified.toLower(); }

    // The press `event` makes, read with the view's services.
    static KeyPress from(const QKeyEvent& event, const platform::Services& services);
};

// The modifiers held: the key tap's (of `services`) when it is installed (it saw every
// release, also one that reached the screen before the panel took the
// keyboard, which the window's own events may still count as held), else the
// event's. For a key, those held as it went down, so that a chord's release
// read since does not count; else those held now. Other flags of the event
// (keypad) are kept.
Qt::KeyboardModifiers heldModifiers(const platform::Services& services,
                                    Qt::KeyboardModifiers fromEvent,
                                    std::optional<platform::KeyStamp> key = {});

// The X key code of the C key, wherever the layout puts its letter.
inline constexpr quint32 cKeyScanCode = 54;

// Carries out the one step a key press matches, calling at most one
// operation of `host` (none when the host is gone), and answers that step
// (2 to 19). Step 1, and the input method's turn in step 19, are taken by the
// platform's input context before a key reaches the view.
int dispatchKey(const KeyPress& press, SwitcherHost* host);

// Whether the text may be typed into the search: no control or format
// character and no private-use code from U+F700 on (where function keys'
// codes live).
bool isTypableText(const QString& text);

// Whether the press is one of the panel's six edit shortcuts (Ctrl+Z,
// Ctrl+Shift+Z, Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A), which the view leaves to
// them; it claims every other key.
bool isEditShortcut(const KeyPress& press);
