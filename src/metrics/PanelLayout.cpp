/*
 * Turns the displayed rows and the panel's metrics into plain numbers: a line, top and height for
 * the rows, then frames for the panel's parts. Order matters: placeLines writes the line numbers
 * that placeHeights needs, and layoutPanel reads the parts, tops and heights which those two leave
 * in the rows. fitSpacing stands apart and works on line summaries instead of rows. No state is
 * kept between calls; only the two placing functions change the rows.
 */
#include "metrics/PanelLayout.h"

#include "metrics/PanelMetrics.h"

#include <algorithm>
#include <cmath>

RowHeights RowHeights::of(const PanelMetrics& m) {
    // Values go to fields by position, so this order must follow RowHeights. The first four are
    // doubles, and a swap among them would still compile.
    return RowHeights{m.rowHeight(),   m.shrunkRowHeight(), m.tileHeight(),
                      m.tilesTopGap(), m.wrapsRows(),       m.sidebarTilesPerLine()};
}

namespace panel {

namespace {

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// An infinite size becomes 0 like NaN does, not a huge one.
double nonNegative(double value) {
    return std::isfinite(value) ? std::max(0.0, value) : 0.0;
}

// Clamping here lets the layout subtract margins freely: a search label of w - 390 on a narrow
// panel ends up empty instead of negative.
QRectF rect(double x, double y, double width, double height) {
    return QRectF(finiteOr(x, 0), finiteOr(y, 0), nonNegative(width), nonNegative(height));
}

// Tiles a row shows, the add tile counted.
double shownTiles(const SwitcherRow& row) {
    return double(row.items.size()) + (row.hasAddTile() ? 1 : 0);
}

} // namespace

int placeLines(std::vector<SwitcherRow>& rows, bool wrapsRows) {
    const size_t count = rows.size();
    size_t i = 0;
    int line = 0;
    while (i < count) {
        size_t k = 1;
        // The id is tested first because two rows without one would compare equal and be joined.
        if (rows[i].pairID && !wrapsRows) {
            // The bound on i + k has to come before rows[i + k] is read. Only neighbours are
            // compared, so the same id further down starts a new line.
            while (i + k < count && k < size_t(PanelMetrics::maxSplitParts) &&
                   rows[i + k].pairID == rows[i].pairID)
                ++k;
        }
        for (size_t p = 0; p < k; ++p) {
            SwitcherRow& row = rows[i + p];
            row.line = line;
            // 0 marks a row with the line to itself; the parts of a shared line count from 1.
            row.half = k == 1 ? 0 : int(p) + 1;
            row.parts = int(k);
        }
        i += k;
        ++line;
    }
    return line;
}

// Heights are settled for whole lines before any top is summed, since one row can change its
// line's height. Rows whose line is outside the count are skipped and keep their old top and
// height.
void placeHeights(std::vector<SwitcherRow>& rows, int lineCount, const RowHeights& metrics) {
    const size_t lines = size_t(std::max(0, lineCount));
    std::vector<double> heights(lines, metrics.rowHeight);
    // Lines start as shrunk and a single full row clears the mark, so a shrunk row beside a full
    // one gets the full height.
    std::vector<char> allShrunk(lines, 1);
    for (const SwitcherRow& row : rows) {
        if (row.line >= 0 && size_t(row.line) < lines && !row.isShrunk)
            allShrunk[size_t(row.line)] = 0;
    }
    for (size_t l = 0; l < lines; ++l) {
        if (allShrunk[l])
            heights[l] = metrics.shrunkRowHeight;
    }
    if (metrics.wrapsRows) {
        // At least 1, because it divides below.
        const qint64 across = std::max(1, metrics.across);
        for (const SwitcherRow& row : rows) {
            if (row.isShrunk || row.line < 0 || size_t(row.line) >= lines)
                continue;
            const qint64 tiles = qint64(row.items.size()) + (row.hasAddTile() ? 1 : 0);
            // Rounds up: 9 tiles at 4 across give (9 + 3) / 4 = 3 lines, so two tile heights are
            // added to the row height. A row without tiles still counts as one line.
            const qint64 tileLines = std::max<qint64>(1, (tiles + across - 1) / across);
            heights[size_t(row.line)] = metrics.rowHeight +
                                        double(tileLines - 1) * metrics.tileHeight +
                                        metrics.tilesTopGap;
        }
    }
    // Running sum: heights 150, 40 and 150 give tops 14, 164 and 204.
    std::vector<double> tops(lines, PanelMetrics::topPadding);
    for (size_t l = 1; l < lines; ++l)
        tops[l] = tops[l - 1] + heights[l - 1];
    for (SwitcherRow& row : rows) {
        if (row.line < 0 || size_t(row.line) >= lines)
            continue;
        row.top = tops[size_t(row.line)];
        row.height = heights[size_t(row.line)];
    }
}

double widestLine(const std::vector<SwitcherRow>& rows, double tileWidth) {
    // Tells a measured width of 0 from no measured row at all; only the latter falls back to
    // tileWidth.
    bool measured = false;
    double widest = 0;
    for (const SwitcherRow& row : rows) {
        if (row.isFound || row.isRecent)
            continue;
        const double parts = row.parts;
        // Parts of a line are equally wide, so a row needs its own width once per part plus the
        // gaps. Five tiles of 112 in a line of two need 5 × 112 × 2 + 21.75 = 1141.75.
        const double width =
            shownTiles(row) * tileWidth * parts + PanelMetrics::splitGap * (parts - 1);
        widest = measured ? std::max(widest, width) : width;
        measured = true;
    }
    return measured ? widest : tileWidth;
}

double fitWidth(const std::vector<SwitcherRow>& rows, double tileWidth, double screenWidth) {
    // The screen limit is applied last and beats the minimum of 700: a screen 600 wide gives 560.
    const double wanted = std::max(700.0, widestLine(rows, tileWidth) + 40);
    return nonNegative(std::min(wanted, screenWidth - 40));
}

double contentBottom(const std::vector<SwitcherRow>& rows) {
    if (rows.empty())
        return PanelMetrics::topPadding;
    double bottom = rows.front().top + rows.front().height;
    for (const SwitcherRow& row : rows)
        bottom = std::max(bottom, row.top + row.height);
    return nonNegative(bottom);
}

// Spacing gives way before icon size: all spacings are tried at one size before the next smaller
// size. For one line of 10 tiles, 950 points and size 0, the widths 1280, 1120 and 1000 fail and
// 910 fits, which returns spacing index 1.
SpacingFit fitSpacing(const std::vector<SpacingLine>& lines, double available, size_t startSize) {
    const auto& spacings = PanelMetrics::spacingChoices;
    const auto& sizes = PanelMetrics::iconSizeChoices;
    // Indexes are sorted instead of the table, so the result still points into spacingChoices.
    std::vector<size_t> widestFirst(spacings.size());
    for (size_t i = 0; i < widestFirst.size(); ++i)
        widestFirst[i] = i;
    std::stable_sort(widestFirst.begin(), widestFirst.end(),
                     [&](size_t a, size_t b) { return spacings[a].width > spacings[b].width; });
    // A start past the end becomes the last size. Going up the index means smaller icons only
    // while iconSizeChoices runs from large to small.
    for (size_t s = std::min(startSize, sizes.size() - 1); s < sizes.size(); ++s) {
        for (const size_t spacing : widestFirst) {
            const double tile = spacings[spacing].width * sizes[s].scale;
            const bool fits = std::all_of(lines.cbegin(), lines.cend(), [&](const SpacingLine& e) {
                return available >=
                       e.widest * tile * e.parts + PanelMetrics::splitGap * (e.parts - 1);
            });
            if (fits)
                return {spacing, s, true};
        }
    }
    return {widestFirst.back(), sizes.size() - 1, false};
}

// Width comes before height, because the pill bar's height depends on the panel's width and the
// wide panel's height on the pill bar.
PanelLayout layoutPanel(const std::vector<SwitcherRow>& rows, const PanelLayoutInput& input) {
    constexpr double footer = PanelMetrics::footerHeight;
    PanelLayout out;
    const QRectF screen = input.screen.value_or(noScreenFrame);
    out.screenFrame = screen;
    out.flipReference = finiteOr(input.flipReference, 0);
    out.side = input.side;
    out.fitWidth = fitWidth(rows, input.tileWidth, screen.width());
    out.contentBottom = contentBottom(rows);
    out.searchBandHeight = input.showsSearchBar ? PanelMetrics::searchBarHeight : 0;
    const bool sidebar = out.isSidebar();

    // A sidebar wider than its screen is narrowed to it, so that its inner
    // edge, where it is dragged narrower, stays on the screen.
    const double panelWidth =
        sidebar ? nonNegative(std::min(input.sidebarWidth, screen.width() - 20)) : out.fitWidth;
    // Measured at the final width, so a narrowed sidebar gets the height for what it really has.
    // An empty function must not be called: it would throw.
    out.pillBarHeight = input.pillBarHeight ? nonNegative(input.pillBarHeight(panelWidth)) : 0;
    const double bands = out.searchBandHeight + out.pillBarHeight;

    double panelHeight = 0;
    if (sidebar) {
        panelHeight = nonNegative(screen.height() - 20);
        const double x = *out.side == QLatin1String("Left") ? screen.left() + 10
                                                            : screen.right() - panelWidth - 10;
        out.panelFrame = rect(x, screen.top() + 10, panelWidth, panelHeight);
    } else {
        // Below the screen limit the scroll view gets exactly contentBottom; above it the rows
        // have to scroll.
        panelHeight =
            nonNegative(std::min(out.contentBottom + footer + bands, screen.height() - 40));
        out.panelFrame = rect(screen.center().x() - panelWidth / 2,
                              screen.center().y() - panelHeight / 2, panelWidth, panelHeight);
    }

    out.pillBarHidden = out.pillBarHeight == 0;
    // With y growing upwards, the top band starts at panelHeight less its own height; the search
    // band lies beneath it.
    out.pillBarFrame = rect(0, panelHeight - out.pillBarHeight, panelWidth, out.pillBarHeight);

    // The wide panel's scroll view is clamped at 0 too: a screen lower than
    // the bands would give it a negative height otherwise.
    out.scrollViewFrame = rect(0, footer, panelWidth, panelHeight - footer - bands);

    out.searchBarHidden = !input.showsSearchBar;
    // Set even while the bar is hidden, so that showing it does not by itself move this frame. Its
    // 40 points sit in the band of 54 with 6 below and 8 above.
    out.searchBarFrame = rect(PanelMetrics::sidePadding - 8,
                              panelHeight - out.pillBarHeight - PanelMetrics::searchBarHeight + 6,
                              panelWidth - 2 * PanelMetrics::sidePadding + 16, 40);
    const double w = out.searchBarFrame.width();
    if (sidebar) {
        out.searchCountLabelFrame = rect(w - 12, 11, 0, 18);
        out.searchLabelFrame = rect(40, 8, w - 52, 24);
    } else {
        out.searchCountLabelFrame = rect(w - 342, 11, 330, 18);
        out.searchLabelFrame = rect(40, 8, w - 390, 24);
    }

    out.hasVerticalScroller = !sidebar;
    out.hidesWorkspaceButton = sidebar;
    // Replaces the scroll view frame set above. For a panel 880 high without bands it runs from
    // 54, the footer plus 10, to 870.
    if (sidebar) {
        // The rows keep 10 points from the footer and from the search band.
        out.scrollViewFrame =
            rect(0, PanelMetrics::searchBarHeight, panelWidth, panelHeight - footer - bands - 20);
        const double inset = input.usesRowCards ? 12 : 0;
        const double edgeX = *out.side == QLatin1String("Right") ? inset : panelWidth - inset;
        out.edgeHandleHidden = false;
        // The handle is 6 wide and centred on the inner edge, then pushed back inside the panel.
        // At width 354.6 on the left, it starts at 348.6 without row cards and at 339.6 with them.
        out.edgeHandleFrame = rect(std::max(0.0, std::min(edgeX - 3, panelWidth - 6)), footer, 6,
                                   panelHeight - footer);
    } else {
        out.edgeHandleHidden = true;
    }

    // Needs the final scroll view frame, so it comes last. Few rows still get a document as high
    // as the view.
    out.documentViewFrame = rect(0, 0, out.scrollViewFrame.width(),
                                 std::max(out.scrollViewFrame.height(), out.contentBottom));
    return out;
}

// A field added to PanelLayout counts as a difference unless it is copied here. A wide panel below
// its height limit changes height with the band, so the answer there is false.
bool onlyTheSearchBandDiffers(const PanelLayout& from, const PanelLayout& to) {
    PanelLayout rest = to;
    rest.searchBandHeight = from.searchBandHeight;
    rest.searchBarHidden = from.searchBarHidden;
    rest.scrollViewFrame = from.scrollViewFrame;
    rest.documentViewFrame = from.documentViewFrame;
    return rest == from;
}

} // namespace panel
