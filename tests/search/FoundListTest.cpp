// The Show All picture and the window listing every found path, offscreen.
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/Reveal.h"
#include "search/FoundListWindow.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes over the beep and the reveal step, so the tests count them instead of making a sound or
// opening a file manager.
struct FoundList : ::testing::Test {
    int beeps = 0;
    QStringList revealed;
    // Counts calls, while the list above gathers paths. Two paths revealed in one call and in two
    // calls differ only here.
    int revealRequests = 0;
    void SetUp() override {
        platform::setBeeper([this] { ++beeps; });
        platform::setRevealer([this](const QStringList& paths) {
            revealed << paths;
            ++revealRequests;
        });
    }
    // The beeper and revealer capture this fixture, so they must be cleared before it is
    // destroyed.
    void TearDown() override {
        if (FoundListWindow* open = FoundListWindow::current())
            open->close();
        // Deletions put off with deleteLater wait for an event loop, and none runs here. Sending
        // them by hand removes the window before the next test starts.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setBeeper({});
        platform::setRevealer({});
    }
    // Writes real files named "report 0.txt" upwards and returns their paths in that order, so row
    // n of a list shows path n. Zero gives an empty list.
    QStringList files(int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << test::writeFile(QStringLiteral("Documents/report %1.txt").arg(i), "x");
        return out;
    }
    // Clears first and then adds row by row, so exactly the given rows end up selected, in
    // whatever order they are named. The Rows flag takes in both columns.
    static void select(FoundListWindow& w, const std::vector<int>& rows) {
        w.table()->clearSelection();
        for (int row : rows)
            w.table()->selectionModel()->select(w.table()->model()->index(row, 0),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Rows);
    }
};

