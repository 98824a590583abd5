/*
 * Sends made-up mouse events to a SwitcherView and compares the calls it makes on a recording
 * host, in order, along with the view's own gesture state. Points are taken from the view's
 * geometry or written out for its size of 1000 by 600. Nothing runs on real time: `time` stamps
 * the events and is moved on by hand to part one double click from the next, and glides run when
 * the fake scheduler is advanced. The host's list of calls keeps growing, so a test with several
 * gestures clears it between them.
 */
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using test::makeRow;
using test::RecordingHost;
using test::stack;

namespace {

const QString raise = QStringLiteral("raisePanelToFront()");
// Minus one for both row and column: no tile is hovered.
const QString unhover = QStringLiteral("setHovered(-1, -1)");
const QString noPreview = QStringLiteral("closePreview()");

// A view on a recording host with three stored rows of three tiles.
struct Mouse : ::testing::Test {
    // Declared before the view, so it is destroyed after it; the view holds pointers to it.
    RecordingHost host;
    std::unique_ptr<SwitcherView> view;
    ulong time = 10000;

    void SetUp() override {
        host.rows = {makeRow(3, 0, QStringLiteral("A")), makeRow(3, 1, QStringLiteral("B")),
                     makeRow(3, 2, QStringLiteral("C"))};
        stack(host.rows);
        view = std::make_unique<SwitcherView>(platform::services::current(), &host, &host);
        // The written-out points rest on this size and on three rows: {500, 5} lies above the
        // first row, {500, 560} below the last.
        view->resize(1000, 600);
    }

