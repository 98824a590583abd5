#include "assistant/AssistantWords.h"

#include "assistant/QuillomarAI.h"
#include "language/Languages.h"

#include <gtest/gtest.h>

using namespace assistantWords;
using A = AIPlan::Action;

namespace {
const QString decomposedE = QStringLiteral("e\u0301");
} // namespace

TEST(AssistantWords, TablesHoldTheirWords) {
    EXPECT_EQ(aiRequestWords().size(), 134);
    EXPECT_EQ(aiTrailingInstructions().size(), 51);
    EXPECT_EQ(aiTrailingInstructions().first(), "make it better");
    EXPECT_EQ(aiTrailingInstructions().last(), "nettoie-le");
}

TEST(AssistantWords, QuestionsAndRequestVerbs) {
    struct Case {
        QString text;
        bool question;
        bool verb;
    } cases[] = {
        {"", false, false},
        {"   ", false, false},
        {"what time is it", true, false},
        {"what time", false, false},
        {"time?", false, false},
        {"is it?", true, false},
        {"Quelle heure est-il ?", true, false},
        {QStringLiteral("What’s new"), false, false},
        {QStringLiteral("What’s new?"), true, false},
        {"rewrite this?", true, true},
        {"can you add Safari to the Work row", true, false},
        {"please rewrite this", false, false},
        {"Open, Safari", false, true},
        {QStringLiteral("Cr") + decomposedE + QStringLiteral("e trois rangées"), false, true},
        {"switch\tto work", false, false},
        {"launch", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looksLikeQuestion(c.text), c.question) << c.text.toStdString();
        EXPECT_EQ(looksLikeRequestVerb(c.text), c.verb) << c.text.toStdString();
    }
}

TEST(AssistantWords, ClosingInstructions) {
    EXPECT_EQ(closingInstruction("here is my text: fix this"), "fix this");
    EXPECT_EQ(closingInstruction("fix this"), std::nullopt);
    EXPECT_EQ(closingInstruction("a line make it sound better"), "make it sound better");
    EXPECT_EQ(closingInstruction("thanks for coming tonight. make it longer"), "make it longer");
    EXPECT_EQ(closingInstruction("a text\tfix it"), std::nullopt);
    EXPECT_EQ(closingInstruction("a text\tfix it", true), "fix it");
}

TEST(AssistantWords, RequestsForTheAssistant) {
    struct Case {
        QString text;
        bool request;
    } cases[] = {
        {"what is a workspace?", true},
        {"voici mon texte, rends-le plus court", true},
        {"rends-le plus court", false},
        {"make it better", true},
        {"please rename", false},
        {"please rename the work row", true},
        {"stp renomme la rangée", true},
        {"switch to the home workspace", true},
        {"passe à l'espace maison", true},
        {"switch to mail", false},
        {"open mail, safari and notes", true},
        {"open mail", false},
        {"ouvre Mail et Notes", true},
        {"safari", false},
        // 60 characters and 8 words or more; one character or one word short.
        {"the quick brown fox jumps over the lazy dog near a riverbank", true},
        {"the quick brown fox jumps over the lazy dog near a riverban", false},
        {"loremipsumdolor sitamet consectetur adipiscing elitsed doeiusmod temporincidid", false},
        {QStringLiteral("the quick brown fox jumps over the lazy dog near the river 🙂"), true},
        {QStringLiteral("the quick brown fox jumps over the lazy dog near a rivers 🙂"), false},
        {"🙂🙂🙂", false},
        {QString(10000, u'a'), false},
        {QStringLiteral("\u0007\u0008 \u0001"), false},
        // Punctuation only: empty words, which still count, and a question
        // only when the text ends in "?".
        {"... !!!", false},
        {"... ?", true},
        {QString(1 << 20, QChar(0x0301)), false},
        {QStringLiteral("r") + QString(1 << 20, QChar(0x0301)) + QStringLiteral(" x"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksLikeAIRequest(c.text), c.request) << c.text.toStdString();
}

TEST(AssistantWords, SplitRequests) {
    struct Case {
        QString text;
        int count;
        int parts;
    } cases[] = {
        {"make three rows side by side", 3, 3},
        {"split row", 1, 2},
        {"split row", 6, 4},
        {"split it in 2 and add 3 apps", 1, 2},
        {"make 2 rows", 2, 0},
        {"a row split into halves", 1, 2},
        {"put 5 rows side by side", 5, 4},
        {"Split In THREE", 1, 3},
        {QStringLiteral("side–by–side"), 2, 0},
        {QStringLiteral("côte à côte"), 2, 0},
        {"side-by-side quarters", 1, 4},
        {"splitting", -7, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitRequest(c.text, c.count), c.parts) << c.text.toStdString();
}

TEST(AssistantWords, QuestionsPutToTheUser) {
    struct Case {
        AIPlan plan;
        QString sentence;
    } cases[] = {
        {{.action = A::createRows, .rowCount = 0}, QStringLiteral("Create a new row?")},
        {{.action = A::createRows, .rowCount = 1, .rowNames = {"Work", "Play"}},
         QStringLiteral("Create a row called “Work”?")},
        {{.action = A::createRows, .rowCount = 2, .rowNames = {"Work"}},
         QStringLiteral("Create 2 new rows?")},
        {{.action = A::createRows, .rowCount = 50}, QStringLiteral("Create 20 new rows?")},
        {{.action = A::createRows, .rowCount = 9, .splitParts = 3},
         QStringLiteral("Create a split row with 3 parts side by side?")},
        {{.action = A::colorRow, .targetRow = "Work", .color = "Blue"},
         QStringLiteral("Make “Work” blue?")},
        {{.action = A::addToRow, .items = {"Safari", "Mail"}, .targetRow = "Studio"},
         QStringLiteral("Add Safari, Mail to “Studio”?")},
        {{.action = A::showRow, .targetRow = "*"}, QStringLiteral("Show all hidden rows?")},
        {{.action = A::expandRow, .targetRow = "*"}, QStringLiteral("Expand all shrunk rows?")},
        {{.action = A::deleteRow, .targetRow = "{1}"},
         QStringLiteral("Remove the row “{1}”? (⌘Z brings it back)")},
        {{.action = A::rewrite, .textToRewrite = "x"}, QString()},
        {{.action = A::unknown}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aiQuestion(c.plan), c.sentence) << c.sentence.toStdString();
}

TEST(AssistantWords, QuestionsPutInFrench) {
    LanguageOverride french(QStringLiteral("fr"));
    EXPECT_EQ(aiQuestion({.action = A::renameRow, .targetRow = "Mixage", .newName = "Final"}),
              QStringLiteral("Renommer « Mixage » en « Final » ?"));
    EXPECT_EQ(aiQuestion({.action = A::createRows, .rowCount = 4}),
              QStringLiteral("Créer 4 nouvelles rangées ?"));
}

TEST(AssistantWords, LongerStyles) {
    for (const char* yes : {"add more detail", "développer", "un peu plus long",
                            "rends-le plus détaillé", "Make it LONGER please"})
        EXPECT_TRUE(QuillomarAI::wantsLonger(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"shorten it", "build-on", ""})
        EXPECT_FALSE(QuillomarAI::wantsLonger(QString::fromUtf8(no))) << no;
}
