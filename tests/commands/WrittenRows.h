#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <QStringList>
#include <vector>

// Stored rows written as short texts, for tables of rows before and after.
namespace test {

// A row written as its name with marks: "Work/h" hidden, "Work/s" shrunk,
// "Work/Blue" coloured.
inline CustomTab row(const QString& written) {
    const QStringList parts = written.split(u'/');
    CustomTab tab{.name = parts[0], .paths = {}};
    for (const QString& mark : parts.mid(1)) {
        if (mark == "h")
            tab.hidden = true;
        else if (mark == "s")
            tab.shrunk = true;
        else
            tab.color = mark;
    }
    return tab;
}

inline QString written(const CustomTab& tab) {
    QString out = tab.name;
    if (tab.hidden.value_or(false))
        out += "/h";
    if (tab.shrunk.value_or(false))
        out += "/s";
    if (tab.color)
        out += "/" + *tab.color;
    return out;
}

inline QStringList writtenRows(const std::vector<CustomTab>& tabs) {
    QStringList out;
    for (const CustomTab& tab : tabs)
        out << written(tab);
    return out;
}

} // namespace test
