/*
 * Drives the row picker without a person: a script given to setScript() receives the running
 * picker, clicks its boxes and returns 1 to accept or 0 to cancel. pick() wraps this, waits until
 * the items have been examined and hands back what run() returned, which is empty after a cancel.
 * examine() and describe() stand in for looking at an entry and labelling it. Items are numbered
 * without separators, so item 1 of the first sample row is /b.
 */
#include "rows/RowPicker.h"

#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QSemaphore>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString sep = QStringLiteral("separator:1");

std::vector<CustomTab> sample() {
    return {CustomTab{"Work", {"/a", sep, "/b", "/c"}}, CustomTab{"", {}}, // no entries
            CustomTab{"Lines", {sep, sep}},                                // separators only
            CustomTab{"Web", {"https://x.example/", "/locked"}}};
}

// The upper-case name differs from the entry, which lets a test see whether an item has been
// examined. Only /locked is unusable.
RowPicker::Found examine(const QString& entry) {
    return {entry, entry.toUpper(), entry != QLatin1String("/locked")};
}

RowPicker::Label describe(const RowPicker::Found& found) {
    return {found.name, QIcon()};
}

// Runs the picker over `rows` with `act` standing in for the user once every
// item has been examined.
std::optional<RowPicker::Result> pick(std::function<int(RowPicker&)> act,
                                      const std::vector<CustomTab>& rows = sample(),
                                      std::optional<QStringList> destinations = std::nullopt) {
    // The script is called while run() is going on, so the references it captures are still alive.
    // Waiting first means that the ticks are settled before act looks at them.
    RowPicker::setScript([&](RowPicker& p) {
        p.waitUntilExamined();
        return act(p);
    });
    auto result =
        RowPicker::run("Share Rows", "Tick", rows, examine, describe, destinations, "Share…");
    // A script left in place would refer to this call's act after it is gone.
    RowPicker::setScript({});
    return result;
}

// Gives one name:paths text for each row that came back. It reads the result unchecked, so callers
// make sure first that there is one.
QStringList summary(const std::optional<RowPicker::Result>& result) {
    QStringList out;
    for (const CustomTab& tab : result->rows)
        out << tab.name + u':' + tab.paths.join(u',');
    return out;
}

} // namespace

TEST(RowPicker, startsAllTickedAndExpandedWithUnusableItemsGreyed) {
    pick([](RowPicker& p) {
        EXPECT_EQ(p.rowCount(), 4);
        EXPECT_EQ(p.itemCount(0), 3); // separators are not items
        EXPECT_EQ(p.itemCount(2), 0);
        EXPECT_EQ(p.itemName(0, 1), "/B");
        for (int r = 0; r < p.rowCount(); ++r)
            EXPECT_TRUE(p.outline()->isExpanded(p.index(r, 0)));
        EXPECT_EQ(p.data(p.index(1, 0), Qt::DisplayRole), "Untitled Row");
        EXPECT_FALSE(p.itemTicked(3, 1));
        EXPECT_FALSE(p.flags(p.index(1, 0, p.index(3, 0))) & Qt::ItemIsUserCheckable);
        EXPECT_EQ(p.rowState(3), RowPicker::State::on); // every usable item ticked
        // Ticking everything passes over an item that cannot be used.
        p.setAll(true);
        EXPECT_FALSE(p.itemTicked(3, 1));
        EXPECT_EQ(p.popup(), nullptr);
        return 0;
    });
}

