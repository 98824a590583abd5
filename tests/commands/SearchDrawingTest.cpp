// Drawing the search text into the bar and pointing into it: the part alone
// on its fake needs, handed a bar with its label in DejaVu Sans and its caret
// bar, on the offscreen platform.
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/SearchFieldState.h"
#include "support/TestEnvironment.h"
#include "view/SearchTextLabel.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using test::field;
using test::setField;

struct Bar : ::testing::Test {
    // The search bar as the panel builds it: the label and the caret bar in
    // it, the caret bar hidden until a drawing places it.
    QWidget bar;
    SearchTextLabel* label = new SearchTextLabel(&bar);
    QWidget* caretBar = new QWidget(&bar);
    test::FakeCommands c;
    QFont font;

    void SetUp() override {
        c.label = label;
        c.caret = caretBar;
        caretBar->hide();
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(17);
        label->setFont(font);
        place();
    }
    // The bar and its label where the test measures them.
    void place() {
        bar.setGeometry(0, 0, 400, 40);
        label->setGeometry(40, 8, 200, 24);
        c.searchBarKept = true;
    }
    // Where the text starts: the label's left edge and its inset.
    double textLeft() const { return 40 + SearchTextLabel::inset; }
    double width(const QString& s) const { return QFontMetricsF(font).horizontalAdvance(s); }
    void show(const QString& state) {
        setField(c, state);
        c.drawSearchText();
    }
    QRect caret() const { return caretBar->geometry(); }
};

TEST_F(Bar, pointingFindsTheNearestCaretPosition) {
    show("abc|");
    const double a = width("a");
    struct Case {
        const char* what;
        double x;
        int index;
    };
    const Case cases[] = {
        {"left of the text", 0, 0},
        {"on the start", textLeft(), 0},
        {"just right of a", textLeft() + a + 0.4, 1},
        {"half-way between a and b gives the smaller", textLeft() + a + width("b") / 2, 1},
        {"past the end", 390, 3},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.searchIndex(k.x), k.index) << k.what;

    show("|");
    EXPECT_EQ(c.searchIndex(100), 0) << "an empty text";
}

TEST_F(Bar, aLongTextShowsItsEndAndTheCaretStaysWithIt) {
    const QString longText(60, u'm');
    show(longText + "|");
    ASSERT_GT(width(longText), 196);
    // The caret at the end sits at the label's right edge less 2.
    EXPECT_EQ(caret().x(), 40 + 200 - 2);
    EXPECT_EQ(caret().size(), QSize(2, 20));
    EXPECT_EQ(caret().y(), 8 + 12 - 10);
    // A click at the right end is the end of the text; at the left, a
    // position well inside it.
    EXPECT_EQ(c.searchIndex(40 + 200 - 2), 60);
    EXPECT_GT(c.searchIndex(textLeft()), 20);
}

TEST_F(Bar, rightToLeftTextIsPointedAtWhereItIsDrawn) {
    // Hebrew runs from the right: its first character is drawn rightmost.
    const QString shalom = u"\u05e9\u05dc\u05d5\u05dd"_qs;
    show(shalom + "|");
    const double w = width(shalom);
    EXPECT_EQ(c.searchIndex(textLeft() + w - 0.5), 0);
    EXPECT_EQ(c.searchIndex(textLeft() + 0.5), 4);
    // The caret at the end of the text is at its left.
    EXPECT_NEAR(caret().x(), textLeft(), 1);
    // A word is hit where its letters are drawn.
    EXPECT_EQ(c.searchWordRange(textLeft() + w / 2), std::pair(0, 4));

    // Left-to-right text is unchanged: the prefix width.
    show("ab|");
    EXPECT_NEAR(caret().x(), textLeft() + width("ab"), 0.51);
}

TEST_F(Bar, doubleClicksSelectWordsWithTheirApostrophes) {
    const QString text = u"don\u2019t stop-now"_qs;
    show(text + "|");
    const auto at = [&](const QString& before) { return textLeft() + width(before) + 1; };
    EXPECT_EQ(c.searchWordRange(at("")), std::pair(0, 5));
    EXPECT_EQ(c.searchWordRange(at(u"don\u2019t"_qs)), std::nullopt) << "the blank";
    EXPECT_EQ(c.searchWordRange(at(u"don\u2019t stop-"_qs)), std::pair(11, 14));
    EXPECT_EQ(c.searchWordRange(390), std::nullopt) << "beyond the text";

    c.searchBarDoubleClicked(QPointF(at(u"don\u2019t s"_qs), 20));
    EXPECT_EQ(field(c), u"don\u2019t ^stop|-now"_qs);
    c.searchBarDoubleClicked(QPointF(at(u"don\u2019t"_qs), 20));
    EXPECT_TRUE(c.searchAllSelected) << "between words: all";
    // A click after select-all drops it and places the caret.
    c.searchBarClicked(QPointF(textLeft() + width("d") - 0.5, 20));
    EXPECT_EQ(field(c), u"d|on\u2019t stop-now"_qs);
    c.searchBarClicked(QPointF(390, 20));
    EXPECT_EQ(field(c), text + "|");
}

