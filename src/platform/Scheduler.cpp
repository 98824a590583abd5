/*
 * Gives the program its clock and its delayed calls, on top of Qt's timers. Callers reach a
 * scheduler through of() or shared(), and the forms with a context wrap the function in a guard
 * before handing it to the plain virtual ones. QtScheduler shares one flag between each timer and
 * its TimerHandle: cancelling only clears the flag, and the timer reads it when it falls due.
 */
#include "platform/Scheduler.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Starts at first use and is shared by all, so only differences between two readings of now() mean
// anything.
const QElapsedTimer& monotonic() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

Scheduler& Scheduler::of(const Services& record) {
    if (Scheduler* scheduler = record.scheduler)
        return *scheduler;
    services::missing("scheduler");
    static QtScheduler unset;
    return unset;
}

Scheduler& Scheduler::shared() {
    return of(services::current());
}

double Scheduler::wallClock() const {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void Scheduler::setShared(Scheduler* scheduler) {
    services::current().scheduler = scheduler ? scheduler : services::asInstalled().scheduler;
}

TimerHandle Scheduler::after(double seconds, const QObject* context, std::function<void()> fn) {
    return after(seconds, [guard = QPointer<const QObject>(context), fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

// The function needs the handle that exists only once it has been scheduled, so both share a cell
// that is filled afterwards. The copy returned clears the same flag.
TimerHandle Scheduler::repeating(double seconds, const QObject* context, std::function<void()> fn) {
    auto handle = std::make_shared<TimerHandle>();
    *handle =
        repeating(seconds, [guard = QPointer<const QObject>(context), handle, fn = std::move(fn)] {
            if (!guard) {
                handle->cancel();
                return;
            }
            fn();
        });
    return *handle;
}

// 0.25 gives 250 and 0.0004 gives 0. 3,000,000 seconds would be 3,000,000,000 ms, beyond an int,
// and gives 2,147,483,647.
int delayMilliseconds(double seconds) {
    // Written so that NaN fails the first test.
    if (!(seconds > 0))
        return 0;
    const double ms = seconds * 1000.0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(ms));
}

double QtScheduler::now() const {
    return static_cast<double>(monotonic().nsecsElapsed()) / 1e9;
}

// The application object is the context, which puts the call on its thread. The flag is cleared
// before the function runs, so the handle already reads inactive inside it.
TimerHandle QtScheduler::after(double seconds, std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    QTimer::singleShot(delayMilliseconds(seconds), Qt::PreciseTimer, QCoreApplication::instance(),
                       [alive, fn = std::move(fn)] {
                           if (!*alive)
                               return;
                           *alive = false;
                           fn();
                       });
    return TimerHandle(alive);
}

TimerHandle QtScheduler::repeating(double seconds, std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    // A repeating timer of 0 ms would spin the loop.
    timer->setInterval(std::max(1, delayMilliseconds(seconds)));
    // A cancelled timer is removed at its next timeout, not at once: one set to 60 seconds may
    // stay that long, without calling the function.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, alive, fn = std::move(fn)] {
        if (!*alive) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        fn();
    });
    timer->start();
    return TimerHandle(alive);
}

} // namespace platform
