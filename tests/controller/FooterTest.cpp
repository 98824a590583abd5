// The footer's layout with made-up text widths, and on the built panel.
#include "controller/QuillomarController.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "panel/FooterLayout.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "widgets/KeyablePanel.h"
#include "widgets/LinkButton.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Candidates of one list are 400, 300, 200 and 100 points wide, in order.
footer::Input input(const std::optional<QString>& note = {}, bool listening = false) {
    footer::Input in;
    in.cog = QRectF(700, 10, 24, 24);
    in.newRow = QRectF(20, 7, 80, 21); // right edge 100
    in.name = QRectF(600, 3, 90, 20);
    in.workspace = QRectF(0, 0, 60, 18);
    in.hint = QRectF(0, 40, 10, 15);
    in.doneNote = note;
    in.listening = listening;
    QStringList shown;
    for (const QString& c : footer::hintCandidates(note, listening))
        shown << shownKeys(L(c));
    in.hintSize = [shown](const QString& text) {
        const auto i = shown.indexOf(text);
        return QSizeF(i < 0 ? 10000 : 400 - 100 * i, 15);
    };
    return in;
}

TEST(Footer, theLongestHintThatKeepsFourteenPointsFromBothNeighboursShows) {
    const QStringList hints = footer::hintCandidates(std::nullopt, false);
    struct Case {
        double rightLimitLeft; // the name button's left edge
        bool workspaceShown;
        int hint; // index into the list; -1: none
    };
    // Fits when limit − width − 14 ≥ 100 + 14, so from limit = 128 + width on.
    const Case cases[] = {
        {900, false, 0},
        {528, false, 0},
        {527.5, false, 1},
        {428, false, 1},
        {427, false, 2},
        {328, false, 2},
        {327, false, 3},
        {228, false, 3},
        {227, false, -1},
        {120, false, -1},
        {20, false, -1},
        // A shown workspace button (60 wide, 14 left of the name) is the limit.
        {602, true, 0},
        {601, true, 1},
        {301, true, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rightLimitLeft << " " << k.workspaceShown);
        footer::Input in = input();
        in.name.moveLeft(k.rightLimitLeft);
        in.workspaceHidden = !k.workspaceShown;
        const footer::Result r = footer::layout(in);
        EXPECT_FALSE(r.accent);
        const double limit = k.workspaceShown ? r.workspace.left() : r.name.left();
        if (k.workspaceShown) {
            EXPECT_EQ(r.workspace.right(), r.name.left() - 14);
        }
        if (k.hint < 0) {
            EXPECT_TRUE(r.hintHidden);
            continue;
        }
        ASSERT_FALSE(r.hintHidden);
        EXPECT_EQ(r.hintText, hints[k.hint]);
        EXPECT_EQ(r.hint.right(), limit - 14);
        EXPECT_GE(r.hint.left(), r.newRow.right() + 14);
        EXPECT_EQ(r.hint.width(), 400 - 100 * k.hint);
    }
}

TEST(Footer, aDoneNoteOutranksListeningAndBothShowInTheAccent) {
    struct Case {
        std::optional<QString> note;
        bool listening;
        QString shown;
        bool accent;
    };
    const Case cases[] = {
        {QStringLiteral("Renamed Studio"), true, QStringLiteral("✨ Renamed Studio · Ctrl+Z undoes"),
         true},
        {QStringLiteral("Renamed Studio"), false,
         QStringLiteral("✨ Renamed Studio · Ctrl+Z undoes"), true},
        {std::nullopt, true,
         QStringLiteral(
             "🎙 Listening · Say “Open” and a name, or “New row with” and apps"),
         true},
        {std::nullopt, false,
         QStringLiteral("Drag to rearrange · Right-click for options · Space to preview"), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown.toStdString());
        const footer::Result r = footer::layout(input(k.note, k.listening));
        EXPECT_EQ(r.hintText, k.shown);
        EXPECT_EQ(r.accent, k.accent);
    }
    // The done note's shorter forms, in order.
    EXPECT_EQ(footer::hintCandidates(QStringLiteral("N"), true),
              (QStringList{"✨ N · ⌘Z undoes", "✨ N", "✨ Done · ⌘Z undoes", "✨ Done"}));
}

