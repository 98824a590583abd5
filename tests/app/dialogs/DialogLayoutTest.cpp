/*
 * Checks how the dialogs are laid out: their buttons, the distances between their parts, their
 * place on screen, very long texts and French titles. The tests build panels with makePrompt(),
 * makePictureAlert() and makeStandardAlert() and measure them without a modal run, taking
 * positions in the panel's own coordinates. A button is known by its tag, which counts from 1000
 * in the order the titles were given. promptOrigin() and flipped() are tested as plain arithmetic
 * on made-up rectangles, apart from the real screen.
 */
#include "app/dialogs/AppIcon.h"
#include "app/dialogs/PictureAlert.h"
#include "app/dialogs/ProgramDialogs.h"
#include "app/dialogs/PromptPanel.h"
#include "language/Languages.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

enum class Kind { Prompt, Picture };

// The prompt's field is 260 wide, just what the smallest window of 300 holds, so it does not widen
// the window. It is created without a parent and becomes part of the prompt it is handed to.
std::unique_ptr<PromptPanel> make(Kind kind, const QStringList& buttons) {
    if (kind == Kind::Picture)
        return makePictureAlert(QStringLiteral("Title"), QStringLiteral("Text"), buttons,
                                std::nullopt);
    auto* field = new QLineEdit;
    field->resize(260, 24);
    return makePrompt({QStringLiteral("Title"), QString(), buttons}, field);
}

