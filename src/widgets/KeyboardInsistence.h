#pragma once

#include "platform/WindowService.h"

#include <QObject>
#include <functional>

namespace platform {
struct Services;
}

namespace keyboard {

// How long a window asks for the keyboard a window manager did not give it.
struct Insistence {
    double checkDelay = 0.1;
    // Requests counted once the window is viewable.
    int tries = 10;
    // Checks while the window manager has not shown the window yet: a loaded
    // one can take seconds to manage a new window and ignores requests for a
    // window it does not manage.
    int mapWaitChecks = 100;
};

// Every `limits.checkDelay`, asks the window manager (as a pager, which it
// grants where it refuses a program summoned by a global key) to give the
// keyboard to the window `window()` names, until that window has had it
// once; after that a window the user chose keeps it. `window()` answering
// noWindow (the window hidden or gone) ends the asking, and so does
// `context` going away.
void insist(const platform::Services& services, const QObject* context,
            std::function<platform::WindowId()> window, Insistence limits = {});

// One request: true when there is nothing to ask (the window has the
// keyboard, or there is no window).
bool askOnce(platform::WindowService& windows, platform::WindowId window);

} // namespace keyboard
