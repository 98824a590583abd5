#include "platform/Scheduler.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace platform {

namespace {

const QElapsedTimer& monotonic() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

Scheduler& Scheduler::shared() {
    if (Scheduler* scheduler = services::current().scheduler)
        return *scheduler;
    services::missing("scheduler");
    static QtScheduler unset;
    return unset;
}

void Scheduler::setShared(Scheduler* scheduler) {
    services::current().scheduler = scheduler ? scheduler : services::asInstalled().scheduler;
}

double QtScheduler::now() const {
    return static_cast<double>(monotonic().nsecsElapsed()) / 1e9;
}

TimerHandle QtScheduler::after(double seconds, std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
    QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(),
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
    timer->setInterval(static_cast<int>(seconds * 1000.0 + 0.5));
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
