#include "panel/PanelPart.h"

#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

// ---- The rows view's share of the metrics ------------------------------------

ViewMetrics PanelPart::viewMetricsOf(const PanelMetrics& M) {
    ViewMetrics m;
    m.tileWidth = M.tileWidth();
    m.tileHeight = M.tileHeight();
    m.iconSize = M.iconSize();
    m.scale = M.scale();
    m.rowHeight = M.rowHeight();
    m.rowLabelHeight = M.rowLabelHeight();
    m.rowTopPad = M.rowTopPad();
    m.rowBelowSpace = M.rowBelowSpace();
    m.tilesTopGap = M.tilesTopGap();
    m.tileIconTop = M.tileIconTop();
    m.tilePlateCenter = M.tilePlateCenter();
    m.tilePlateSize = M.tilePlateSize();
    m.tilePillTop = M.tilePillTop();
    m.pillHeight = M.pillHeight();
    m.pillFontSize = M.pillFontSize();
    m.usesRowCards = M.usesRowCards();
    m.wrapsRows = M.wrapsRows();
    return m;
}

// ---- Screens ------------------------------------------------------------------

QScreen* PanelPart::targetScreen() const {
    // Where the pointer is, is a question to the X server: with one screen
    // the answer could not change the screen.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() > 1 && m_needs.opensOnMouseScreen()) {
        const QPoint pointer = QCursor::pos();
        for (QScreen* screen : screens) {
            if (screen->geometry().contains(pointer))
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

double PanelPart::screenFlipReference() {
    // The bottom edge of the primary screen is y 0 of the bottom-left
    // coordinates, as on the desktop the layout rules were written for.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 0;
    const QRect g = primary->geometry();
    return double(g.y()) + double(g.height());
}

std::optional<QRectF> PanelPart::targetScreenFrame() const {
    const QScreen* screen = targetScreen();
    if (!screen)
        return std::nullopt;
    return panel::flipY(QRectF(screen->availableGeometry()), screenFlipReference());
}

// ---- Search state ---------------------------------------------------------------

bool PanelPart::isSearching() const {
    return m_needs.searching();
}

bool PanelPart::showsSearchBar() const {
    return m_needs.searchBarShown();
}

bool PanelPart::showsPillBar() const {
    return m_needs.showsWorkspacePills() && !m_needs.workspaceNames().empty();
}

// ---- Sidebar sizing and state -----------------------------------------------------

void PanelPart::setSidebarIconsAcross(qint64 n) {
    const int across = int(std::clamp<qint64>(n, sidebarAcrossMin, sidebarAcrossMax));
    if (across == sidebarTilesPerLine())
        return;
    // The metrics follow the setting at once.
    sidebarAcrossPreference.set(platform::SettingsStore::of(m_services), across);
    if (isPanelVisible() && wrapsRows())
        reload();
}

void PanelPart::sidebarEdgeDragged(double toScreenX) {
    const auto side = this->side();
    if (!side || !panelLayout || !std::isfinite(toScreenX))
        return;
    // The handle is the inner edge: the width is measured from the outer one.
    const QRectF frame = panelLayout->panelFrame;
    const double width =
        *side == QLatin1String("Right") ? frame.right() - toScreenX : toScreenX - frame.left();
    setSidebarIconsAcross(panelmath::roundCount((width - 40 - 1) / tileWidth(), -1, 1000));
}

void PanelPart::setSidebarSide(const std::optional<QString>& side) {
    const bool wasSidebar = wrapsRows();
    storeSidebarSide(platform::SettingsStore::of(m_services), side);
    if (wasSidebar != wrapsRows())
        m_needs.showWorkspaceForCurrentView();
    if (side)
        sidebarLastSidePreference.set(platform::SettingsStore::of(m_services), *side);
    if (isPanelVisible())
        reload();
}

void PanelPart::switchToSidebar() {
    setSidebarSide(sidebarLastSidePreference.value(platform::SettingsStore::of(m_services)));
}

void PanelPart::toggleSidebarStaysOpen() {
    sidebarStaysOpenPreference.set(platform::SettingsStore::of(m_services), !sidebarStaysOpen());
    if (isPanelVisible())
        m_needs.startBadgeUpdates();
}

bool PanelPart::pinnedOpen() const {
    return wrapsRows() && sidebarStaysOpen();
}
