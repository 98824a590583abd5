/*
 * Turns the displayed rows, sanitized metrics, a width and stored scroll offsets into rectangles,
 * and turns points back into rows and tiles. Row geometry comes first: left edge and width depend
 * on whether the row is split into parts, and tile layout then either wraps the tiles onto lines
 * or puts them on one scrolling strip between arrows. Drawing rectangles and hit tests share the
 * same strip and tile arithmetic, so a change to one must hold for the other. Hit tests first
 * build a lazy index of row tops, which stays valid only while the rows are left unchanged.
 */
#include "view/RowsGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

double nonNegative(double v) {
    return v > 0 ? v : 0; // also turns NaN into 0
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

int clampToInt(double v, int lo, int hi) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return lo;
    if (v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    // The cast drops the fraction towards zero, so callers round first: -0.5 must be floored to
    // -1, or it would land in column 0.
    return int(v);
}

ViewMetrics ViewMetrics::sanitized() const {
    const ViewMetrics d;
    ViewMetrics m = *this;
    // Sizes past any screen are cut, so that sums and products of them stay finite.
    auto positive = [](double& v, double fallback) {
        // Written as a negated test so that NaN takes the fallback too; infinity passes it and is
        // caught by isfinite.
        if (!(v > 0) || !std::isfinite(v))
            v = fallback;
        v = std::min(v, ViewMetrics::maxSize);
    };
    auto nonNeg = [](double& v, double fallback) {
        if (!(v >= 0) || !std::isfinite(v))
            v = fallback;
        v = std::min(v, ViewMetrics::maxSize);
    };
    // The tile width is a divisor in the layout, so zero is refused. The tile height may be 0:
    // tileAt's division then gives an infinity or NaN, which clampToInt brings into range.
    positive(m.tileWidth, d.tileWidth);
    positive(m.scale, d.scale);
    nonNeg(m.tileHeight, d.tileHeight);
    nonNeg(m.iconSize, d.iconSize);
    nonNeg(m.rowHeight, d.rowHeight);
    nonNeg(m.rowLabelHeight, d.rowLabelHeight);
    nonNeg(m.rowTopPad, d.rowTopPad);
    nonNeg(m.rowBelowSpace, d.rowBelowSpace);
    nonNeg(m.tilesTopGap, d.tilesTopGap);
    nonNeg(m.tileIconTop, d.tileIconTop);
    nonNeg(m.tilePlateCenter, d.tilePlateCenter);
    nonNeg(m.tilePlateSize, d.tilePlateSize);
    nonNeg(m.tilePillTop, d.tilePillTop);
    positive(m.pillHeight, d.pillHeight);
    positive(m.pillFontSize, d.pillFontSize);
    return m;
}

// The metrics are copied, but the rows and offsets are kept by reference and must outlive this
// object. A NaN or infinite width becomes 0.
RowsGeometry::RowsGeometry(const std::vector<SwitcherRow>& rows, const ViewMetrics& metrics,
                           double width, const RowOffsets& offsets)
    : m_rows(rows), m_m(metrics.sanitized()),
      m_width(std::min(nonNegative(finiteOr(width, 0)), ViewMetrics::maxSize)), m_offsets(offsets) {
}

// Row geometry ---------------------------------------------------------------

double RowsGeometry::partWidth(int parts) const {
    // Zero or fewer parts count as one. With width 1000 and two parts, (1000 - 40 - 21.75) / 2
    // gives 469.125 each.
    const int k = std::max(1, parts);
    return nonNegative((m_width - 2 * sideInset - splitGap * (k - 1)) / k);
}

double RowsGeometry::rowMinX(int i) const {
    // `half` counts parts from 1, and 0 means a full-width row. The second of two parts at width
    // 1000 starts at 20 + 469.125 + 21.75 = 510.875 and so ends at 980, the right inset.
    if (isValid(i) && m_rows[i].half > 1)
        return sideInset + (m_rows[i].half - 1) * (partWidth(m_rows[i].parts) + splitGap);
    return sideInset;
}

double RowsGeometry::rowWidth(int i) const {
    if (isValid(i) && m_rows[i].half != 0)
        return partWidth(m_rows[i].parts);
    return nonNegative(m_width - 2 * sideInset);
}

double RowsGeometry::rowTop(int i) const {
    if (isValid(i))
        return m_rows[i].top;
    return 14 + double(i) * m_m.rowHeight;
}

double RowsGeometry::lineHeight(int i) const {
    // A row without a positive height of its own takes the height from the metrics.
    if (isValid(i) && m_rows[i].height > 0)
        return m_rows[i].height;
    return m_m.rowHeight;
}

double RowsGeometry::rowContentHeight(int i) const {
    double h = m_m.rowLabelHeight;
    if (!(isValid(i) && m_rows[i].isShrunk))
        h += m_m.tileHeight * wrapLines(i) + m_m.tilesTopGap;
    return h;
}

QRectF RowsGeometry::labelRect(int i) const {
    // The 50 kept free on the right holds the colour button (38 wide, 8 from the edge) and leaves
    // 4 between the two.
    return {rowMinX(i) + 8, rowTop(i), nonNegative(rowWidth(i) - 8 - 50), m_m.rowLabelHeight};
}

QRectF RowsGeometry::colorButtonRect(int i) const {
    return {rowMinX(i) + rowWidth(i) - 8 - 38, rowTop(i) + 1, 38,
            std::max(14.0, m_m.rowLabelHeight - 4)};
}

QRectF RowsGeometry::rowBand(int i) const {
    const double gap = m_m.rowBelowSpace + (m_m.usesRowCards ? 10 : 0);
    // A band grows into the space below by half of it less 1, kept within 1 to 6: a space of 10
    // gives 4, and with row cards 20 gives 9, cut to 6.
    const double below = std::max(1.0, std::min(6.0, (gap - 2) / 2));
    const double above = std::min(below, m_m.rowTopPad);
    return {rowMinX(i) - 8, rowTop(i) - above, rowWidth(i) + 16,
            rowContentHeight(i) + above + below};
}

// Tile layout ------------------------------------------------------------------

int RowsGeometry::totalTiles(int i) const {
    if (!isValid(i))
        return 0;
    const SwitcherRow& r = m_rows[i];
    // Stopping at INT_MAX - 1 leaves room to add the add tile without overflow.
    return int(std::min<size_t>(r.items.size(), INT_MAX - 1)) + (r.hasAddTile() ? 1 : 0);
}

int RowsGeometry::perLine(int i) const {
    // The half point of slack keeps rounding from pushing a tile onto the next line: 299.6 still
    // holds three tiles of 100. The result is at least 1 because callers divide by it.
    return clampToInt(std::floor((rowWidth(i) + 0.5) / m_m.tileWidth), 1, INT_MAX);
}

int RowsGeometry::wrapLines(int i) const {
    if (m_m.wrapsRows && isValid(i) && !m_rows[i].isShrunk) {
        const int n = perLine(i);
        const int t = totalTiles(i);
        // Division rounded up: 7 tiles at 3 per line take 2 + 1 = 3 lines. An empty row still
        // takes one.
        return std::max(1, t / n + (t % n ? 1 : 0));
    }
    return 1;
}

bool RowsGeometry::overflows(int i) const {
    if (!isValid(i) || m_m.wrapsRows)
        return false;
    // Same half point of slack as perLine, so a row that fits but for rounding gets no arrows.
    return totalTiles(i) * m_m.tileWidth > rowWidth(i) + 0.5;
}

double RowsGeometry::stripX(int i) const {
    return rowMinX(i) + (overflows(i) ? arrowWidth : 0);
}

double RowsGeometry::stripWidth(int i) const {
    return nonNegative(rowWidth(i) - (overflows(i) ? 2 * arrowWidth : 0));
}

QRectF RowsGeometry::tileStrip(int i) const {
    // The strip reaches 4 above the bottom of the label and 4 past the tiles and their gap, hence
    // the 8.
    return {stripX(i), rowTop(i) + m_m.rowLabelHeight - 4, stripWidth(i),
            m_m.tileHeight * wrapLines(i) + 8 + m_m.tilesTopGap};
}

QRectF RowsGeometry::leftArrowRect(int i) const {
    const QRectF strip = tileStrip(i);
    return {rowMinX(i), strip.top(), arrowWidth, strip.height()};
}

QRectF RowsGeometry::rightArrowRect(int i) const {
    const QRectF strip = tileStrip(i);
    return {strip.right(), strip.top(), arrowWidth, strip.height()};
}

RowsGeometry::Strip RowsGeometry::strip(int i) const {
    Strip s;
    s.overflows = overflows(i);
    s.x = rowMinX(i) + (s.overflows ? arrowWidth : 0);
    s.width = nonNegative(rowWidth(i) - (s.overflows ? 2 * arrowWidth : 0));
    if (s.overflows) {
        const double max = std::max(0.0, totalTiles(i) * m_m.tileWidth - s.width);
        // A row that fits keeps offset 0 whatever is stored. Otherwise the offset may pass either
        // end by stretchLimit: ten tiles of 100 in a row 600 wide leave a strip of 544, so the
        // range is -120 to 576.
        s.offset = std::clamp(storedOffset(i), -stretchLimit, max + stretchLimit);
    }
    return s;
}

QRectF RowsGeometry::tileRect(int row, int col) const {
    return tileRectIn(strip(row), row, col);
}

QRectF RowsGeometry::tileRectIn(const Strip& s, int row, int col) const {
    const double tw = m_m.tileWidth;
    // A tile is never wider than its slot and is centred in it: at scale 1 a slot of 100 holds a
    // tile of 84 with 8 on either side. tileAt repeats this inset.
    const double w = std::min(84 * m_m.scale, tw);
    if (m_m.wrapsRows) {
        const int n = perLine(row);
        const int c = std::max(0, col);
        const double x = s.x + (c % n) * tw + (tw - w) / 2;
        const double y =
            rowTop(row) + m_m.rowLabelHeight + m_m.tilesTopGap + double(c / n) * m_m.tileHeight;
        return {x, y, w, m_m.tileHeight};
    }
    // A growing offset moves the tiles left. Columns scrolled out of view still get a rectangle,
    // so visibility has to be asked of the window.
    const double x = s.x + double(col) * tw - s.offset + (tw - w) / 2;
    return {x, rowTop(row) + m_m.rowLabelHeight, w, m_m.tileHeight};
}

QRectF RowsGeometry::iconArea(const QRectF& tile) const {
    // Staying 2 under the slot width keeps the plates of neighbouring tiles from touching.
    const double s = std::max(0.0, std::min(m_m.tilePlateSize, m_m.tileWidth - 2));
    return {tile.center().x() - s / 2, tile.top() + m_m.tilePlateCenter - s / 2, s, s};
}

QRectF RowsGeometry::iconRect(const QRectF& tile) const {
    return {tile.center().x() - m_m.iconSize / 2, tile.top() + m_m.tileIconTop, m_m.iconSize,
            m_m.iconSize};
}

int RowsGeometry::lastCol(const SwitcherRow& row) {
    // The add tile stands right after the items, at column n. An empty row without one gives -1.
    const int n = int(std::min<size_t>(row.items.size(), INT_MAX - 1));
    return row.hasAddTile() ? n : n - 1;
}

int RowsGeometry::lastCol(int i) const {
    return isValid(i) ? lastCol(m_rows[i]) : -1;
}

// Scroll positions ---------------------------------------------------------------

QString RowsGeometry::rowKey(const SwitcherRow& row) {
    // The order decides for a row with several marks: a custom index wins over them all, so index
    // 3 gives "C3". Rows with the same key share one stored offset.
    if (row.customIndex)
        return QStringLiteral("C") + QString::number(*row.customIndex);
    if (row.isFrequent)
        return QStringLiteral("F");
    if (row.isSmart)
        return QStringLiteral("S");
    if (row.isFound)
        return QStringLiteral("X");
    return QStringLiteral("R");
}

QString RowsGeometry::rowKey(int i) const {
    return isValid(i) ? rowKey(m_rows[i]) : QStringLiteral("R");
}

double RowsGeometry::maxOffset(int i) const {
    return std::max(0.0, totalTiles(i) * m_m.tileWidth - stripWidth(i));
}

double RowsGeometry::storedOffset(int i) const {
    if (!isValid(i))
        return 0;
    const auto it = m_offsets.constFind(rowKey(m_rows[i]));
    // A stored NaN has to go here, as std::clamp in strip would let it through.
    return it == m_offsets.constEnd() ? 0 : finiteOr(*it, 0);
}

double RowsGeometry::offset(int i) const {
    return strip(i).offset;
}

TileWindow RowsGeometry::window(int i) const {
    return windowIn(strip(i), i);
}

TileWindow RowsGeometry::windowIn(const Strip& s, int i) const {
    if (!isValid(i))
        return {};
    const SwitcherRow& r = m_rows[size_t(i)];
    const int count = int(std::min<size_t>(r.items.size(), INT_MAX - 1));
    if (!s.overflows)
        return {0, count, r.hasAddTile()};
    const double tw = m_m.tileWidth;
    // A strip stretched past its start has a negative offset, which must still begin at column 0.
    const int first = std::min(clampToInt(std::floor(s.offset / tw), 0, INT_MAX), count);
    // Rounding up counts a partly visible last tile: slots of 100, offset 250 and strip width 544
    // show columns 2 up to but not including 8.
    const double last = std::ceil((s.offset + s.width) / tw);
    const int end = std::max(first, std::min(count, clampToInt(last, INT_MIN, INT_MAX)));
    // The add tile's column equals the item count, so it is tested against the end before that was
    // cut to the items.
    return {first, end, r.hasAddTile() && double(count) < last};
}

bool RowsGeometry::isShown(int row, int col) const {
    if (!isValid(row))
        return false;
    const TileWindow w = window(row);
    if (col >= w.first && col < w.end)
        return true;
    if (col == int(m_rows[row].items.size()))
        return w.showsPlus;
    return false;
}

// Hit-testing ------------------------------------------------------------------

void RowsGeometry::buildIndex() const {
    if (m_indexed)
        return;
    m_indexed = true;
    m_byTop.clear();
    m_maxTileReach = 0;
    m_maxLineReach = 0;
    // The rebuild lays rows out top to bottom, so the rows themselves are
    // usually the index; only rows out of order (or at no finite place) need
    // a sorted copy.
    m_inOrder = true;
    double previous = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < count(); ++i) {
        const double top = m_rows[size_t(i)].top;
        // Equal tops still count as in order, as parts side by side may share one.
        if (!std::isfinite(top) || top < previous)
            m_inOrder = false;
        previous = top;
        // Where the tiles reach, counted from where they stand (a shrunk row
        // that still holds items places them on lines too).
        int lines = 1;
        if (m_m.wrapsRows) {
            const int n = perLine(i), t = totalTiles(i);
            lines = std::max(1, t / n + (t % n ? 1 : 0));
        }
        // The largest reach of any row bounds the search in tileAt; too small a value would make
        // it miss tiles, too large only costs extra rows.
        m_maxTileReach =
            std::max(m_maxTileReach, m_m.rowLabelHeight + m_m.tilesTopGap + m_m.tileHeight * lines);
        m_maxLineReach = std::max(m_maxLineReach, lineHeight(i));
    }
    if (m_inOrder)
        return;
    m_byTop.reserve(m_rows.size());
    for (int i = 0; i < count(); ++i) {
        const double top = m_rows[size_t(i)].top;
        // A row at no finite place can hold no point.
        if (std::isfinite(top))
            m_byTop.emplace_back(top, i);
    }
    // Pairs compare by top, then by index, so rows with equal tops keep their row order.
    std::sort(m_byTop.begin(), m_byTop.end());
}

