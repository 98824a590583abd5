// What the controller does for the file-search part: the panel's pointer and
// keys reach the hover preview and the previewer, the panel going ends the
// look-up and both previews, and what they open reaches the launcher.
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Workers.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// A shown panel with a row of a picture, a separator and a text.
struct SearchNeedsMet : ::testing::Test {
    QuillomarController c;
    QString picture, text;

    void SetUp() override {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = test::writeFile("Pictures/red.png", {});
        ASSERT_TRUE(image.save(picture));
        text = test::writeFile("Documents/notes.txt", "first line\nsecond line\n");
        c.panel().buildPanel();
        c.panel().show();
        test::env().scheduler->runPending();
        c.panel().rows = {SwitcherRow(
            "Files",
            {tile("red.png", picture), {.name = "—", .isSeparator = true}, tile("notes.txt", text)},
            0)};
        c.view().switcherView->update();
        QApplication::processEvents();
    }
    void TearDown() override {
        platform::workers().waitForDone();
        previewReaders().waitForDone();
        QApplication::sendPostedEvents();
    }
    static SwitcherItem tile(const QString& name, const QString& path) {
        return SwitcherItem{.name = name, .filePath = path, .pinnedPath = path};
    }
    void advance(double s) { test::env().scheduler->advance(s); }
    // Waits for the picture read on the thread pool.
    void settle() {
        platform::workers().waitForDone();
        previewReaders().waitForDone();
        QApplication::sendPostedEvents();
    }
};

TEST_F(SearchNeedsMet, aTileSelectedBeforeThePointerCameStillPreviews) {
    // The search or the keys selected it; then the pointer comes to rest on it.
    c.panel().selRow = 0;
    c.panel().selCol = 0;
    c.panel().setHovered(0, 0);
    advance(0.2);
    c.panel().setHovered(0, 0); // moving within the tile keeps the delay running
    advance(0.16);
    settle();
    EXPECT_TRUE(c.search().previewWindow);
}

TEST_F(SearchNeedsMet, thePreviewerFollowsThePointerAndThePanelsKeys) {
    c.panel().selRow = 0;
    c.panel().selCol = 2;
    c.toggleQuickLook();
    PreviewerWindow* w = c.search().quickLookWindow;
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->path(), text);

    // Hovering re-targets it and opens no hover preview.
    c.panel().setHovered(0, 0);
    EXPECT_EQ(w->path(), picture);
    advance(1);
    EXPECT_FALSE(c.search().previewWindow);

    // Arrows move the panel's selection, and it follows: a separator shows nothing.
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(c.panel().selCol, 1);
    EXPECT_FALSE(w->path());
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(c.panel().selCol, 2);
    EXPECT_EQ(w->path(), text);

    // Return opens the selected tile.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_FALSE(c.search().quickLookOpen);
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(test::env().launcher->opened.front().toLocalFile(), text);
}

TEST_F(SearchNeedsMet, thePanelGoingEndsThePreviewer) {
    c.panel().selRow = 0;
    c.panel().selCol = 0;
    c.toggleQuickLook();
    ASSERT_TRUE(c.search().quickLookOpen);
    c.panel().dismiss();
    EXPECT_FALSE(c.search().quickLookOpen);
    EXPECT_FALSE(c.search().quickLookWatch.isActive());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SearchNeedsMet, thePanelGoingClosesTheHoverPreview) {
    c.panel().setHovered(0, 0);
    advance(0.35);
    settle();
    ASSERT_TRUE(c.search().previewWindow);
    c.panel().dismiss();
    EXPECT_FALSE(c.search().previewWindow);
    EXPECT_FALSE(c.search().previewPath);
}

// The look-up on a fake search whose work the test runs when it likes.
struct LookUpMet : SearchNeedsMet {
    std::vector<std::function<void()>> work;
    std::optional<QStringList> answer = QStringList{};
    int asked = 0;

    void SetUp() override {
        SearchNeedsMet::SetUp();
        c.search().runSearchWork = [this](std::function<void()> job) {
            work.push_back(std::move(job));
        };
        c.search().spotlightSearch = [this](const QString&, FindKind, std::shared_ptr<SearchToken>,
                                            std::function<void(const QStringList&)>) {
            ++asked;
            return answer;
        };
    }
    void type(const QString& text) {
        c.commands().setSearchText(text);
        c.commands().applySearch(false);
    }
    void runSearches() {
        auto jobs = std::move(work);
        work.clear();
        for (auto& job : jobs)
            job();
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(LookUpMet, dismissingWhileASearchRunsDropsIt) {
    answer = QStringList{"/Users/me/new.txt"};
    type("find new");
    advance(0.3);
    ASSERT_EQ(work.size(), 1u);
    c.panel().dismiss();
    runSearches();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(c.search().spotlightResults);
    // The same target searches again next time.
    c.panel().show();
    type("find new");
    advance(0.3);
    EXPECT_EQ(work.size(), 1u);
}

TEST_F(LookUpMet, aWaitingReturnOpensTheFoundPathThroughTheLauncher) {
    const QString file = test::writeFile("Documents/report.txt", "text");
    answer = QStringList{file};
    type("open report");
    c.search().openWhenFound = true;
    c.search().lookUpWithSpotlight("report", FindKind::any);
    advance(0.3);
    runSearches();
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(test::env().launcher->opened.front().toLocalFile(), file);
}

} // namespace
