#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform::x11 {

// Owns a reply or an error that xcb hands over with malloc.
template <typename T> struct Freed {
    T* p = nullptr;
    explicit Freed(T* ptr) : p(ptr) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
template <typename T> Freed<T> freed(T* p) {
    return Freed<T>(p);
}

// The atom of that name, made when new; none when the server does not answer.
inline xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    const auto reply = freed(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace platform::x11
