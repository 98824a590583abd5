// The hover preview and the previewer: fitting and placement as tables, the
// delay on virtual time, the window's manners, and the previewer's states.
#include "controller/QuillomarController.h"
#include "platform/Beep.h"
#include "platform/PagePreview.h"
#include "platform/SettingsStore.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(HoverPreview, fittedSizes) {
    struct Case {
        QSizeF size;
        double side;
        bool grow;
        QSize expected;
    };
    const std::vector<Case> cases{
        {{3000, 2000}, 420, false, {420, 280}},
        {{100, 50}, 420, false, {100, 50}},
        {{16, 9}, 420, true, {420, 236}},
        {{100, 50}, 420, true, {420, 210}},
        {{0, 50}, 420, false, {420, 420}},
        {{-3, 5}, 200, true, {200, 200}},
        {{1, 3}, 2, true, {1, 2}}, // 0.667 and 2: halves and above round up
    };
    for (const Case& k : cases)
        EXPECT_EQ(SearchPart::fitted(k.size, k.side, k.grow), k.expected)
            << k.size.width() << "x" << k.size.height();
}

TEST(HoverPreview, placementStaysInsideTheVisibleFrame) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect second(1920, 32, 1920, 1048); // a screen to the right, under a top bar
    const QSize size(440, 320);
    struct Case {
        const char* what;
        QRect tile, visible;
        QPoint expected;
    };
    const std::vector<Case> cases{
        {"above the tile, centred", {500, 500, 64, 64}, screen, {312, 172}},
        {"near the top: moved down", {500, 100, 64, 64}, screen, {312, 8}},
        {"near the left edge", {0, 500, 64, 64}, screen, {8, 172}},
        {"near the right edge", {1880, 500, 40, 40}, screen, {1472, 172}},
        {"on the second screen", {1940, 60, 64, 64}, second, {1928, 40}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SearchPart::previewFrame(k.tile, size, k.visible), QRect(k.expected, size))
            << k.what;
}

TEST(HoverPreview, kindByTheNameAlone) {
    const std::vector<std::pair<QString, bool>> cases{
        {"/x/photo.png", true},  {"/x/PHOTO.JPG", true},     {"/x/scan.tiff", true},
        {"/x/notes.txt", false}, {"/x/Mail.desktop", false}, {"/x/README", false},
        {"/x/film.mp4", false},  {"/x/song.mp3", false},
    };
    for (const auto& [path, image] : cases)
        EXPECT_EQ(SearchPart::previewKind(platform::services::current(), path) ==
                      SearchPart::PreviewKind::image,
                  image)
            << path.toStdString();
}

struct Previews : ::testing::Test {
    QuillomarController c;
    int beeps = 0;
    QString picture, text;

    void SetUp() override {
        platform::setBeeper([this] { ++beeps; });
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = test::writeFile("Pictures/red.png", {});
        ASSERT_TRUE(image.save(picture));
        text = test::writeFile("Documents/notes.txt", "first line\nsecond line\n");
        c.buildPanel();
        c.rows = {SwitcherRow(
            "Files",
            {tile("red.png", picture), {.name = "—", .isSeparator = true}, tile("notes.txt", text)},
            0)};
        c.show();
        test::env().scheduler->runPending();
        c.rows = {SwitcherRow(
            "Files",
            {tile("red.png", picture), {.name = "—", .isSeparator = true}, tile("notes.txt", text)},
            0)};
        c.view().switcherView->update();
        QApplication::processEvents();
    }
    void TearDown() override {
        platform::setBeeper({});
        QThreadPool::globalInstance()->waitForDone();
        QApplication::sendPostedEvents();
    }
    static SwitcherItem tile(const QString& name, const QString& path) {
        return SwitcherItem{.name = name, .filePath = path, .pinnedPath = path};
    }
    void advance(double s) { test::env().scheduler->advance(s); }
    // Waits for the picture read on the thread pool.
    void settle() {
        QThreadPool::globalInstance()->waitForDone();
        QApplication::sendPostedEvents();
    }
};

TEST_F(Previews, restingOnAPictureOpensAPreviewThatTakesNothing) {
    c.setHovered(0, 0);
    advance(0.3);
    settle();
    EXPECT_FALSE(c.search().previewWindow) << "not before the delay";
    advance(0.06);
    settle();
    ASSERT_TRUE(c.search().previewWindow);
    EXPECT_EQ(c.search().previewWindow->size(), QSize(440, 320));
    const Qt::WindowFlags flags = c.search().previewWindow->windowFlags();
    for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowDoesNotAcceptFocus,
                             Qt::WindowTransparentForInput, Qt::WindowStaysOnTopHint})
        EXPECT_TRUE(flags.testFlag(f)) << f;
    EXPECT_TRUE(c.search().previewWindow->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(c.search().previewWindow->windowHandle()->transientParent(), c.panel->windowHandle());

    // Another tile of no picture closes it at once.
    c.setHovered(0, 2);
    EXPECT_FALSE(c.search().previewWindow);
}

