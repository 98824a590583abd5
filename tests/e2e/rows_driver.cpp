// Shows the rows view on a real display for the end-to-end test: a window
// with a scroll area holding the view, hand-made rows on the real controller,
// and a line "state …" printed whenever what the test checks changes: the
// selection, each stored row's sideways offset, the panel's vertical scroll
// position and the name pill's text.
#include "DriverProgram.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/NamePill.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

QIcon tileIcon(int row, int col) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((row * 67 + col * 23) % 360, 160, 220));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QString::number(col));
    return QIcon(pixmap);
}

// Row 0 and row 1 overflow a 1000-point view; the rest fit. Six rows of 150
// points overflow a 600-point window, so the panel scrolls vertically too.
std::vector<SwitcherRow> fixtureRows() {
    const int counts[] = {30, 24, 5, 3, 6, 4};
    std::vector<SwitcherRow> rows;
    for (int i = 0; i < 6; ++i) {
        std::vector<SwitcherItem> items;
        for (int c = 0; c < counts[i]; ++c)
            items.push_back(SwitcherItem{.name = QStringLiteral("Tile %1.%2").arg(i).arg(c),
                                         .icon = tileIcon(i, c)});
        SwitcherRow row(QStringLiteral("Row %1").arg(i), std::move(items), i);
        row.line = i;
        row.top = 14 + i * 150.0;
        row.height = 150;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    DriverProgram program(argc, argv);

    QuillomarController controller;
    controller.panel().rows = fixtureRows();
    controller.panel().lineCount = int(controller.panel().rows.size());

    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Quillomar rows"));
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* view = new SwitcherView(controller.services(), &controller, &controller);
    controller.view().switcherView = view;
    view->resize(1000, 14 + 6 * 150);
    area.setWidget(view);
    area.resize(1000 + area.verticalScrollBar()->sizeHint().width(), 600);
    area.show();
    view->setFocus();

    QString last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Nothing is reported before the window is on the screen.
        if (!area.windowHandle() || !area.windowHandle()->isExposed())
            return;
        const TileRef sel = controller.selection();
        QString offsets;
        for (int i = 0; i < 2; ++i)
            offsets += QStringLiteral(" C%1=%2").arg(i).arg(view->offset(i), 0, 'f', 1);
        const bool pillShown = view->pill()->isVisibleTo(view);
        const QString state = QStringLiteral("state sel=%1,%2%3 max0=%4 max1=%5 scroll=%6 pill=%7")
                                  .arg(sel.row)
                                  .arg(sel.col)
                                  .arg(offsets)
                                  .arg(view->rowsGeometry().maxOffset(0), 0, 'f', 1)
                                  .arg(view->rowsGeometry().maxOffset(1), 0, 'f', 1)
                                  .arg(area.verticalScrollBar()->value())
                                  .arg(pillShown ? view->pill()->fullText() : QStringLiteral("-"));
        if (state != last) {
            last = state;
            // Drawn before it is told, so that a screenshot taken on the
            // report shows it.
            area.repaint();
            std::printf("%s\n", qPrintable(state));
            std::fflush(stdout);
        }
    });
    poll.start(50);
    return program.app.exec();
}
