/*
 * Writes the JSON Schema that the model's answer has to follow and reads such an answer back into
 * an AIPlan. One property table serves both directions: buildSchema turns it into text, and
 * planFrom checks an answer's keys against it. The values are then read field by field, and the
 * first check that fails ends the reading with a reason and no plan. Action names and
 * AIPlan::Action are tied together by position alone.
 */
#include "assistant/AIRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace aiRequest {

namespace {

// An entry added to the table becomes required in the schema and in planFrom at once, but its
// value reaches the plan only when planFrom also reads it. The type steers the schema alone;
// planFrom checks types with its own code.
struct Property {
    const char* name;
    const char* type; // "action", "integer", "strings" or "string"
    const char* description;
};

// In field order; the descriptions are what the model reads.
const Property properties[] = {
    {"action", "action", "The one action the person wants."},
    {"rowCount", "integer", "For createRows: how many new rows. 1 if no number was given."},
    {"rowNames", "strings",
     "Names for the new rows, if the person gave any (\"called \u2026\", \"named \u2026\"). "
     "Empty if none."},
    {"items", "strings",
     "For newRowWithItems and openItems: each app, file or folder named, exactly as written."},
    {"textToRewrite", "string",
     "For rewrite: only the text to rewrite, without the instruction. The whole text if they "
     "just pasted it."},
    {"style", "string",
     "For rewrite: how to rewrite it, like friendlier, more professional, shorter, or fix the "
     "spelling. Empty if not said."},
    {"targetRow", "string",
     "For addToRow, renameRow, deleteRow and colorRow: the name of the existing row, as "
     "written. Empty otherwise."},
    {"newName", "string", "For renameRow: the new name. Empty otherwise."},
    {"color", "string", "For colorRow: the color word, like blue, red or none. Empty otherwise."},
    {"workspace", "string",
     "For switchWorkspace: the workspace's name, as written. Empty otherwise."},
    {"language", "string",
     "For translate: the language to translate into, like French or Spanish. Empty otherwise."},
};

// QJsonDocument takes an array or object at the top, so the text is wrapped in a one-element array
// and the brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b", with its quotes and
// escapes kept.
QByteArray jsonText(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Joins text instead of filling a QJsonObject, which sorts its keys and would lose the table's
// order.
QByteArray buildSchema() {
    QByteArray out = "{\"type\":\"object\",\"properties\":{";
    bool first = true;
    for (const Property& p : properties) {
        if (!first)
            out += ',';
        first = false;
        out += jsonText(QString::fromLatin1(p.name)) + ":{";
        // As a QByteArray the type compares by content; comparing the bare pointer with a literal
        // would compare addresses.
        const QByteArray type(p.type);
        if (type == "action") {
            out += "\"type\":\"string\",\"enum\":[";
            // Taken from the list that actionNamed searches, so the schema offers exactly the
            // names that planFrom accepts.
            for (qsizetype i = 0; i < actionNames().size(); ++i)
                out += (i ? "," : "") + jsonText(actionNames()[i]);
            out += "]";
        } else if (type == "integer") {
            out += "\"type\":\"integer\"";
        } else if (type == "strings") {
            out += "\"type\":\"array\",\"items\":{\"type\":\"string\"}";
        } else {
            out += "\"type\":\"string\"";
        }
        // The descriptions hold characters beyond ASCII, such as the ellipsis, so they are read as
        // UTF-8; the property names are plain ASCII.
        out += ",\"description\":" + jsonText(QString::fromUtf8(p.description)) + '}';
    }
    out += "},\"required\":[";
    first = true;
    for (const Property& p : properties) {
        out += (first ? "" : ",") + jsonText(QString::fromLatin1(p.name));
        first = false;
    }
    return out + "],\"additionalProperties\":false}";
}

// An empty array gives an empty list, which is a valid value. A single entry that is not a string
// rejects the whole list, so no entry is dropped silently.
std::optional<QStringList> strings(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        list.append(entry.toString());
    }
    return list;
}

// Lets each check in planFrom store its reason and return in one statement; a null `why` means the
// caller wants no reason.
std::optional<AIPlan> fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

const QStringList& actionNames() {
    static const QStringList names{
        QStringLiteral("createRows"), QStringLiteral("newRowWithItems"),
        QStringLiteral("openItems"),  QStringLiteral("addToRow"),
        QStringLiteral("renameRow"),  QStringLiteral("deleteRow"),
        QStringLiteral("colorRow"),   QStringLiteral("switchWorkspace"),
        QStringLiteral("rewrite"),    QStringLiteral("translate"),
        QStringLiteral("compose"),    QStringLiteral("unknown"),
    };
    return names;
}

// The index in actionNames is cast straight to the enum, so "openItems", at index 2, becomes
// AIPlan::Action(2). Reordering either the list or the enum alone would give wrong actions without
// any error.
std::optional<AIPlan::Action> actionNamed(const QString& name) {
    const qsizetype at = actionNames().indexOf(name);
    if (at < 0)
        return std::nullopt;
    return AIPlan::Action(at);
}

const QByteArray& schema() {
    static const QByteArray text = buildSchema();
    return text;
}

// Checks the set of keys first and the values after it, so the later reads can count on every
// field being there. The plan is a local until the end, so a failure never hands out a half-filled
// one.
std::optional<AIPlan> planFrom(const QByteArray& answer, QString* why) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fail(why, QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const Property& p : properties)
            known = known || it.key() == QLatin1String(p.name);
        if (!known)
            return fail(why, QStringLiteral("unexpected property \"%1\"").arg(it.key()));
    }
    for (const Property& p : properties) {
        if (!o.contains(QLatin1String(p.name)))
            return fail(why, QStringLiteral("missing property \"%1\"").arg(p.name));
    }

    AIPlan plan;
    const QJsonValue action = o.value(QLatin1String("action"));
    const auto named = action.isString() ? actionNamed(action.toString()) : std::nullopt;
    if (!named) {
        return fail(why, QStringLiteral("Unexpected value \"%1\" for AIRequestAction")
                             .arg(action.isString() ? action.toString() : QStringLiteral("?")));
    }
    plan.action = *named;

    const QJsonValue count = o.value(QLatin1String("rowCount"));
    // A value that is not a number becomes NaN, which fails the checks below. 3.0 passes as 3,
    // while 3.5 differs from its truncated value and is refused. The range is tested before the
    // cast, because converting a double outside int's range is undefined. Zero and negative counts
    // pass unchanged.
    const double number = count.toDouble(std::nan(""));
    if (!count.isDouble() || std::trunc(number) != number ||
        number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return fail(why, QStringLiteral("rowCount is no integer"));
    plan.rowCount = int(number);

    const auto rowNames = strings(o.value(QLatin1String("rowNames")));
    const auto items = strings(o.value(QLatin1String("items")));
    if (!rowNames || !items)
        return fail(why, QStringLiteral("a list holds something else than texts"));
    plan.rowNames = *rowNames;
    plan.items = *items;

    // Pairs each text property with the plan field it fills, so one loop checks and copies them
    // all. An empty string is accepted; null is not.
    const std::pair<const char*, QString*> texts[] = {
        {"textToRewrite", &plan.textToRewrite},
        {"style", &plan.style},
        {"targetRow", &plan.targetRow},
        {"newName", &plan.newName},
        {"color", &plan.color},
        {"workspace", &plan.workspace},
        {"language", &plan.language},
    };
    for (const auto& [name, field] : texts) {
        const QJsonValue value = o.value(QLatin1String(name));
        if (!value.isString())
            return fail(why, QStringLiteral("%1 is no text").arg(name));
        *field = value.toString();
    }
    plan.splitParts = 0;
    return plan;
}

} // namespace aiRequest
