#pragma once

#include "model/SwitcherRow.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// One entry of a row's colour and shape menu, before any widget exists.
struct ColorMenuEntry {
    enum class Kind { item, separator, driveSizeMenu };
    Kind kind = Kind::item;
    QString title{};                   // English; shown through L
    std::optional<QString> swatchOf{}; // drawn as the swatch of this colour value
    bool hasSwatch = false;            // (a swatch of no colour is an empty circle)
    QString symbol{};                  // a system symbol name, when no swatch
    QString description{};             // the symbol's accessible description
    bool checked = false;
    bool enabled = true;
    QString action{}; // the action table's name
    QVariant value{}; // what the action reads when chosen

    static ColorMenuEntry separator() { return {.kind = Kind::separator}; }
};

// The colour and shape menu of displayed row `row` (at index `index`) in its
// order: the colours, the custom colour, then the shape commands its kind
// offers. `lineHasRunningApps` tells whether its side-by-side line holds the
// running-apps row; `built` whether an action runs an operation that exists
// yet (the others are shown disabled). The found row has no menu: empty.
std::vector<ColorMenuEntry> colorMenuModel(const SwitcherRow& row, int index,
                                           bool lineHasRunningApps,
                                           const std::function<bool(const QString&)>& built);
