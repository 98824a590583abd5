// A virtual display of the bench's own (Xvfb + openbox) and one connection to
// it that sends keys (XTest) and sees windows mapped and drawn (XDamage on the
// root, which reports drawing into any window of the screen).
#pragma once

#include <QProcess>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace loop {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d);

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    QString error; // empty once the display is up
    QString display;

    // Starts a program on the display; standard error goes to `errors` when
    // given, standard input comes from `input` when given.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments,
                                    QProcessEnvironment env, const QString& errors = {},
                                    const QString& input = {});

    // Drops every event seen so far.
    void drain();
    // Waits for a window to be mapped (or unmapped) on the root; the moment it
    // was seen, or nothing at the cap.
    std::optional<Clock::time_point> waitFor(std::uint8_t type, double capSeconds);
    // Waits for drawing to begin and then to stop for `quiet` milliseconds; the
    // moment of the burst's last drawing, or nothing when none began within the cap.
    std::optional<Clock::time_point> waitForDrawing(double capSeconds, double quiet = 40);
    // Waits until nothing has been drawn for `quiet` milliseconds (at most the cap).
    void settle(double quiet, double capSeconds);

    // Presses and releases the key of a keysym; the moment of the press.
    Clock::time_point tap(std::uint32_t keysym);
    void press(std::uint32_t keysym, bool down);

private:
    struct Event {
        std::uint8_t type;
        Clock::time_point at;
    };
    std::optional<Event> next(Clock::time_point until);
    std::uint8_t keycode(std::uint32_t keysym) const;
    void sync();
    void keep(std::unique_ptr<QProcess> process) {
        if (process)
            m_processes.push_back(std::move(process));
    }

    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_damageNotify = 0;
    std::vector<std::uint32_t> m_keysyms;
    int m_perKeycode = 0;
    std::uint8_t m_minKeycode = 8;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace loop
