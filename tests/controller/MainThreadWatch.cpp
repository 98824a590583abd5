// The controller's tests run with the main thread watched: a showing, a key
// or a hiding of the panel, or the rebuild of a row edit or a setting, that
// looks at, reads or writes a file (a web shortcut's address, the login
// item's entry included), runs a program, waits for the settings writer or
// has the icon service look in Qt's theme (which scans the theme's folders)
// on the main thread fails the test that did it.
#include "platform/MainThreadCheck.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool watching = [] {
    platform::mainthread::setOnWait([](const char* what) {
        ADD_FAILURE() << "the main thread waited on " << what
                      << " while the panel was shown, hidden, handled a key or was rebuilt for an "
                         "edit or a setting";
    });
    return true;
}();

} // namespace
