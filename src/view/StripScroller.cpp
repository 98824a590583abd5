/*
 * Works out how a wheel event moves one row sideways. applyQtPhase fills in the phases first, then
 * handle picks or keeps the row in activeScrollRow and returns the new offset. It changes nothing
 * in the geometry, so the caller has to store the offset and run the snap back.
 */
#include "view/StripScroller.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

int HeldRow::resolve(const RowsGeometry& g) const {
    if (g.isValid(index) && g.rowKey(index) == key)
        return index;
    for (int i = 0; i < g.count(); ++i)
        if (g.rowKey(i) == key)
            return i;
    return -1;
}

WheelResult StripScroller::handle(const RowsGeometry& g, const WheelInput& in, QPointF p) {
    // A delta that is no number moves nothing, and is not handed on either.
    if (!std::isfinite(in.dx) || !std::isfinite(in.dy))
        return {true, -1, 0, std::nullopt};

    const bool gesture = in.phase != ScrollPhase::None || in.momentum != ScrollPhase::None;
    // Only a mostly sideways event can take a row; once one is held, steeper events keep moving
    // it.
    if (!activeScrollRow && std::abs(in.dx) > std::abs(in.dy)) {
        for (int i = 0; i < g.count(); ++i) {
            if (containsPoint(g.rowBand(i), p)) {
                if (g.overflows(i))
                    activeScrollRow = HeldRow{g.rowKey(i), i};
                break;
            }
        }
    }
    const int r = activeScrollRow ? activeScrollRow->resolve(g) : -1;
    // A held row that has gone or no longer overflows is let go, and the event is left to the
    // panel.
    if (r < 0 || !g.overflows(r)) {
        activeScrollRow.reset();
        return {};
    }
    activeScrollRow->index = r;

    const double m = g.maxOffset(r);
    const double cur = g.offset(r);
    double d = in.precise ? in.dx : in.dx * wheelFactor;
    // Past an end the row moves less: at offset -10 a precise dx of 20 counts as 7 and proposes
    // -17.
    if (cur < 0 || cur > m)
        d *= resistance;
    const double proposed = cur - d;
    double next;
    // With m at 300, fingers may reach -110 to 410, momentum -36 to 336, and a plain wheel 0 to
    // 300.
    if (gesture && in.momentum == ScrollPhase::None)
        next = std::clamp(proposed, -fingerStretch, m + fingerStretch);
    else if (gesture)
        next = std::clamp(proposed, -momentumStretch, m + momentumStretch);
    else
        next = std::clamp(proposed, 0.0, m);

    WheelResult out{true, r, next, std::nullopt};
    auto ended = [](ScrollPhase ph) {
        return ph == ScrollPhase::Ended || ph == ScrollPhase::Cancelled;
    };
    const bool phaseEnded = ended(in.phase);
    const bool momentumEnded = ended(in.momentum);
    if (!gesture || momentumEnded || phaseEnded) {
        if (next < 0 || next > m)
            out.snapBackTo = std::clamp(next, 0.0, m);
        if (!gesture || momentumEnded)
            activeScrollRow.reset();
    }
    // A later event has to pick its row again from the pointer.
    if (phaseEnded)
        activeScrollRow.reset();
    return out;
}

// The caller keeps inMomentum between events and passes a fresh `in`. Begin, update, momentum, end
// yields finger Began and Changed, then momentum Changed and Ended; without the momentum event the
// end becomes finger Ended.
void applyQtPhase(int qtPhase, bool& inMomentum, WheelInput& in) {
    switch (Qt::ScrollPhase(qtPhase)) {
    case Qt::ScrollBegin:
        inMomentum = false;
        in.phase = ScrollPhase::Began;
        break;
    case Qt::ScrollUpdate:
        in.phase = ScrollPhase::Changed;
        break;
    case Qt::ScrollMomentum:
        inMomentum = true;
        in.momentum = ScrollPhase::Changed;
        break;
    case Qt::ScrollEnd:
        if (inMomentum)
            in.momentum = ScrollPhase::Ended;
        else
            in.phase = ScrollPhase::Ended;
        inMomentum = false;
        break;
    case Qt::NoScrollPhase:
        break;
    }
}