// Tags of the buttons as they stand, left to right, then top to bottom.
QList<int> visualOrder(PromptPanel& panel) {
    // Sorts by line first and by x within a line, then turns buttons into tags. For {"OK",
    // "Cancel"} the result is 1001, 1000: Cancel stands on the left although it was given second.
    QList<QPushButton*> buttons = panel.buttons();
    std::sort(buttons.begin(), buttons.end(), [&](QPushButton* a, QPushButton* b) {
        const QPoint pa = a->mapTo(&panel, QPoint(0, 0));
        const QPoint pb = b->mapTo(&panel, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QList<int> tags;
    for (QPushButton* b : buttons)
        tags.append(panel.answerOf(b));
    return tags;
}

struct RowCase {
    const char* name;
    Kind kind;
    QStringList buttons;
    QList<int> order; // tags as they stand
    bool stacked;
    bool fullWidth; // every button as wide as the row
    int escape;     // tag answering Escape, -1 for none
};

class ButtonRow : public ::testing::TestWithParam<RowCase> {};

// Return belongs to the first title whatever it says, so in promptCancelFirst it answers Cancel.
// In these cases Escape goes to a Cancel or Later that stands after the first button, and to none
// where there is no such button.
TEST_P(ButtonRow, OrderKeysAndWidths) {
    const RowCase& c = GetParam();
    auto panel = make(c.kind, c.buttons);
    panel->show();
    // The window's width of 320 or 300, less 20 on both sides.
    const int rowWidth = c.kind == Kind::Picture ? 280 : 260;

    EXPECT_EQ(visualOrder(*panel), c.order);
    EXPECT_EQ(panel->answerOf(panel->returnButton()), 1000);
    // Without a button for Escape the two calls together have to give -1.
    EXPECT_EQ(panel->answerOf(panel->escapeButton()), c.escape);
    QPushButton* first = panel->buttons().front();
    QPushButton* last = panel->buttons().back();
    const int firstY = first->mapTo(panel.get(), QPoint(0, 0)).y();
    const int lastY = last->mapTo(panel.get(), QPoint(0, 0)).y();
    EXPECT_EQ(c.stacked, firstY != lastY);
    for (QPushButton* b : panel->buttons()) {
        if (c.fullWidth) {
            EXPECT_EQ(b->width(), rowWidth) << b->text().toStdString();
        } else if (c.buttons.size() == 2) {
            // Two buttons share the row with a gap of 8: (260 - 8) / 2 = 126 each in a prompt, 136
            // in a picture alert.
            EXPECT_NEAR(b->width(), (rowWidth - 8) / 2.0, 1.0);
        } else {
            EXPECT_LT(b->width(), rowWidth);
        }
        // A button alone on its line is centred in the window.
        if (c.buttons.size() != 2) {
            EXPECT_NEAR(b->mapTo(panel.get(), b->rect().center()).x(), panel->width() / 2, 1);
        }
    }
    if (c.buttons.size() == 2) {
        EXPECT_EQ(panel->buttons()[0]->mapTo(panel.get(), QPoint(0, 0)).x() -
                      panel->buttons()[1]->mapTo(panel.get(), QPoint(0, 0)).x(),
                  panel->buttons()[1]->width() + 8);
    }
}

// {name, kind, buttons, tags as they stand, stacked, full width, Escape's tag}
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ButtonRow,
    ::testing::Values(
        RowCase{"promptOkCancel", Kind::Prompt, {"OK", "Cancel"}, {1001, 1000}, false, false, 1001},
        RowCase{"promptThree",
                Kind::Prompt,
                {"Save", "Don't Save", "Cancel"},
                {1000, 1001, 1002},
                true,
                true,
                1002},
        RowCase{
            "promptCancelFirst", Kind::Prompt, {"Cancel", "OK"}, {1001, 1000}, false, false, -1},
        RowCase{"promptOne", Kind::Prompt, {"OK"}, {1000}, false, true, -1},
        RowCase{"pictureDownloadLater",
                Kind::Picture,
                {"Download", "Later"},
                {1001, 1000},
                false,
                false,
                1001},
        RowCase{
            "pictureAddCancel", Kind::Picture, {"Add", "Cancel"}, {1001, 1000}, false, false, 1001},
        RowCase{"pictureThree",
                Kind::Picture,
                {"Yes", "No", "Later"},
                {1000, 1001, 1002},
                true,
                false,
                1002},
        RowCase{"pictureOne", Kind::Picture, {"OK"}, {1000}, false, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The window is the field's width plus 40, but at least 300: a field of 100 gives 300, one of 400
// gives 440.
struct WidthCase {
    int field;
    int window;
};

class PromptWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PromptWidth, FollowsTheField) {
    auto* field = new QLineEdit;
    field->resize(GetParam().field, 24);
    auto panel = makePrompt({QStringLiteral("Name"), QString(), {"OK", "Cancel"}}, field);
    // Read without show(), so the widths must be settled when makePrompt() returns. A field of 100
    // has then been stretched to 260.
    EXPECT_EQ(panel->width(), GetParam().window);
    // The field itself is as wide as the contents.
    EXPECT_EQ(field->width(), GetParam().window - 40);
    EXPECT_EQ(field->height(), 24);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, PromptWidth,
                         ::testing::Values(WidthCase{100, 300}, WidthCase{240, 300},
                                           WidthCase{260, 300}, WidthCase{400, 440}),
                         [](const auto& info) {
                             return "field" + std::to_string(info.param.field);
                         });

// Top-left corner of a child, in the window.
QPoint at(QWidget* child, QWidget* window) {
    return child->mapTo(window, QPoint(0, 0));
}

// Walks down the window and checks each part against the one above: icon at 28, title at 28 + 64 +
// 16 = 108, then gaps of 10, 10 and 18, and a margin of 20 under the button. Text heights vary
// with the font, so they are read from the labels.
TEST(DialogLayout, PromptStacksItsPartsWithTheirSpacing) {
    auto* field = new QLineEdit;
    field->resize(240, 24);
    auto panel = makePrompt(
        {QStringLiteral("Rename"), QStringLiteral("Type a new name"), {"OK", "Cancel"}}, field);
    panel->show();
    auto* icon = panel->findChild<QLabel*>("icon");
    auto* title = panel->findChild<WrapLabel*>("title");
    auto* info = panel->findChild<WrapLabel*>("informativeText");
    // Stops here if a part is missing, since the lines below dereference all three.
    ASSERT_TRUE(icon && title && info);
    EXPECT_EQ(icon->size(), QSize(64, 64));
    EXPECT_EQ(at(icon, panel.get()), QPoint((300 - 64) / 2, 28));
    EXPECT_EQ(at(title, panel.get()).y(), 28 + 64 + 16);
    EXPECT_EQ(title->width(), 260);
    EXPECT_EQ(title->font().pixelSize(), 13);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(info->font().pixelSize(), 11);
    EXPECT_EQ(at(info, panel.get()).y(), at(title, panel.get()).y() + title->height() + 10);
    EXPECT_EQ(at(field, panel.get()), QPoint(20, at(info, panel.get()).y() + info->height() + 10));
    QPushButton* ok = panel->buttons().front();
    EXPECT_EQ(at(ok, panel.get()).y(), at(field, panel.get()).y() + 24 + 18);
    EXPECT_EQ(panel->height(), at(ok, panel.get()).y() + ok->height() + 20);
}

TEST(DialogLayout, PromptWithoutTextOrFieldKeepsAnEmptyPlace) {
    auto panel = makePrompt({QStringLiteral("Sure?"), QString(), {"OK"}}, nullptr);
    panel->show();
    // Unlike the picture alert in the next test, a prompt makes no label for an empty text. The
    // button then starts 10 + 22 + 18 = 50 below the title.
    EXPECT_EQ(panel->findChild<WrapLabel*>("informativeText"), nullptr);
    auto* title = panel->findChild<WrapLabel*>("title");
    QPushButton* ok = panel->buttons().front();
    // An empty accessory 22 points tall between the title and the buttons.
    EXPECT_EQ(at(ok, panel.get()).y(), at(title, panel.get()).y() + title->height() + 10 + 22 + 18);
    EXPECT_EQ(panel->width(), 300);
}

TEST(DialogLayout, PictureAlertKeepsAnEmptyTextsPlace) {
    auto panel = makePictureAlert(QStringLiteral("Done"), QString(), {"OK"}, std::nullopt);
    panel->show();
    auto* plate = panel->findChild<PicturePlate*>("plate");
    auto* title = panel->findChild<WrapLabel*>("title");
    auto* text = panel->findChild<WrapLabel*>("text");
    ASSERT_TRUE(plate && title && text);
    EXPECT_EQ(panel->width(), 320);
    EXPECT_EQ(plate->size(), QSize(96, 96));
    EXPECT_EQ(at(plate, panel.get()), QPoint((320 - 96) / 2, 28));
    EXPECT_EQ(at(title, panel.get()).y(), 28 + 96 + 16);
    EXPECT_EQ(title->width(), 280);
    // The label exists and has a height though its text is empty, and the button is placed below
    // it.
    EXPECT_GT(text->height(), 0);
    EXPECT_EQ(at(text, panel.get()).y(), at(title, panel.get()).y() + title->height() + 10);
    QPushButton* ok = panel->buttons().front();
    EXPECT_EQ(at(ok, panel.get()).y(), at(text, panel.get()).y() + text->height() + 18);
}

TEST(DialogLayout, PictureAlertShowsTheApplicationIconWithoutAPicture) {
    auto panel = makePictureAlert(QStringLiteral("Done"), QString(), {"OK"}, std::nullopt);
    const QImage shown = panel->findChild<PicturePlate*>("plate")->picture().toImage();
    EXPECT_FALSE(shown.isNull());
    // The plate measures 96, but the icon in it is 80, drawn for the panel's pixel ratio. The
    // expected image must use the same two values, as the images are compared whole.
    EXPECT_EQ(shown, appIconPixmap(80, panel->devicePixelRatioF()).toImage());

    QPixmap own(40, 20);
    own.fill(Qt::red);
    auto withPicture = makePictureAlert(QStringLiteral("Done"), QString(), {"OK"}, own);
    // A picture from the caller is kept as it is, 40 by 20, not scaled to the plate.
    EXPECT_EQ(withPicture->findChild<PicturePlate*>("plate")->picture().toImage(), own.toImage());
}

struct PlaceCase {
    const char* name;
    QPointF mouse;
    std::vector<ScreenFrames> screens;
    // Index into screens of the one to use when the mouse is on none of them; -1 if there is none.
    int main;
    std::optional<QPointF> origin;
    QSizeF size = QSizeF(300, 200);
};

// Bottom-left coordinates: a main screen with a menu bar and a second screen to its right.
const ScreenFrames mainScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
// The whole frame first, then its visible part, here 25 shorter at the top.
const ScreenFrames sideScreen{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}};
// Visible from 70 to 875: 70 are taken at the bottom and 25 at the top.
const ScreenFrames dockScreen{{0, 0, 1440, 900}, {0, 70, 1440, 805}};
const ScreenFrames aboveScreen{{0, 900, 1440, 900}, {0, 900, 1440, 900}};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

// The window is centred across the visible frame, with its middle 62 % of the way up. On
// mainScreen that is 0.62 * 875 = 542.5, less half the height of 200 makes 442.5, and x is (1440 -
// 300) / 2 = 570. On dockScreen the share is counted from 70: 70 + 499.1 - 100 = 469.1.
TEST_P(Placement, OpensAboveTheMiddleOfTheScreenUnderTheMouse) {
    const PlaceCase& c = GetParam();
    const auto origin = promptOrigin(c.mouse, c.screens, c.main, c.size);
    // Checked first, so that neither optional is read while empty.
    ASSERT_EQ(origin.has_value(), c.origin.has_value());
    if (origin) {
        EXPECT_DOUBLE_EQ(origin->x(), c.origin->x());
        EXPECT_NEAR(origin->y(), c.origin->y(), 1e-9);
    }
}

// With the mouse on no screen, offScreens falls back on the main index, while noMain has nothing
// to fall back on. In tall the plain rule gives 142.5 and a top at 942.5, above the visible 875,
// so the window drops to 875 - 800 = 75. In taller the same step gives 875 - 1000 = -125: the top
// stays visible and the bottom runs off the screen.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, Placement,
    ::testing::Values(
        PlaceCase{"main", {100, 100}, {mainScreen, sideScreen}, 0, QPointF(570, 442.5)},
        PlaceCase{"second", {2000, 500}, {mainScreen, sideScreen}, 0, QPointF(2250, 554.1)},
        PlaceCase{"secondMain", {2000, 500}, {sideScreen, mainScreen}, 1, QPointF(2250, 554.1)},
        PlaceCase{"offScreens", {-50, -50}, {mainScreen, sideScreen}, 0, QPointF(570, 442.5)},
        // A shared edge belongs to the screen that starts there.
        PlaceCase{"sideEdge", {1440, 500}, {mainScreen, sideScreen}, 0, QPointF(2250, 554.1)},
        PlaceCase{"mainEdge", {1439.5, 500}, {mainScreen, sideScreen}, 0, QPointF(570, 442.5)},
        PlaceCase{"aboveEdge", {100, 900}, {mainScreen, aboveScreen}, 0, QPointF(570, 1358)},
        PlaceCase{"belowAbove", {100, 899}, {aboveScreen, mainScreen}, 1, QPointF(570, 442.5)},
        PlaceCase{"dock", {10, 10}, {dockScreen}, 0, QPointF(570, 469.1)},
        // Too tall to sit there: its top meets the top of the visible frame.
        PlaceCase{"tall", {10, 10}, {mainScreen}, 0, QPointF(570, 75), QSizeF(300, 800)},
        PlaceCase{"taller", {10, 10}, {dockScreen}, 0, QPointF(570, -125), QSizeF(300, 1000)},
        PlaceCase{"noMain", {-50, -50}, {mainScreen}, -1, std::nullopt},
        PlaceCase{"noScreen", {0, 0}, {}, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Mirrors y within a height of 900 and measures from the opposite edge: 900 - (442.5 + 200) =
// 257.5. Applied twice it gives the first rectangle back, so one function serves both directions.
TEST(DialogLayout, FlipTurnsBottomLeftIntoTopLeftAndBack) {
    const QRectF bottomLeft(570, 442.5, 300, 200);
    const QRectF topLeft = flipped(bottomLeft, 900);
    EXPECT_EQ(topLeft, QRectF(570, 257.5, 300, 200));
    EXPECT_EQ(flipped(topLeft, 900), bottomLeft);
    // A screen below the main one reaches into negative bottom-left y.
    EXPECT_EQ(flipped(QRectF(0, 900, 800, 600), 900), QRectF(0, -600, 800, 600));
}

TEST(DialogLayout, WindowSitsAboveTheMiddleOfTheRealScreen) {
    auto panel =
        makePictureAlert(QStringLiteral("Title"), QStringLiteral("Text"), {"OK"}, std::nullopt);
    panel->placeOnScreen();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = panel->frameGeometry();
    EXPECT_NEAR(frame.center().x(), available.center().x(), 1);
    // 62 % from the bottom is 38 % from the top.
    EXPECT_NEAR(frame.y() + frame.height() / 2.0, available.y() + 0.38 * available.height(), 1);
}

// A text of ten thousand characters, with and without blanks.
QString longText(bool words) {
    // Pieces of 12 characters overshoot to 10008, so the result is cut back to 10000.
    QString text;
    while (text.size() < 10000)
        text += words ? QStringLiteral("lorem ipsum ") : QStringLiteral("x");
    return text.left(10000);
}

class LongTexts : public ::testing::TestWithParam<std::tuple<Kind, bool>> {};

// The text is title and body at once, in a window that may neither widen nor outgrow the screen.
// The form without blanks is tested apart because it offers no space to break a line at.
TEST_P(LongTexts, StayOnScreenWithTheirButtons) {
    const auto [kind, words] = GetParam();
    const QString text = longText(words);
    std::unique_ptr<PromptPanel> panel;
    if (kind == Kind::Picture) {
        panel = makePictureAlert(text, text, {"Download", "Later"}, std::nullopt);
    } else {
        auto* field = new QLineEdit;
        field->resize(260, 24);
        panel = makePrompt({text, text, {"OK", "Cancel"}}, field);
    }
    panel->placeOnScreen();
    panel->show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(panel->frameGeometry()))
        << panel->frameGeometry().y() << " " << panel->frameGeometry().height() << " in "
        << available.y() << " " << available.height() << " " << panel->textArea()->height();
    EXPECT_EQ(panel->width(), kind == Kind::Picture ? 320 : 300);
    // The texts scroll, every line wraps inside the window, the buttons are on screen.
    ASSERT_NE(qobject_cast<QScrollArea*>(panel->textArea()), nullptr);
    for (auto* label : panel->findChildren<WrapLabel*>())
        EXPECT_LE(label->width(), panel->width() - 40);
    // A button can be visible in Qt's sense and still lie outside the window, so its whole
    // rectangle is checked as well.
    for (QPushButton* b : panel->buttons()) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(panel->rect().contains(QRect(at(b, panel.get()), b->size())));
    }
    panel->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, LongTexts,
    ::testing::Combine(::testing::Values(Kind::Prompt, Kind::Picture), ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == Kind::Prompt ? "prompt" : "picture") +
               (std::get<1>(info.param) ? "Words" : "OneWord");
    });

// Counterpart to the long texts: with short ones textArea() must not be a scroll area.
TEST(DialogLayout, ShortTextsDoNotScroll) {
    auto panel = make(Kind::Prompt, {"OK", "Cancel"});
    EXPECT_EQ(qobject_cast<QScrollArea*>(panel->textArea()), nullptr);
}

} // namespace

namespace {

// Every text of a dialog, as shown.
QStringList shownTexts(const PromptPanel& panel) {
    // Covers labels and buttons but not what a field contains, which the test below checks by
    // itself.
    QStringList texts;
    for (const WrapLabel* label : panel.findChildren<WrapLabel*>())
        texts << label->text();
    for (const QPushButton* button : panel.buttons())
        texts << button->text();
    return texts;
}

TEST(DialogLanguage, aFrenchRunShowsEveryDialogInFrench) {
    LanguageOverride french(QStringLiteral("fr"));
    auto* field = new QLineEdit(QStringLiteral("Outils"));
    const auto prompt = makePrompt(
        {QStringLiteral("Rename Row"), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")}},
        field);
    EXPECT_TRUE(shownTexts(*prompt).contains(QStringLiteral("Annuler")));
    // What the user typed is theirs and is not translated.
    EXPECT_EQ(field->text(), QStringLiteral("Outils"));

    // Cancel is both the body text and the button title here, so its absence below shows that both
    // were translated.
    const auto picture = makePictureAlert(QStringLiteral("Language"), QStringLiteral("Cancel"),
                                          {QStringLiteral("Cancel")}, std::nullopt);
    const QStringList texts = shownTexts(*picture);
    EXPECT_TRUE(texts.contains(QStringLiteral("Langue")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));

    const auto standard = makeStandardAlert(QStringLiteral("Language"), QString());
    EXPECT_TRUE(shownTexts(*standard).contains(QStringLiteral("Langue")));
}

} // namespace
