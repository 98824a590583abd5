// The rows view's geometry, hit tests and wheel rules on arbitrary numbers:
// sizes, row places and counts, offsets, pointer positions and wheel deltas
// as the window system or a broken rebuild could hand them over. Beyond "no
// crash, no sanitizer report": the arithmetic hit tests agree with a plain
// scan of every tile, offsets read within their stretch limits, windows stay
// inside the row, and drop slots name a gap of the target row.
#include "support/Fuzz.h"
#include "view/PlainScans.h"
#include "view/RowDrops.h"
#include "view/RowsGeometry.h"
#include "view/StripScroller.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Six of the eight draws, 2 to 7, stay between lo and hi. Draw 0 ignores both limits, and draw 1
// gives a whole number from -3 to 3, so a tile width asked for as 1 to 300 can still come out as 0
// or -3. Callers may not count on the range they pass.
double anyDouble(FuzzedDataProvider& in, double lo, double hi) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeFloatingPoint<double>(); // anything, NaN and infinities included
    case 1:
        return double(in.ConsumeIntegralInRange(-3, 3));
    default:
        return in.ConsumeFloatingPointInRange(lo, hi);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    ViewMetrics m;
    m.wrapsRows = in.ConsumeBool();
    m.usesRowCards = in.ConsumeBool();
    m.tileWidth = anyDouble(in, 1, 300);
    m.tileHeight = anyDouble(in, 0, 300);
    m.scale = anyDouble(in, 0, 2);
    m.rowLabelHeight = anyDouble(in, 0, 40);
    m.rowBelowSpace = anyDouble(in, 0, 40);
    m.tilesTopGap = anyDouble(in, 0, 10);
    m.rowHeight = anyDouble(in, 0, 400);
    const double width = anyDouble(in, -10, 3000);

    std::vector<SwitcherRow> rows;
    RowOffsets offsets;
    const int count = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count; ++i) {
        std::vector<SwitcherItem> items(size_t(in.ConsumeIntegralInRange(0, 40)),
                                        SwitcherItem{.name = QStringLiteral("t")});
        std::optional<int> custom;
        if (in.ConsumeBool())
            custom = in.ConsumeIntegralInRange(-2, 6);
        SwitcherRow r(QStringLiteral("r"), std::move(items), custom);
        r.isShrunk = in.ConsumeIntegralInRange(0, 7) == 0;
        r.isFound = in.ConsumeIntegralInRange(0, 7) == 0;
        // parts and half are drawn apart from each other, so parts may be 0 or -1 and half may
        // exceed it.
        r.parts = in.ConsumeIntegralInRange(-1, 5);
        r.half = in.ConsumeIntegralInRange(-1, 5);
        r.line = in.ConsumeIntegralInRange(0, 12);
        r.top = anyDouble(in, -50, 2000);
        r.height = anyDouble(in, -10, 400);
        // The key is taken before r is moved into rows. Rows that give the same key share one
        // entry, and the last draw stands.
        offsets[RowsGeometry::rowKey(r)] = anyDouble(in, -500, 5000);
        rows.push_back(std::move(r));
    }

    const RowsGeometry g(rows, m, width, offsets);
    // Both ends lie outside the rows: with three rows, i runs from -1 to 3. The getters must give
    // sound answers for an index that names no row.
    for (int i = -1; i <= count; ++i) {
        const TileWindow w = g.window(i);
        fuzz::check(w.first >= 0 && w.first <= w.end, "a window runs backwards");
        // isValid comes first so that rows is never indexed with -1 or count.
        fuzz::check(!g.isValid(i) || w.end <= int(rows[size_t(i)].items.size()),
                    "a window reaches past the items");
        const double off = g.offset(i);
        // Stored offsets may lie far outside the row, so offset() has to bring them in. With a
        // maxOffset of 300, the reading must fall between -120 and 420.
        fuzz::check(std::isfinite(off) && off >= -120 && off <= g.maxOffset(i) + 120,
                    "an offset reads past its stretch limit");
        fuzz::check(g.stripWidth(i) >= 0 && g.rowWidth(i) >= 0 && g.labelRect(i).width() >= 0,
                    "a negative size");
    }

    // One scroller takes all the events of an input, so any phase may follow any other.
    StripScroller scroller;
    const int events = in.ConsumeIntegralInRange(0, 16);
    for (int e = 0; e < events && in.remaining_bytes() > 0; ++e) {
        const QPointF p(anyDouble(in, -20, 3000), anyDouble(in, -20, 3000));
        fuzz::check(g.tileAt(p) == test::scanTileAt(g, p), "tileAt differs from the plain scan");
        if (const auto row = g.rowAt(p))
            fuzz::check(g.isValid(*row), "rowAt names no row");
        // The dragged tile may name no row or column, and the callback accepts every string it is
        // asked about. A slot is a gap, not a tile: a row of five items has slots 0 to 5, hence
        // the <= below.
        const auto target = dropTarget(
            g, p, TileRef{in.ConsumeIntegralInRange(-1, 12), in.ConsumeIntegralInRange(-1, 40)},
            [](const QString&) { return true; });
        if (target)
            fuzz::check(g.isValid(target->row) && target->col >= 0 &&
                            target->col <= int(rows[size_t(target->row)].items.size()),
                        "a drop slot outside its row");

        WheelInput wheel;
        wheel.dx = anyDouble(in, -200, 200);
        wheel.dy = anyDouble(in, -200, 200);
        wheel.precise = in.ConsumeBool();
        wheel.phase = ScrollPhase(in.ConsumeIntegralInRange(0, 4));
        wheel.momentum = ScrollPhase(in.ConsumeIntegralInRange(0, 4));
        // Built anew for each event, because the last wheel step may have stored another offset.
        const RowsGeometry now(rows, m, width, offsets);
        const WheelResult r = scroller.handle(now, wheel, p);
        if (r.row >= 0) {
            fuzz::check(now.isValid(r.row) && std::isfinite(r.offset), "a wheel step goes astray");
            // A step may stretch 110 past either end, tighter than the 120 allowed when reading:
            // with a maxOffset of 300, from -110 to 410. The snap-back target gets no stretch and
            // must lie between 0 and 300.
            fuzz::check(r.offset >= -110 && r.offset <= now.maxOffset(r.row) + 110,
                        "a wheel step stretches too far");
            if (r.snapBackTo)
                fuzz::check(*r.snapBackTo >= 0 && *r.snapBackTo <= now.maxOffset(r.row),
                            "a snap-back past the ends");
            // Stored even while stretched, so the next event starts from where this one left the
            // row.
            offsets[now.rowKey(r.row)] = r.offset;
        }
    }
    return 0;
}
