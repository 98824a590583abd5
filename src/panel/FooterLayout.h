#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Where the footer's controls go and which hint it shows, worked out without
// touching any widget. Frames are in the panel's content view with the origin
// at its bottom left (y grows upwards), as the layout rules give them.
namespace footer {

// Room kept between the hint and its neighbours, in points.
constexpr double gap = 14;

// The hint texts for the moment, in English, longest first: what was just
// done (`doneNote`), else what to say while listening, else how to work with
// the panel.
QStringList hintCandidates(const std::optional<QString>& doneNote, bool listening);

// The y origin that centres a view `height` tall on `y`, on a whole point
// (halves away from zero).
double center(double y, double height);

struct Input {
    QRectF cog, newRow, name, workspace;
    bool workspaceHidden = true;
    QRectF hint; // where the hint is now (its y is kept until it is centred)
    std::optional<QString> doneNote;
    bool listening = false;
    // The hint's size once it shows this text and is sized to fit it.
    std::function<QSizeF(const QString& shown)> hintSize;
};

struct Result {
    QRectF newRow, name, workspace, hint;
    bool hintHidden = true;
    QString hintText; // as shown: translated, keys named as pressed here
    bool accent = false;
};

// Lines the controls up on the settings button's centre line, puts the
// workspace button (when shown) 14 points left of the name button and picks
// the longest hint that keeps 14 points from both neighbours.
Result layout(const Input& input);

} // namespace footer
