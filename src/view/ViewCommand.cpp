/*
 * Turns a command into one line of text: the switch in describe() picks which fields the operation
 * uses, and name() supplies the word before the parentheses. Fields the operation ignores are left
 * out, so two commands that compare unequal can read the same.
 */
#include "view/ViewCommand.h"

#include <QStringList>

const char* ViewCommand::name(Op op) {
    switch (op) {
    case Op::setHovered:
        return "setHovered";
    case Op::raisePanelToFront:
        return "raisePanelToFront";
    case Op::closePreview:
        return "closePreview";
    case Op::activate:
        return "activate";
    case Op::clickTile:
        return "clickTile";
    case Op::dropItem:
        return "dropItem";
    case Op::moveRow:
        return "moveRow";
    case Op::combineRow:
        return "combineRow";
    case Op::placeRowBeside:
        return "placeRowBeside";
    case Op::setRowShrunk:
        return "setRowShrunk";
    case Op::setRunningShrunk:
        return "setRunningShrunk";
    case Op::dismiss:
        return "dismiss";
    }
    // Reached only by a value outside the enumerators; without a default above, compilers can warn
    // when a new operation lacks its name.
    return "?";
}

QString ViewCommand::describe() const {
    QStringList args;
    auto n = [&](int v) { args << QString::number(v); };
    auto b = [&](bool v) { args << (v ? QStringLiteral("true") : QStringLiteral("false")); };
    auto opt = [&](const std::optional<int>& v) {
        // An unset row prints as a word, so shrinking with no custom row gives "setRowShrunk(true,
        // none)".
        args << (v ? QString::number(*v) : QStringLiteral("none"));
    };
    switch (op) {
    case Op::setHovered:
    case Op::activate:
        n(row), n(col);
        break;
    case Op::clickTile:
        n(row), n(col), n(count);
        break;
    case Op::dropItem:
        n(row), n(col), n(toRow), n(toCol);
        break;
    case Op::moveRow:
    case Op::combineRow:
        n(row), n(toRow);
        break;
    case Op::placeRowBeside:
        n(row), n(toRow), b(flag);
        break;
    case Op::setRowShrunk:
        b(flag), opt(custom);
        break;
    case Op::setRunningShrunk:
        b(flag);
        break;
    // Operations without arguments end here and print empty parentheses, as in "dismiss()"; a new
    // operation with arguments needs its own case.
    default:
        break;
    }
    return QStringLiteral("%1(%2)").arg(QLatin1String(name(op)), args.join(QStringLiteral(", ")));
}
