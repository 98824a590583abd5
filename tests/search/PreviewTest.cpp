// The hover preview and the previewer: fitting and placement as tables, the
// delay on virtual time, the window's manners, and the previewer's states.
#include "platform/Beep.h"
#include "platform/PagePreview.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "search/FakeSearchNeeds.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The longer side is scaled to the limit and the other follows: 3000 × 2000 in 420 is a factor of
// 0.14, so 420 × 280. Without grow the factor stops at 1 and 100 × 50 stays as it is; with it, 16
// × 9 is scaled by 26.25 to 420 × 236. A size with a zero or negative side has no usable ratio and
// gives a square of the limit.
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

// The preview is centred over the tile with a gap of 8, then pushed back to stay 8 inside the
// visible frame. For the first tile x is 500 + 32 - 220 = 312 and y is 500 - 320 - 8 = 172. Near
// the right edge x would be 1680 and is held at 1920 - 440 - 8 = 1472.
TEST(HoverPreview, placementStaysInsideTheVisibleFrame) {
    const QRect screen(0, 0, 1920, 1080);
    // Its origin is not zero, so limits counted from 0 instead of from the frame's own corner
    // would fail: the expected point is 1920 + 8 and 32 + 8.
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

// The test writes none of these paths, so the answer has to come from the suffix, in either case
// of letters. Films and songs are not images either.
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

// A row of a picture, a separator and a text on a shown panel.
struct Previews : ::testing::Test {
    // One fake plays all three roles that the part asks for. It is declared before the part
    // because the part is built from it, and so it is also destroyed after it.
    test::FakeSearchNeeds needs;
    SearchPart part{needs, needs, needs, platform::services::current()};
    int beeps = 0;
    QString picture, text;

    void SetUp() override {
        // The closure holds a pointer to this fixture, which is why TearDown has to take it out
        // again before the fixture is gone.
        platform::setBeeper([this] { ++beeps; });
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Written empty first to get the full path; saving the image then replaces the contents,
        // with the format taken from the suffix.
        picture = test::writeFile("Pictures/red.png", {});
        ASSERT_TRUE(image.save(picture));
        text = test::writeFile("Documents/notes.txt", "first line\nsecond line\n");
        // The tests address these tiles by column: 0 is the picture, 1 the separator, which has no
        // path, and 2 the text.
        needs.showPanel({SwitcherRow(
            "Files",
            {tile("red.png", picture), {.name = "—", .isSeparator = true}, tile("notes.txt", text)},
            0)});
    }
    // Reads still running could deliver their results to a part that no longer exists. Both pools
    // are therefore drained first, and then what they posted is delivered while the part is alive.
    void TearDown() override {
        platform::setBeeper({});
        platform::workers().waitForDone();
        previewReaders().waitForDone();
        QApplication::sendPostedEvents();
    }
    static SwitcherItem tile(const QString& name, const QString& path) {
        return SwitcherItem{.name = name, .filePath = path, .pinnedPath = path};
    }
    // The pointer arrives on a tile (-1 for none): the panel selects it and
    // arms its preview.
    void hover(int row, int col) {
        // The selection has to be set before the preview is armed, in the order the panel does it.
        needs.select(row, col);
        part.scheduleHoverPreview(row, col);
    }
    // The selection, as the panel keeps it.
    void select(int row, int col) { needs.select(row, col); }
    // Moves the virtual clock, so delays pass without real waiting and a test can stop just short
    // of one.
    void advance(double s) { test::env().scheduler->advance(s); }
    // Waits for the picture read on the thread pool.
    void settle() {
        // The order matters: the reads have to finish before the events they posted can be
        // delivered. Delivering first would leave the last results in the queue.
        platform::workers().waitForDone();
        previewReaders().waitForDone();
        QApplication::sendPostedEvents();
    }
};

// The delay ends between 0.3 and 0.36 seconds. The preview that then opens must take neither focus
// nor pointer input, or it would disturb the panel whose tile is being hovered.
TEST_F(Previews, restingOnAPictureOpensAPreviewThatTakesNothing) {
    hover(0, 0);
    advance(0.3);
    // Lets any read that started too early finish and show itself, so the check below cannot pass
    // merely because a result was still on its way.
    settle();
    EXPECT_FALSE(part.previewWindow) << "not before the delay";
    advance(0.06);
    settle();
    ASSERT_TRUE(part.previewWindow);
    // With the limit of 420 from the sizes table, the 600 × 400 picture becomes 420 × 280, which
    // leaves 20 in width and 40 in height for the card around it.
    EXPECT_EQ(part.previewWindow->size(), QSize(440, 320));
    const Qt::WindowFlags flags = part.previewWindow->windowFlags();
    for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowDoesNotAcceptFocus,
                             Qt::WindowTransparentForInput, Qt::WindowStaysOnTopHint})
        EXPECT_TRUE(flags.testFlag(f)) << f;
    EXPECT_TRUE(part.previewWindow->testAttribute(Qt::WA_ShowWithoutActivating));
    // Tying the preview to the panel's window tells the window system which window it belongs to
    // and should stay above.
    EXPECT_EQ(part.previewWindow->windowHandle()->transientParent(), needs.panel->windowHandle());
    // The picture's corners are rounded; without a compositor the window is
    // cut to its card's rounded shape, so no black corner shows.
    const auto* picture = part.previewWindow->findChild<QLabel*>(QStringLiteral("previewPicture"));
    ASSERT_TRUE(picture);
    const QImage shown = picture->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Opposite corners are fully transparent while the centre is opaque. The pixel at (8, 0) lies
    // on the top edge just past the curve, which limits how large the rounding may be.
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2).alpha(), 255);
    EXPECT_EQ(shown.pixelColor(8, 0).alpha(), 255) << "only the corner";
    const QRegion shape = part.previewWindow->mask();
    // An empty region contains no point, so the two corner checks below would pass without any
    // shape being set.
    ASSERT_FALSE(shape.isEmpty());
    // In a window of 440 × 320 the points (1, 1) and (438, 318) lie one pixel in from opposite
    // corners and must be cut off. The middles of the top and left edges must stay.
    EXPECT_FALSE(shape.contains(QPoint(1, 1)));
    EXPECT_FALSE(shape.contains(QPoint(438, 318)));
    EXPECT_TRUE(shape.contains(QPoint(220, 1)));
    EXPECT_TRUE(shape.contains(QPoint(1, 160)));

    // Another tile of no picture closes it at once.
    hover(0, 2);
    // Checked without advancing the clock or settling: closing may not wait for a timer or a read.
    EXPECT_FALSE(part.previewWindow);
}

