// The program's desktop for the click rules: Qt's screens, the window
// service's list, the running applications.
#include "language/Languages.h"
#include "platform/Dock.h"
#include "platform/RunningApplications.h"
#include "platform/WindowService.h"
#include "summon/UnderMouse.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// A window list longer than this is cut to its front-most windows: a
// desktop never shows more, and a hostile list cannot stall the click.
constexpr size_t windowListLimit = 2048;

// Two coordinate spaces meet here. Window rectangles are in points with y growing downwards from
// the main screen's top-left corner, as Space::flipped() makes them, while pointFromRoot() returns
// y growing upwards from that screen's bottom edge.
class DesktopPointerWorld final : public PointerWorld {
public:
    explicit DesktopPointerWorld(const platform::Services& services) : m_services(services) {}

    std::vector<undermouse::Screen> screens() const override {
        std::vector<undermouse::Screen> out;
        const QList<QScreen*> all = QGuiApplication::screens();
        // front() below needs a non-empty list, so having no screens gives an empty result here.
        if (all.isEmpty())
            return out;
        const QRectF main = all.front()->geometry();
        for (const QScreen* screen : all)
            out.push_back({undermouse::fromTopLeft(QRectF(screen->geometry()), main),
                           undermouse::fromTopLeft(QRectF(screen->availableGeometry()), main)});
        return out;
    }

    // No value means that the windows cannot be known (no connection or no screen); an empty
    // vector means that they were read and none qualified.
    std::optional<std::vector<undermouse::WindowEntry>>
    windowList(bool withDesktopElements) const override {
        auto& windows = platform::WindowService::of(m_services);
        if (!windows.isConnected())
            return std::nullopt;
        // The new variable hides the method of the same name within its own initialiser, so the
        // call needs this->.
        const Space space = this->space();
        if (!space.valid)
            return std::nullopt;
        std::vector<platform::WindowId> order = windows.stackingOrder();
        std::reverse(order.begin(), order.end()); // front to back
        // Has to come after the reversal, so that the cut drops the windows furthest back: of 3000
        // windows the 2048 front-most stay.
        if (order.size() > windowListLimit)
            order.resize(windowListLimit);
        const std::optional<std::uint32_t> current = windows.currentDesktop();
        std::vector<undermouse::WindowEntry> out;
        for (const platform::WindowFacts& f : windows.describe(order)) {
            if (!f.viewable || f.minimized || !f.geometry)
                continue;
            // A window is dropped only when both desktops are known and differ. With desktop 1
            // current, a window on 2 goes, while one on all desktops or with no desktop given
            // stays.
            if (current && f.desktop && *f.desktop != platform::onAllDesktops &&
                *f.desktop != *current)
                continue;
            const auto has = [&f](platform::WindowType t) {
                return std::find(f.types.begin(), f.types.end(), t) != f.types.end();
            };
            // Ordinary windows are on layer 0, docks and windows kept above on 1, the desktop's
            // own on -1. The desktop type is tested first, so such a window stays at -1 even if it
            // also carries the Above state.
            int layer = 0;
            if (has(platform::WindowType::Desktop))
                layer = -1;
            else if (has(platform::WindowType::Dock) ||
                     f.states.testFlag(platform::WindowState::Above))
                layer = 1;
            if (layer < 0 && !withDesktopElements)
                continue;
            const std::optional<QRectF> bounds = space.flipped(*f.geometry, f.frame);
            if (!bounds)
                continue;
            undermouse::WindowEntry entry;
            entry.ownerPid = f.pid;
            entry.layer = layer;
            // An opacity outside the range is pulled to its nearest end: 1.5 becomes 1.
            entry.alpha = std::clamp(f.opacity, 0.0, 1.0);
            entry.bounds = bounds;
            entry.window = f.id;
            out.push_back(std::move(entry));
        }
        return out;
    }

    std::optional<QString> bundleIdentifier(qint64 pid) const override {
        for (const platform::RunningApplication& app :
             platform::RunningApplications::of(m_services).list())
            if (app.pid == pid)
                return app.bundleIdentifier;
        return std::nullopt;
    }

    qint64 ownPid() const override { return QCoreApplication::applicationPid(); }

    // A path ending in /applications/files.desktop gives files.desktop, suffix included. With no
    // file manager known the result is empty.
    QString fileManagerIdentifier() const override {
        // The desktop entry's file name is its desktop id.
        const std::optional<QString> entry = platform::DockSource::of(m_services).fileManager();
        return entry ? QFileInfo(*entry).fileName() : QString();
    }