template <typename Fn> void RowsGeometry::forRowsWithTopIn(double lo, double hi, Fn&& fn) const {
    buildIndex();
    if (m_inOrder) {
        const auto first = std::partition_point(m_rows.begin(), m_rows.end(),
                                                [lo](const SwitcherRow& r) { return r.top < lo; });
        for (auto it = first; it != m_rows.end() && it->top <= hi; ++it)
            fn(int(it - m_rows.begin()));
        return;
    }
    // The smallest int sorts before any row index, so rows whose top is exactly `lo` are included.
    auto it = std::lower_bound(m_byTop.begin(), m_byTop.end(),
                               std::pair<double, int>(lo, std::numeric_limits<int>::min()));
    for (; it != m_byTop.end() && it->first <= hi; ++it)
        fn(it->second);
}

bool RowsGeometry::tileHit(const Strip& s, int row, int col, QPointF p, const TileWindow& w) const {
    const int count = int(m_rows[size_t(row)].items.size());
    const bool inWindow = (col >= w.first && col < w.end) || (col == count && w.showsPlus);
    return inWindow && containsPoint(tileRectIn(s, row, col), p);
}

std::optional<TileRef> RowsGeometry::tileAt(QPointF p) const {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return std::nullopt;
    buildIndex();
    std::optional<TileRef> best;
    const double tw = m_m.tileWidth;
    const double inset = (tw - std::min(84 * m_m.scale, tw)) / 2;
    forRowsWithTopIn(p.y() - m_maxTileReach, p.y(), [&](int i) {
        // With a sorted index, rows arrive by top and not by number, so a later visit may still
        // bring a lower row, which wins. Returning ends only this row's turn.
        if (best && best->row < i)
            return;
        const Strip s = strip(i);
        const TileWindow w = windowIn(s, i);
        // Tiles partly scrolled out reach under the arrows; points there must not hit them. An
        // overflowing row has one line, so one tile height is enough.
        if (s.overflows && !containsPoint(QRectF(s.x, rowTop(i) + m_m.rowLabelHeight - 4, s.width,
                                                 m_m.tileHeight + 8 + m_m.tilesTopGap),
                                          p))
            return;
        if (m_m.wrapsRows) {
            const long long n = perLine(i);
            // This slot is only an estimate: the neighbours are tried too, and tileHit decides by
            // the real rectangle. The bounds leave room for adding 1 without overflow.
            const int k = clampToInt(std::floor((p.x() - s.x - inset) / tw), -2, INT_MAX - 2);
            const double rel = p.y() - rowTop(i) - m_m.rowLabelHeight - m_m.tilesTopGap;
            const int l = clampToInt(std::floor(rel / m_m.tileHeight), -2, INT_MAX - 2);
            for (int dl = -1; dl <= 1; ++dl) {
                for (int dk = -1; dk <= 1; ++dk) {
                    const long long line = l + dl, within = k + dk;
                    // A place past the line's end would otherwise be taken for a tile at the start
                    // of the next line.
                    if (line < 0 || within < 0 || within >= n)
                        continue;
                    const long long col = line * n + within;
                    if (col > totalTiles(i))
                        continue;
                    if (tileHit(s, i, int(col), p, w)) {
                        best = TileRef{i, int(col)};
                        return;
                    }
                }
            }
            return;
        }
        // Adding the offset turns the view position into one along the whole strip. With strip
        // start 48, offset 250, inset 8 and slots of 100, x = 348 gives 542, so column 5 and its
        // neighbours are tried.
        const double rel = p.x() - s.x + s.offset - inset;
        const int k = clampToInt(std::floor(rel / tw), -2, INT_MAX - 2);
        for (int col = std::max(0, k - 1); col <= k + 1; ++col) {
            if (tileHit(s, i, col, p, w)) {
                best = TileRef{i, col};
                return;
            }
        }
    });
    return best;
}