TEST(Footer, everyControlSharesTheSettingsButtonsCentreLineOnWholePoints) {
    // Centring rounds halves away from zero.
    EXPECT_EQ(footer::center(22, 20), 12);
    EXPECT_EQ(footer::center(22.5, 20), 13);
    EXPECT_EQ(footer::center(22.5, 21), 12);
    EXPECT_EQ(footer::center(0.5, 2), -1);
    for (const double cogY : {10.0, 10.5, 3.25}) {
        footer::Input in = input();
        in.cog.moveTop(cogY);
        in.workspaceHidden = false;
        const footer::Result r = footer::layout(in);
        const double mid = in.cog.center().y();
        for (const QRectF& f : {r.newRow, r.name, r.workspace, r.hint}) {
            EXPECT_EQ(f.y(), std::round(f.y()));
            EXPECT_LE(std::abs(f.center().y() - mid), 0.5);
        }
        // Only y moves, never x or size, but for the hint and the workspace.
        EXPECT_EQ(r.newRow.x(), in.newRow.x());
        EXPECT_EQ(r.name.size(), in.name.size());
    }
}

TEST(Footer, theBuiltPanelShowsAHintThatFitsInEnglishAndFrench) {
    for (const char* language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        LanguageOverride run{QString::fromLatin1(language)};
        QuillomarController c;
        c.panel().buildPanel();
        c.panel().reload();
        c.panel().panel->show();
        const QRect name = c.panel().footerName->geometry();
        const QRect cog = c.panel().footerCog->geometry();
        ASSERT_FALSE(c.panel().hintLabel->isHidden());
        // One of the working hints, in the run's language, the longest that fits.
        QStringList shown;
        for (const QString& hint : footer::hintCandidates(std::nullopt, false))
            shown << L(hint);
        const auto at = shown.indexOf(c.panel().hintLabel->text());
        ASSERT_GE(at, 0) << c.panel().hintLabel->text().toStdString();
        if (at > 0) {
            QLabel longer(shown[at - 1]);
            longer.setFont(c.panel().hintLabel->font());
            EXPECT_LT(name.left() - longer.sizeHint().width() - 14,
                      c.panel().footerNewRow->geometry().right() + 1 + 14);
        }
        EXPECT_EQ(c.panel().hintLabel->geometry().right() + 1, name.left() - 14);
        EXPECT_GE(c.panel().hintLabel->x(), c.panel().footerNewRow->geometry().right() + 1 + 14);
        // What is drawn, at the narrowest wide panel: the button as wide as its
        // polished look, and the hint's text, ending at the label's right
        // edge, still fourteen points clear of it.
        EXPECT_LE(c.panel().panel->width(), 700);
        EXPECT_GE(c.panel().footerNewRow->width(), c.panel().footerNewRow->sizeHint().width());
        const int drawnText =
            c.panel().hintLabel->fontMetrics().horizontalAdvance(c.panel().hintLabel->text());
        EXPECT_GE(c.panel().hintLabel->geometry().right() + 1 - drawnText,
                  c.panel().footerNewRow->x() + c.panel().footerNewRow->sizeHint().width() + 14);
        for (const QWidget* w : {static_cast<QWidget*>(c.panel().footerNewRow),
                                 static_cast<QWidget*>(c.panel().footerName),
                                 static_cast<QWidget*>(c.panel().hintLabel)})
            EXPECT_LE(std::abs((w->y() + w->height() / 2.0) - (cog.y() + cog.height() / 2.0)), 0.5)
                << w->objectName().toStdString();

        // A panel too narrow for any hint hides it.
        c.panel().panel->resize(260, c.panel().panel->height());
        c.panel().layoutFooter();
        EXPECT_TRUE(c.panel().hintLabel->isHidden());
        c.panel().panel->hide();
    }
}

} // namespace
