#pragma once

#include <QString>
#include <QStringList>

// One change of the panel asked for in words (typed, spoken or through the
// assistant), waiting to be carried out. A plain value.
struct AIPlan {
    enum class Action {
        createRows,
        newRowWithItems,
        openItems,
        addToRow,
        renameRow,
        deleteRow,
        colorRow,
        switchWorkspace,
        rewrite,
        translate,
        compose,
        unknown,
        hideRow,
        showRow,
        shrinkRow,
        expandRow,
    };
    Action action = Action::unknown;
    int rowCount = 0;
    QStringList rowNames{};
    QStringList items{};
    QString textToRewrite{};
    QString style{};
    QString targetRow{};
    QString newName{};
    QString color{};
    QString workspace{};
    QString language{};
    int splitParts = 0;

    bool operator==(const AIPlan&) const = default;
};
