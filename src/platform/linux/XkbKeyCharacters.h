#pragma once

#include "platform/KeyCharacters.h"

#include <QString>
#include <cstdint>
#include <memory>

struct xkb_keymap;

namespace platform::xdg {

// The characters X key code `keycode` types in layout `layout` of `keymap`
// with Shift alone (`shift`) or with no modifier. When that layout gives the
// key no Latin character, the first other layout that does decides, as the
// desktop's shortcuts read a Russian or Greek layout. Empty for a key that
// types nothing, a layout past the keymap's (wrapped to it) or no keymap.
QString xkbCharacters(xkb_keymap* keymap, std::uint32_t keycode, std::uint32_t layout, bool shift);

// The layout group carried in a core X event's state (bits 13 and 14).
inline std::uint32_t layoutOfCoreState(std::uint32_t state) {
    return (state >> 13) & 0x3;
}

// The keyboard map of Qt's X connection; Qt's key codes alone without one.
std::unique_ptr<KeyCharacters> makeKeyCharacters();

} // namespace platform::xdg
