/*
 * Checks where entries dragged in from outside may land and what then happens to them. The free
 * functions dropOperation, externalDropTarget and dropSuits are tried first on plain data, with
 * Rows supplying the geometry. After that DragOver sends Qt drag events to a SwitcherView whose
 * host is a DropHost. The order of events matters there: the enter reads the entries, the moves
 * reuse them to place tileDrop, and the drop passes them to addDropped, whose count decides
 * whether the drop is accepted.
 */
#include "view/ExternalDrops.h"

#include "support/TestEnvironment.h"
#include "view/OwnDragRefusal.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <gtest/gtest.h>

using test::makeRow;
using test::stack;

namespace {

// Rows 0 plain, 1 folders, 2 websites (stored, three tiles each), 3 the
// running apps (no add tile); 150 tall from y 14, strips from x 20, tiles
// 112 wide.
struct Rows {
    test::RecordingHost host;
    RowOffsets offsets;
    double width = 1000;
    Rows() {
        host.rows = {makeRow(3, 0), makeRow(3, 1), makeRow(3, 2), makeRow(3, std::nullopt)};
        host.rows[1].isFolder = true;
        host.rows[2].isWebsites = true;
        // Stacking comes after the rows are in place, as it gives them the tops and heights that
        // rowY counts on.
        stack(host.rows);
    }
    // Built anew from the present rows and width, so a test that changes either calls this after
    // the change.
    RowsGeometry g() const { return RowsGeometry(host.rows, host.metrics, width, offsets); }
    // 60 points below a row's top is past the label line and inside the tiles: row 1 gives 14 +
    // 150 + 60 = 224.
    static double rowY(int row) { return 14 + 150 * row + 60; }
    // `k` counts tile widths from the strip's left end, so whole numbers are the slots between
    // tiles and halves are tile middles: 1.5 gives 20 + 168 = 188.
    static double tileX(double k) { return 20 + 112 * k; }
};

TEST(ExternalDrops, theOperationIsCopyThenLinkAndNeverAMove) {
    const struct {
        Qt::DropActions offered;
        Qt::DropAction taken;
    } cases[] = {
        {Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction},
        {Qt::LinkAction | Qt::MoveAction, Qt::LinkAction},
        {Qt::MoveAction, Qt::IgnoreAction}, // the source would delete what it gave
        {Qt::TargetMoveAction, Qt::IgnoreAction},
        {Qt::IgnoreAction, Qt::IgnoreAction},
    };
    // When a source offers several actions copy wins, then link. An offer with neither gives
    // IgnoreAction, which means the drop is refused.
    for (const auto& c : cases)
        EXPECT_EQ(dropOperation(c.offered), c.taken) << int(c.offered);
}

TEST(ExternalDrops, theSlotFollowsThePointerOnRowsTheEntriesSuit) {
    Rows f;
    // Each of these sets anyRow, since a plain row takes whatever is usable. The second flag opens
    // one special kind of row in addition.
    const DropSuits files{.anyRow = true};
    const DropSuits folders{.anyRow = true, .folderRow = true};
    const DropSuits web{.anyRow = true, .websiteRow = true};
    struct Case {
        double x, y;
        DropSuits suits;
        std::optional<TileRef> slot;
    };
    const std::vector<Case> cases = {
        {Rows::tileX(1.5), Rows::rowY(0), files, TileRef{0, 2}}, // the middle of tile 1
        {Rows::tileX(1.49), Rows::rowY(0), files, TileRef{0, 1}},
        {5, Rows::rowY(0), files, TileRef{0, 0}},              // left of the strip
        {Rows::tileX(6), Rows::rowY(0), files, TileRef{0, 3}}, // past the last tile
        {Rows::tileX(1), Rows::rowY(1), files, std::nullopt},  // a folder row wants a folder
        {Rows::tileX(1), Rows::rowY(1), folders, TileRef{1, 1}},
        {Rows::tileX(1), Rows::rowY(2), folders, std::nullopt}, // a website row an address
        {Rows::tileX(1), Rows::rowY(2), web, TileRef{2, 1}},
        {Rows::tileX(1), Rows::rowY(3), web, std::nullopt},   // no add tile
        {Rows::tileX(1), Rows::rowY(9), files, std::nullopt}, // no row
        {Rows::tileX(1), Rows::rowY(0), DropSuits{}, std::nullopt},
    };
    const RowsGeometry g = f.g();
    // The slot is the nearest gap between tiles, with an exact middle going to the right: 1.5
    // gives slot 2 and 1.49 gives slot 1. It is then held between 0 and the tile count, so 6 tile
    // widths in a row of three gives 3.
    for (const Case& c : cases)
        EXPECT_EQ(externalDropTarget(g, QPointF(c.x, c.y), c.suits, false), c.slot)
            << c.x << ", " << c.y;
    // The last argument says that the drag began in this view. The spot and the entries are the
    // same kind that gave a slot above, so the flag alone causes the refusal.
    EXPECT_EQ(externalDropTarget(g, QPointF(Rows::tileX(1), Rows::rowY(0)), files, true),
              std::nullopt)
        << "a drag from this view lands nowhere in it";
}

TEST(ExternalDrops, aWrappedSidebarRowTakesTheLineAndTheColumnUnderThePointer) {
    Rows f;
    // Each side keeps a margin of 20, which leaves 448 = 4 * 112 for tiles.
    f.width = 40 + 448; // 4 tiles a line
    f.host.metrics.wrapsRows = true;
    f.host.metrics.tilesTopGap = 6;
    f.host.rows = {makeRow(10, 0)};
    // The height is built from the label line (24), the gap above the tiles (6), three lines of
    // 110 and 16 below. Ten tiles and the add tile make 11 places, so lines of 4, 4 and 3.
    stack(f.host.rows, 24 + 6 + 3 * 110 + 16);
    const RowsGeometry g = f.g();
    ASSERT_EQ(g.perLine(0), 4);
    // The middles of the three tile lines, at y 99, 209 and 319.
    const double line1 = 14 + 24 + 6 + 55, line2 = line1 + 110, line3 = line2 + 110;
    const DropSuits files{.anyRow = true};
    auto slot = [&](double x, double y) {
        return externalDropTarget(g, QPointF(x, y), files, false);
    };
    EXPECT_EQ(slot(Rows::tileX(1.5), line1), (TileRef{0, 2}));
    // One full line of 4 lies above, and 1.5 rounds to column 2, so the slot is 4 + 2 = 6.
    EXPECT_EQ(slot(Rows::tileX(1.5), line2), (TileRef{0, 6})) << "not column 2 of the first line";
    EXPECT_EQ(slot(Rows::tileX(0.2), line3), (TileRef{0, 8}));
    // Two lines make 8 and 3.9 rounds to 4, which would be slot 12. The row has ten tiles, so 10
    // is the last slot.
    EXPECT_EQ(slot(Rows::tileX(3.9), line3), (TileRef{0, 10})) << "held to the tile count";
}

TEST(ExternalDrops, entriesSuitRowsByWhatTheyAre) {
    // Here a plain folder ends in "/dir" and a web entry starts with "https:".
    QStringList looked;
    // Both predicates write to the same list, so its length is the total number of questions put
    // to either of them.
    const auto isFolder = [&](const QString& e) {
        looked << e;
        return e.endsWith("/dir");
    };
    const auto isWeb = [&](const QString& e) {
        looked << e;
        return e.startsWith("https:");
    };
    struct Case {
        QStringList entries;
        DropSuits suits;
        int looks; // how often the entries were looked at
    };
    // The counts fix the order of the questions: web first, then folder if the entry is no web
    // address and no folder has been found yet. In the fifth case "/x/dir" costs two looks,
    // "/y/dir" one and the address one, 4 in all. The first case shows that a repeated entry is
    // asked about again.
    const std::vector<Case> cases = {
        {{"/a", "/a", "/x/dir"}, {true, true, false}, 6},
        {{"/a", "/b.app"}, {true, false, false}, 4},
        {{"https://example.org/"}, {true, false, true}, 1},
        {{"/x/dir", "https://e.org/", "/c", "/d"}, {true, true, true}, 3}, // done at both
        {{"/x/dir", "/y/dir", "https://e.org/"}, {true, true, true}, 4},   // one look each
        {{}, {false, false, false}, 0},
    };
    for (const Case& k : cases) {
        // The list outlives the loop body, so without this the looks of earlier cases would be
        // counted too.
        looked.clear();
        EXPECT_EQ(dropSuits(k.entries, isFolder, isWeb), k.suits)
            << k.entries.join(", ").toStdString();
        EXPECT_EQ(looked.size(), k.looks) << k.entries.join(", ").toStdString();
    }
}

// A host for drags over the view: what the drag carries and what adding did.
class DropHost : public test::RecordingHost {
public:
    QStringList entries;
    DropSuits suits{.anyRow = true};
    // What addDropped answers. The call is written to `drops` either way, so a test can tell a
    // drop that added nothing from one that never reached the host.
    int added = 0;
    // Mutable because droppedEntries is const and still has to count its calls.
    mutable int reads = 0;
    QStringList drops;
    QStringList droppedEntries(const QMimeData&) const override {
        ++reads;
        return entries;
    }
    // The entries are ignored, so a test sets the suits directly and needs no real files.
    DropSuits dropSuits(const QStringList&) const override { return suits; }
    int addDropped(const QStringList& e, int row, int col) override {
        drops << QStringLiteral("%1 at %2, %3").arg(e.join(' ')).arg(row).arg(col);
        return added;
    }
};

struct DragOver {
    // Declared before the view, which is given its address twice, so the host is built first and
    // destroyed last.
    DropHost host;
    SwitcherView view{platform::services::current(), &host, &host};
    // Stays empty, because the entries come from the host's droppedEntries and not from the mime
    // data.
    QMimeData data;
    DragOver() {
        host.rows = {makeRow(3, 0), makeRow(3, std::nullopt)};
        stack(host.rows);
        host.entries = {"/tmp/a"};
        view.resize(1000, 400);
    }
    bool enter(QPointF p, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
        QDragEnterEvent e(p.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns after the view has handled the event, so the accepted state can be
        // read straight away.
        QApplication::sendEvent(&view, &e);
        return e.isAccepted();
    }
    std::pair<bool, Qt::DropAction> moveTo(QPointF p, Qt::DropActions offered = Qt::CopyAction) {
        QDragMoveEvent e(p.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        return {e.isAccepted(), e.dropAction()};
    }
    // A whole drag: in, over `p`, and dropped there.
    std::pair<bool, Qt::DropAction> drop(QPointF p, Qt::DropActions offered = Qt::CopyAction) {
        enter(p, offered);
        moveTo(p, offered);
        // Sent even when the enter or the move was refused, so the view itself has to turn down a
        // drop it does not want.
        QDropEvent e(p, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        return {e.isAccepted(), e.dropAction()};
    }
};

TEST(ExternalDrops, aDragIsReadOnceAsItEntersAndTheSlotFollowsIt) {
    DragOver d;
    OwnDragRefusal::install(); // a drag from another program still comes through
    // The point lies on the running-apps row, yet the enter is accepted. It is judged by the
    // entries, and the moves that follow judge the spot.
    EXPECT_TRUE(d.enter(QPointF(5, 300)));
    EXPECT_EQ(d.host.reads, 1);
    EXPECT_EQ(d.moveTo(QPointF(5, 300)).first, false) << "the running-apps row takes nothing";
    EXPECT_EQ(d.view.tileDrop, std::nullopt);
    EXPECT_EQ(d.moveTo(QPointF(Rows::tileX(1.5), Rows::rowY(0)), Qt::MoveAction).first, false)
        << "a source that only moves is refused";
    EXPECT_EQ(d.view.tileDrop, std::nullopt);
    // The same point as just before, with copy now among the offered actions, so the earlier
    // refusal came from the action and not from the place.
    EXPECT_EQ(d.moveTo(QPointF(Rows::tileX(1.5), Rows::rowY(0)), Qt::CopyAction | Qt::MoveAction),
              std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(d.view.tileDrop, (TileRef{0, 2}));
    EXPECT_EQ(d.moveTo(QPointF(Rows::tileX(0.2), Rows::rowY(0)), Qt::LinkAction),
              std::make_pair(true, Qt::LinkAction));
    EXPECT_EQ(d.view.tileDrop, (TileRef{0, 0}));
    EXPECT_EQ(d.host.reads, 1) << "moves read nothing";
    // Leaving has to clear the slot, or its mark would stay in the view after the drag has gone.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&d.view, &leave);
    EXPECT_EQ(d.view.tileDrop, std::nullopt);

    // Nothing usable: the enter is refused and no slot ever shows.
    d.host.suits = {};
    EXPECT_FALSE(d.enter(QPointF(Rows::tileX(1), Rows::rowY(0))));
}

TEST(ExternalDrops, aDropIsTakenOnlyWhenSomethingWasAdded) {
    DragOver d;
    d.host.entries = {"/tmp/a", "/tmp/b"};
    const QPointF over(Rows::tileX(1.5), Rows::rowY(0));
    d.host.added = 0; // the row refused every entry
    EXPECT_EQ(d.drop(over).first, false);
    EXPECT_EQ(d.host.reads, 1) << "the drop takes what the enter read";
    EXPECT_EQ(d.host.drops.size(), 1);
    EXPECT_EQ(d.view.tileDrop, std::nullopt);
    d.host.added = 2;
    // With no action to take, the drop stops before addDropped. That is why the list of drops
    // still has one entry although `added` is now 2.
    EXPECT_EQ(d.drop(over, Qt::MoveAction).first, false);
    EXPECT_EQ(d.host.drops.size(), 1);
    EXPECT_EQ(d.drop(over, Qt::MoveAction | Qt::LinkAction), std::make_pair(true, Qt::LinkAction));
    EXPECT_EQ(d.drop(QPointF(Rows::tileX(1), 14 + 150 + 60)).first, false) << "no add tile";
    // Four drops were sent and two reached the host: the first, which added nothing, and the one
    // taken as a link.
    EXPECT_EQ(d.host.drops, (QStringList{"/tmp/a /tmp/b at 0, 2", "/tmp/a /tmp/b at 0, 2"}));
}

} // namespace