    // As in Qt, `button` is the one that changed and `buttons` are those held after the event. A
    // press has Left in both, a release has Left and none, and a move has no `button`, so
    // `buttons` alone tells a drag from a hover.
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, p, view->mapToGlobal(p), button, buttons, mods);
        // An event built by hand has no useful timestamp. All events share this one until a test
        // moves `time` on, so a click and the double press after it fall together.
        e.setTimestamp(time);
        QApplication::sendEvent(view.get(), &e);
    }
    void press(QPointF p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void doublePress(QPointF p) {
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    }
    void drag(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void hover(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF p) {
        press(p);
        release(p);
    }

    // Asked anew for each point, since a changed row or a glided strip puts tiles elsewhere.
    RowsGeometry geometry() const { return view->rowsGeometry(); }
    QPointF tile(int row, int col) const {
        const RowsGeometry g = geometry();
        return g.iconArea(g.tileRect(row, col)).center();
    }
    QPointF label(int row) const {
        const QRectF r = geometry().labelRect(row);
        return {r.left() + 4, r.center().y()};
    }
};

TEST_F(Mouse, aPressOpensItsTileUnlessItMovedMoreThanFivePoints) {
    struct Case {
        QPointF by;
        QStringList calls;
    };
    // The distance counts, not each axis: (3, 4) is 5 points long and still a click, while (6, 0)
    // is a drag. That one clears the hover, and as the tile lands where it was, no drop is called.
    const Case cases[] = {
        {{0, 0}, {raise, "clickTile(0, 1, 1)"}},
        {{3, 4}, {raise, "clickTile(0, 1, 1)"}}, // exactly 5 points
        {{6, 0}, {raise, unhover}},              // a drag back onto its own slot: nothing
    };
    for (const Case& c : cases) {
        host.calls.clear();
        press(tile(0, 1));
        EXPECT_TRUE(view->pressedTile) << "the press darkens the tile at once";
        EXPECT_EQ(view->pressProgress, 1.0);
        drag(tile(0, 1) + c.by);
        release(tile(0, 1) + c.by);
        EXPECT_EQ(host.calls, c.calls) << c.by.x() << "," << c.by.y();
        EXPECT_FALSE(view->pressedTile);
        EXPECT_FALSE(view->draggingTile);
        EXPECT_EQ(view->pressProgress, 0.0);
    }
}

TEST_F(Mouse, aDraggedTileDropsIntoTheSlotUnderItOrNowhere) {
    press(tile(0, 1));
    // 40 points are more than the five a click allows, so this move starts the drag and the next
    // one only changes its target.
    drag(tile(0, 1) + QPointF(0, 40));
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    drag(tile(2, 1));
    EXPECT_EQ(view->dragPoint, tile(2, 1));
    release(tile(2, 1));
    // The first pair is the tile picked up, the second the row and slot it goes to. Let go over
    // the centre of column 1 in row 2, it gets slot 2.
    EXPECT_EQ(host.calls, (QStringList{raise, unhover, "dropItem(0, 1, 2, 2)"}));
    EXPECT_NE(view->cursor().shape(), Qt::ClosedHandCursor);

    host.calls.clear();
    press(tile(0, 1));
    drag({500, 560}); // below every row
    EXPECT_FALSE(view->tileDrop);
    release({500, 560});
    EXPECT_EQ(host.calls, (QStringList{raise, unhover}));
}

TEST_F(Mouse, theAddTileActsAtThePressAndItsReleaseDoesNothing) {
    // Each row has three tiles, in columns 0 to 2, so column 3 is the add tile behind them.
    press(tile(1, 3));
    EXPECT_FALSE(view->pressedTile);
    release(tile(1, 3));
    EXPECT_EQ(host.calls, (QStringList{raise, "activate(1, 3)"}));
}

TEST_F(Mouse, onlyATileWithAnAddressLeavesThePanelAndATakenDropDismisses) {
    SwitcherRow& row = host.rows[0];
    row.items[0].filePath = QStringLiteral("/tmp/report.pdf");
    row.items[1].isSeparator = true;
    platform::RunningApplication xterm;
    xterm.pid = 7;
    xterm.bundlePath = QStringLiteral("/usr/share/applications/xterm.desktop");
    row.items[2].runningApp = xterm;
    // The values are copied out during the call, because a QDrag owns its mime data and takes it
    // along when it goes.
    struct Drag {
        QList<QUrl> urls;
        Qt::DropActions offered;
    };
    std::vector<Drag> drags;
    Qt::DropAction answer = Qt::CopyAction;
    // Stands in for running the drag, which would block in a loop of its own until a real drop.
    // `answer` is captured by reference, so the change further down takes effect.
    view->runDrag = [&](QDrag& drag, Qt::DropActions offered) {
        drags.push_back({drag.mimeData()->urls(), offered});
        return answer;
    };
    auto dragOut = [&](int col) {
        host.calls.clear();
        press(tile(0, col));
        // Two moves: the first starts the drag inside the view, the second, at x = -40, takes it
        // out of the window.
        drag(tile(0, col) + QPointF(0, 30));
        drag({-40, 60}); // out of the window
        release({-40, 60});
    };

    dragOut(0);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"))});
    EXPECT_EQ(drags[0].offered, Qt::CopyAction | Qt::LinkAction) << "never Move";
    EXPECT_EQ(host.calls, (QStringList{raise, unhover, "dismiss()"}));
    EXPECT_FALSE(view->draggingTile) << "the drag inside the panel ended";

    dragOut(1);
    EXPECT_EQ(drags.size(), 1u) << "a separator stays";
    EXPECT_FALSE(host.calls.contains("dismiss()"));

    answer = Qt::IgnoreAction;
    dragOut(2);
    ASSERT_EQ(drags.size(), 2u);
    // This tile has no file path, so the address comes from the running application's desktop
    // file.
    EXPECT_EQ(drags[1].urls.value(0).toLocalFile(),
              QStringLiteral("/usr/share/applications/xterm.desktop"));
    EXPECT_FALSE(host.calls.contains("dismiss()")) << "a refused drop keeps the panel";

    row.items[2].runningApp.reset();
    dragOut(2);
    EXPECT_EQ(drags.size(), 2u) << "no address, no drag";
}

TEST_F(Mouse, labelClicksExpandAndDoubleClicksShrink) {
    host.rows[0].isShrunk = true;
    // This row has no stored index. A click on its label therefore calls setRunningShrunk, without
    // a row number, where the stored rows call setRowShrunk.
    host.rows.push_back(makeRow(2, std::nullopt, QStringLiteral("Running")));
    stack(host.rows);
    // Asked of the platform, so the waits below fit whatever interval is set there.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();

    click(label(0));
    EXPECT_EQ(host.calls, (QStringList{raise, noPreview, "setRowShrunk(false, 0)"}));
    // The second click of that double click, while the row is still shrunk.
    host.calls.clear();
    // Half an interval after the first click, so this press still belongs to it. The host merely
    // records calls, so the row is still marked as shrunk when it comes.
    time += ulong(interval / 2);
    doublePress(label(0));
    release(label(0));
    EXPECT_EQ(host.calls, QStringList{raise}) << "ignored: it would shrink the row again";

    host.calls.clear();
    // Three intervals on, so the clicks on the next label cannot be paired with those before.
    time += ulong(interval * 3);
    // Row 1 is not shrunk, so the first click asks for nothing beyond the usual two calls, and it
    // is the double press that shrinks it.
    click(label(1));
    doublePress(label(1));
    release(label(1));
    EXPECT_EQ(host.calls,
              (QStringList{raise, noPreview, raise, noPreview, "setRowShrunk(true, 1)"}));

    host.calls.clear();
    time += ulong(interval * 3);
    click(label(3));
    doublePress(label(3));
    release(label(3));
    EXPECT_EQ(host.calls,
              (QStringList{raise, noPreview, raise, noPreview, "setRunningShrunk(true)"}));
    host.rows[3].isShrunk = true;
    host.calls.clear();
    time += ulong(interval * 3);
    click(label(3));
    EXPECT_EQ(host.calls, (QStringList{raise, noPreview, "setRunningShrunk(false)"}));
}

TEST_F(Mouse, aDraggedRowTargetsTheRowUnderItOrTheNearestEnd) {
    struct Case {
        int from;
        std::vector<QPointF> path;
        QString call; // empty: nothing but the press
    };
    // Points past either end count as the end: y = 5 gives row 0 and y = 560 gives row 2. The last
    // case goes over row 0 at y = 90 and comes back to its own row at y = 200, so no move is
    // called.
    const Case cases[] = {
        {1, {{500, 5}}, "moveRow(1, 0)"},   // above the first row
        {0, {{500, 560}}, "moveRow(0, 2)"}, // below every row
        {2, {{500, 90}}, "moveRow(2, 0)"},  // over a row
        {1, {{500, 90}, {500, 200}}, ""},   // back over itself: a plain click
    };
    for (const Case& c : cases) {
        host.calls.clear();
        press(label(c.from));
        for (const QPointF& p : c.path)
            drag(p);
        // True in the last case as well, where the row came back. What the release does depends on
        // the row it ends over, not on this flag.
        EXPECT_TRUE(view->rowDragMoved);
        release(c.path.back());
        QStringList expected{raise, noPreview};
        if (!c.call.isEmpty())
            expected << c.call;
        EXPECT_EQ(host.calls, expected) << "from row " << c.from;
        EXPECT_FALSE(view->draggingRow);
    }
}

TEST_F(Mouse, aRebuildEndsTheGestureAndAReleaseWithoutAPressDoesNothing) {
    press(tile(0, 1));
    // After a rebuild the row and column noted at the press may belong to another tile. The
    // gesture is dropped, so the move and release that follow call nothing, not even the unhover
    // of a drag.
    view->rowsRebuilt();
    drag(tile(2, 1));
    release(tile(2, 1));
    EXPECT_EQ(host.calls, QStringList{raise});

    host.calls.clear();
    press(label(1));
    drag({500, 5});
    view->rowsRebuilt();
    release({500, 5});
    EXPECT_EQ(host.calls, (QStringList{raise, noPreview}));

    host.calls.clear();
    // No press went before, so there is no tile to open.
    release(tile(1, 1));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(Mouse, withoutAControllerGesturesResetAndCallNothing) {
    // An owner apart from the host, so that it can be destroyed while the host stays to record any
    // call that still gets through.
    auto owner = std::make_unique<QObject>();
    SwitcherView orphan(platform::services::current(), owner.get(), &host);
    orphan.resize(1000, 600);
    // Taken from the fixture's view, which has the same size and rows, so the point lies on a tile
    // of the orphan too.
    const QPointF p = tile(0, 1);
    owner.reset();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove,
                              QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent e(type, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&orphan, &e);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&orphan, &leave);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(orphan.pressedTile);
    EXPECT_FALSE(orphan.hoveredRow);
}

TEST_F(Mouse, hoverSelectsTheTileUnderThePointerAndShowsTheRowsButton) {
    // A tile sets both its row and the hovered tile. A label sets the row but clears the tile, and
    // leaving the view clears both, hence the two unhover calls.
    hover(tile(1, 2));
    EXPECT_EQ(view->hoveredRow, 1);
    hover(label(2));
    EXPECT_EQ(view->hoveredRow, 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(view->hoveredRow);
    EXPECT_EQ(host.calls, (QStringList{"setHovered(1, 2)", unhover, unhover}));
}

TEST_F(Mouse, anArrowClickGlidesTheStripByAPage) {
    // Thirty tiles do not fit into the width of 1000, so the strip has somewhere to glide.
    host.rows[1] = makeRow(30, 1);
    stack(host.rows);
    const QPointF right = geometry().rightArrowRect(1).center();
    click(right);
    EXPECT_TRUE(view->isAnimating());
    // The click just starts the glide; the offset is checked after the scheduler has been moved
    // on.
    test::env().scheduler->advance(1);
    EXPECT_GT(view->offset(1), 500);
    click(geometry().leftArrowRect(1).center());
    test::env().scheduler->advance(1);
    EXPECT_EQ(view->offset(1), 0);
    EXPECT_EQ(host.calls, (QStringList{raise, raise})) << "no tile opened";
}

TEST_F(Mouse, duringADragThePanelScrollsTowardsAPointerOutsideIt) {
    QScrollArea area;
    area.resize(1000, 300);
    area.setWidget(view.get());
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    // The view must be higher than the 300 points of the area, or there would be nothing to
    // scroll.
    ASSERT_GT(bar->maximum(), 0);
    press(label(0));
    drag({500, 340}); // 40 points below the visible part
    // The visible part ends at y = 300, so a pointer at 340 is 40 points past it, and the panel
    // scrolls by as much.
    EXPECT_EQ(bar->value(), 40);
    // Points are in the view's coordinates, so the 40 already scrolled are added. The pointer is
    // now hundreds of points past the edge, yet the bar goes from 40 to 80.
    drag({500, 40 + 1000}); // far below: one step of at most 40 points
    EXPECT_EQ(bar->value(), 80);
    release({500, 1040});
    hover({500, 1000}); // without a drag the panel stays
    EXPECT_EQ(bar->value(), 80);
    // setWidget made the area the view's owner, while the fixture's unique_ptr owns it too. Taken
    // back, the view is deleted once.
    area.takeWidget();
}

// Runs `check` on the menu that pops up next, then closes it (choosing the
// item titled `choose`, when given).
void onNextMenu(std::function<void(QMenu&)> check, const QString& choose = {}) {
    // Must be set up before the press that opens the menu. The menu runs its own event loop inside
    // that press, and the timer fires there; closing the menu is what lets the press return.
    QTimer::singleShot(0, [check, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        check(*menu);
        for (QAction* a : menu->actions())
            if (!choose.isEmpty() && a->text() == choose)
                a->trigger();
        menu->close();
    });
}

TEST_F(Mouse, rightClickAndSuperClickOpenTheLayoutMenu) {
    QStringList shown;
    onNextMenu([&](QMenu& m) { shown = test::menuTitles(&m); });
    send(QEvent::MouseButtonPress, tile(0, 0), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(shown, (QStringList{"-", "Switch to Sidebar View"}));
    EXPECT_EQ(host.showingMenu, std::vector<bool>{true}) << "cleared once the menu has gone";
    // The flag is not lowered as the menu closes but by work left with the scheduler, so the list
    // holds a single true until this runs.
    test::env().scheduler->runPending();
    EXPECT_EQ(host.showingMenu, (std::vector<bool>{true, false}));

    // With a side set the menu offers the sidebar's entries: the move to the other side, Stay Open
    // with its tick, and the way back to the wide view.
    host.side = QStringLiteral("Left");
    host.staysOpen = true;
    bool stayChecked = false;
    onNextMenu(
        [&](QMenu& m) {
            shown = test::menuTitles(&m);
            // Index 2 is "Stay Open", since the leading "-" is an action too. Read inside the
            // callback, while the menu still exists.
            stayChecked = m.actions().value(2)->isChecked();
        },
        QStringLiteral("Switch to Wide View"));
    // A left press, which on a label would begin a row drag; the Super key turns it into a menu
    // request.
    press(label(0), Qt::MetaModifier);
    EXPECT_EQ(shown,
              (QStringList{"-", "Move Sidebar to Right", "Stay Open", "Switch to Wide View"}));
    EXPECT_TRUE(stayChecked);
    EXPECT_EQ(host.choices, QStringList{"switchToWideClicked(nothing) on none"});
    EXPECT_FALSE(view->draggingRow) << "a Super-click starts no row press";
}

} // namespace
