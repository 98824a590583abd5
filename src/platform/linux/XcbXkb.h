#pragma once

// xcb's XKB header names a struct field "explicit", which C++ cannot take:
// the word is renamed while the header is read, and only then.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
