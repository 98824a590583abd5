/*
 * Works out the footer from plain frames: the settings button stays put and gives the centre line,
 * the other controls are moved onto it, and the space left between them decides the hint. The
 * candidates come longest first, and each is translated and measured through the caller's callback
 * until one fits. Nothing is kept between calls.
 */
#include "panel/FooterLayout.h"

#include "language/KeyNames.h"
#include "language/Languages.h"

#include <cmath>

namespace footer {

QStringList hintCandidates(const std::optional<QString>& doneNote, bool listening) {
    // A done note wins over listening when both are present.
    if (doneNote) {
        const QString sparkle = QStringLiteral("✨ ");
        return {sparkle + *doneNote + QStringLiteral(" · ⌘Z undoes"), sparkle + *doneNote,
                QStringLiteral("✨ Done · ⌘Z undoes"), QStringLiteral("✨ Done")};
    }
    if (listening)
        return {QStringLiteral(
                    "🎙 Listening · Say “Open” and a name, or “New row with” and apps"),
                QStringLiteral("🎙 Listening · Say “Open” and a name"),
                QStringLiteral("🎙 Say “Open” and a name"), QStringLiteral("🎙 Listening")};
    return {QStringLiteral("Drag to rearrange · Right-click for options · Space to preview"),
            QStringLiteral("Drag icons or rows to rearrange · Right-click for options"),
            QStringLiteral("Drag to rearrange · Right-click for options"),
            QStringLiteral("Right-click for options")};
}

double center(double y, double height) {
    // For example, y 28 and height 17 give 19.5, which rounds to 20.
    const double origin = std::round(y - height / 2);
    return std::isfinite(origin) ? origin : 0;
}

Result layout(const Input& in) {
    Result r;
    r.newRow = in.newRow;
    r.name = in.name;
    r.workspace = in.workspace;
    r.hint = in.hint;
    const auto centred = [](QRectF frame, double y) {
        // With y growing upwards, QRectF's top is the frame's lower edge, which is the origin
        // center() returns.
        frame.moveTop(center(y, frame.height()));
        return frame;
    };
    const double y = in.cog.center().y();
    r.newRow = centred(r.newRow, y);
    r.name = centred(r.name, y);
    // The hint's right-hand neighbour is the name button unless the workspace button stands before
    // it.
    QRectF right = r.name;
    if (!in.workspaceHidden) {
        r.workspace.moveLeft(r.name.left() - r.workspace.width() - gap);
        r.workspace = centred(r.workspace, y);
        right = r.workspace;
    }
    const double left = r.newRow.right();
    r.accent = in.listening || in.doneNote.has_value();
    r.hintHidden = true;
    // Calling an empty std::function would throw; the controls are already placed and the hint
    // stays hidden.
    if (!in.hintSize)
        return r;
    for (const QString& candidate : hintCandidates(in.doneNote, in.listening)) {
        const QString shown = shownKeys(L(candidate));
        const QSizeF size = in.hintSize(shown);
        const double x = right.left() - size.width() - gap;
        // An exact fit counts: with the right neighbour at 206 and a hint 100 wide, x is 92, which
        // passes when the new-row button ends at 78.
        if (x >= left + gap) {
            r.hint = centred(QRectF(QPointF(x, r.hint.y()), size), y);
            r.hintText = shown;
            r.hintHidden = false;
            return r;
        }
    }
    return r;
}

} // namespace footer
