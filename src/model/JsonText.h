#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// The stored rows, workspaces and launch groups as JSON text: written compact,
// piece by piece, into a UTF-8 buffer, and read strictly.
namespace jsontext {
// A JSON string: quotes, backslashes and control characters escaped.
void appendString(QByteArray& out, QStringView text);
// `"key":`, preceded by a comma unless it is the object's first member.
void appendKey(QByteArray& out, bool& first, const char* key);
void appendStrings(QByteArray& out, const QStringList& list);
void appendBool(QByteArray& out, bool value);
void appendInteger(QByteArray& out, qint64 value);
// Only finite values; the caller leaves out anything else.
void appendDouble(QByteArray& out, double value);

// One JSON value from stored text: valid UTF-8 with nothing after the value
// but blanks. Qt's reader alone would take invalid UTF-8 as replacement
// characters, and so change a row on its next save.
std::optional<QJsonValue> read(const QByteArray& bytes);

// Each element of a JSON array read by `readOne` (a value to an optional T);
// nothing when `value` is no array or any element does not read.
template <typename T, typename ReadOne>
std::optional<std::vector<T>> readArray(const QJsonValue& value, ReadOne readOne) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    std::vector<T> list;
    list.reserve(static_cast<size_t>(array.size()));
    for (const QJsonValue& element : array) {
        std::optional<T> one = readOne(element);
        if (!one)
            return std::nullopt;
        list.push_back(std::move(*one));
    }
    return list;
}

} // namespace jsontext