TEST_F(Previews, aTileSelectedBeforeThePointerCameStillPreviews) {
    // The search or the keys selected it; then the pointer comes to rest on it.
    c.selRow = 0;
    c.selCol = 0;
    c.setHovered(0, 0);
    advance(0.2);
    c.setHovered(0, 0); // moving within the tile keeps the delay running
    advance(0.16);
    settle();
    EXPECT_TRUE(c.search().previewWindow);
}

TEST_F(Previews, leavingBeforeTheDelayOpensNothing) {
    c.setHovered(0, 0);
    advance(0.2);
    c.setHovered(-1, -1);
    advance(1);
    settle();
    EXPECT_FALSE(c.search().previewWindow);
    EXPECT_FALSE(c.search().previewPath);
}

TEST_F(Previews, aPictureReadAfterThePointerMovedOnIsDropped) {
    c.setHovered(0, 0);
    advance(0.35); // the read starts
    c.setHovered(0, 2);
    settle();
    EXPECT_FALSE(c.search().previewWindow);
}

TEST_F(Previews, aHugePictureIsRefusedFromItsHeader) {
    // A PNG header declaring 30,000 × 30,000 pixels, and nothing behind it.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000075300000753008020000"
                                         "00");
    png += QByteArray(4, '\0');
    const QString huge = test::writeFile("Pictures/huge.png", png);
    c.rows[0].items[0] = tile("huge.png", huge);
    c.setHovered(0, 0);
    advance(0.35);
    settle();
    EXPECT_FALSE(c.search().previewWindow);
}

TEST_F(Previews, theMediaSwitchIsStoredAndClosesThePreview) {
    EXPECT_FALSE(SearchPart::previewsMedia(platform::services::current()));
    c.setHovered(0, 0);
    advance(0.35);
    settle();
    ASSERT_TRUE(c.search().previewWindow);
    c.search().toggleMediaPreview();
    EXPECT_TRUE(SearchPart::previewsMedia(platform::services::current()));
    EXPECT_FALSE(c.search().previewWindow);
}

TEST_F(Previews, thePreviewerOpensFollowsTheSelectionAndEnds) {
    c.selRow = 0;
    c.selCol = 2;
    c.toggleQuickLook();
    ASSERT_TRUE(c.search().quickLookOpen);
    PreviewerWindow* w = c.search().quickLookWindow;
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->path(), text);
    ASSERT_TRUE(test::waitFor([&] {
        QApplication::sendPostedEvents();
        return w->content().kind == PreviewContent::Kind::text;
    }));
    EXPECT_EQ(w->content().text, "first line\nsecond line\n");

    // Hovering re-targets it and opens no hover preview.
    c.setHovered(0, 0);
    EXPECT_EQ(w->path(), picture);
    advance(1);
    EXPECT_FALSE(c.search().previewWindow);

    // Arrows move the selection, and it follows: a separator shows nothing.
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(c.selCol, 1);
    EXPECT_FALSE(w->path());
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(c.selCol, 2);
    EXPECT_EQ(w->path(), text);

    // Escape ends it.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(c.search().quickLookOpen);
    EXPECT_FALSE(c.search().quickLookWatch.isActive());
}

TEST_F(Previews, everyWayOutEndsThePreviewer) {
    struct Case {
        const char* what;
        std::function<void(Previews&, PreviewerWindow&)> end;
        double wait;
    };
    const std::vector<Case> cases{
        {"toggle again", [](Previews& t, PreviewerWindow&) { t.c.toggleQuickLook(); }, 0},
        {"space", [](Previews&, PreviewerWindow& w) { QTest::keyClick(&w, Qt::Key_Space); }, 0},
        {"a left press in it",
         [](Previews&, PreviewerWindow& w) { QTest::mousePress(&w, Qt::LeftButton); }, 0},
        {"its close button", [](Previews&, PreviewerWindow& w) { w.close(); }, 0},
        {"hidden behind our back: the watch", [](Previews&, PreviewerWindow& w) { w.hide(); }, 0.2},
        {"the panel goes", [](Previews& t, PreviewerWindow&) { t.c.dismiss(); }, 0},
    };
    for (const Case& k : cases) {
        if (!c.isPanelVisible())
            c.show();
        c.selRow = 0;
        c.selCol = 0;
        c.toggleQuickLook();
        ASSERT_TRUE(c.search().quickLookOpen) << k.what;
        k.end(*this, *c.search().quickLookWindow);
        advance(k.wait);
        EXPECT_FALSE(c.search().quickLookOpen) << k.what;
        EXPECT_FALSE(c.search().quickLookWatch.isActive()) << k.what;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Previews, nothingToShowBeeps) {
    c.selRow = 0;
    c.selCol = 1; // the separator
    c.toggleQuickLook();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(c.search().quickLookOpen);
    c.selCol = 7;
    c.toggleQuickLook();
    EXPECT_EQ(beeps, 2);
}

TEST_F(Previews, returnInThePreviewerOpensTheTile) {
    c.selRow = 0;
    c.selCol = 2;
    c.toggleQuickLook();
    QTest::keyClick(c.search().quickLookWindow, Qt::Key_Return);
    EXPECT_FALSE(c.search().quickLookOpen);
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(test::env().launcher->opened.front().toLocalFile(), text);
}

TEST(PreviewerContent, textIsUtf8ElseLatin1AndNeverBinary) {
    struct Case {
        QByteArray bytes;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"caf\xc3\xa9", QString::fromUtf8("café")},
        {"caf\xe9", QString::fromUtf8("café")},
        {QByteArray("a\0b", 3), std::nullopt},
        {"", QString()},
    };
    for (const Case& k : cases)
        EXPECT_EQ(previewText(k.bytes), k.expected) << k.bytes.toHex().toStdString();
    // A character cut by the read limit keeps the text UTF-8.
    QByteArray cut = QByteArray(textLimit - 1, 'a') + "\xc3";
    EXPECT_EQ(previewText(cut), QString(textLimit - 1, u'a'));
}

