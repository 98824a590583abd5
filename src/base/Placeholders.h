#pragma once

#include <functional>
#include <optional>

// Operations of subsystems whose issue has not landed answer "nothing". Each
// says when it is reached, so that a test can check the order in which the
// panel's steps call them; nobody listens in the program.
namespace placeholders {
inline std::function<void(const char*)> listener;
inline void reached(const char* name) {
    if (listener)
        listener(name);
}

// A placeholder that answers a question answers `fallback` (the answer under
// which nothing happens) unless a test gives another, to walk the callers'
// other branches. Nobody answers in the program.
inline std::function<std::optional<bool>(const char*)> answers;
inline bool answer(const char* name, bool fallback) {
    reached(name);
    if (answers)
        if (const std::optional<bool> given = answers(name))
            return *given;
    return fallback;
}
} // namespace placeholders
