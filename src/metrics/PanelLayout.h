#pragma once

#include "model/SwitcherRow.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Where the panel's parts go, worked out from the displayed rows and a few
// facts, without touching any widget. Frames keep the layout rules' own
// coordinates: the screen and the panel frame with the origin at the bottom
// left (y grows upwards), the views inside the panel likewise relative to the
// panel's bottom-left corner, and the document view in the rows' own flipped
// coordinates (y grows downwards). The panel window converts them once.
// Every frame is finite and no size is negative.
struct PanelLayout {
    // The visible frame the panel was placed in (bottom-left coordinates).
    QRectF screenFrame;
    // The height that turns Qt's top-left screen coordinates into these and
    // back (flipY), the same for every screen of one desktop.
    double flipReference = 0;

    std::optional<QString> side; // "Left" or "Right" for a sidebar; nothing when wide
    double fitWidth = 0;         // the wide panel's width
    double contentBottom = 0;    // the height the rows need
    double searchBandHeight = 0; // 54 while the search bar shows, else 0
    double pillBarHeight = 0;

    QRectF panelFrame; // in screen coordinates

    // In the panel, from its bottom-left corner.
    bool pillBarHidden = true;
    QRectF pillBarFrame;
    QRectF scrollViewFrame;
    bool searchBarHidden = true;
    QRectF searchBarFrame;
    // In the search bar, from its bottom-left corner.
    QRectF searchCountLabelFrame;
    QRectF searchLabelFrame;
    bool edgeHandleHidden = true;
    QRectF edgeHandleFrame;
    // The workspace button is hidden in the sidebar; in the wide panel the
    // workspace code decides.
    bool hidesWorkspaceButton = false;
    // Vertical scroller in the wide panel only. The rows' sideways scroll is
    // always reset to 0 when this record is applied.
    bool hasVerticalScroller = true;

    // The scroll view's document, in the rows' flipped coordinates.
    QRectF documentViewFrame;

    bool isSidebar() const { return side.has_value(); }
    bool operator==(const PanelLayout&) const = default;
};

// What the layout needs besides the rows.
struct PanelLayoutInput {
    // The visible frame of the target screen (bottom-left coordinates);
    // nothing when there is no screen: (0, 0, 1440, 900) is used.
    std::optional<QRectF> screen;
    double flipReference = 0;
    std::optional<QString> side;
    double tileWidth = 112;
    double sidebarWidth = 354.6;
    bool usesRowCards = false;
    bool showsSearchBar = false;
    // The pill bar's height for a panel width; empty while no pill bar shows.
    std::function<double(double panelWidth)> pillBarHeight;
};

class PanelMetrics;

// The metrics that give the rows their heights, read once per rebuild.
struct RowHeights {
    double rowHeight = 150;
    double shrunkRowHeight = 40;
    double tileHeight = 110;
    double tilesTopGap = 0;
    bool wrapsRows = false;
    int across = 4; // sidebar icons across

    static RowHeights of(const PanelMetrics& metrics);
};

namespace panel {

// Gives every row its line, its part of the line and the line's number of
// parts: rows with one pair id next to each other share a line of up to 4
// in the wide panel; in the sidebar every row is alone. Returns the number
// of lines.
int placeLines(std::vector<SwitcherRow>& rows, bool wrapsRows);
// Gives every row the top and height of its line, the first line at the top
// padding.
void placeHeights(std::vector<SwitcherRow>& rows, int lineCount, const RowHeights& metrics);

// Fitting the icon spacing: one line of the wide panel as its widest row in
// tiles (the add tile counted) and its number of side-by-side rows.
struct SpacingLine {
    double widest = 0;
    double parts = 1;
};
struct SpacingFit {
    size_t spacing = 0; // index into spacingChoices
    size_t size = 0;    // index into iconSizeChoices
    bool fits = false;  // false: the narrowest and smallest, still too wide
};
// The widest spacing, at the icon size `startSize` or a smaller one, at which
// every line fits `available` points.
SpacingFit fitSpacing(const std::vector<SpacingLine>& lines, double available, size_t startSize);

inline const QRectF noScreenFrame{0, 0, 1440, 900};

// The widest line of tiles, over the rows that may widen the panel (not the
// found row nor recent-files rows); tileWidth when none is measured.
double widestLine(const std::vector<SwitcherRow>& rows, double tileWidth);
// The wide panel's width: min(max(700, widest line + 40), screen width − 40),
// never negative.
double fitWidth(const std::vector<SwitcherRow>& rows, double tileWidth, double screenWidth);
// The lowest row bottom, 14 (the top padding) without rows.
double contentBottom(const std::vector<SwitcherRow>& rows);

PanelLayout layoutPanel(const std::vector<SwitcherRow>& rows, const PanelLayoutInput& input);
// Whether going from `from` to `to` changes nothing but the search band: the
// band's height, the bar's visibility, the rows' scroll view and their
// document. The panel's frame and every other part stay where they are.
bool onlyTheSearchBandDiffers(const PanelLayout& from, const PanelLayout& to);

// Between Qt's top-left screen coordinates and bottom-left ones: its own
// inverse for one reference height.
inline QRectF flipY(const QRectF& rect, double reference) {
    return QRectF(rect.x(), reference - rect.y() - rect.height(), rect.width(), rect.height());
}

} // namespace panel
