#pragma once

#include <QObject>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::x11 {

// Watches every event of the program for presses inside one of its windows
// and keeps the server times of the last few. A press and its raw event
// carry the same server time, so the key tap, reading the raw event later,
// knows it landed on the program even when that window (a menu closed by
// its item) is gone by then.
class OwnPresses final : public QObject {
public:
    OwnPresses();

    bool contains(std::uint32_t serverMillis) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<std::uint32_t, 8> m_times{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

} // namespace platform::x11
