// Shows the real panel for the end-to-end tests of the panel, the rows view
// and the keys: the controller on the harness's temporary home with
// hand-made rows of folders and files in it. Commands come on standard
// input, one a line:
//     show        shows the panel; prints "shown <window id> <x> <y> <w> <h>"
//                 (Qt's coordinates, points)
//     timedshow   shows the panel; prints "began <ns>", the steady clock
//                 (CLOCK_MONOTONIC, shared by every process) when show() began
//     dismiss     dismisses it; prints "dismissed"
//     lower       lowers the shown panel to the normal level, as opening a
//                 stay-open application does; prints "lowered"
//     reload      rebuilds and lays the panel out again; prints "reloaded"
//     state       prints "state <icons across> <panel x y w h> <edge handle
//                 x y w h>" (Qt's screen coordinates, points; the handle's
//                 rectangle empty while hidden)
//     footer      prints "footer <hint shown 0/1>|<hint>|<centre y of New Row, the name
//                 button, the cog, the hint>|<New Row's right, the hint's left and
//                 right, the name's left>|<the cog's centre on the screen>"
//     point tile R C | point button R | point arrow R | point label R |
//     point rightedge R | point below R
//                 prints "point <x> <y>": the screen point (Qt's coordinates) of
//                 tile (R, C)'s icon, row R's colour button, its right arrow, its
//                 label, near the right end of its band, or just below its band
//     lines       prints "lines <row> <row>…": each displayed row as its name (the
//                 running-apps row "*"), parts of one line joined by "+"
//     offset R    prints "offset R <strip offset>"
//     visible     prints "visible 1" or "visible 0"
//     rows        prints "rows <name>=<entry file names, comma-separated>|…": the
//                 stored rows in order
//     rowof NAME  prints "rowof <displayed row index of the stored row NAME, or -1>"
//     item TEXT   prints "item <x> <y>": the screen centre of the item TEXT ("&"
//                 as shown) of an open menu, or "item none"
//     control TEXT
//                 prints "control <x> <y> <ticked 0/1>": the screen centre of the
//                 button TEXT ("&" as shown), else the check box of the first list
//                 item whose text begins with TEXT, in the modal window in front
//                 (else in any shown window), or "control none"
//     pill ID     prints "pill <x> <y> <left x>": the screen centre and left edge of that
//                 workspace's pill, or "pill none"
//     workspaces  prints "workspaces <active id>|<pill names, comma-separated>|<footer
//                 button's text, or -hidden->|<stored activeWorkspace>|<stored
//                 wideWorkspaceID>|<stored list's ids, comma-separated>"
//     quit        ends the driver
// Every key the rows view receives is printed as "key <Qt key name>"; every menu
// that opens as "menu <title>|<item>|<item>…", followed by "enabled <title>|<item>…"
// with its enabled items only; every new size of the panel as "panel <w> <h>"; every dialog that
// opens as "dialog". With the argument "--sidebar Right" (or Left) the sidebar layout is stored
// first; with "--many" a third row of 30 files overflows the panel's width; with "--folders-only"
// the Folders row takes folders only; with "--workspaces" the rows are the workspace "Default"
// (id "default") beside "Studio" (id "studio", coloured Blue, one row "Studio Row" of the notes).
#include "../support/RefusingHttp.h"
#include "DriverProgram.h"
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "view/RowsGeometry.h"
#include "view/SidebarEdgeHandle.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"
#include "widgets/LinkButton.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <chrono>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Folders and files under the home, made once.
QStringList makeFixture() {
    const QString home = QDir::homePath();
    QStringList paths;
    for (const char* name : {"Documents", "Pictures", "Music", "Projects"}) {
        QDir(home).mkpath(QString::fromLatin1(name));
        paths << home + u'/' + QString::fromLatin1(name);
    }
    for (int i = 0; i < 8; ++i) {
        const QString path = home + QStringLiteral("/note-%1.txt").arg(i);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("note\n");
        paths << path;
    }
    return paths;
}

