#pragma once

#include <functional>

// A watch that keeps disk and process waits off the UI thread where the user
// feels them: while the panel is shown, hidden, handles a key or is rebuilt
// after a row edit or a change of a setting, the helpers that look at or read
// files, write files, run programs, wait for the settings writer or look in
// Qt's icon theme report a call made on the main thread. Off unless a test
// turns it on; the program never pays more than one flag read per helper call.
namespace platform::mainthread {

// What to do with a call that waits on the main thread during a watched
// moment; an empty function turns the watch off.
void setOnWait(std::function<void(const char* what)> onWait);

// Marks a watched moment on the main thread (show, keystroke, hide, edit,
// setting); nested moments count once.
class Watched {
public:
    explicit Watched(const char* moment);
    ~Watched();
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
};

// Inside a watched moment, work known to stay on the main thread for now
// (named where it is made, and listed in the architecture page): not reported.
class Unwatched {
public:
    Unwatched();
    ~Unwatched();
    Unwatched(const Unwatched&) = delete;
    Unwatched& operator=(const Unwatched&) = delete;

private:
    int m_depth = 0;
};

// Called by a helper that looks at, reads or writes a file, runs a program,
// waits for a worker or looks in Qt's icon theme: reports the call when it
// comes on the main thread inside a watched moment.
void waits(const char* what);

} // namespace platform::mainthread
