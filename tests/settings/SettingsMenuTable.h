#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace test {

// A menu read back as a table: "title" plus " [x]" / " [ ]" for a check
// mark, " (off)" when disabled and " = data" when the item carries some;
// "-" for a separator.
inline QStringList menuTable(const QMenu* menu) {
    QStringList lines;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = a->text();
        if (a->isCheckable())
            line += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!a->isEnabled())
            line += QStringLiteral(" (off)");
        if (a->data().isValid())
            line += QStringLiteral(" = ") + (a->data().typeId() == QMetaType::QStringList
                                                 ? a->data().toStringList().join(u',')
                                                 : a->data().toString());
        lines << line;
    }
    return lines;
}

// The submenu of the item titled `title`; none when there is none.
inline QMenu* submenu(const QMenu* menu, const QString& title) {
    for (const QAction* a : menu->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

} // namespace test
