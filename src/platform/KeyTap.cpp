#include "platform/KeyTap.h"

#include "platform/Services.h"

namespace platform {

KeyTap& KeyTap::of(const Services& record) {
    if (KeyTap* tap = record.keyTap)
        return *tap;
    services::missing("key tap");
    static UnsupportedKeyTap none(KeyTap::InstallResult::retryLater);
    return none;
}

KeyTap& KeyTap::shared() {
    return of(services::current());
}

void KeyTap::setShared(KeyTap* tap) {
    services::current().keyTap = tap ? tap : services::asInstalled().keyTap;
}

} // namespace platform

namespace platform {

void PointerFilter::setWatching(bool on) {
    m_watching = on;
    m_leftOutside = false;
}

std::optional<TapPointerEvent> PointerFilter::button(int button, bool pressed, bool overOwnWindow,
                                                     double time,
                                                     std::optional<QPoint> rootPosition) {
    if (!m_watching)
        return std::nullopt;
    using Kind = TapPointerEvent::Kind;
    if (button == 1) {
        if (pressed) {
            // The release and the drags go where the press went.
            m_leftOutside = !overOwnWindow;
            if (overOwnWindow)
                return std::nullopt;
            return TapPointerEvent{Kind::leftDown, time, rootPosition};
        }
        if (!m_leftOutside)
            return std::nullopt;
        m_leftOutside = false;
        return TapPointerEvent{Kind::leftUp, time, rootPosition};
    }
    if (button == 3 && pressed && !overOwnWindow)
        return TapPointerEvent{Kind::rightDown, time, rootPosition};
    return std::nullopt;
}

std::optional<TapPointerEvent> PointerFilter::motion(double time) {
    if (!wantsMotion())
        return std::nullopt;
    return TapPointerEvent{TapPointerEvent::Kind::leftDragged, time, std::nullopt};
}

} // namespace platform