// The pointer leaves at 0.2 seconds, before the delay is over. The clock then runs well past it,
// so a timer left armed would fire and be noticed.
TEST_F(Previews, leavingBeforeTheDelayOpensNothing) {
    hover(0, 0);
    advance(0.2);
    hover(-1, -1);
    advance(1);
    settle();
    EXPECT_FALSE(part.previewWindow);
    // The remembered path is cleared too, not just the window left unopened.
    EXPECT_FALSE(part.previewPath);
}

TEST_F(Previews, aPictureReadAfterThePointerMovedOnIsDropped) {
    hover(0, 0);
    advance(0.35); // the read starts
    // No events are delivered between the start of the read and this move, so the result is
    // certain to arrive after the pointer has gone to another tile.
    hover(0, 2);
    // The late result is delivered here and has to be recognised as belonging to a tile no longer
    // hovered.
    settle();
    EXPECT_FALSE(part.previewWindow);
}

// At four bytes a pixel such a picture would need 3.6 GB, so the declared size has to be judged
// before any pixels are decoded.
TEST_F(Previews, aHugePictureIsRefusedFromItsHeader) {
    // A PNG header declaring 30,000 × 30,000 pixels, and nothing behind it.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000075300000753008020000"
                                         "00");
    png += QByteArray(4, '\0');
    const QString huge = test::writeFile("Pictures/huge.png", png);
    // Replaces the picture in the shown row, so the usual hover over column 0 meets the huge file.
    needs.rows()[0].items[0] = tile("huge.png", huge);
    hover(0, 0);
    advance(0.35);
    settle();
    EXPECT_FALSE(part.previewWindow);
}

// The switch is off until it is set. Toggling it stores the new value where the static question
// reads it, and closes the open preview in the same call.
TEST_F(Previews, theMediaSwitchIsStoredAndClosesThePreview) {
    EXPECT_FALSE(SearchPart::previewsMedia(platform::services::current()));
    hover(0, 0);
    advance(0.35);
    settle();
    ASSERT_TRUE(part.previewWindow);
    part.toggleMediaPreview();
    EXPECT_TRUE(SearchPart::previewsMedia(platform::services::current()));
    EXPECT_FALSE(part.previewWindow);
}

