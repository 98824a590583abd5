#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "searchtext/AIPlan.h"

#include <QString>
#include <QStringList>
#include <vector>

// Stored rows written as short texts, for tables of rows before and after,
// and the shown rows the search tests type over.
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

// A plan carried out on rows written as above: the rows after it, its undo
// step and whether it clears the search.
struct PlanCase {
    const char* what;
    QStringList rows;
    AIPlan plan;
    QStringList after;
    // The undo step's name; empty when the plan changes nothing.
    QString undo;
    bool searchCleared;
    int running = 0;
    int runningAfter = 0;
};

// Two shown rows, a separator among the first's tiles and a web address
// among the second's: "ma" matches Gmail, Mail and Maps.
inline std::vector<SwitcherRow> searchedRows() {
    SwitcherItem separator{.name = "mail", .isSeparator = true};
    return {
        SwitcherRow("Work", {{.name = "Gmail"}, separator, {.name = "Mail"}, {.name = "Notes"}}, 0),
        SwitcherRow("Web",
                    {{.name = "Safari"},
                     {.name = "Google Chrome"},
                     {.name = "Maps", .pinnedPath = "https://maps.example/"}},
                    1),
    };
}

} // namespace test