TEST(PreviewerContent, factsOfAFolderAndOfWhatCannotBeRead) {
    const QString folder = test::env().home + "/Many";
    QDir().mkpath(folder);
    for (int i = 0; i < 3; ++i)
        test::writeFile(QStringLiteral("Many/f%1").arg(i), "x");
    PreviewContent content = readPreviewContent(folder, 400);
    EXPECT_EQ(content.kind, PreviewContent::Kind::facts);
    EXPECT_TRUE(content.facts.contains("3 items")) << content.facts.join('|').toStdString();

    const QString loop = test::env().home + "/loop";
    QFile::link(loop, loop);
    content = readPreviewContent(loop, 400);
    EXPECT_EQ(content.kind, PreviewContent::Kind::facts);
    EXPECT_EQ(content.facts.size(), 2);

    const QString big = test::writeFile("big.txt", QByteArray(textLimit + 5000, 'z'));
    content = readPreviewContent(big, 400);
    ASSERT_EQ(content.kind, PreviewContent::Kind::text);
    EXPECT_EQ(content.text.size(), textLimit);

    EXPECT_EQ(itemCountText(1, false), "1 item");
    EXPECT_EQ(itemCountText(10000, true), "10,000+ items");
}

// A PDF's first page is drawn by a child of the program's own executable:
// whatever the child does (draws, hangs, crashes, writes something else),
// the previewer gets a picture or its facts, never stalls past the child's
// limit.
TEST(PreviewerContent, aPdfPageIsDrawnByAChildAndItsFailuresLeaveTheFacts) {
    const QString pdf = test::env().home + "/page.pdf";
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::blue);
    }
    const auto script = [](const QString& name, const QByteArray& body) {
        const QString path = test::writeFile(name, "#!/bin/sh\n" + body + "\n");
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    struct Case {
        const char* what;
        QString renderer;
        bool picture;
    };
    const Case cases[] = {
        {"the program itself", QStringLiteral(QUILLOMAR_PROGRAM), true},
        {"no renderer", QString(), false},
        {"a child that hangs", script("hangs.sh", "exec sleep 30"), false},
        {"a child that crashes", script("crashes.sh", "kill -SEGV $$"), false},
        {"a child that writes no picture", script("text.sh", "echo not a picture"), false},
        {"a child that fails", script("fails.sh", "exit 1"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A page to draw gets a limit that no loaded machine or sanitized
        // build reaches; the failing children get the program's own limit.
        platform::pages::setRenderer(k.renderer, k.picture ? 60.0 : platform::pages::childSeconds);
        const PreviewContent content = readPreviewContent(pdf, 400);
        ASSERT_EQ(content.kind,
                  k.picture ? PreviewContent::Kind::picture : PreviewContent::Kind::facts);
        EXPECT_FALSE(content.facts.isEmpty());
        if (k.picture) {
            EXPECT_EQ(content.picture.height(), 400);
            EXPECT_NEAR(content.picture.width(), 400 * 210 / 297, 2);
            const QColor centre = content.picture.pixelColor(content.picture.width() / 2,
                                                             content.picture.height() / 2);
            EXPECT_LT(centre.red(), 40);
            EXPECT_GT(centre.blue(), 200);
        }
    }

    // The program's child on a broken document, and at an absurd size.
    platform::pages::setRenderer(QStringLiteral(QUILLOMAR_PROGRAM));
    const QString broken = test::writeFile("broken.pdf", "%PDF-1.4\nnothing here");
    EXPECT_TRUE(platform::pages::firstPage(broken, 400).isNull());
    EXPECT_TRUE(platform::pages::firstPage(pdf, 0).isNull());
    platform::pages::setRenderer({});
}

} // namespace