TEST_F(Previews, thePreviewerOpensFollowsTheSelectionAndEnds) {
    // Selected without hovering: the previewer works from the selection and needs no pointer or
    // delay.
    select(0, 2);
    part.toggleQuickLook();
    ASSERT_TRUE(part.quickLookOpen);
    PreviewerWindow* w = part.quickLookWindow;
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->path(), text);
    EXPECT_EQ(w->windowTitle(), "notes.txt");
    // Centred over the panel (up to the frame the window system adds).
    EXPECT_LE(
        (w->frameGeometry().center() - needs.panel->frameGeometry().center()).manhattanLength(), 4);
    // The contents are read in the background and arrive as a posted event, so each try delivers
    // events before looking. This waits in real time, not on the virtual clock.
    ASSERT_TRUE(test::waitFor([&] {
        QApplication::sendPostedEvents();
        return w->content().kind == PreviewContent::Kind::text;
    }));
    EXPECT_EQ(w->content().text, "first line\nsecond line\n");

    // Shown again, it follows a selection moved elsewhere.
    select(0, 0);
    // The selection was changed without telling the previewer; this call makes it read the
    // selection again.
    part.reloadQuickLook();
    EXPECT_EQ(w->path(), picture);

    // Arrows move the selection, and it follows: a separator shows nothing.
    QTest::keyClick(w, Qt::Key_Right);
    // The key goes to the previewer's window, which passes the step on to the panel and then
    // reloads. On the separator the window stays but has no path, and the next step reaches the
    // text.
    EXPECT_EQ(needs.selectedColumn(), 1);
    EXPECT_FALSE(w->path());
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(needs.selectedColumn(), 2);
    EXPECT_EQ(w->path(), text);
    EXPECT_EQ(needs.calls, (QStringList{"moveSelection 1 0", "moveSelection 1 0"}));

    // Escape ends it, and the keyboard goes back to the panel.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(part.quickLookOpen);
    // The watch has to stop with the previewer, or it would go on checking a window that is gone.
    EXPECT_FALSE(part.quickLookWatch.isActive());
    EXPECT_EQ(needs.calls.last(), "takeKeyboardBack");
}

