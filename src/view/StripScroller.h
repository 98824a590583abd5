#pragma once

#include "view/RowsGeometry.h"

#include <QPointF>
#include <QString>
#include <optional>

// The phase of a scroll gesture, for the finger part and for momentum.
enum class ScrollPhase { None, Began, Changed, Ended, Cancelled };

// One wheel event as the sideways scrolling sees it. `precise` deltas are
// points (a touchpad); otherwise they are wheel notches.
struct WheelInput {
    double dx = 0;
    double dy = 0;
    bool precise = false;
    ScrollPhase phase = ScrollPhase::None;
    ScrollPhase momentum = ScrollPhase::None;
};

// What one wheel event does to the strips.
struct WheelResult {
    bool consumed = false;            // false: the panel scrolls vertically instead
    int row = -1;                     // the row whose offset changes, -1 for none
    double offset = 0;                // its new offset, stored elastically
    std::optional<double> snapBackTo; // then glide back to this offset
};

// A row named by its key, with the index it had when it was taken, so that a
// rebuild of the displayed rows cannot re-point it at another row.
struct HeldRow {
    QString key;
    int index = -1;
    // The displayed row that the key names now: the remembered index while it
    // still carries the key, else the first row with the key; -1 for none.
    int resolve(const RowsGeometry& g) const;
};

// The sideways scrolling rules for wheel events: which row a gesture moves,
// how far, how far it may stretch past the ends and when it snaps back.
class StripScroller {
public:
    static constexpr double fingerStretch = 110;
    static constexpr double momentumStretch = 36;
    static constexpr double resistance = 0.35;
    static constexpr double wheelFactor = 12;
    static constexpr double snapBackDuration = 0.45;

    WheelResult handle(const RowsGeometry& g, const WheelInput& in, QPointF p);

    // The row that the current gesture moves.
    std::optional<HeldRow> activeScrollRow;
};

// Maps Qt's scroll phases onto a gesture's finger and momentum phases. Qt
// ends a gesture with one end event whether or not momentum followed;
// `inMomentum` remembers which of the two it ends.
void applyQtPhase(int qtPhase, bool& inMomentum, WheelInput& in);
