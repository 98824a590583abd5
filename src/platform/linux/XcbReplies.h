#pragma once

#include <array>
#include <cstddef>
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

// The atoms of those names, every question sent before the first answer is
// read; none where the server does not answer.
template <std::size_t N>
std::array<xcb_atom_t, N> internAll(xcb_connection_t* c, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> asked{};
    for (std::size_t i = 0; i < N; ++i)
        asked[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto reply = freed(xcb_intern_atom_reply(c, asked[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

} // namespace platform::x11
