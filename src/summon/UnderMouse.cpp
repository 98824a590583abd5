// The questions the click rules ask about a point: the strip along the top,
// a stay-open application's window, the desktop.
#include "summon/UnderMouse.h"

#include "summon/SummonPart.h"

namespace undermouse {

QRectF fromTopLeft(const QRectF& rect, const QRectF& main) {
    return QRectF(rect.x() - main.x(), main.y() + main.height() - (rect.y() + rect.height()),
                  rect.width(), rect.height());
}

QPointF fromTopLeft(const QPointF& point, const QRectF& main) {
    return QPointF(point.x() - main.x(), main.y() + main.height() - point.y());
}

namespace {

// Bottom-left rectangles: y() is the lower edge, y() + height() the top.
double top(const QRectF& r) {
    return r.y() + r.height();
}

} // namespace

bool isInMenuBar(const QPointF& p, const std::vector<Screen>& screens, double minimumStrip) {
    // The top edge belongs to the screen, the right edge does not.
    for (const Screen& s : screens) {
        const QRectF& f = s.frame;
        if (!(f.x() <= p.x() && p.x() < f.x() + f.width() && f.y() <= p.y() && p.y() <= top(f)))
            continue;
        const double strip = std::max(top(f) - top(s.visibleFrame), minimumStrip);
        return p.y() >= top(f) - strip;
    }
    return false;
}

} // namespace undermouse

namespace {

// The flipped point of the window list: the main screen's top-left origin.
std::optional<QPointF> flipped(const QPointF& p, const std::vector<undermouse::Screen>& screens) {
    if (screens.empty())
        return std::nullopt;
    const QRectF& main = screens.front().frame;
    return QPointF(p.x(), main.y() + main.height() - p.y());
}

// QRectF::contains leaves out the right and bottom edges only for empty
// rectangles; the window list counts its edges in, as the system does.
bool holds(const QRectF& r, const QPointF& q) {
    return r.x() <= q.x() && q.x() <= r.x() + r.width() && r.y() <= q.y() &&
           q.y() <= r.y() + r.height();
}

} // namespace

PointerWorld& SummonPart::world() {
    if (!pointerWorld)
        pointerWorld = makeDesktopPointerWorld(m_services);
    return *pointerWorld;
}

bool SummonPart::isInMenuBar(const QPointF& p) {
    return undermouse::isInMenuBar(p, world().screens(), menuBarStripHeight);
}

bool SummonPart::isStayOpenApp(const QPointF& p) {
    return stayOpenWindowAt(p).has_value();
}

std::optional<undermouse::WindowEntry> SummonPart::stayOpenWindowAt(const QPointF& p) {
    const QStringList list = stayOpenList(m_services);
    if (list.isEmpty())
        return std::nullopt;
    PointerWorld& w = world();
    const auto q = flipped(p, w.screens());
    if (!q)
        return std::nullopt;
    const auto windows = w.windowList(false);
    if (!windows)
        return std::nullopt;
    const qint64 own = w.ownPid();
    for (const undermouse::WindowEntry& entry : *windows) {
        if (!entry.ownerPid || *entry.ownerPid == own || !entry.layer || *entry.layer != 0 ||
            !entry.bounds || !holds(*entry.bounds, *q))
            continue;
        const std::optional<QString> id = w.bundleIdentifier(*entry.ownerPid);
        const bool staysOpen =
            id && (list.contains(*id) ||
                   (*id == w.fileManagerIdentifier() && list.contains(stayOpenTrash) &&
                    isTrashWindow(*entry.ownerPid, *entry.bounds)));
        if (!staysOpen)
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

bool SummonPart::isTrashWindow(qint64 fileManagerPid, const QRectF& frame) {
    PointerWorld& w = world();
    const auto windows = w.windowsOf(fileManagerPid);
    if (!windows)
        return false;
    const QString trashName = w.trashDisplayName();
    for (const undermouse::TitledWindow& window : *windows) {
        const QRectF& f = window.frame;
        if (std::abs(f.x() - frame.x()) < 3 && std::abs(f.y() - frame.y()) < 3 &&
            std::abs(f.width() - frame.width()) < 3 && std::abs(f.height() - frame.height()) < 3)
            return window.title == trashName || window.title == u"Trash";
    }
    return false;
}

bool SummonPart::isSafariAddressBar(const QPointF& p) {
    // Other programs' interface elements cannot be read here: the answer
    // for an element that cannot be read.
    (void)p;
    return false;
}

bool SummonPart::isDesktop(const QPointF& p) {
    PointerWorld& w = world();
    const auto q = flipped(p, w.screens());
    if (!q)
        return false;
    const auto windows = w.windowList(true);
    if (!windows)
        return false;
    const qint64 own = w.ownPid();
    for (const undermouse::WindowEntry& entry : *windows) {
        if (!entry.bounds || !holds(*entry.bounds, *q) || entry.alpha.value_or(1.0) < 0.05 ||
            (entry.ownerPid && *entry.ownerPid == own) || entry.ownerName == u"Window Server")
            continue;
        return entry.layer.value_or(0) < 0;
    }
    return true;
}

bool SummonPart::desktopIcon(const QPointF& p) {
    // The desktop's icons cannot be read here: the answer for an element
    // that cannot be read, so a press on the desktop closes on its release.
    (void)p;
    return true;
}
