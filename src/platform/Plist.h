#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property-list coding between QVariant and XML or binary property lists.
// Types: Bool <-> bool, Integer <-> qint64 (quint64 above INT64_MAX),
// Real <-> double, String <-> QString, Data <-> QByteArray,
// Date <-> QDateTime (UTC), Array <-> QVariantList, Dictionary <-> QVariantMap.
namespace platform::plist {

enum class Format { Xml, Binary };

struct ParseOptions {
    // Files that come from outside are capped so a huge file cannot exhaust memory.
    qint64 maxBytes = 64 * 1024 * 1024;
};

struct ParseResult {
    std::optional<QVariant> value; // set on success
    QString error;                 // why it failed
    Format format = Format::Xml;
};

ParseResult parse(const QByteArray& bytes, const ParseOptions& options = {});
ParseResult parseFile(const QString& path, const ParseOptions& options = {});

// Encodes a value. Fails (nothing returned) when the value holds a type that
// property lists cannot carry; `error` says which.
std::optional<QByteArray> encode(const QVariant& value, Format format, QString* error = nullptr);

} // namespace platform::plist
