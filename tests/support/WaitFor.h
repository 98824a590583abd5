#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace test {

// Runs the event loop until `done()` holds or `ms` have passed; whether it held.
template <class F> bool waitFor(F done, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace test
