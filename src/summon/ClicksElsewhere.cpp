// Closing the panel when the user clicks in another program, unless a drag
// toward the panel starts there.
#include "platform/KeyTap.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "summon/SummonPart.h"

#include <QLineF>
#include <QLoggingCategory>
#include <QPointer>

namespace {

// Silent unless asked for (QT_LOGGING_RULES="quillomar.clicks.debug=true"):
// says how each drag check decided, which nothing on screen shows when the
// panel stays.
Q_LOGGING_CATEGORY(clicksLog, "quillomar.clicks", QtInfoMsg)

double distance(const QPointF& a, const QPointF& b) {
    return QLineF(a, b).length();
}

} // namespace

void SummonPart::watchForClicksElsewhere() {
    // The panel shows, whatever showed it.
    tellTapTheDoubleTaps();
    if (clickElsewhereMonitor)
        return;
    platform::KeyTap& tap = platform::KeyTap::of(m_services);
    const QPointer<QObject> alive(m_needs.owner());
    tap.onPointer = [this, alive](const platform::TapPointerEvent& event) {
        if (alive)
            clickElsewhere(event);
    };
    if (!tap.watchPointer(true)) {
        // No display: the panel closes by the keys and by opening a tile.
        tap.watchPointer(false);
        return;
    }
    // Drags elsewhere matter only to this monitor's checks.
    world().watchDrags(true);
    static quint64 monitors = 0;
    clickElsewhereMonitor = ++monitors;
}

void SummonPart::stopWatchingForClicksElsewhere() {
    // The panel is put away, whatever put it away.
    tellTapTheDoubleTaps();
    desktopPressPoint.reset();
    // A press of this showing must not be decided by a check that runs
    // after the panel was shown again.
    outsidePress.reset();
    if (!clickElsewhereMonitor)
        return;
    platform::KeyTap::of(m_services).watchPointer(false);
    world().watchDrags(false);
    clickElsewhereMonitor.reset();
}

bool SummonPart::mayCloseForClick() const {
    return m_panel.panelShowing() && !m_needs.panelHeldOpen() && !isShowingMenu &&
           !hasModalWindow();
}

void SummonPart::closeForDesktopClick() {
    if (!mayCloseForClick())
        return;
    // Said, for a panel that goes away when nobody expected it to.
    qCDebug(clicksLog, "a click on the desktop puts the panel away");
    m_panel.putPanelAway();
}

void SummonPart::closeForOutsideClick() {
    if (!mayCloseForClick())
        return;
    qCDebug(clicksLog, "a click in another window puts the panel away");
    m_panel.putPanelAway();
}

bool SummonPart::isDragForQuillomar(qint64 since, bool safariAddressBar) {
    PointerWorld& w = world();
    if (w.dragChangeCount() == since)
        return false;
    const QStringList types = w.dragTypes();
    qCDebug(clicksLog) << "a drag began, offering" << types;
    if (types.isEmpty())
        return false;
    const platform::Places& places = platform::Places::of(m_services);
    bool files = false;
    bool links = false;
    for (const QString& type : types) {
        files = files || places.dragFileTypes.contains(type) ||
                type.contains(QLatin1String("promised-file"));
        links = links || places.dragLinkTypes.contains(type);
    }
    const std::optional<QString> front = w.frontmostBundleIdentifier();
    if (front && front->startsWith(QLatin1String("com.apple.Safari")))
        return safariAddressBar && (files || links);
    return files || links;
}

void SummonPart::check(bool lastTry, quint64 press) {
    // Only the press this check was scheduled for: a later press, or the
    // next showing of the panel, has its own checks.
    if (!outsidePress || outsidePress->number != press)
        return;
    if (isDragForQuillomar(outsidePress->dragCount, outsidePress->safariAddressBar)) {
        qCDebug(clicksLog, "a drag toward the panel keeps it up");
        outsidePress.reset();
        return;
    }
    if (lastTry) {
        qCDebug(clicksLog, "no drag toward the panel: it closes");
        outsidePress.reset();
        closeForOutsideClick();
        return;
    }
    platform::after(m_services, lastDragCheckDelay, m_needs.owner(),
                    [this, press] { check(true, press); });
}

void SummonPart::clickElsewhere(const platform::TapPointerEvent& event) {
    if (!m_panel.panelShowing())
        return;
    using Kind = platform::TapPointerEvent::Kind;
    // The pointer as the event was handled; a drag reads it only when a
    // press waits for it.
    const auto pointer = [this, &event]() -> std::optional<QPointF> {
        std::optional<QPoint> root = event.rootPosition;
        if (!root)
            root = platform::KeyTap::of(m_services).pointerLocation();
        if (!root)
            return std::nullopt;
        return world().pointFromRoot(*root);
    };
    switch (event.kind) {
    case Kind::leftDown: {
        desktopPressPoint.reset();
        outsidePress.reset();
        const std::optional<QPointF> p = pointer();
        if (!p)
            return;
        const bool strip = isInMenuBar(*p);
        if (const auto window = strip ? std::nullopt : stayOpenWindowAt(*p)) {
            lowerPanelBehindApps();
            // The window manager may take the press's own raise before the
            // panel leaves its layer and then put the panel on top of the
            // normal ones: the pressed window comes forward once more after.
            if (window->window)
                world().raise(*window->window);
            return;
        }
        const bool desktop = isDesktop(*p);
        if (desktop && desktopIcon(*p)) {
            desktopPressPoint = *p;
            return;
        }
        if (desktop) {
            closeForDesktopClick();
            return;
        }
        if (!strip) {
            outsidePress = OutsidePress{*p, world().dragChangeCount(), isSafariAddressBar(*p),
                                        false, ++pressesRecorded};
            qCDebug(clicksLog, "a press in another window waits for its release or a drag");
        }
        return;
    }
    case Kind::leftUp: {
        if (outsidePress && !outsidePress->checking) {
            outsidePress.reset();
            closeForOutsideClick();
            return;
        }
        if (!desktopPressPoint)
            return;
        const QPointF pressed = *desktopPressPoint;
        desktopPressPoint.reset();
        if (const std::optional<QPointF> p = pointer();
            p && distance(*p, pressed) < iconClickRadius)
            closeForDesktopClick();
        return;
    }
    case Kind::leftDragged: {
        if (!outsidePress || outsidePress->checking)
            return;
        const std::optional<QPointF> p = pointer();
        if (!p || distance(*p, outsidePress->point) < dragThreshold)
            return;
        outsidePress->checking = true;
        const quint64 press = outsidePress->number;
        platform::after(m_services, firstDragCheckDelay, m_needs.owner(),
                        [this, press] { check(false, press); });
        return;
    }
    case Kind::rightDown: {
        const std::optional<QPointF> p = pointer();
        if (!p)
            return;
        const bool strip = isInMenuBar(*p);
        if (!strip && isStayOpenApp(*p))
            return;
        if (isDesktop(*p)) {
            closeForDesktopClick();
            return;
        }
        if (!strip)
            closeForOutsideClick();
        return;
    }
    }
}
