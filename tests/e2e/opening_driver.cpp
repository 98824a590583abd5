// Shows the real panel for the end-to-end test of opening tiles: the
// controller on the harness's temporary home with one stored row of an
// application entry (made by the script), a web address and a file. The
// running applications come from the real X session. Commands on standard
// input, one a line:
//     show        shows the panel; prints "shown <window id>"
//     tile <name> prints "tile <name> <x> <y> <row> <col>", the centre of the
//                 first tile whose name begins so, in Qt's screen coordinates,
//                 or "tile <name> none"
//     selection   prints "selection <row> <col>" (the pointer selects what it is over)
//     state       prints "running <names of the running-apps row, joined by |>"
//                 and "dot <name> <0|1>" for every stored tile
//     visible     prints "visible <0|1>"
//     quit        ends the driver
// Argument: the path of the application entry.
#include "DriverProgram.h"
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "tiles/TilesPart.h"
#include "view/RowsGeometry.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    DriverProgram program(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        say(QStringLiteral("usage: opening_driver <entry>"));
        return 2;
    }
    const QString notes = QDir::homePath() + QStringLiteral("/notes.txt");
    QFile file(notes);
    if (file.open(QIODevice::WriteOnly))
        file.write("notes\n");
    file.close();

    QuillomarController controller;
    controller.panel().loadTabs();
    controller.startup().customTabs = {CustomTab{
        QStringLiteral("Opening"), {args[1], QStringLiteral("https://example.org/page"), notes}}};
    controller.panel().buildPanel();
    controller.tiles().watchRunningApps();

    const DriverCommands commands([&](const QString& command) {
        if (command == u"show") {
            controller.panel().show();
            say(QStringLiteral("shown %1").arg(controller.panel().panelWindowId()));
        } else if (command.startsWith(u"tile ")) {
            const QString name = command.mid(5);
            const RowsGeometry geometry = controller.view().switcherView->rowsGeometry();
            QString answer = QStringLiteral("tile %1 none").arg(name);
            for (size_t r = 0; r < controller.panel().rows.size(); ++r) {
                const auto& items = controller.panel().rows[r].items;
                for (size_t i = 0; i < items.size(); ++i) {
                    if (!items[i].name.startsWith(name))
                        continue;
                    const QRectF local = geometry.tileRect(int(r), int(i));
                    const QPoint centre =
                        controller.view().switcherView->mapToGlobal(local.center().toPoint());
                    answer = QStringLiteral("tile %1 %2 %3 %4 %5")
                                 .arg(name)
                                 .arg(centre.x())
                                 .arg(centre.y())
                                 .arg(r)
                                 .arg(i);
                    r = controller.panel().rows.size() - 1;
                    break;
                }
            }
            say(answer);
        } else if (command == u"state") {
            QStringList running;
            for (const SwitcherRow& row : controller.panel().rows) {
                if (row.isCustom()) {
                    for (const SwitcherItem& tile : row.items)
                        say(QStringLiteral("dot %1 %2").arg(tile.name).arg(tile.isRunning));
                } else if (!row.isAutomatic()) {
                    for (const SwitcherItem& tile : row.items)
                        running << tile.name;
                }
            }
            say(QStringLiteral("running ") + running.join(u'|'));
        } else if (command == u"selection") {
            say(QStringLiteral("selection %1 %2")
                    .arg(controller.panel().selRow)
                    .arg(controller.panel().selCol));
        } else if (command == u"visible") {
            say(QStringLiteral("visible %1").arg(controller.panel().isPanelVisible()));
        } else if (command == u"quit") {
            QApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    return QApplication::exec();
}
