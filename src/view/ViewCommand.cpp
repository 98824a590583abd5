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
    case Op::setRowColor:
        return "setRowColor";
    case Op::pickCustomColor:
        return "pickCustomColor";
    case Op::renameRunningRow:
        return "renameRunningRow";
    case Op::addSeparator:
        return "addSeparator";
    case Op::addDockItems:
        return "addDockItems";
    case Op::splitRow:
        return "splitRow";
    case Op::joinWithNeighbor:
        return "joinWithNeighbor";
    case Op::joinSplitRow:
        return "joinSplitRow";
    case Op::stackSplitRow:
        return "stackSplitRow";
    case Op::hideRow:
        return "hideRow";
    case Op::switchToSidebar:
        return "switchToSidebar";
    case Op::setSidebarSide:
        return "setSidebarSide";
    case Op::toggleSidebarStaysOpen:
        return "toggleSidebarStaysOpen";
    case Op::dismiss:
        return "dismiss";
    }
    return "?";
}

QString ViewCommand::describe() const {
    QStringList args;
    auto n = [&](int v) { args << QString::number(v); };
    auto b = [&](bool v) { args << (v ? QStringLiteral("true") : QStringLiteral("false")); };
    auto opt = [&](const std::optional<int>& v) {
        args << (v ? QString::number(*v) : QStringLiteral("none"));
    };
    auto str = [&](const std::optional<QString>& v) {
        args << (v ? QStringLiteral("\"%1\"").arg(*v) : QStringLiteral("none"));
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
    case Op::setRowColor:
        n(row), str(text);
        break;
    case Op::addSeparator:
        n(row), n(col);
        break;
    case Op::pickCustomColor:
    case Op::addDockItems:
    case Op::splitRow:
    case Op::joinWithNeighbor:
    case Op::joinSplitRow:
    case Op::stackSplitRow:
        n(row);
        break;
    case Op::hideRow:
        opt(custom);
        break;
    case Op::setSidebarSide:
        str(text);
        break;
    default:
        break;
    }
    return QStringLiteral("%1(%2)").arg(QLatin1String(name(op)), args.join(QStringLiteral(", ")));
}
