#include "tiles/JugglerShow.h"

#include "platform/WindowService.h"
#include "tiles/JugglerStage.h"

#include <QCoreApplication>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {
// The run on screen; it owns itself through this until it finishes.
std::unique_ptr<JugglerShow>& running() {
    static std::unique_ptr<JugglerShow> run;
    return run;
}

// A run still on screen when the application ends goes with it: its window is
// deleted while the application stands, since no event loop runs again to
// take a later deletion and a window that outlives the application is lost.
void endAtExit() {
    const QPointer<QWidget> window = running() ? running()->window() : nullptr;
    running().reset();
    delete window.data();
}
} // namespace

JugglerShow* JugglerShow::current() {
    return running().get();
}

void JugglerShow::play(const platform::Services& services, const QIcon& icon, const QPointF& center,
                       KeyablePanel::Level level) {
    if (auto* old = current())
        old->finish();
    running() = std::make_unique<JugglerShow>(services, icon, center, level);
    qRemovePostRoutine(endAtExit); // registered once
    qAddPostRoutine(endAtExit);
}

double JugglerShow::alphaAt(double t) {
    return std::min(std::min(1.0, t / fadeIn), std::min(1.0, (duration - t) / fadeOut));
}

QPoint JugglerShow::originFor(const QPointF& center) {
    // std::round rounds halves away from zero.
    return QPoint(int(std::round(center.x() - JugglerStage::size.width() / 2)),
                  int(std::round(center.y() - JugglerStage::size.height() / 2)));
}

JugglerShow::JugglerShow(const platform::Services& services, const QIcon& icon,
                         const QPointF& center, KeyablePanel::Level level)
    : m_clock(platform::Scheduler::of(services)) {
    (void)level; // an override-redirect window lies above every managed one
    // Override-redirect: no window manager frames, focuses or moves it; the
    // input shape is empty, so clicks reach what lies under it.
    auto* window =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                                 Qt::WindowTransparentForInput);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setFocusPolicy(Qt::NoFocus);
    const QSize size = JugglerStage::size.toSize();
    window->setGeometry(QRect(originFor(center), size));
    m_fades = platform::WindowService::of(services).hasCompositor();
    if (m_fades) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        window->setWindowOpacity(0);
    } else {
        // Without a compositor nothing blends: the card's corners are cut by
        // a shape and it shows at once, without fading.
        window->setMask(
            QRegion(JugglerStage::cardPath(JugglerStage::size).toFillPolygon().toPolygon()));
    }
    m_stage = new JugglerStage(QRect(QPoint(0, 0), size), icon, window);
    m_window = window;
    window->show();

    m_start = m_clock.now();
    m_timer = m_clock.repeating(frameInterval, window, [this] { tick(); });
}

JugglerShow::~JugglerShow() {
    m_timer.cancel();
    // At the program's end the application may be gone already.
    if (m_window && QCoreApplication::instance()) {
        m_window->hide();
        // Not at once: this may run inside one of the window's own events.
        m_window->deleteLater();
    }
}

void JugglerShow::tick() {
    const double t = m_clock.now() - m_start;
    if (t >= duration) {
        finish();
        return; // `this` may be gone now
    }
    if (m_fades)
        m_window->setWindowOpacity(alphaAt(t));
    m_stage->time = t;
    m_stage->update();
}

void JugglerShow::finish() {
    m_timer.cancel();
    if (m_window)
        m_window->hide();
    if (running().get() == this)
        running().reset();
}
