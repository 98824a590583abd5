#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "summon/MenuBarStrip.h"
#include "summon/SummonPart.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>

namespace {

// Presses this near each other count as one place.
constexpr int clickDistance = 4;

bool readBool(const QString& key) {
    return platform::SettingsStore::standard().boolIfBool(key).value_or(true);
}

} // namespace

bool SummonPart::opensOnMenuBarDoubleClick() {
    return readBool(menuBarDoubleClickKey);
}

bool SummonPart::opensOnMouseScreen() {
    return readBool(mouseScreenKey);
}

void SummonPart::toggleMenuBarDoubleClick() {
    platform::SettingsStore::standard().set(menuBarDoubleClickKey, !opensOnMenuBarDoubleClick());
}

void SummonPart::toggleMouseScreen() {
    platform::SettingsStore::standard().set(mouseScreenKey, !opensOnMouseScreen());
}

void SummonPart::watchMenuBarDoubleClicks() {
    // The tap's button events arrive from its installation on; this only
    // lets them through to the counting.
    menuBarClickMonitor = true;
}

void SummonPart::menuBarButton(const platform::TapButtonEvent& event, const QPoint& where) {
    if (!menuBarClickMonitor || event.button != 1 || !event.pressed)
        return;
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    const int count = menuBarClicks.press(event.time, where, interval, clickDistance);
    if (!opensOnMenuBarDoubleClick() || count != 2 || !isEmptyMenuBar(where))
        return;
    QPointer<QuillomarController> self(&ctl());
    platform::mainQueue([self] {
        if (!self || hasModalWindow())
            return;
        if (self->isPanelVisible())
            self->closeAndReturn();
        else
            self->openFromUser();
    });
}

bool SummonPart::isEmptyMenuBar(const QPoint& point) {
    // Until the window service lands (#11) no top panel is known.
    Q_UNUSED(point);
    return false;
}
