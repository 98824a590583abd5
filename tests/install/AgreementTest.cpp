// The end-user agreement: its markup, the stored acceptance, the question and
// the reading window.
#include "install/LicenseAgreementWindow.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "widgets/NamePill.h"

#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Markers count only when a space follows them and only at one or two number signs; other lines
// stay body text with their marks. Spaces and tabs around a line are dropped before its marker is
// looked for.
TEST(AgreementText, eachLineOfMarkupTakesItsStyle) {
    enum Style { body, bullet, title, heading };
    const struct {
        const char* line;
        const char* shown;
        Style style;
    } cases[] = {
        {"# Title", "Title", title},
        {"## 1. Use", "1. Use", heading},
        {"   ## Indented heading", "Indented heading", heading},
        {"- An item", "•  An item", bullet},
        {"\t- Tabbed item  ", "•  Tabbed item", bullet},
        {"#NoSpace", "#NoSpace", body},
        {"### Three", "### Three", body},
        {"-no space", "-no space", body},
        {"Plain words.", "Plain words.", body},
    };
    // Begins with an empty line and one of spaces, and every case is followed by another empty
    // line, so a paragraph made from any of them would upset the block count.
    QString markup = QStringLiteral("\n   \n");
    for (const auto& c : cases)
        markup += QString::fromUtf8(c.line) + QStringLiteral("\n\n");
    const auto document = LicenseAgreementWindow::formattedText(markup);
    // Empty lines and lines of spaces add no paragraphs.
    ASSERT_EQ(document->blockCount(), static_cast<int>(std::size(cases)));
    // One block stands for one case, in the same order, which holds only because the count was
    // asserted first.
    QTextBlock block = document->begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(block.text(), QString::fromUtf8(c.shown));
        const QFont font = block.charFormat().font();
        const QTextBlockFormat format = block.blockFormat();
        switch (c.style) {
        case title:
            EXPECT_EQ(font.pointSizeF(), pointFont(17).pointSizeF());
            EXPECT_EQ(font.weight(), QFont::Bold);
            EXPECT_EQ(format.topMargin(), 8);
            break;
        case heading:
            EXPECT_EQ(font.weight(), QFont::DemiBold);
            EXPECT_EQ(font.pointSizeF(), pointFont(13.5).pointSizeF());
            EXPECT_EQ(format.bottomMargin(), 4);
            break;
        case bullet:
            EXPECT_EQ(format.leftMargin(), 16);
            // The negative indent pulls the first line back to 16 - 12 = 4, where the bullet
            // stands, while wrapped lines start at 16.
            EXPECT_EQ(format.textIndent(), -12);
            EXPECT_EQ(font.weight(), QFont::Normal);
            break;
        case body:
            EXPECT_EQ(format.bottomMargin(), 7);
            EXPECT_EQ(font.weight(), QFont::Normal);
            EXPECT_EQ(font.pointSizeF(), pointFont(12.5).pointSizeF());
            break;
        }
        block = block.next();
    }
}

TEST(AgreementText, bothLanguagesHaveATitleAndFifteenSections) {
    for (const QString* text :
         {&LicenseAgreementWindow::text, &LicenseAgreementWindow::textFrench}) {
        const QStringList lines = text->split(u'\n');
        EXPECT_TRUE(lines.first().startsWith(QLatin1String("# ")));
        // The pattern is tried on each line by itself and needs the space after the two signs, so
        // the title with its single sign is not counted among the sections.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^## "))).size(), 15);
    }
    AppLanguage::setRunLanguage(QStringLiteral("fr"));
    // The text is copied out in one expression, because a QTextBlock is valid only as long as its
    // document.
    const QString shown = LicenseAgreementWindow::formattedText()->begin().text();
    // The run language is shared by the whole program, so it is set back before the comparison and
    // a failure cannot leave later tests in French.
    AppLanguage::setRunLanguage(QStringLiteral("en"));
    EXPECT_EQ(shown, QStringLiteral("Contrat de licence utilisateur final de Quillomar"));
}