TEST_F(FoundList, countLineFirstRowAndColumns) {
    struct Case {
        int paths;
        QString line;
    };
    // Zero and one are the edge cases: "0 items" is plural, and only 1 drops the "s".
    for (const Case& k : std::vector<Case>{{0, "0 items · double-click to open"},
                                           {1, "1 item · double-click to open"},
                                           {12, "12 items · double-click to open"}}) {
        FoundListWindow* w = FoundListWindow::show(platform::services::current(),
                                                   "Found on your Mac: “report”", files(k.paths));
        EXPECT_EQ(w->countLine()->text(), k.line);
        EXPECT_EQ(w->windowTitle(), "Found on your Mac: “report”");
        const auto chosen = w->chosenURLs();
        // An empty list has no first row, so nothing may be chosen there.
        EXPECT_EQ(chosen.size(), k.paths > 0 ? 1 : 0) << "the first row is selected";
    }
    // Each show replaced the window before it, so this is the list of 12 and row 3 exists.
    FoundListWindow* w = FoundListWindow::current();
    const QAbstractItemModel* model = w->table()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Where");
    EXPECT_EQ(model->index(3, 0).data().toString(), "report 3.txt");
    // The home folder is shortened to ~, and the column names the folder without the file.
    EXPECT_EQ(model->index(3, 1).data().toString(), "~/Documents");
    EXPECT_FALSE(model->index(3, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(w->table()->verticalHeader()->defaultSectionSize(), 24);
}

TEST_F(FoundList, oneListAtATime) {
    // A QPointer turns null when its window is destroyed; a plain pointer would dangle, and the
    // check below could not be made.
    QPointer<FoundListWindow> first =
        FoundListWindow::show(platform::services::current(), "A", files(2));
    FoundListWindow* second = FoundListWindow::show(platform::services::current(), "B", files(3));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(FoundListWindow::current(), second);
    second->close();
    // The window stops being the current one as soon as it closes, before its deferred deletion
    // has been sent.
    EXPECT_EQ(FoundListWindow::current(), nullptr);
}

TEST_F(FoundList, actionsApplyToTheClickedRowOrTheSelection) {
    const QStringList paths = files(5);
    FoundListWindow* w = FoundListWindow::show(platform::services::current(), "T", paths);
    // Builds the expected addresses from row numbers, in the order given.
    const auto urls = [&](std::initializer_list<int> rows) {
        QList<QUrl> out;
        for (int row : rows)
            out << QUrl::fromLocalFile(paths[row]);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<int> selected;
        int clicked;
        QList<QUrl> expected;
    };
    // A clicked row outside the selection stands alone, and one inside it brings the whole
    // selection. Results follow the order of the rows, not of selecting: choosing 3 and then 1
    // gives 1, 3.
    const std::vector<Case> cases{
        {"clicked outside the selection", {1, 2}, 4, urls({4})},
        {"clicked inside the selection", {3, 1}, 3, urls({1, 3})},
        {"no click: the selection", {2, 0}, -1, urls({0, 2})},
        {"nothing", {}, -1, {}},
    };
    for (const Case& k : cases) {
        select(*w, k.selected);
        w->clickedRow = k.clicked;
        EXPECT_EQ(w->chosenURLs(), k.expected) << k.what;
    }
    // With -1 there is no clicked row, so the buttons below act on the selection.
    w->clickedRow = -1;

    select(*w, {1, 3});
    w->revealButton()->click();
    EXPECT_EQ(revealed, (QStringList{paths[1], paths[3]}));
    EXPECT_EQ(revealRequests, 1) << "all of them in one window";
    // With nothing selected, each of the two buttons beeps once and does nothing else. The total
    // of 2 also shows that the earlier reveal made no beep.
    select(*w, {});
    w->openButton()->click();
    w->revealButton()->click();
    EXPECT_EQ(beeps, 2);
}

TEST_F(FoundList, returnOpensThroughTheOpeningStepWhichShowsPrograms) {
    QStringList paths = files(2);
    const QString program = test::writeFile("bin/tool", "#!/bin/sh\n");
    // Adds the owner's execute bit to the permissions the file already has, so that it can count
    // as a program.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    paths << program;
    FoundListWindow* w = FoundListWindow::show(platform::services::current(), "T", paths);
    // Row 1 is left out on purpose: its file must be neither opened nor revealed.
    select(*w, {0, 2});
    QTest::keyClick(w->table(), Qt::Key_Return);
    const auto& opened = test::env().launcher->opened;
    // Ends the test if nothing was opened, since front() on an empty list is undefined.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().toLocalFile(), paths[0]);
    EXPECT_EQ(revealed, QStringList{program}) << "a program is shown, never run";
    EXPECT_TRUE(FoundListWindow::current()) << "the window stays open";
}

TEST_F(FoundList, minimumSizeAndTheWhereColumnTakesTheWidth) {
    FoundListWindow* w = FoundListWindow::show(platform::services::current(), "T", files(1));
    w->resize(100, 100);
    // A request below the minimum is raised to it in both directions.
    EXPECT_EQ(w->size(), QSize(480, 280));
    w->resize(1200, 600);
    // Lets the layout pass the new size on to the table before its columns are measured.
    QApplication::processEvents();
    EXPECT_EQ(w->table()->columnWidth(0), 320);
    // Beside the 320 of the name column about 880 of the 1,200 remain, so this bound leaves room
    // for margins and a scroll bar.
    EXPECT_GT(w->table()->columnWidth(1), 380);
}

TEST_F(FoundList, namesWithLineBreaksShowOnOneLine) {
    const QString odd = test::writeFile("Documents/two\nlines.txt", "x");
    FoundListWindow* w = FoundListWindow::show(platform::services::current(), "T", {odd});
    EXPECT_EQ(w->table()->model()->index(0, 0).data().toString(), "two⏎lines.txt");
    // No row is selected by hand, as the window selects its first row when shown. The path opened
    // must keep the real line break, which only the display replaces.
    w->openButton()->click();
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(test::env().launcher->opened.front().toLocalFile(), odd);
}

// Samples of the picture: blue card, transparent margin, white and orange text.
TEST(ShowAllIcon, drawsTheBlueCardWithOutlinedText) {
    const QImage image = SearchPart::showAllIcon().pixmap(128, 128).toImage();
    // The pixel positions below make sense only at this size.
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0) << "outside the card";
    // QColor::rgb leaves out the transparency, so only the colour is compared.
    EXPECT_EQ(image.pixelColor(16, 64).rgb(), QColor::fromRgbF(0.23f, 0.55f, 1.0f).rgb());
    int white = 0;
    int orange = 0;
    // Covers x and y from 10 to 117, which is 108 × 108 pixels and leaves out the outer edge.
    for (int y = 10; y < 118; ++y) {
        for (int x = 10; x < 118; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A true condition adds 1 and a false one 0. The card's blue has a red value near 59,
            // so it counts as neither white nor orange.
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
            orange += c.red() > 230 && c.green() > 120 && c.green() < 170 && c.blue() < 60;
        }
    }
    // Only lower bounds, because text is drawn with slightly different pixels from one system to
    // another.
    EXPECT_GT(white, 200);
    EXPECT_GT(orange, 50);
}

} // namespace
