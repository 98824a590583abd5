#pragma once

#include "model/SwitcherRow.h"
#include "model/TileRef.h"
#include "view/ViewMetrics.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

// Sideways offsets of the row strips, by row key; they outlive rebuilds and
// every reader clamps them again.
using RowOffsets = QHash<QString, double>;

// The columns of a row strip in view: items first ..< end, and whether the add
// tile is at least partly visible.
struct TileWindow {
    int first = 0;
    int end = 0;
    bool showsPlus = false;
    friend bool operator==(const TileWindow&, const TileWindow&) = default;
};

// Every rectangle of the rows view, computed from the displayed rows, the view
// width, the metrics and the stored offsets. It holds references only: build
// one per paint or event and drop it. Any row index is accepted; one outside
// the rows gets the fallbacks (left edge 20, full width, a top counted in row
// heights, one line, no overflow, last column -1, nothing shown). No size it
// gives is negative, however narrow the view.
class RowsGeometry {
public:
    static constexpr double arrowWidth = 28;
    static constexpr double sideInset = 20;
    static constexpr double splitGap = 21.75;
    static constexpr double stretchLimit = 120;

    RowsGeometry(const std::vector<SwitcherRow>& rows, const ViewMetrics& metrics, double width,
                 const RowOffsets& offsets);

    const std::vector<SwitcherRow>& rows() const { return m_rows; }
    const ViewMetrics& metrics() const { return m_m; }
    double width() const { return m_width; }
    int count() const { return int(m_rows.size()); }
    bool isValid(int i) const { return i >= 0 && i < count(); }

    // Row geometry.
    double partWidth(int parts) const;
    double rowMinX(int i) const;
    double rowWidth(int i) const;
    double rowTop(int i) const;
    double lineHeight(int i) const;
    double rowContentHeight(int i) const;
    double betweenRows() const { return m_m.rowBelowSpace / 2; }
    QRectF labelRect(int i) const;
    QRectF colorButtonRect(int i) const;
    QRectF rowBand(int i) const;

    // Tile layout.
    int totalTiles(int i) const;
    int perLine(int i) const;
    int wrapLines(int i) const;
    bool overflows(int i) const;
    double stripX(int i) const;
    double stripWidth(int i) const;
    QRectF tileStrip(int i) const;
    QRectF leftArrowRect(int i) const;
    QRectF rightArrowRect(int i) const;
    QRectF tileRect(int row, int col) const;
    // The square plate around a tile's icon, and the icon itself.
    QRectF iconArea(const QRectF& tile) const;
    QRectF iconRect(const QRectF& tile) const;
    int lastCol(int i) const;
    static int lastCol(const SwitcherRow& row);

    // Scroll positions, read side.
    static QString rowKey(const SwitcherRow& row);
    QString rowKey(int i) const;
    double maxOffset(int i) const;
    double offset(int i) const;
    // The offset stored under a row's key, unclamped (0 when none).
    double storedOffset(int i) const;
    TileWindow window(int i) const;
    bool isShown(int row, int col) const;

    // Hit-testing: the first match in row order, found by arithmetic.
    std::optional<TileRef> tileAt(QPointF p) const;
    std::optional<int> rowAt(QPointF p) const;

private:
    // A row's strip, worked out once for the questions about its tiles.
    struct Strip {
        bool overflows = false;
        double x = 0;
        double width = 0;
        double offset = 0;
    };
    Strip strip(int i) const;
    QRectF tileRectIn(const Strip& s, int row, int col) const;
    TileWindow windowIn(const Strip& s, int i) const;

    // Rows whose top lies in [lo, hi], in row order; uses the sorted index.
    template <typename Fn> void forRowsWithTopIn(double lo, double hi, Fn&& fn) const;
    void buildIndex() const;
    bool tileHit(const Strip& s, int row, int col, QPointF p, const TileWindow& w) const;

    const std::vector<SwitcherRow>& m_rows;
    ViewMetrics m_m;
    double m_width;
    const RowOffsets& m_offsets;

    // Lazily built for hit-testing: rows sorted by top, and the tallest
    // reach below a top, so a point only looks at the rows that can hold it.
    mutable bool m_indexed = false;
    mutable bool m_inOrder = true;
    mutable std::vector<std::pair<double, int>> m_byTop;
    mutable double m_maxTileReach = 0;
    mutable double m_maxLineReach = 0;
};

// Rectangle tests with half-open edges, so that neighbouring tiles never both
// claim a point on their shared edge.
inline bool containsPoint(const QRectF& r, QPointF p) {
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

// A whole number from a double that may be huge, infinite or not a number,
// clamped to [lo, hi] before converting so the cast never overflows.
int clampToInt(double v, int lo, int hi);
