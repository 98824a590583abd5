#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace test {

// What a menu's items add to their titles, when a test reads them.
struct TitleMarks {
    bool checked = false;  // " ✓" after a checked item
    bool disabled = false; // " (off)" after an item that cannot be chosen
};

// A menu's items as their titles, in order; a separator reads "-".
inline QStringList menuTitles(const QMenu* menu, TitleMarks marks = {}) {
    QStringList titles;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            titles << QStringLiteral("-");
            continue;
        }
        QString title = a->text();
        if (marks.checked && a->isChecked())
            title += QStringLiteral(" ✓");
        if (marks.disabled && !a->isEnabled())
            title += QStringLiteral(" (off)");
        titles << title;
    }
    return titles;
}

} // namespace test
