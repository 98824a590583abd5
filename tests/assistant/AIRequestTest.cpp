/*
 * Checks the exchange with the language model: the JSON schema sent along, the decoding of an
 * answer into a plan, and the wording of the prompts. One complete answer object is the base; the
 * decoding tests change single fields of it, turn it into bytes and hand those to planFrom.
 * Prompts are compared word for word, so new wording in the program needs the same change here.
 */
#include "assistant/AIRequest.h"

#include "assistant/QuillomarAI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Holds each field the schema requires, with a value of the right type, so a case that fails to
// decode fails because of what it changed.
QJsonObject answerObject() {
    return QJsonObject{
        {"action", "createRows"}, {"rowCount", 2},       {"rowNames", QJsonArray{"A", "B"}},
        {"items", QJsonArray{}},  {"textToRewrite", ""}, {"style", ""},
        {"targetRow", ""},        {"newName", ""},       {"color", ""},
        {"workspace", ""},        {"language", ""},
    };
}

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(AIRequest, SchemaListsTheFormInFieldOrder) {
    const QByteArray& schema = aiRequest::schema();
    const QJsonObject o = QJsonDocument::fromJson(schema).object();
    ASSERT_FALSE(o.isEmpty());
    EXPECT_EQ(o.value("required").toArray().size(), 11);
    // The default of true makes a schema without this key fail too.
    EXPECT_FALSE(o.value("additionalProperties").toBool(true));
    const QJsonObject action = o.value("properties").toObject().value("action").toObject();
    EXPECT_EQ(action.value("enum").toArray().size(), 12);
    EXPECT_EQ(action.value("enum").toArray().first().toString(), "createRows");
    EXPECT_EQ(action.value("enum").toArray().last().toString(), "unknown");
    // The text keeps the fields' order, which QJsonObject would sort.
    qsizetype last = -1;
    for (const char* name : {"\"action\"", "\"rowCount\"", "\"rowNames\"", "\"items\"",
                             "\"textToRewrite\"", "\"style\"", "\"targetRow\"", "\"newName\"",
                             "\"color\"", "\"workspace\"", "\"language\""}) {
        // A missing name gives -1, which is not above the starting -1 or a later position, so it
        // fails like a wrong order.
        const qsizetype at = schema.indexOf(name);
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_TRUE(schema.contains(
        QStringLiteral("Names for the new rows, if the person gave any (\\\"called …\\\", "
                       "\\\"named …\\\"). Empty if none.")
            .toUtf8()));
}

TEST(AIRequest, AnswersOfTheFormBecomePlans) {
    QJsonObject o = answerObject();
    // Decoding checks the form and not the sense, so a negative count passes through unchanged.
    o["rowCount"] = -3;
    const auto plan = aiRequest::planFrom(json(o));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->action, AIPlan::Action::createRows);
    EXPECT_EQ(plan->rowCount, -3);
    EXPECT_EQ(plan->rowNames, QStringList({"A", "B"}));
    // The model's form has no field for split parts, so decoding leaves 0.
    EXPECT_EQ(plan->splitParts, 0);

    o["action"] = "unknown";
    EXPECT_EQ(aiRequest::planFrom(json(o))->action, AIPlan::Action::unknown);
}

TEST(AIRequest, AnythingElseFailsToDecode) {
    const auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject o = answerObject();
        o[key] = value;
        return json(o);
    };
    QJsonObject missing = answerObject();
    missing.remove("language");
    // Action names must match in case and spacing. A row count must be a whole number in range:
    // 1.5 has a fraction, 1e12 is beyond a 32-bit int and "2" is a string.
    const QByteArray cases[] = {
        with("action", "Unknown"),
        with("action", "create_rows"),
        with("action", "createRows "),
        with("rowCount", 1.5),
        with("rowCount", 1e12),
        with("rowCount", "2"),
        with("items", QJsonArray{1}),
        with("style", QJsonValue()),
        with("extra", "x"),
        json(missing),
        "not json",
        "[]",
        "",
        "{\"action\":\"createRows\"} trailing",
    };
    for (const QByteArray& answer : cases)
        EXPECT_FALSE(aiRequest::planFrom(answer)) << answer.toStdString();
    QString why;
    aiRequest::planFrom(with("action", "Unknown"), &why);
    EXPECT_EQ(why, "Unexpected value \"Unknown\" for AIRequestAction");
}

TEST(QuillomarAIChats, PromptsAndInstructionsAsSent) {
    // A style of spaces counts as no style.
    const auto spaces = QuillomarAI::rewriteChat("Hello", "   ");
    EXPECT_EQ(spaces.prompt, "Improve this text so it reads well:\n\nHello");
    EXPECT_TRUE(spaces.instructions.startsWith("You rewrite text"));

    // The word is found whatever its case, while the prompt repeats the style as typed.
    const auto longer = QuillomarAI::rewriteChat("Hello", "Make it LONGER please");
    EXPECT_EQ(longer.prompt, "Expand this text (Make it LONGER please):\n\nHello");
    EXPECT_TRUE(longer.instructions.startsWith("You expand text"));

    const auto friendlier = QuillomarAI::rewriteChat("Hello", "make it friendlier");
    EXPECT_EQ(friendlier.prompt, "Rewrite this text (make it friendlier):\n\nHello");

    EXPECT_EQ(QuillomarAI::translateChat(QStringLiteral("Bonjour à tous"), "English").prompt,
              QStringLiteral("Translate this text into English:\n\nBonjour à tous"));

    const auto interpret = QuillomarAI::interpretChat("create 2 rows");
    EXPECT_EQ(interpret.prompt, "create 2 rows");
    EXPECT_EQ(interpret.schema, aiRequest::schema());
    const QStringList lines = QuillomarAI::planInstructions().split(u'\n');
    ASSERT_EQ(lines.size(), 16);
    EXPECT_FALSE(QuillomarAI::planInstructions().endsWith(u'\n'));
    // QString::count counts overlapping matches, so a run of 18 spaces would count twice. With no
    // run of 18 in the line, 3 means three separate runs of exactly 17.
    EXPECT_EQ(lines[15].count(QString(17, u' ')), 3);
    EXPECT_FALSE(lines[15].contains(QString(18, u' ')));
}
