#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Facts of this computer that sync between computers needs: its name, how
// long the user has been away, and when it goes to sleep or wakes.
namespace platform {

// The computer's name as the user gave it (the pretty host name), else its
// host name; empty when neither is known.
QString computerName();

// Seconds since the user's last input on the display; nothing when it
// cannot be told (no display, no screen-saver extension).
std::optional<double> idleSeconds();
using IdleClock = std::function<std::optional<double>()>;
// Installs another idle clock (tests); an empty function restores the real one.
void setIdleClock(IdleClock clock);

// Tells of the system going to sleep or shutting down and of waking. While
// a sleep or shutdown is announced the system waits (up to its own limit)
// until release() is called, so work begun then can finish.
class PowerWatch : public QObject {
    Q_OBJECT
public:
    explicit PowerWatch(QObject* parent = nullptr);
    ~PowerWatch() override;
    // Lets the announced sleep or shutdown go on.
    void release();

signals:
    void willSleep();
    void willPowerOff();
    void didWake();

private slots:
    void prepareForSleep(bool start);
    void prepareForShutdown(bool start);

private:
    void take();

    int m_inhibitor = -1;
};

} // namespace platform