// Acceptance depends on the stored type as well as the content: the same characters held as bytes
// do not count, and neither does the text of another version.
TEST(Agreement, onlyTheCurrentVersionStoredAsTextCountsAsAccepted) {
    auto& store = platform::SettingsStore::standard();
    const struct {
        const char* what;
        std::optional<QVariant> stored;
        bool accepted;
    } cases[] = {
        {"nothing", {}, false},
        {"an earlier version", QVariant(QStringLiteral("2025-01-01")), false},
        {"the version as data", QVariant(QByteArray("2026-10-11c")), false},
        {"the version", QVariant(LicenseAgreementWindow::version), true},
    };
    for (const auto& c : cases) {
        // Clears what the case before stored; the first case relies on the key being absent.
        store.remove(LicenseAgreementWindow::acceptedKey);
        if (c.stored)
            store.set(LicenseAgreementWindow::acceptedKey, *c.stored);
        EXPECT_EQ(LicenseAgreementWindow::isAccepted(platform::services::current()), c.accepted)
            << c.what;
    }
}

TEST(Agreement, agreeStoresTheVersionAndDisagreeStoresNothing) {
    auto& store = platform::SettingsStore::standard();
    auto& dialogs = *test::env().dialogs;
    // An older acceptance is in place beforehand, so the check after the refusal can tell an
    // untouched value from one that was overwritten or removed.
    store.set(LicenseAgreementWindow::acceptedKey, QStringLiteral("2025-01-01"));
    // The answer has to be lined up before the question is asked, since the fake dialog service
    // replies in the user's place.
    dialogs.answer(QDialog::Rejected);
    EXPECT_FALSE(LicenseAgreementWindow::askToAgree(platform::services::current()));
    EXPECT_EQ(store.string(LicenseAgreementWindow::acceptedKey), QStringLiteral("2025-01-01"));
    dialogs.answer(QDialog::Accepted);
    EXPECT_TRUE(LicenseAgreementWindow::askToAgree(platform::services::current()));
    EXPECT_TRUE(LicenseAgreementWindow::isAccepted(platform::services::current()));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, test::FakeDialogService::Kind::Window);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Quillomar License Agreement"));
}

TEST(Agreement, theQuestionEndsOnlyThroughItsButtonsAndReturnAgrees) {
    LicenseAgreementWindow question(true);
    QDialog* window = question.window();
    auto* agree = window->findChild<QPushButton*>(QStringLiteral("agree"));
    ASSERT_TRUE(agree);
    // The default button of a QDialog is the one that Return presses.
    EXPECT_TRUE(agree->isDefault());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    window->show();
    // QDialog would normally hide itself here. The question ignores the call, so it cannot be
    // passed over without an answer.
    window->reject(); // Escape and the title bar
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->findChild<QTextEdit*>()->document()->isEmpty());
    window->findChild<QPushButton*>(QStringLiteral("disagree"))->click();
    // 0 is QDialog::Rejected, the result that askToAgree takes as a refusal. The disagree button
    // must therefore close the window by a way that the ignored reject does not block.
    EXPECT_EQ(window->result(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST(Agreement, theReadingWindowIsOneAndIsLetGoWhenClosed) {
    LicenseAgreementWindow::showToRead();
    LicenseAgreementWindow* first = LicenseAgreementWindow::current();
    ASSERT_TRUE(first);
    LicenseAgreementWindow::showToRead();
    // The second call brings back the same object and makes no new window beside it.
    EXPECT_EQ(LicenseAgreementWindow::current(), first);
    EXPECT_TRUE(first->window()->isVisible());
    first->window()->findChild<QPushButton*>(QStringLiteral("done"))->click();
    // Pending events are run before looking, as the release may be queued behind the click. From
    // here on the pointer kept in first must not be used.
    QCoreApplication::processEvents();
    EXPECT_EQ(LicenseAgreementWindow::current(), nullptr);
}

} // namespace
