// Commands that hide, show, shrink or expand rows, read into plans over rows
// the test stores, in English and in French.
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using A = AIPlan::Action;

CustomTab visibilityRow(const QString& name, bool hidden = false, bool shrunk = false) {
    CustomTab tab{.name = name, .paths = {}};
    if (hidden)
        tab.hidden = true;
    if (shrunk)
        tab.shrunk = true;
    return tab;
}

struct VisibilityCase {
    const char* language;
    std::vector<CustomTab> rows;
    QString text;
    // The plan's action and target; nothing for no plan.
    std::optional<std::pair<A, QString>> plan;
};

TEST(RowVisibility, readsCommandsIntoPlans) {
    const std::vector<CustomTab> mail{visibilityRow("Mail"), visibilityRow("Work")};
    const std::vector<CustomTab> hiddenWork{visibilityRow("Mail"), visibilityRow("Work", true)};
    const std::vector<VisibilityCase> cases{
        {"en", mail, "hide mail", std::pair(A::hideRow, "Mail")},
        {"en", mail, "please hide the mail row.", std::pair(A::hideRow, "Mail")},
        {"en", mail, "  Hide   my MAIL row?!", std::pair(A::hideRow, "Mail")},
        {"en", mail, "hide\tmail", std::pair(A::hideRow, "Mail")},
        {"en",
         {visibilityRow("Work", false, true)},
         "unshrink work",
         std::pair(A::expandRow, "Work")},
        {"en", mail, "shrink work", std::pair(A::shrinkRow, "Work")},
        {"en", mail, "collapse work", std::pair(A::shrinkRow, "Work")},
        {"en", mail, "minimize work", std::pair(A::shrinkRow, "Work")},
        {"en",
         {visibilityRow("Work", false, true)},
         "open up work",
         std::pair(A::expandRow, "Work")},
        {"en", hiddenWork, "bring back work", std::pair(A::showRow, "Work")},
        {"en", hiddenWork, "unhide the work row", std::pair(A::showRow, "Work")},
        // Every row: shown and expanded, never hidden or shrunk.
        {"en", mail, "show everything", std::pair(A::showRow, "*")},
        {"en", mail, "bring back all hidden rows", std::pair(A::showRow, "*")},
        {"en", mail, "expand all the shrunk rows", std::pair(A::expandRow, "*")},
        {"en", mail, "hide all rows", std::nullopt},
        {"en", mail, "shrink everything", std::nullopt},
        // A show or expand that changes nothing is left to other readings,
        // unless the text says "row".
        {"en", mail, "show work", std::nullopt},
        {"en", mail, "show work row", std::pair(A::showRow, "Work")},
        {"en", hiddenWork, "show work", std::pair(A::showRow, "Work")},
        {"en", mail, "expand work", std::nullopt},
        {"en", mail, "expand the work row", std::pair(A::expandRow, "Work")},
        // Equal names first, then the first beginning with the words.
        {"en",
         {visibilityRow("Workshop"), visibilityRow("Work")},
         "hide work",
         std::pair(A::hideRow, "Work")},
        {"en",
         {visibilityRow("Workshop"), visibilityRow("Work")},
         "hide wor",
         std::pair(A::hideRow, "Workshop")},
        {"en",
         {visibilityRow("Old Mail"), visibilityRow("mail")},
         "hide MAIL",
         std::pair(A::hideRow, "mail")},
        // Nothing named, nothing known, no verb followed by a blank.
        {"en", mail, "hide", std::nullopt},
        {"en", mail, "hide ", std::nullopt},
        {"en", mail, "hide the row", std::nullopt},
        {"en", {visibilityRow("Rows")}, "hide the row", std::pair(A::hideRow, "Rows")},
        {"en", mail, "hide photos", std::nullopt},
        {"en", mail, "hidemail", std::nullopt},
        {"en", mail, "hide\nmail", std::nullopt},
        {"en", mail, "mail", std::nullopt},
        {"en", mail, "", std::nullopt},
        {"en", mail, "...", std::nullopt},
        {"en", {}, "hide mail", std::nullopt},
        // French, rewritten first.
        {"fr",
         {visibilityRow("Travail")},
         "cache la rangée Travail",
         std::pair(A::hideRow, "Travail")},
        {"fr", mail, "affiche toutes les rangées", std::pair(A::showRow, "*")},
        {"fr", mail, "réaffiche tout", std::pair(A::showRow, "*")},
        // English commands stay English in a French run.
        {"fr", mail, "hide mail", std::pair(A::hideRow, "Mail")},
        // And French ones mean nothing in an English run.
        {"en", {visibilityRow("Travail")}, "cache la rangée Travail", std::nullopt},
    };
    for (const VisibilityCase& k : cases) {
        LanguageOverride language{QString::fromLatin1(k.language)};
        test::FakeCommands c;
        c.stored = k.rows;
        const std::optional<AIPlan> plan = c.rowVisibilityPlan(k.text);
        SCOPED_TRACE(k.text.toStdString());
        ASSERT_EQ(plan.has_value(), k.plan.has_value());
        if (!plan)
            continue;
        // Only the action and the target are set.
        EXPECT_EQ(*plan, (AIPlan{.action = k.plan->first, .targetRow = k.plan->second}));
        EXPECT_TRUE(CommandsPart::isRowVisibility(plan->action));
    }
}

TEST(RowVisibility, theActionsOfRows) {
    int visibility = 0;
    for (int a = int(A::createRows); a <= int(A::expandRow); ++a)
        visibility += CommandsPart::isRowVisibility(A(a)) ? 1 : 0;
    EXPECT_EQ(visibility, 4);
    EXPECT_FALSE(CommandsPart::isRowVisibility(A::deleteRow));
    EXPECT_EQ(CommandsPart::allRowsTarget, QStringLiteral("*"));
}

// Hostile texts: long, marks piled up, lone surrogates, right-to-left.
TEST(RowVisibility, oddTextsReadNothingAndEnd) {
    test::FakeCommands c;
    c.stored = {visibilityRow(QStringLiteral("بريد")), visibilityRow(QString(1000, u'x'))};
    const QString lone = QString(QChar(0xD800));
    const std::vector<QString> texts{
        QStringLiteral("hide ") + QString(1 << 20, u'x'),
        QStringLiteral("hide x") + QString(5000, QChar(0x0301)),
        QStringLiteral("hide ") + lone,
        lone + QStringLiteral("hide mail") + lone,
        QStringLiteral("hide \u200F"),
        QString(1 << 16, u'!'),
    };
    for (const QString& t : texts)
        EXPECT_FALSE(c.rowVisibilityPlan(t)) << t.left(20).toStdString();
    // A name in another script is found as it is stored.
    EXPECT_EQ(c.rowVisibilityPlan(QStringLiteral("hide بريد"))->targetRow, QStringLiteral("بريد"));
    EXPECT_EQ(c.rowVisibilityPlan(QStringLiteral("hide xxx"))->targetRow, QString(1000, u'x'));
}

} // namespace