TEST(RowPicker, ticksDecideWhatComesBack) {
    struct Case {
        const char* what;
        std::function<void(RowPicker&)> act;
        QStringList rows;
    };
    // A row whose usable items are all ticked comes back as it went in, with its separators and
    // even /locked. Once an item is unticked, the row is made of the ticked items alone: /a,
    // separator, /b, /c without /b gives /a, /c. A row without items has only its own box to
    // decide.
    const std::vector<Case> cases = {
        {"nothing changed: rows as they are, separators in place",
         [](RowPicker&) {},
         {"Work:/a,separator:1,/b,/c", ":", "Lines:separator:1,separator:1",
          "Web:https://x.example/,/locked"}},
        {"one item unticked: the ticked items, without separators",
         [](RowPicker& p) { p.boxClicked(0, 1); },
         {"Work:/a,/c", ":", "Lines:separator:1,separator:1", "Web:https://x.example/,/locked"}},
        {"every item unticked: the row is left out",
         [](RowPicker& p) {
             for (int i = 0; i < 3; ++i)
                 p.boxClicked(0, i);
         },
         {":", "Lines:separator:1,separator:1", "Web:https://x.example/,/locked"}},
        {"a mixed row's box ticks all; a full one's unticks all",
         [](RowPicker& p) {
             p.boxClicked(0, 2);
             EXPECT_EQ(p.rowState(0), RowPicker::State::mixed);
             // Without an item number the click is on the row's own box.
             p.boxClicked(0, std::nullopt);
             EXPECT_EQ(p.rowState(0), RowPicker::State::on);
             p.boxClicked(3, std::nullopt);
             EXPECT_EQ(p.rowState(3), RowPicker::State::off);
         },
         {"Work:/a,separator:1,/b,/c", ":", "Lines:separator:1,separator:1"}},
        {"rows without items flip on their own box",
         [](RowPicker& p) {
             // One click takes row 1 out, while two bring row 2 back to where it was.
             p.boxClicked(1, std::nullopt);
             p.boxClicked(2, std::nullopt);
             p.boxClicked(2, std::nullopt);
         },
         {"Work:/a,separator:1,/b,/c", "Lines:separator:1,separator:1",
          "Web:https://x.example/,/locked"}},
        {"Select None gives an empty list, not nothing", [](RowPicker& p) { p.setAll(false); }, {}},
        {"out-of-range and unusable boxes are ignored",
         [](RowPicker& p) {
             p.boxClicked(9, 0);
             p.boxClicked(0, 7);
             p.boxClicked(3, 1);
         },
         {"Work:/a,separator:1,/b,/c", ":", "Lines:separator:1,separator:1",
          "Web:https://x.example/,/locked"}},
    };
    for (const Case& c : cases) {
        const auto result = pick([&](RowPicker& p) {
            c.act(p);
            return 1;
        });
        // Accepting gives a result even with no rows left in it, which sets Select None apart from
        // Cancel.
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(summary(result), c.rows) << c.what;
        EXPECT_EQ(result->destination, 0);
    }
    EXPECT_FALSE(pick([](RowPicker&) { return 0; })); // Cancel
}

TEST(RowPicker, destinationsInTheirOrderAlsoWhenNamesRepeat) {
    // The last two texts are equal, so only the place in the list tells them apart: choosing
    // number 2 must not come back as 1.
    const QStringList destinations{"As New Rows", "Into “A”", "Into “A”"};
    const auto result = pick(
        [&](RowPicker& p) {
            EXPECT_EQ(p.popup()->count(), 3);
            EXPECT_EQ(p.popup()->currentIndex(), 0);
            EXPECT_EQ(p.popup()->itemText(2), "Into “A”");
            p.popup()->setCurrentIndex(2);
            return 1;
        },
        sample(), destinations);
    EXPECT_EQ(result->destination, 2);
    EXPECT_EQ(pick([](RowPicker&) { return 1; }, sample(), destinations)->destination, 0);
}

TEST(RowPicker, aClickOnALineTicksLikeItsBox) {
    pick([](RowPicker& p) {
        QTreeView* tree = p.outline();
        // The tree needs a size and a visible window before visualRect() can give a useful place
        // for the line.
        p.window()->resize(480, 560);
        p.window()->show();
        const QModelIndex item = p.index(1, 0, p.index(0, 0));
        // A point to the right of the line's middle, away from the box.
        const QPoint name = tree->visualRect(item).center() + QPoint(30, 0);
        // The release reports no button as still down, as a real one does. Press and release
        // together must flip the item once; a flip on each would leave it ticked.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, name, tree->viewport()->mapToGlobal(name), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &event);
        }
        EXPECT_FALSE(p.itemTicked(0, 1));
        EXPECT_EQ(p.data(p.index(0, 0), Qt::CheckStateRole), Qt::PartiallyChecked);
        return 0;
    });
}

