#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace platform {
class WindowService;
}

// The stand-in for the bare menu bar: the strip along a screen's top edge
// where a top panel (a dock-type window) sits, away from the windows the
// panel holds (tray icons). What a panel draws in its own window (its clock,
// its task list) counts as bare.
namespace MenuBarStrip {

struct Screen {
    QRect frame;        // X pixels
    QRect visibleFrame; // without the panels' reserved space
    int minStrip = 24;  // the strip is at least this high
};

std::vector<Screen> currentScreens();
bool isEmptyMenuBar(const QPoint& point, const std::vector<Screen>& screens,
                    const platform::WindowService& windows);

} // namespace MenuBarStrip
