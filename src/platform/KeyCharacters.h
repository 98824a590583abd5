#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;

namespace platform {

struct Services;

// What a key types with Shift alone: the characters a key test reads, so that
// Ctrl, Alt, Super and AltGr never change which key it was. On a layout
// without Latin letters the key's letter comes from the user's Latin layout,
// as the desktop's shortcuts do (Ctrl+Z undoes on a Russian layout).
class KeyCharacters {
public:
    virtual ~KeyCharacters() = default;

    // The characters of the event's key with Shift alone when Shift is held,
    // else with no modifier; empty for a key that types nothing.
    virtual QString ignoringModifiers(const QKeyEvent& event) const = 0;

    // The installed services' (see Services.h).
    static KeyCharacters& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static KeyCharacters& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(KeyCharacters* characters);
};

// The reading from Qt's key code alone (below).
class QtKeyCharacters final : public KeyCharacters {
public:
    QString ignoringModifiers(const QKeyEvent& event) const override;
};

// The reading from Qt's key code alone, where no keyboard map is at hand: the
// key code of a printable key is its character, upper case for letters.
QString charactersOfQtKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace platform