std::optional<int> RowsGeometry::rowAt(QPointF p) const {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return std::nullopt;
    std::optional<int> best;
    const double between = betweenRows();
    buildIndex();
    forRowsWithTopIn(p.y() + between - m_maxLineReach, p.y() + between, [&](int i) {
        if (best && *best < i)
            return;
        // A row claims half the space above its top and gives up as much at its end: top 100,
        // height 90 and a space of 10 cover 95 up to 185, where a row with top 190 takes over.
        const double top = rowTop(i) - between;
        if (!(top <= p.y() && p.y() < top + lineHeight(i)))
            return;
        const SwitcherRow& r = m_rows[i];
        if (r.half == 0) {
            best = i;
            return;
        }
        // Neighbouring parts meet in the middle of their gap, and the outer parts reach on without
        // end. Two parts at width 1000 meet at 500: 489.125 + 10.875 from the left, 510.875 -
        // 10.875 from the right.
        const double half = splitGap / 2;
        const double left =
            r.half == 1 ? -std::numeric_limits<double>::infinity() : rowMinX(i) - half;
        const double right = r.half == r.parts ? std::numeric_limits<double>::infinity()
                                               : rowMinX(i) + rowWidth(i) + half;
        if (left <= p.x() && p.x() < right)
            best = i;
    });
    return best;
}