// An item on a drive that does not answer: the picker is up and usable at
// once, every other item can be ticked, and what is not examined yet is
// greyed and not taken.
TEST(RowPicker, itemsAreExaminedInTheBackgroundAndAHungOneBlocksNothing) {
    // The examining thread outlives the picker (nothing waits for a hung
    // item), so it holds the drive it waits on: freed after the test ends,
    // it would wake on a semaphore that is gone.
    const auto hung = std::make_shared<QSemaphore>();
    // The wait ends by itself after 20 seconds, so the examining thread comes to an end even if
    // nothing releases it.
    const auto slow = [hung](const QString& entry) {
        if (entry == QLatin1String("/mnt/hung/file"))
            hung->tryAcquire(1, 20000); // a network drive that does not answer
        return examine(entry);
    };
    const std::vector<CustomTab> rows{CustomTab{"Work", {"/mnt/hung/file", "/b"}},
                                      CustomTab{"More", {"/a", "/c"}}};
    std::optional<RowPicker::Result> result;
    // This script does not call waitUntilExamined(), which would wait for the hung item too. It
    // waits for the last item of the last row instead.
    RowPicker::setScript([&](RowPicker& p) {
        EXPECT_TRUE(test::waitFor([&] { return p.itemTicked(1, 1); }));
        EXPECT_TRUE(p.examining());
        EXPECT_TRUE(p.itemTicked(1, 0));
        EXPECT_FALSE(p.itemUsable(0, 0));
        // An item not examined yet goes by its entry; examine() would have given the name in upper
        // case.
        EXPECT_EQ(p.itemName(0, 0), "/mnt/hung/file");
        EXPECT_FALSE(p.flags(p.index(0, 0, p.index(0, 0))) & Qt::ItemIsUserCheckable);
        // Nothing in row 0 is ticked, so accepting leaves the whole row out, /b included.
        EXPECT_EQ(p.rowState(0), RowPicker::State::off);
        return 1;
    });
    result = RowPicker::run("Add Rows", "Tick", rows, slow, describe, std::nullopt, "Add");
    RowPicker::setScript({});
    // Lets the examining thread finish now and not at the end of its wait.
    hung->release();
    ASSERT_TRUE(result);
    EXPECT_EQ(summary(result), QStringList{"More:/a,/c"});
}

// Opening every row of a large tree lays out all its lines at once: a tree
// of more items than a picker shows readily starts with its rows closed.
TEST(RowPicker, onlyASmallTreeStartsOpen) {
    // The second size is just over the limit for two rows, since halving rounds down: a limit of
    // 100 would give 51 items a row, 102 in all.
    for (const int perRow : {10, RowPicker::maxExpandedItems / 2 + 1}) {
        std::vector<CustomTab> rows(2, CustomTab{"Row", {}});
        for (CustomTab& row : rows)
            for (int i = 0; i < perRow; ++i)
                row.paths << QStringLiteral("/f%1").arg(i);
        pick(
            [&](RowPicker& p) {
                const bool open = 2 * perRow <= RowPicker::maxExpandedItems;
                for (int r = 0; r < 2; ++r)
                    EXPECT_EQ(p.outline()->isExpanded(p.index(r, 0)), open) << perRow;
                // The ticks do not depend on whether a row is open.
                EXPECT_EQ(p.rowState(0), RowPicker::State::on);
                return 0;
            },
            rows);
    }
}

TEST(RowPicker, smallDrawsEighteenPointIcons) {
    QPixmap big(256, 256);
    big.fill(Qt::red);
    const QIcon small = RowPicker::small(QIcon(big));
    const QImage image = small.pixmap(18, 18).toImage();
    // The image is measured in device pixels: 18 by 18 at a ratio of 1, 36 by 36 at a ratio of 2.
    // The point (9, 9) lies inside either.
    EXPECT_EQ(image.size(), QSize(18, 18) * image.devicePixelRatio());
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::red));
}
