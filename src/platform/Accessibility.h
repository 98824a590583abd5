#pragma once

namespace platform {

// Whether the program may watch the keyboard of other programs; with
// `prompt`, the system asks the user to grant it when it is not granted.
// An X11 session grants every client the keys it listens to and has nothing
// to ask, so the answer here is always yes, and nobody is asked.
inline bool isProcessTrusted(bool prompt) {
    (void)prompt;
    return true;
}

} // namespace platform
