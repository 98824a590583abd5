// The rows view's gestures through the whole controller: a hover selects, a
// click opens the tile's document, and the controller's rebuild ends a press.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/NamePill.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Pairs a whole controller with a view of its own. The view is declared after the controller
// because it is built from the controller's services, and members are destroyed in reverse order,
// so it also goes first.
struct RowsViewGestures : ::testing::Test {
    QuillomarController c;
    SwitcherView view{c.services(), &c, &c};
    QString document;

    void SetUp() override {
        document = test::writeFile(QStringLiteral("docs/notes.txt"), "notes");
        CustomTab row;
        row.name = QStringLiteral("Docs");
        row.paths = {document};
        c.startup().customTabs = {row};
        // The view is handed over before the reload, so that the rebuild reaches it.
        c.view().switcherView = &view;
        c.panel().reload();
        view.resize(1000, 600);
    }
    // Takes the point from the view's current geometry, the centre of the tile's icon, so the
    // tests hold no pixel positions.
    QPointF tile(int row, int col) const {
        const RowsGeometry g = view.rowsGeometry();
        return g.iconArea(g.tileRect(row, col)).center();
    }
    // As in Qt, a move has no button of its own, and buttons is the state after the event: a
    // release of the left button passes NoButton.
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }
    // Looks the row up by name, since the panel may show other rows too. Gives -1 when it is not
    // there.
    int docsRow() const {
        for (int i = 0; i < int(c.panel().rows.size()); ++i)
            if (c.panel().rows[size_t(i)].name == QStringLiteral("Docs"))
                return i;
        return -1;
    }
};

TEST_F(RowsViewGestures, hoverSelectsAndAClickOpensTheTile) {
    const int r = docsRow();
    ASSERT_GE(r, 0);
    send(QEvent::MouseMove, tile(r, 0), Qt::NoButton);
    EXPECT_EQ(c.selection(), (TileRef{r, 0}));
    EXPECT_TRUE(view.pill()->isVisibleTo(&view));
    send(QEvent::MouseButtonPress, tile(r, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, tile(r, 0), Qt::NoButton);
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(test::env().launcher->opened[0], QUrl::fromLocalFile(document));
}

TEST_F(RowsViewGestures, aRebuildDuringAPressEndsItWithoutOpeningAnything) {
    const int r = docsRow();
    send(QEvent::MouseButtonPress, tile(r, 0), Qt::LeftButton);
    EXPECT_TRUE(view.pressedTile);
    // The reload falls between press and release, so the release finds no pressed tile and must
    // open nothing.
    c.panel().reload();
    EXPECT_FALSE(view.pressedTile);
    send(QEvent::MouseButtonRelease, tile(r, 0), Qt::NoButton);
    EXPECT_TRUE(test::env().launcher->opened.empty());
}

} // namespace
