/*
 * Opens or closes the panel on a double click in the bare strip along a screen's top edge, and
 * keeps the on/off settings for that and for the mouse's screen. Button events enter at
 * menuBarButton, which counts presses, checks the place against the screens and the window stack,
 * and then hands the opening or closing to the main queue. Events are dropped until
 * watchMenuBarDoubleClicks has been called. The place check works in X pixels.
 */
#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "summon/MenuBarStrip.h"
#include "summon/SummonPart.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

namespace {

// Presses this near each other count as one place.
constexpr int clickDistance = 4;

const platform::Preference<bool> menuBarDoubleClick{SummonPart::menuBarDoubleClickKey, true};
const platform::Preference<bool> mouseScreen{SummonPart::mouseScreenKey, true};

} // namespace

bool SummonPart::opensOnMenuBarDoubleClick(const platform::Services& services) {
    return menuBarDoubleClick.value(platform::SettingsStore::of(services));
}

bool SummonPart::opensOnMouseScreen(const platform::Services& services) {
    return mouseScreen.value(platform::SettingsStore::of(services));
}

// Stores the opposite of the value in effect, so the first toggle with nothing stored turns the
// default "on" into a stored "off".
void SummonPart::toggleMenuBarDoubleClick() {
    menuBarDoubleClick.set(platform::SettingsStore::of(m_services),
                           !opensOnMenuBarDoubleClick(m_services));
}

void SummonPart::toggleMouseScreen() {
    mouseScreen.set(platform::SettingsStore::of(m_services), !opensOnMouseScreen(m_services));
}

void SummonPart::watchMenuBarDoubleClicks() {
    // The tap's button events arrive from its installation on; this only
    // lets them through to the counting.
    menuBarClickMonitor = true;
}

void SummonPart::menuBarButton(const platform::TapButtonEvent& event, const QPoint& where) {
    if (!menuBarClickMonitor || event.button != 1 || !event.pressed)
        return;
    // Qt gives the interval in milliseconds and the counter is handed seconds: 400 becomes 0.4.
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    // The press is counted before the setting is looked at, so the counter sees every press of
    // button 1 while watching is on. Only a count of exactly 2 goes further, and the window stack
    // is asked last, when the cheaper tests have passed.
    const int count = menuBarClicks.press(event.time, where, interval, clickDistance);
    if (!opensOnMenuBarDoubleClick(m_services) || count != 2 || !isEmptyMenuBar(m_services, where))
        return;
    // The modal window and the panel's state are read when the queued call runs, not at the moment
    // of the click.
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        if (hasModalWindow())
            return;
        if (m_panel.panelShowing())
            closeAndReturn();
        else
            openFromUser();
    });
}

std::vector<MenuBarStrip::Screen> MenuBarStrip::currentScreens() {
    std::vector<Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Window positions come in X pixels.
        const double ratio = screen->devicePixelRatio();
        const auto native = [ratio](const QRect& r) {
            return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                         qRound(r.height() * ratio));
        };
        screens.push_back({native(screen->geometry()), native(screen->availableGeometry()),
                           qRound(SummonPart::menuBarStripHeight * ratio)});
    }
    return screens;
}

bool MenuBarStrip::isEmptyMenuBar(const QPoint& p, const std::vector<Screen>& screens,
                                  const platform::WindowService& windows) {
    // The first screen holding the point.
    const Screen* screen = nullptr;
    for (const Screen& s : screens)
        if (s.frame.contains(p)) {
            screen = &s;
            break;
        }
    if (!screen)
        return false;
    // The strip is as high as the space reserved at the top, but at least minStrip. With the frame
    // at 0, the visible frame at 32 and minStrip 24, rows 0 to 31 count. Where nothing is reserved
    // at the top, the difference is 0 and minStrip applies.
    const int strip = std::max(screen->visibleFrame.top() - screen->frame.top(), screen->minStrip);
    if (p.y() >= screen->frame.top() + strip)
        return false;
    // The topmost window under the point must be a panel (a dock window),
    // and the point must not be on one of its own windows (tray icons).
    const std::vector<platform::WindowId> order = windows.stackingOrder();
    // Walked from the end, where the topmost window is. Hidden and minimized windows and those
    // without a geometry are passed over, and the frame extents are added so that a title bar
    // counts as part of its window. The first window holding the point decides, so a program
    // window covering the panel gives false.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!windows.isViewable(*it) || windows.isMinimized(*it))
            continue;
        const std::optional<QRect> area = windows.geometry(*it);
        if (!area || !area->marginsAdded(windows.frameExtents(*it)).contains(p))
            continue;
        const std::vector<platform::WindowType> types = windows.windowTypes(*it);
        if (std::find(types.begin(), types.end(), platform::WindowType::Dock) == types.end())
            return false;
        return !windows.hasChildAt(*it, p);
    }
    // No window lies under the point: bare desktop without a panel does not count as the menu bar.
    return false;
}

bool SummonPart::isEmptyMenuBar(const platform::Services& services, const QPoint& point) {
    return MenuBarStrip::isEmptyMenuBar(point, MenuBarStrip::currentScreens(),
                                        platform::WindowService::of(services));
}