    QString trashDisplayName() const override { return L(QStringLiteral("Trash")); }

    // Unlike windowList(), this leaves out no minimized windows or those of other desktops, and
    // neither cuts nor reverses the list. A window is skipped only for another pid, no geometry or
    // no area.
    std::optional<std::vector<undermouse::TitledWindow>> windowsOf(qint64 pid) const override {
        auto& windows = platform::WindowService::of(m_services);
        const Space space = this->space();
        if (!windows.isConnected() || !space.valid)
            return std::nullopt;
        const std::vector<platform::WindowFacts> all = windows.describe(windows.clientList());
        std::vector<undermouse::TitledWindow> out;
        for (const platform::WindowFacts& f : all)
            if (f.pid == pid && f.geometry)
                if (const std::optional<QRectF> frame = space.flipped(*f.geometry, f.frame))
                    out.push_back({*frame, f.title});
        return out;
    }

    void watchDrags(bool on) override { platform::WindowService::of(m_services).watchDrags(on); }
    qint64 dragChangeCount() const override {
        return platform::WindowService::of(m_services).dragChangeCount();
    }
    QStringList dragTypes() const override {
        return platform::WindowService::of(m_services).dragTypes();
    }

    // Has no value in two cases: no application is in front, or its pid is not in the list of
    // running applications.
    std::optional<QString> frontmostBundleIdentifier() const override {
        const std::optional<qint64> pid =
            platform::RunningApplications::of(m_services).frontmostPid();
        return pid ? bundleIdentifier(*pid) : std::nullopt;
    }

    void raise(std::uint32_t window) override {
        platform::WindowService::of(m_services).raise(window);
    }

    // With a ratio of 2, the main screen at the origin and 1080 points high, pixel (200, 160)
    // becomes (100, 80) and then (100, 1000). Without a screen the pixel is returned unscaled and
    // unflipped.
    QPointF pointFromRoot(const QPoint& root) const override {
        const Space space = this->space();
        if (!space.valid)
            return QPointF(root);
        const QPointF q = space.flipped(root);
        return QPointF(q.x(), space.mainHeight - q.y());
    }

private:
    // Held by reference, so the services must outlive this object.
    const platform::Services& m_services;
    // X pixels of the root window to points of the flipped space.
    struct Space {
        bool valid = false;
        QPointF origin; // the main screen's top-left corner in X pixels
        double ratio = 1;
        // In points, not pixels, so that it can be subtracted from values already divided by
        // ratio.
        double mainHeight = 0;
        QPointF flipped(const QPoint& pixel) const {
            return QPointF((pixel.x() - origin.x()) / ratio, (pixel.y() - origin.y()) / ratio);
        }
        // A window with its frame, from its corners in doubles: a made-up
        // rectangle near the ends of int must not overflow on the way. One
        // without area (a negative size, a frame eating the window) has no
        // bounds the rules could use.
        std::optional<QRectF> flipped(const QRect& pixels, const QMargins& frame) const {
            const double left = double(pixels.left()) - frame.left();
            const double top = double(pixels.top()) - frame.top();
            // QRect::right() is the last pixel inside, hence the 1: a window at 100 that is 50
            // wide has right() 149 and its edge at 150. The addition is done in double, where it
            // cannot overflow.
            const double right = double(pixels.right()) + 1 + frame.right();
            const double bottom = double(pixels.bottom()) + 1 + frame.bottom();
            if (!(right > left && bottom > top))
                return std::nullopt;
            return QRectF((left - origin.x()) / ratio, (top - origin.y()) / ratio,
                          (right - left) / ratio, (bottom - top) / ratio);
        }
    };
    // Worked out anew at each call, so a change of screens or scale shows at the next question.
    // With no screens, valid stays false and callers must not use the other fields.
    Space space() const {
        Space s;
        const QList<QScreen*> all = QGuiApplication::screens();
        if (all.isEmpty())
            return s;
        const QScreen* main = all.front();
        s.valid = true;
        // The lower bound keeps the divisions in flipped() from dividing by zero.
        s.ratio = std::max(main->devicePixelRatio(), 0.01);
        s.origin = QPointF(main->geometry().topLeft()) * s.ratio;
        s.mainHeight = main->geometry().height();
        return s;
    }
};

} // namespace

std::unique_ptr<PointerWorld> makeDesktopPointerWorld(const platform::Services& services) {
    return std::make_unique<DesktopPointerWorld>(services);
}
