#pragma once

#include <string>
#include <vector>

// What the process asks of the system while a scope of it lives: files
// opened (by the main thread) and programs started (by any thread, seen in
// the started program too, before it runs). The test program puts counters
// in front of the C library's own entry points for these, so whatever code
// opens or starts anything, through Qt, the standard library or the C library,
// is seen.
class OutsideEffects {
public:
    OutsideEffects();
    ~OutsideEffects();
    OutsideEffects(const OutsideEffects&) = delete;
    OutsideEffects& operator=(const OutsideEffects&) = delete;

    // The paths opened so far, in order.
    std::vector<std::string> openedFiles() const;
    // Programs started so far: forks, spawns and programs run in a child.
    int startedPrograms() const;
};