TEST_F(Bar, draggingSelectsTheSameCharactersEitherWay) {
    show("hello world|");
    const double from = textLeft() + width("he");
    const double to = textLeft() + width("hello wo");
    using Phase = CommandsPart::PanPhase;
    c.searchBarDragged(Phase::began, QPointF(from + 3, 20), QPointF(3, 0));
    c.searchBarDragged(Phase::changed, QPointF(to, 20), QPointF(to - from, 0));
    c.searchBarDragged(Phase::ended, QPointF(to, 20), QPointF(to - from, 0));
    EXPECT_EQ(c.partialSelection(), std::pair(2, 8));
    EXPECT_EQ(field(c), "he^llo wo|rld");
    c.searchBarDragged(Phase::began, QPointF(to - 3, 20), QPointF(-3, 0));
    c.searchBarDragged(Phase::ended, QPointF(from, 20), QPointF(from - to, 0));
    EXPECT_EQ(c.partialSelection(), std::pair(2, 8));
    EXPECT_EQ(field(c), "he|llo wo^rld");
    EXPECT_FALSE(caretBar->isVisibleTo(&bar)) << "no caret over a selection";
}

TEST_F(Bar, theDrawingShowsSelectionComposingTextAndPlaceholder) {
    using Look = SearchTextLabel::Look;
    show("|");
    EXPECT_EQ(label->drawn(), u" Type a name, or “Open …” / “Find …”"_qs);
    ASSERT_EQ(label->spans().size(), 1u);
    EXPECT_EQ(label->spans()[0].look, Look::placeholder);
    EXPECT_EQ(caret().x(), int(textLeft())) << "the caret at the placeholder's start";
    EXPECT_TRUE(caretBar->isVisibleTo(&bar));

    // Composing text shows at the caret, after an emoji, and hides the placeholder.
    show(u"\U0001F44D|x"_qs);
    c.setMarkedSearchText(u"\u304b"_qs);
    EXPECT_EQ(label->drawn(), u"\U0001F44D\u304bx"_qs);
    ASSERT_EQ(label->spans().size(), 1u);
    EXPECT_EQ(label->spans()[0].start, 2);
    EXPECT_EQ(label->spans()[0].look, Look::composing);
    const QString drawnBefore = label->drawn();
    EXPECT_NEAR(caret().x(), textLeft() + width(u"\U0001F44D\u304b"_qs), 1.01);

    // A selection of an accented letter covers both its code points.
    c.setMarkedSearchText(QString());
    show(u"ae\u0301^b|c"_qs);
    ASSERT_EQ(label->spans().size(), 1u);
    EXPECT_EQ(label->spans()[0].start, 3);
    EXPECT_EQ(label->spans()[0].length, 1);
    show(u"a^e\u0301|bc"_qs);
    EXPECT_EQ(label->spans()[0].start, 1);
    EXPECT_EQ(label->spans()[0].length, 2);

    // Select-all paints the whole text in the highlight, and no caret.
    show("*mail|");
    EXPECT_FALSE(caretBar->isVisibleTo(&bar));
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    label->render(&image);
    const QColor highlight = label->palette().color(QPalette::Highlight);
    int highlighted = 0;
    for (int x = 0; x < image.width(); ++x)
        highlighted += image.pixelColor(x, image.height() / 2) == highlight;
    EXPECT_GT(highlighted, int(width("mail") / 3));
    EXPECT_LT(highlighted, int(width("mail")) + 2);
}

TEST_F(Bar, theCaretsScreenRectangleIsGlobal) {
    show("ab|");
    EXPECT_EQ(c.searchCaretScreenRect().size(), QSize(0, 0)) << "in no shown window";
    bar.show();
    bar.move(120, 70);
    show("ab|");
    const QRect r = c.searchCaretScreenRect();
    EXPECT_EQ(r.size(), QSize(2, 20));
    EXPECT_EQ(r.topLeft(), bar.mapToGlobal(caret().topLeft()));
    EXPECT_NE(r.topLeft(), caret().topLeft());
    bar.hide();
}

} // namespace