QStringList makeMany() {
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        const QString path = QDir::homePath() + QStringLiteral("/many-%1.txt").arg(i);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("many\n");
        paths << path;
    }
    return paths;
}

class KeyReporter final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            say(QStringLiteral("key ") + QKeySequence(key->key()).toString());
        }
        return false;
    }
};

// Menus as they open, and the panel's size as it changes.
class ShowReporter final : public QObject {
public:
    QWidget* panel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                QStringList items{menu->title()}, enabled{menu->title()};
                for (const QAction* a : menu->actions())
                    if (!a->isSeparator()) {
                        items << a->text();
                        if (a->isEnabled())
                            enabled << a->text();
                    }
                say(QStringLiteral("menu ") + items.join(u'|'));
                say(QStringLiteral("enabled ") + enabled.join(u'|'));
            }
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            say(QStringLiteral("dialog"));
        if (event->type() == QEvent::Resize && watched == panel && panel->isVisible())
            say(QStringLiteral("panel %1 %2").arg(panel->width()).arg(panel->height()));
        return false;
    }
};

QString footerLine(const QuillomarController& c) {
    const auto mid = [](const QWidget* w) { return QString::number(w->y() + w->height() / 2.0); };
    const QRect hint = c.panel().hintLabel->geometry();
    const QPoint cog = c.panel().footerCog->mapToGlobal(c.panel().footerCog->rect().center());
    return QStringLiteral("footer %1|%2|%3 %4 %5 %6|%7 %8 %9 %10|%11 %12")
        .arg(c.panel().hintLabel->isVisible() ? 1 : 0)
        .arg(c.panel().hintLabel->text(), mid(c.panel().footerNewRow), mid(c.panel().footerName),
             mid(c.panel().footerCog), mid(c.panel().hintLabel))
        .arg(c.panel().footerNewRow->geometry().right() + 1)
        .arg(hint.left())
        .arg(hint.right() + 1)
        .arg(c.panel().footerName->x())
        .arg(cog.x())
        .arg(cog.y());
}

QString controlAt(const QWidget* widget, QPoint local, bool ticked) {
    const QPoint p = widget->mapToGlobal(local);
    return QStringLiteral("%1 %2 %3").arg(p.x()).arg(p.y()).arg(ticked ? 1 : 0);
}

// Where the user clicks to press a button or tick a list item's box.
QString controlPoint(const QString& text) {
    QWidgetList windows;
    if (QWidget* modal = QApplication::activeModalWidget())
        windows << modal;
    else
        windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() &&
                QString(b->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text)
                return controlAt(b, b->rect().center(), b->isChecked());
        for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            const QAbstractItemModel* model = view->model();
            if (!view->isVisible() || !model)
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (!index.data().toString().startsWith(text))
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(view->viewport());
                option.rect = view->visualRect(index);
                option.features =
                    QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
                option.text = index.data().toString();
                const QRect box = view->style()->subElementRect(
                    QStyle::SE_ItemViewItemCheckIndicator, &option, view);
                return controlAt(view->viewport(), box.center(),
                                 index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
            }
        }
    }
    return QStringLiteral("none");
}

} // namespace

