#include "view/ColorMenu.h"

#include "app/model/RowColor.h"

using Op = ViewCommand::Op;

namespace {

ColorMenuEntry item(const QString& title, ViewCommand command, const QString& symbol,
                    const QString& description = {}) {
    ColorMenuEntry e;
    e.title = title;
    e.command = std::move(command);
    e.symbol = symbol;
    e.description = description.isEmpty() ? title : description;
    return e;
}

ViewCommand rowCommand(Op op, int row) {
    ViewCommand c{op};
    c.row = row;
    return c;
}

ViewCommand storedCommand(Op op, int row, int custom, bool flag = false) {
    ViewCommand c{op};
    c.row = row;
    c.custom = custom;
    c.flag = flag;
    return c;
}

} // namespace

std::vector<ColorMenuEntry> colorMenuModel(const SwitcherRow& row, int i, bool lineHasRunningApps,
                                           const std::function<bool(ViewCommand::Op)>& built) {
    std::vector<ColorMenuEntry> menu;
    if (row.isFound)
        return menu;

    // The colours: no colour first, then the names in their order.
    std::vector<std::optional<QString>> values{std::nullopt};
    for (const QString& name : RowColor::names())
        values.emplace_back(name);
    for (const std::optional<QString>& value : values) {
        ViewCommand c = rowCommand(Op::setRowColor, i);
        c.text = value;
        ColorMenuEntry e;
        e.title = value ? *value : QStringLiteral("No Color");
        e.command = c;
        e.swatchOf = value;
        e.hasSwatch = true;
        e.checked = row.color == value;
        menu.push_back(e);
        if (!value)
            menu.push_back(ColorMenuEntry::separator());
    }

    menu.push_back(ColorMenuEntry::separator());
    ColorMenuEntry custom =
        item(QStringLiteral("Custom Color…"), rowCommand(Op::pickCustomColor, i),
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
        ViewCommand shrink{Op::setRunningShrunk};
        shrink.flag = !row.isShrunk;
        menu.push_back(row.isShrunk ? item(QStringLiteral("Expand Row"), shrink,
                                           QStringLiteral("rectangle.expand.vertical"))
                                    : item(QStringLiteral("Shrink Row"), shrink,
                                           QStringLiteral("rectangle.compress.vertical")));
        menu.push_back(item(QStringLiteral("Rename Row…"), ViewCommand{Op::renameRunningRow},
                            QStringLiteral("pencil"), QStringLiteral("Rename Row")));
    }

    if (row.isCustom() && !row.isShrunk) {
        menu.push_back(ColorMenuEntry::separator());
        if (!row.isRecent) {
            ViewCommand separator = rowCommand(Op::addSeparator, i);
            separator.col = -1;
            menu.push_back(item(QStringLiteral("Add Separator"), separator,
                                QStringLiteral("line.3.horizontal")));
            menu.push_back(item(QStringLiteral("Add Dock Items"), rowCommand(Op::addDockItems, i),
                                QStringLiteral("dock.rectangle")));
            menu.push_back({.kind = ColorMenuEntry::Kind::driveSizeMenu});
        }
        if (row.half != 0) {
            const int n = row.parts;
            if (n < 4)
                menu.push_back(item(QStringLiteral("Split Again"), rowCommand(Op::splitRow, i),
                                    QStringLiteral("rectangle.split.3x1")));
            if (n > 2 && !lineHasRunningApps)
                menu.push_back(item(row.half == 1 ? QStringLiteral("Join with Part on the Right")
                                                  : QStringLiteral("Join with Part on the Left"),
                                    rowCommand(Op::joinWithNeighbor, i),
                                    QStringLiteral("rectangle.compress.vertical")));
            if (!lineHasRunningApps)
                menu.push_back(item(QStringLiteral("Join Into One Row"),
                                    rowCommand(Op::joinSplitRow, i), QStringLiteral("rectangle")));
            menu.push_back(item(n == 2 ? QStringLiteral("Stack Halves as Two Rows")
                                       : QStringLiteral("Stack Parts as %1 Rows").arg(n),
                                rowCommand(Op::stackSplitRow, i),
                                QStringLiteral("rectangle.split.1x2")));
        } else {
            menu.push_back(item(QStringLiteral("Split Row"), rowCommand(Op::splitRow, i),
                                QStringLiteral("rectangle.split.2x1")));
        }
    }

    if (row.customIndex) {
        const int c = *row.customIndex;
        menu.push_back(ColorMenuEntry::separator());
        menu.push_back(
            row.isShrunk
                ? item(QStringLiteral("Expand Row"), storedCommand(Op::setRowShrunk, i, c, false),
                       QStringLiteral("rectangle.expand.vertical"))
                : item(QStringLiteral("Shrink Row"), storedCommand(Op::setRowShrunk, i, c, true),
                       QStringLiteral("rectangle.compress.vertical")));
        menu.push_back(item(QStringLiteral("Hide Row"), storedCommand(Op::hideRow, i, c),
                            QStringLiteral("eye.slash")));
    }

    for (ColorMenuEntry& e : menu)
        if (e.kind == ColorMenuEntry::Kind::item)
            e.enabled = built && built(e.command.op);
    return menu;
}
