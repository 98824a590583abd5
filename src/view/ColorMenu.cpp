/*
 * Builds the menu entries of one row as plain data, creating no widget and leaving the row as it
 * is. colorMenuModel appends section after section in display order, and the row's state decides
 * which ones are included; colorItem fills in the entries drawn with a symbol. An entry names its
 * action by text, and its value must have the shape that contextActions expects for that name. A
 * last pass asks the caller's function which items to enable.
 */
#include "view/ColorMenu.h"

#include "model/RowColor.h"

namespace {

// An empty description falls back to the title; the titles that end in an ellipsis come with their
// own text without it. Passing {} as the value gives an invalid QVariant, for actions that read
// nothing.
ColorMenuEntry colorItem(const QString& title, const char* action, QVariant value,
                         const QString& symbol, const QString& description = {}) {
    ColorMenuEntry e;
    e.title = title;
    e.action = QString::fromLatin1(action);
    e.value = std::move(value);
    e.symbol = symbol;
    e.description = description.isEmpty() ? title : description;
    return e;
}

} // namespace

std::vector<ColorMenuEntry> colorMenuModel(const SwitcherRow& row, int i, bool lineHasRunningApps,
                                           const std::function<bool(const QString&)>& built) {
    std::vector<ColorMenuEntry> menu;
    if (row.isFound)
        return menu;

    // The colours: no colour first, then the names in their order.
    std::vector<std::optional<QString>> values{std::nullopt};
    for (const QString& name : RowColor::names())
        values.emplace_back(name);
    for (const std::optional<QString>& value : values) {
        ColorMenuEntry e;
        e.title = value ? *value : QStringLiteral("No Color");
        e.action = QStringLiteral("colorChosen");
        // No colour travels as an empty string, because the action accepts only an index with a
        // text; colorChosen turns the empty text back into no colour.
        e.value = QVariantList{i, value.value_or(QString())};
        e.swatchOf = value;
        e.hasSwatch = true;
        // Both sides are optionals, so a row without a colour checks No Color, and a colour
        // outside the names checks none of these entries.
        e.checked = row.color == value;
        menu.push_back(e);
        if (!value)
            menu.push_back(ColorMenuEntry::separator());
    }

    menu.push_back(ColorMenuEntry::separator());
    ColorMenuEntry custom =
        colorItem(QStringLiteral("Custom Color…"), "customColorChosen", i,
                  QStringLiteral("paintpalette"), QStringLiteral("Custom color"));
    if (RowColor::isCustom(row.color)) {
        custom.swatchOf = row.color;
        custom.hasSwatch = true;
        custom.checked = true;
    }
    menu.push_back(custom);

    if (!row.isCustom() && !row.isAutomatic()) {
        // The running-apps row.
        menu.push_back(ColorMenuEntry::separator());
        // The value stays empty because contextActions reads the shrunk state at the moment of
        // choice; only the title depends on the state seen here.
        menu.push_back(row.isShrunk
                           ? colorItem(QStringLiteral("Expand Row"), "runningShrinkClicked", {},
                                       QStringLiteral("rectangle.expand.vertical"))
                           : colorItem(QStringLiteral("Shrink Row"), "runningShrinkClicked", {},
                                       QStringLiteral("rectangle.compress.vertical")));
        menu.push_back(colorItem(QStringLiteral("Rename Row…"), "renameRunningClicked", {},
                                 QStringLiteral("pencil"), QStringLiteral("Rename Row")));
    }

    if (row.isCustom() && !row.isShrunk) {
        menu.push_back(ColorMenuEntry::separator());
        if (!row.isRecent) {
            menu.push_back(colorItem(QStringLiteral("Add Separator"), "addSeparatorClicked",
                                     QVariantList{i, -1}, QStringLiteral("line.3.horizontal")));
            menu.push_back(colorItem(QStringLiteral("Add Dock Items"), "addDockItemsClicked", i,
                                     QStringLiteral("dock.rectangle")));
            menu.push_back({.kind = ColorMenuEntry::Kind::driveSizeMenu});
        }
        if (row.half != 0) {
            // With 3 parts and no running apps on the line, all four commands below appear. With 4
            // parts Split Again is left out, and with 2 the join with a neighbour is. Running apps
            // on the line remove both joins but not the stacking.
            const int n = row.parts;
            if (n < 4)
                menu.push_back(colorItem(QStringLiteral("Split Again"), "splitClicked", i,
                                         QStringLiteral("rectangle.split.3x1")));
            if (n > 2 && !lineHasRunningApps)
                menu.push_back(colorItem(
                    row.half == 1 ? QStringLiteral("Join with Part on the Right")
                                  : QStringLiteral("Join with Part on the Left"),
                    "joinNeighborClicked", i, QStringLiteral("rectangle.compress.vertical")));
            if (!lineHasRunningApps)
                menu.push_back(colorItem(QStringLiteral("Join Into One Row"), "joinClicked", i,
                                         QStringLiteral("rectangle")));
            menu.push_back(colorItem(n == 2 ? QStringLiteral("Stack Halves as Two Rows")
                                            : QStringLiteral("Stack Parts as %1 Rows").arg(n),
                                     "stackClicked", i, QStringLiteral("rectangle.split.1x2")));
        } else {
            menu.push_back(colorItem(QStringLiteral("Split Row"), "splitClicked", i,
                                     QStringLiteral("rectangle.split.2x1")));
        }
    }

    if (row.customIndex) {
        // These commands take the stored index c, while the entries above take the displayed index
        // i; mixing them up would act on another row wherever the two differ.
        const int c = *row.customIndex;
        menu.push_back(ColorMenuEntry::separator());
        menu.push_back(row.isShrunk ? colorItem(QStringLiteral("Expand Row"), "expandRowClicked", c,
                                                QStringLiteral("rectangle.expand.vertical"))
                                    : colorItem(QStringLiteral("Shrink Row"), "shrinkRowClicked", c,
                                                QStringLiteral("rectangle.compress.vertical")));
        menu.push_back(colorItem(QStringLiteral("Hide Row"), "hideRowClicked", c,
                                 QStringLiteral("eye.slash")));
    }

    // Separators and the drive size entry are passed over and stay enabled by default. An empty
    // function disables each item here, since calling it would throw.
    for (ColorMenuEntry& e : menu)
        if (e.kind == ColorMenuEntry::Kind::item)
            e.enabled = built && built(e.action);
    return menu;
}
