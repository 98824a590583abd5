#pragma once

#include <functional>

// Operations of subsystems whose issue has not landed answer "nothing". Each
// says when it is reached, so that a test can check the order in which the
// panel's steps call them; nobody listens in the program.
namespace placeholders {
inline std::function<void(const char*)> listener;
inline void reached(const char* name) {
    if (listener)
        listener(name);
}
} // namespace placeholders