int main(int argc, char** argv) {
    DriverProgram program(argc, argv);
    QApplication& app = program.app;
    // Website tiles look for their sites' pictures: the driver never reaches
    // the network.
    test::RefusingHttp offline;
    platform::HttpClient::setShared(&offline);
    // As in the program: a closing dialog never ends it (the panel is a tool window).
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    if (const int i = static_cast<int>(args.indexOf(QStringLiteral("--sidebar")));
        i >= 0 && i + 1 < args.size())
        PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), args[i + 1]);

    QuillomarController controller;
    controller.panel().loadTabs();
    const QStringList paths = makeFixture();
    controller.startup().customTabs = {CustomTab{QStringLiteral("Folders"), paths.mid(0, 4)},
                                       CustomTab{QStringLiteral("Notes"), paths.mid(4)}};
    if (args.contains(QStringLiteral("--folders-only")))
        controller.startup().customTabs.front().foldersOnly = true;
    if (args.contains(QStringLiteral("--many")))
        controller.startup().customTabs.push_back(CustomTab{QStringLiteral("Many"), makeMany()});
    if (args.contains(QStringLiteral("--workspaces"))) {
        WorkspaceStore::save(
            platform::SettingsStore::standard(),
            {Workspace{QStringLiteral("default"), QStringLiteral("Default"),
                       controller.startup().customTabs, 0, std::nullopt, std::nullopt},
             Workspace{QStringLiteral("studio"),
                       QStringLiteral("Studio"),
                       {CustomTab{QStringLiteral("Studio Row"), paths.mid(4, 3)}},
                       0,
                       QStringLiteral("Blue"),
                       std::nullopt}});
        controller.workspacesPart().loadWorkspaces();
    }
    controller.panel().buildPanel();
    // Undo and redo by their keys, as the program has them.
    controller.setUpEditMenu();
    KeyReporter keys;
    controller.view().switcherView->installEventFilter(&keys);
    ShowReporter shows;
    shows.panel = controller.panel().panel.get();
    app.installEventFilter(&shows);

    const DriverCommands commands([&](const QString& command) {
        if (command == "show") {
            controller.panel().show();
            const QRect g = controller.panel().panel->geometry();
            say(QStringLiteral("shown %1 %2 %3 %4 %5")
                    .arg(controller.panel().panelWindowId())
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height()));
        } else if (command == "timedshow") {
            const auto began = std::chrono::steady_clock::now().time_since_epoch();
            controller.panel().show();
            say(QStringLiteral("began %1")
                    .arg(std::chrono::duration_cast<std::chrono::nanoseconds>(began).count()));
        } else if (command == "dismiss") {
            controller.panel().dismiss();
            say(QStringLiteral("dismissed"));
        } else if (command == "lower") {
            controller.panel().panelLowered = true;
            controller.panel().panel->setLevel(KeyablePanel::Level::normal);
            say(QStringLiteral("lowered"));
        } else if (command == "reload") {
            controller.panel().reload();
            say(QStringLiteral("reloaded"));
        } else if (command == "state") {
            const QRect g = controller.panel().panel->geometry();
            QWidget* edge = controller.panel().sidebarEdge;
            const QRect h =
                edge->isHidden() ? QRect() : QRect(edge->mapToGlobal(QPoint(0, 0)), edge->size());
            say(QStringLiteral("state %1 %2 %3 %4 %5 %6 %7 %8 %9")
                    .arg(PanelMetrics::read(platform::SettingsStore::standard())
                             .sidebarTilesPerLine())
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(h.x())
                    .arg(h.y())
                    .arg(h.width())
                    .arg(h.height()));
        } else if (command == "footer") {
            say(footerLine(controller));
        } else if (command.startsWith("point ")) {
            const QStringList w = command.split(u' ');
            SwitcherView* view = controller.view().switcherView;
            const RowsGeometry g = view->rowsGeometry();
            const int row = w.value(2).toInt();
            QPointF p;
            if (w.value(1) == "tile")
                p = g.iconArea(g.tileRect(row, w.value(3).toInt())).center();
            else if (w.value(1) == "button")
                p = g.colorButtonRect(row).center();
            else if (w.value(1) == "label")
                p = g.labelRect(row).center();
            else if (w.value(1) == "rightedge")
                p = QPointF(g.rowBand(row).right() - 20, g.rowBand(row).center().y());
            else if (w.value(1) == "below")
                p = QPointF(g.rowBand(row).center().x(), g.rowBand(row).bottom() + 4);
            else
                p = g.rightArrowRect(row).center();
            const QPoint global = view->mapToGlobal(p.toPoint());
            say(QStringLiteral("point %1 %2").arg(global.x()).arg(global.y()));
        } else if (command.startsWith("offset ")) {
            const int row = command.mid(7).toInt();
            say(QStringLiteral("offset %1 %2")
                    .arg(row)
                    .arg(controller.view().switcherView->offset(row), 0, 'f', 1));
        } else if (command == "lines") {
            QString line;
            int at = -1;
            for (const SwitcherRow& r : controller.panel().rows) {
                if (!line.isEmpty())
                    line += r.line == at ? u'+' : u' ';
                line += r.isCustom() ? r.name : QStringLiteral("*");
                at = r.line;
            }
            say(QStringLiteral("lines ") + line);
        } else if (command == "visible") {
            say(QStringLiteral("visible %1").arg(controller.panel().isPanelVisible() ? 1 : 0));
        } else if (command == "rows") {
            QStringList rows;
            for (const CustomTab& tab : controller.startup().customTabs) {
                QStringList files;
                for (const QString& path : tab.paths)
                    files << QFileInfo(path).fileName();
                rows << tab.name + u'=' + files.join(u',');
            }
            say(QStringLiteral("rows ") + rows.join(u'|'));
        } else if (command.startsWith("pill ")) {
            const QString id = command.mid(5);
            const WorkspacePillBar* bar = controller.panel().workspacePillBar;
            const std::vector<QRectF> rects = bar->layoutPills();
            QString answer = QStringLiteral("pill none");
            for (size_t i = 0; i < rects.size() && i < bar->pills().size(); ++i) {
                if (bar->pills()[i].id != id)
                    continue;
                const QPoint global = bar->mapToGlobal(rects[i].center().toPoint());
                const QPoint left = bar->mapToGlobal(rects[i].topLeft().toPoint());
                answer =
                    QStringLiteral("pill %1 %2 %3").arg(global.x()).arg(global.y()).arg(left.x());
            }
            say(answer);
        } else if (command == "workspaces") {
            QStringList pills;
            for (const WorkspacePillBar::Pill& pill : controller.panel().workspacePillBar->pills())
                pills << pill.name;
            const QPushButton* button = controller.panel().workspaceButton;
            auto& store = platform::SettingsStore::standard();
            QStringList stored;
            for (const Workspace& w : WorkspaceStore::load(platform::SettingsStore::standard()))
                stored << w.id;
            say(QStringLiteral("workspaces %1|%2|%3|%4|%5|%6")
                    .arg(controller.workspacesPart().activeWorkspaceID, pills.join(u','),
                         button->isVisible() ? button->text() : QStringLiteral("-hidden-"),
                         store.string(WorkspaceStore::activeKey).value_or(QString()),
                         store.string(WorkspacesPart::wideWorkspaceKey).value_or(QString()),
                         stored.join(u',')));
        } else if (command.startsWith("rowof ")) {
            const QString name = command.mid(6);
            int found = -1;
            for (int i = 0; i < int(controller.panel().rows.size()); ++i)
                if (controller.panel().rows[size_t(i)].customIndex &&
                    controller.panel().rows[size_t(i)].name == name)
                    found = i;
            say(QStringLiteral("rowof %1").arg(found));
        } else if (command.startsWith("item ")) {
            const QString text = command.mid(5);
            QString answer = QStringLiteral("item none");
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* menu = qobject_cast<QMenu*>(w);
                if (!menu || !menu->isVisible())
                    continue;
                for (QAction* a : menu->actions())
                    if (QString(a->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) ==
                        text) {
                        const QPoint p = menu->mapToGlobal(menu->actionGeometry(a).center());
                        answer = QStringLiteral("item %1 %2").arg(p.x()).arg(p.y());
                    }
            }
            say(answer);
        } else if (command.startsWith("control ")) {
            say(QStringLiteral("control ") + controlPoint(command.mid(8)));
        } else if (command == "quit") {
            QApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    return QApplication::exec();
}
