#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
struct Services;
}

// What lies under the mouse, in the terms the click rules use: points in
// screen coordinates with the origin at the bottom-left corner of the main
// screen and y growing upwards; window bounds in the "flipped" space, whose
// origin is the main screen's top-left corner and whose y grows downwards.
// Sizes are points (Qt's device-independent pixels).
namespace undermouse {

struct Screen {
    QRectF frame;        // bottom-left origin; top() is the lower edge in Qt's sense
    QRectF visibleFrame; // without the panels along its edges
};

// One entry of the window list, front to back; a missing field is one the
// desktop did not tell.
struct WindowEntry {
    std::optional<qint64> ownerPid;
    std::optional<int> layer;     // below 0: the desktop; above 0: docks and windows kept above
    std::optional<QRectF> bounds; // flipped space, frame included
    std::optional<double> alpha;
    QString ownerName;
    std::optional<std::uint32_t> window{}; // the window itself, to bring it forward
};

// A window of one program as the Trash test reads it: its frame in the
// flipped space and its title.
struct TitledWindow {
    QRectF frame;
    QString title;
};

// Screen rectangles handed in with y growing downwards (Qt's) become
// bottom-left ones relative to the main screen `main` (also Qt's); points alike.
QRectF fromTopLeft(const QRectF& rect, const QRectF& main);
QPointF fromTopLeft(const QPointF& point, const QRectF& main);

// The lowest y (bottom-left space) that still belongs to a screen's strip
// along its top; the rule behind isInMenuBar.
bool isInMenuBar(const QPointF& p, const std::vector<Screen>& screens, double minimumStrip);

} // namespace undermouse

// The desktop the click rules read: screens, the window list, who owns a
// window, the drag counter. The program's filling asks the platform
// services; tests give a made-up desktop.
class PointerWorld {
public:
    virtual ~PointerWorld() = default;
    // The first is the main screen; empty when there is none.
    virtual std::vector<undermouse::Screen> screens() const = 0;
    // On-screen windows front to back; with desktop elements or without
    // (windows of a layer below 0 left out). Nothing when it cannot be read.
    virtual std::optional<std::vector<undermouse::WindowEntry>>
    windowList(bool withDesktopElements) const = 0;
    // The application identifier of a running process; nothing when unknown.
    virtual std::optional<QString> bundleIdentifier(qint64 pid) const = 0;
    virtual qint64 ownPid() const = 0;
    // The file manager's identifier (whose window may be the Trash's).
    virtual QString fileManagerIdentifier() const = 0;
    // The Trash's display name.
    virtual QString trashDisplayName() const = 0;
    // A program's windows with their titles; nothing when they cannot be read.
    virtual std::optional<std::vector<undermouse::TitledWindow>> windowsOf(qint64 pid) const = 0;
    // Drags are counted and asked about only while watched.
    virtual void watchDrags(bool on) = 0;
    // The drag counter: it grows each time a drag begins anywhere while
    // watched.
    virtual qint64 dragChangeCount() const = 0;
    // The types the current drag offers; empty when it names none.
    virtual QStringList dragTypes() const = 0;
    // The identifier of the application in front; nothing when unknown.
    virtual std::optional<QString> frontmostBundleIdentifier() const = 0;
    // A pointer position in X pixels of the root window as a point of the rules.
    virtual QPointF pointFromRoot(const QPoint& root) const = 0;
    // Brings a window of the list in front of the others, as a pager asks.
    virtual void raise(std::uint32_t window) = 0;
};

// The program's desktop: Qt's screens, the window service, the running
// applications, the places record.
std::unique_ptr<PointerWorld> makeDesktopPointerWorld(const platform::Services& services);
