// The operations the rows view's gestures end in, run by the part on fake
// needs, and a rebuild the part tells the view while a press is down.
#include "support/TestEnvironment.h"
#include "view/FakeViewNeeds.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"
#include "view/ViewPart.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using Op = ViewCommand::Op;

// Commands go straight to the part, with no view set, so this covers the step from a command to
// the operation it calls.
TEST(ViewCommands, eachRunsItsOneOperationWithWhatItCarries) {
    struct Case {
        ViewCommand command;
        QString call;
    };
    // Fields left out show their defaults in the logged call: a hover without a tile gives -1 -1,
    // which means no tile, and a missing custom row gives "none".
    const Case cases[] = {
        {{.op = Op::setHovered, .row = 1, .col = 2}, "hoverTile 1 2"},
        {{.op = Op::setHovered}, "hoverTile -1 -1"},
        {{.op = Op::raisePanelToFront}, "raisePanelToFront"},
        {{.op = Op::closePreview}, "closePreview"},
        {{.op = Op::activate, .row = 0, .col = 3}, "activateTile 0 3"},
        {{.op = Op::clickTile, .row = 2, .col = 1, .count = 2}, "clickTile 2 1 2"},
        {{.op = Op::dropItem, .row = 0, .col = 1, .toRow = 2, .toCol = 0}, "dropTile 0 1 2 0"},
        {{.op = Op::moveRow, .row = 3, .toRow = 1}, "moveRow 3 1"},
        {{.op = Op::combineRow, .row = 1, .toRow = 0}, "combineRow 1 0"},
        {{.op = Op::placeRowBeside, .row = 2, .toRow = 0, .flag = true}, "placeRowBeside 2 0 true"},
        {{.op = Op::setRowShrunk, .flag = true, .custom = 4}, "setRowShrunk true 4"},
        {{.op = Op::setRowShrunk}, "setRowShrunk false none"},
        {{.op = Op::setRunningShrunk, .flag = true}, "setRunningShrunk true"},
        {{.op = Op::dismiss}, "putPanelAway"},
    };
    test::FakeViewNeeds needs;
    // The same fake fills three separate needs, so the calls made through any of them land in one
    // log, in order.
    ViewPart part(needs, needs, needs, platform::services::current());
    for (const Case& k : cases) {
        // Cleared for each command, so the comparison with a one-entry list also catches a second
        // call.
        needs.calls.clear();
        EXPECT_TRUE(ViewPart::canPerformViewCommand(k.command.op)) << k.call.toStdString();
        part.performViewCommand(k.command);
        EXPECT_EQ(needs.calls, QStringList{k.call}) << k.command.describe().toStdString();
    }
}

// A view whose host hands each gesture's operation to the part.
struct Gestures : ::testing::Test {
    struct PartHost : test::RecordingHost {
        // Set in SetUp. It has to be there before the view gets its first event, because perform
        // uses it without a check.
        ViewPart* part = nullptr;
        void perform(const ViewCommand& command) override { part->performViewCommand(command); }
        bool canPerform(ViewCommand::Op op) const override {
            return ViewPart::canPerformViewCommand(op);
        }
    };
    // The order of the members matters: the part is built on the needs and the view on the host,
    // and destruction runs in reverse, so the view goes first.
    test::FakeViewNeeds needs;
    ViewPart part{needs, needs, needs, platform::services::current()};
    PartHost host;
    SwitcherView view{platform::services::current(), &host, &host};

    void SetUp() override {
        host.part = &part;
        host.rows = {test::makeRow(2, 0, QStringLiteral("A")),
                     test::makeRow(1, 1, QStringLiteral("Docs"))};
        test::stack(host.rows);
        // The part reaches the view through this pointer when it announces a rebuild. The view is
        // not shown; its size is enough for the geometry.
        part.switcherView = &view;
        view.resize(1000, 600);
    }
    // Asks the view for its geometry at each call, so a point is right for the rows as they are
    // then. The icon's centre keeps clear of the tile's edges.
    QPointF tile(int row, int col) const {
        const RowsGeometry g = view.rowsGeometry();
        return g.iconArea(g.tileRect(row, col)).center();
    }
    // `buttons` is what is held after the event, as Qt has it: left for a press, none for its
    // release. The button that caused the event is the left one, except for a move, which has
    // none. The same point serves as global position, so it is no real place on the screen.
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }
};

TEST_F(Gestures, hoverReachesItsOperationAndAClickOpensTheTile) {
    send(QEvent::MouseMove, tile(1, 0), Qt::NoButton);
    EXPECT_EQ(needs.calls, QStringList{"hoverTile 1 0"});
    needs.calls.clear();
    send(QEvent::MouseButtonPress, tile(1, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, tile(1, 0), Qt::NoButton);
    // The press raises the panel and the release opens the tile, with a click count of 1.
    EXPECT_EQ(needs.calls, (QStringList{"raisePanelToFront", "clickTile 1 0 1"}));
}

TEST_F(Gestures, aRebuildThePartTellsDuringAPressEndsItWithoutOpeningAnything) {
    send(QEvent::MouseButtonPress, tile(1, 0), Qt::LeftButton);
    EXPECT_TRUE(view.pressedTile);
    // Told through the part and not the view, so the link set in SetUp is tested too.
    part.switcherRowsRebuilt();
    EXPECT_FALSE(view.pressedTile);
    // The host's rows have not changed, so a tile still lies under this point. Nothing opens
    // because the rebuild forgot the press, not because the release missed.
    send(QEvent::MouseButtonRelease, tile(1, 0), Qt::NoButton);
    EXPECT_EQ(needs.calls, QStringList{"raisePanelToFront"}) << "nothing opened";
}

} // namespace
