#include "platform/linux/OwnPresses.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace platform::x11 {

OwnPresses::OwnPresses() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool OwnPresses::contains(std::uint32_t serverMillis) const {
    return std::find(m_times.begin(), m_times.begin() + m_count, serverMillis) !=
           m_times.begin() + m_count;
}

bool OwnPresses::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    const auto* press = static_cast<const QMouseEvent*>(event);
    // An open menu holds the pointer, so every press comes to it, even one
    // on a submenu beside it or one elsewhere: where the press is on the
    // screen decides, against each window of the program that shows.
    const QPointF at = press->globalPosition();
    const auto windows = QGuiApplication::topLevelWindows();
    const bool inside = std::any_of(windows.begin(), windows.end(), [&at](const QWindow* window) {
        return window->isVisible() && QRectF(window->geometry()).contains(at);
    });
    if (!inside)
        return false;
    m_times[m_next] = static_cast<std::uint32_t>(press->timestamp());
    m_next = (m_next + 1) % m_times.size();
    m_count = std::min(m_count + 1, m_times.size());
    return false;
}

} // namespace platform::x11