// Each round opens the previewer, leaves it in one way, and expects the same end state: closed,
// with its watch stopped. The wait is in virtual seconds and is zero where the end must be
// immediate; a bare hide is noticed only by the watch, so 0.2 seconds pass there.
TEST_F(Previews, everyWayOutEndsThePreviewer) {
    struct Case {
        const char* what;
        std::function<void(Previews&, PreviewerWindow&)> end;
        double wait;
    };
    const std::vector<Case> cases{
        {"toggle again", [](Previews& t, PreviewerWindow&) { t.part.toggleQuickLook(); }, 0},
        {"space", [](Previews&, PreviewerWindow& w) { QTest::keyClick(&w, Qt::Key_Space); }, 0},
        {"a left press in it",
         [](Previews&, PreviewerWindow& w) { QTest::mousePress(&w, Qt::LeftButton); }, 0},
        {"its close button", [](Previews&, PreviewerWindow& w) { w.close(); }, 0},
        {"hidden behind our back: the watch", [](Previews&, PreviewerWindow& w) { w.hide(); }, 0.2},
    };
    for (const Case& k : cases) {
        select(0, 0);
        part.toggleQuickLook();
        ASSERT_TRUE(part.quickLookOpen) << k.what;
        k.end(*this, *part.quickLookWindow);
        advance(k.wait);
        EXPECT_FALSE(part.quickLookOpen) << k.what;
        EXPECT_FALSE(part.quickLookWatch.isActive()) << k.what;
        // The test runs no event loop, so a window marked for later deletion would linger. Asking
        // for this event type by name destroys it before the next round opens a new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Previews, nothingToShowBeeps) {
    select(0, 1); // the separator
    part.toggleQuickLook();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(part.quickLookOpen);
    // Past the end of a row of three tiles: an index without a tile beeps like the separator and
    // must not be read.
    select(0, 7);
    part.toggleQuickLook();
    EXPECT_EQ(beeps, 2);
}

TEST_F(Previews, returnInThePreviewerOpensTheTile) {
    select(0, 2);
    part.toggleQuickLook();
    QTest::keyClick(part.quickLookWindow, Qt::Key_Return);
    EXPECT_FALSE(part.quickLookOpen);
    // The order is part of the rule: the keyboard returns to the panel before the selected tile is
    // opened.
    EXPECT_EQ(needs.calls, (QStringList{"takeKeyboardBack", "openSelected"}));
}

TEST(PreviewerContent, textIsUtf8ElseLatin1AndNeverBinary) {
    struct Case {
        QByteArray bytes;
        std::optional<QString> expected;
    };
    // Valid UTF-8 is read as such. The lone byte E9 is not valid and is read as Latin-1, so both
    // spellings give "café". A zero byte marks the data as binary and gives no text, while an
    // empty file gives an empty one. The explicit length 3 keeps the zero byte from ending the
    // literal.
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
    // C3 begins a two-byte character whose second byte lies beyond the limit. Only that byte is
    // dropped; falling back to Latin-1 would have turned it into a stray letter at the end.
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
    // A link that points to itself exists as an entry but can never be followed, so opening it
    // fails and only facts remain.
    QFile::link(loop, loop);
    content = readPreviewContent(loop, 400);
    EXPECT_EQ(content.kind, PreviewContent::Kind::facts);
    EXPECT_EQ(content.facts.size(), 2);

    // One byte for each character, so the limit in bytes can be checked as the length of the text.
    const QString big = test::writeFile("big.txt", QByteArray(textLimit + 5000, 'z'));
    content = readPreviewContent(big, 400);
    ASSERT_EQ(content.kind, PreviewContent::Kind::text);
    EXPECT_EQ(content.text.size(), textLimit);

    // One is singular, thousands get a comma, and the flag adds a plus sign for a count that is
    // only a lower bound.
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
        // The inner block ends the painter and then the writer, which completes the PDF before
        // anything reads it.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::blue);
    }
    const auto script = [](const QString& name, const QByteArray& body) {
        const QString path = test::writeFile(name, "#!/bin/sh\n" + body + "\n");
        // Without the owner's execute permission the script could not be started, and each failure
        // case would test only that.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    struct Case {
        const char* what;
        QString renderer;
        bool picture;
    };
    // In the hanging script exec replaces the shell with sleep, so ending the child ends the sleep
    // as well and leaves no process behind.
    const Case cases[] = {
        {"the program itself", QStringLiteral(QUILLOMAR_PROGRAM), true},
        {"no renderer", QString(), false},
        {"a child that hangs", script("hangs.sh", "exec sleep 30"), false},
        {"a child that crashes", script("crashes.sh", "kill -SEGV $$"), false},
        {"a child that writes no picture", script("text.sh", "echo not a picture"), false},
        {"a child that fails", script("fails.sh", "exit 1"), false},
    };
    for (const Case& k : cases) {
        // Adds the case's name to each failure below, including the assertion that ends the test.
        SCOPED_TRACE(k.what);
        // A page to draw gets a limit that no loaded machine or sanitized
        // build reaches; the failing children get the program's own limit.
        platform::pages::setRenderer(k.renderer, k.picture ? 60.0 : platform::pages::childSeconds);
        const PreviewContent content = readPreviewContent(pdf, 400);
        ASSERT_EQ(content.kind,
                  k.picture ? PreviewContent::Kind::picture : PreviewContent::Kind::facts);
        // The facts are there whether or not a picture was drawn, so a failed child still leaves
        // something to show.
        EXPECT_FALSE(content.facts.isEmpty());
        if (k.picture) {
            // An A4 page is 210 × 297 mm, so at a height of 400 the width is about 282; the
            // tolerance of 2 allows for rounding.
            EXPECT_EQ(content.picture.height(), 400);
            EXPECT_NEAR(content.picture.width(), 400 * 210 / 297, 2);
            // The centre is sampled because the writer's width and height cover the area inside
            // the margins, so the page's edges stay unpainted. Bounds instead of an exact blue
            // leave room for colour conversion.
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
    // The renderer is shared by the whole process and is cleared so that later tests do not start
    // the program as a child.
    platform::pages::setRenderer({});
}

} // namespace
