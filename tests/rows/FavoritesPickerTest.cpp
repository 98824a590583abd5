/*
 * Runs the favorites picker without a person at it, against bookmark files written into the test's
 * home folder. A picker takes its ticked browsers from the stored choice when it is built and
 * reads their folders in the background, so the tests call waitForReads before they look at the
 * titles. Ticks are then made through the check boxes and the picker's own methods. The test of
 * adding links goes through RowEditingPart instead, where a script set on the picker class acts in
 * place of the user and its return value accepts or cancels. The last test covers the folder
 * list's scrolling alone.
 */
#include "rows/FavoritesPicker.h"

#include "FavoritesTestSupport.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingPart.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QWheelEvent>

using namespace favorites_test;

namespace {

using Kind = FavoritesReading::BrowserKind;

// Two Chromium browsers with bar folders of their own, Safari with no file
// (unreadable) and an unsupported browser.
struct FavoritesPickerTest : ::testing::Test {
    // The order matters: the tests reach the check boxes by index, 0 Safari, 1 Chrome, 2 Brave and
    // 3 Arc, and the folders are shown in the same order.
    std::vector<FavoritesReading::BrowserSource> browsers;
    void SetUp() override {
        const QString home = test::env().home;
        test::writeFile(
            "chrome/Default/Bookmarks",
            chromiumFile({folder("News", {url("https://n1.example/"), url("https://n2.example/")}),
                          folder("Tools", {url("https://t.example/")})}));
        test::writeFile("brave/Default/Bookmarks",
                        chromiumFile({folder(
                            "Shop", {url("https://n2.example/"), url("https://s.example/")})}));
        browsers = {{"Safari", "com.apple.Safari", {Kind::safari, {}}},
                    {"Chrome", "com.google.Chrome", {Kind::chromium, {home + "/chrome"}}},
                    {"Brave", "com.brave.Browser", {Kind::chromium, {home + "/brave"}}},
                    {"Arc", "company.thebrowser.Browser", {}}};
    }
    // The script belongs to the class and outlives a test. One of them captures a local variable
    // by reference, so it must not stay set for the next test.
    void TearDown() override { FavoritesPicker::setScript({}); }
    // To be called before a picker is built, since the picker takes its ticks from this setting.
    void remember(const QStringList& ids) {
        test::env().settings->set(FavoritesPicker::browsersKey, QVariant(ids));
    }
    static QStringList titles(const FavoritesPicker& p) {
        QStringList out;
        for (int i = 0; i < static_cast<int>(p.shown().size()); ++i)
            out << p.folderTitle(i);
        return out;
    }
};

// A remembered browser is ticked only if it is supported: Arc is in the stored choice, yet its box
// stays unticked and greyed. Nothing is picked at the start, so the Add button is off.
TEST_F(FavoritesPickerTest, browsersTickedFromTheStoredChoiceAndUnreadableOnesGreyed) {
    remember({"com.google.Chrome", "company.thebrowser.Browser"});
    FavoritesPicker p(platform::services::current(), browsers, "Work");
    // Read off the main thread: nothing yet, and no word that there is none.
    EXPECT_TRUE(p.reading());
    EXPECT_TRUE(p.shown().empty());
    EXPECT_TRUE(p.placeholder()->text().isEmpty());
    p.waitForReads();
    ASSERT_EQ(p.browserBoxes().size(), 4u);
    EXPECT_FALSE(p.browserBoxes()[0]->isChecked());
    EXPECT_TRUE(p.browserBoxes()[1]->isChecked());
    EXPECT_FALSE(p.browserBoxes()[3]->isChecked()); // unsupported, even when remembered
    EXPECT_FALSE(p.browserBoxes()[3]->isEnabled());
    EXPECT_EQ(p.browserBoxes()[3]->text(), "Arc  (its favorites can’t be read)");
    EXPECT_EQ(titles(p), (QStringList{"News  —  2 websites", "Tools  —  1 website"}));
    EXPECT_TRUE(p.placeholder()->isHidden());
    EXPECT_TRUE(p.safariNote()->isHidden());
    EXPECT_FALSE(p.addButton()->isEnabled());
    EXPECT_EQ(p.window()->windowTitle(), "Add Websites from Favorites");

    // With an empty stored choice nothing is ticked and the placeholder asks.
    remember({});
    // No browser is ticked, so there is nothing to read and the texts can be checked without
    // waiting.
    FavoritesPicker none(platform::services::current(), browsers, "Work");
    EXPECT_TRUE(none.shown().empty());
    EXPECT_EQ(none.placeholder()->text(),
              "Tick a browser above to see the folders in its Favorites bar.");
    EXPECT_FALSE(none.selectAll()->isEnabled());
}

// Follows the picks while rows come and go. Row numbers shift as browsers are ticked, so the
// numbers given to folderToggled count only for the list shown at that moment.
TEST_F(FavoritesPickerTest, tickingBrowsersAndFoldersInBrowserOrder) {
    remember({"com.brave.Browser"});
    FavoritesPicker p(platform::services::current(), browsers, "Work");
    p.waitForReads();
    // Shop is the only folder shown, so this one tick is already all of them and the button turns
    // to "Select None".
    p.folderToggled(0, true);
    EXPECT_TRUE(p.addButton()->isEnabled());
    EXPECT_EQ(p.selectAll()->text(), "Select None");

    // Chrome ticked later still shows first; every title names its browser.
    p.browserBoxes()[1]->setChecked(true);
    // Chrome's read is still under way. Until it ends the list keeps its old rows, and the title
    // has no browser name while only one browser's folders are shown.
    EXPECT_EQ(titles(p), QStringList{"Shop  —  2 websites"}) << "Chrome's folders come later";
    p.waitForReads();
    EXPECT_EQ(titles(p),
              (QStringList{"News  —  2 websites  ·  Chrome", "Tools  —  1 website  ·  Chrome",
                           "Shop  —  2 websites  ·  Brave"}));
    // The pick is kept by a key starting with the browser's id, not by row. Shop moved from row 0
    // to row 2 when Chrome's two folders came in above it, and it is still the one picked.
    EXPECT_EQ(p.picked(), QSet<QString>{"com.brave.Browser|0|Shop"});
    EXPECT_EQ(p.selectAll()->text(), "Select All");
    p.selectAllClicked();
    EXPECT_EQ(p.picked().size(), 3);
    p.selectAllClicked();
    EXPECT_TRUE(p.picked().isEmpty());

    // Unticking a browser drops its folders and their ticks; read once only.
    p.folderToggled(2, true);
    // Two numberings meet here: row 2 above is the folder Shop, box 2 is the browser Brave.
    p.browserBoxes()[2]->setChecked(false);
    EXPECT_TRUE(p.picked().isEmpty());
    p.browserBoxes()[2]->setChecked(true);
    EXPECT_FALSE(p.picked().contains("com.brave.Browser|0|Shop"));
    // Ticking Brave again uses the result of the first read, but the dropped tick does not come
    // back with the folder.
    EXPECT_EQ(p.readsOf("com.brave.Browser"), 1);
    p.folderToggled(9, true); // out of range: ignored
    EXPECT_TRUE(p.picked().isEmpty());
}

TEST_F(FavoritesPickerTest, safariUnreadableShowsTheNoteAndItsPlaceholder) {
    remember({"com.apple.Safari"});
    FavoritesPicker p(platform::services::current(), browsers, "Work");
    p.waitForReads();
    EXPECT_FALSE(p.safariNote()->isHidden());
    EXPECT_EQ(p.placeholder()->text(), "Safari’s favorites can’t be read yet (see above).");
    // A valid file whose bar is empty, so this browser can be read and has no folders. That is a
    // different case from Safari's unreadable file.
    test::writeFile("empty/Default/Bookmarks", chromiumFile({}));
    // Works on a copy of the list, with Brave pointed at the empty folder.
    auto more = browsers;
    more[2].kind.folders = {test::env().home + "/empty"};
    // With an unreadable Safari and an empty Brave both ticked, the general text is shown instead
    // of Safari's own.
    remember({"com.apple.Safari", "com.brave.Browser"});
    FavoritesPicker q(platform::services::current(), more, "Work");
    q.waitForReads();
    EXPECT_EQ(q.placeholder()->text(),
              "No folders were found in the Favorites bar of the browser(s) you ticked.");
}

// The row already holds s.example, Chrome's folder has 1 and 2, and Brave's has 2 and s. Links are
// added at the end in browser order with repeats left out, which gives s, 1, 2.
TEST_F(FavoritesPickerTest, addFromFavoritesAppendsNewLinksAsOneUndoStep) {
    rows_test::FakeRowsNeeds needs;
    RowEditingPart part(needs, needs, needs, platform::services::current());
    needs.stored = {
        CustomTab{.name = "Sites", .paths = {"https://s.example/"}, .websitesOnly = true}};
    remember({"com.google.Chrome", "com.brave.Browser"});

    // Picked through the real catalogue: make Chrome and Brave installed.
    QDir().mkpath(test::env().home + "/Applications/Google Chrome.app");
    QDir().mkpath(test::env().home + "/Applications/Brave Browser.app");
    test::writeFile(
        "Library/Application Support/Google/Chrome/Default/Bookmarks",
        chromiumFile({folder("A", {url("https://1.example/"), url("https://2.example/")})}));
    // This file lies directly in the browser's folder, Chrome's in its Default profile; both
    // places are read.
    test::writeFile(
        "Library/Application Support/BraveSoftware/Brave-Browser/Bookmarks",
        chromiumFile({folder("B", {url("https://2.example/"), url("https://s.example/")})}));

    QString heading;
    // Runs in place of the user once the window is made: a return of 1 accepts the picks, 0
    // cancels.
    FavoritesPicker::setScript([&](FavoritesPicker& p) {
        for (QLabel* label : p.window()->findChildren<QLabel*>())
            if (label->text().startsWith("2."))
                heading = label->text();
        p.selectAllClicked();
        return 1;
    });
    EXPECT_TRUE(part.addFromFavorites(0));
    EXPECT_EQ(heading, "2. Tick the Favorites folders to add to “Sites”:");
    EXPECT_EQ(needs.stored[0].paths,
              (QStringList{"https://s.example/", "https://1.example/", "https://2.example/"}));
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Add Websites");
    // The undo point was taken before the links went in, so it still holds the single old one.
    EXPECT_EQ(needs.undoPoints.back().rows[0].paths, QStringList{"https://s.example/"});
    EXPECT_EQ(needs.calls, (QStringList{"rememberRowEdit Add Websites", "storeRows"}));
    EXPECT_EQ(test::env().settings->array(FavoritesPicker::browsersKey),
              (QVariantList{"com.google.Chrome", "com.brave.Browser"}));

    // Everything there already: true, nothing recorded. Cancel: false, and
    // the stored choice stays.
    EXPECT_TRUE(part.addFromFavorites(0));
    EXPECT_EQ(needs.undoPoints.size(), 1u);
    FavoritesPicker::setScript([](FavoritesPicker& p) {
        // Unticks a browser and then cancels. The stored choice must still have both, so it is not
        // written while boxes are being clicked.
        p.browserBoxes()[0]->setChecked(false);
        return 0;
    });
    EXPECT_FALSE(part.addFromFavorites(0));
    EXPECT_EQ(test::env().settings->array(FavoritesPicker::browsersKey)->size(), 2);
}

// Each case starts at 300 and subtracts three times the pixel distance: 10 pixels give 300 - 30 =
// 270, and 120 degree units count as 15 pixels and give 300 - 45 = 255. 200 pixels would go 600 up
// and stop at 0.
TEST_F(FavoritesPickerTest, preciseScrollingMovesThreeTimesAsFar) {
    FavoritesFolderList list;
    auto* model = new QStandardItemModel(&list);
    for (int i = 0; i < 200; ++i)
        model->appendRow(new QStandardItem(QString::number(i)));
    list.setModel(model);
    // With pixel scrolling the bar's value is a distance in pixels, which the expected numbers
    // rely on.
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.resize(200, 100);
    list.show();
    // Pixels, or a touchpad's phase with degrees only (15 pixels for 120).
    struct Case {
        QPoint pixels;
        Qt::ScrollPhase phase;
        int from, to;
    };
    const Case cases[] = {
        {{0, 10}, Qt::NoScrollPhase, 300, 270},
        {{0, 0}, Qt::ScrollUpdate, 300, 255},
        {{0, 200}, Qt::ScrollUpdate, 300, 0},
    };
    for (const Case& c : cases) {
        list.verticalScrollBar()->setValue(c.from);
        // The degrees are 120 in each case. The first case ends at 270 and not 255, so pixels win
        // when both are given.
        QWheelEvent precise(QPointF(10, 10), QPointF(10, 10), c.pixels, QPoint(0, 120),
                            Qt::NoButton, Qt::NoModifier, c.phase, false);
        // A scroll area gets its wheel events through its viewport, so the event is sent there and
        // not to the list itself.
        QApplication::sendEvent(list.viewport(), &precise);
        EXPECT_EQ(list.verticalScrollBar()->value(), c.to) << c.pixels.y() << " " << c.phase;
    }
}

} // namespace
