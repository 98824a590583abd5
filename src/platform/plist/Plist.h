#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Property-list coding between QVariant and XML or binary property lists.
// Types: Bool <-> bool, Integer <-> qint64 (quint64 above INT64_MAX),
// Real <-> double (every NaN as the one quiet NaN), String <-> QString,
// Data <-> QByteArray, Date <-> QDateTime (UTC, millisecond precision; XML keeps
// whole seconds), Array <-> QVariantList, Dictionary <-> QVariantMap.
// A keyed-archive UID reads as the dictionary {"CF$UID": n}, as Apple's tools show it.
// Reading is strict: an element that does not hold its type ("<integer>abc</integer>"),
// a dictionary key that is not a string, a reference out of range or a cycle fails
// with a message instead of giving a made-up value.
namespace platform::plist {

enum class Format { Xml, Binary };

struct ParseOptions {
    // Files that come from outside are capped so a huge file cannot exhaust memory.
    qint64 maxBytes = 64 * 1024 * 1024;
    // A binary file may refer to one object from many places, so a few hundred
    // bytes can stand for a tree of gigabytes. Everything read is shared, and
    // a file whose tree, written out without sharing, would take more than
    // this (roughly in bytes) is refused as unreadable.
    qint64 maxExpandedBytes = 64 * 1024 * 1024;
};

struct ParseResult {
    std::optional<QVariant> value; // set on success
    QString error;                 // why it failed
    Format format = Format::Xml;
};

ParseResult parse(const QByteArray& bytes, const ParseOptions& options = {});
ParseResult parseFile(const QString& path, const ParseOptions& options = {});

// Encodes a value. Fails (nothing returned) when the value holds a type that
// property lists cannot carry; `error` says which and where.
std::optional<QByteArray> encode(const QVariant& value, Format format, QString* error = nullptr);

// True when an XML property list can hold the text: no control character but
// tab, line feed and carriage return, no U+FFFE or U+FFFF, no half surrogate pair.
bool xmlCanCarry(QStringView text);

// The value as parse() would give it back after encoding: int -> qint64,
// float -> double, QStringList -> QVariantList, QVariantHash -> QVariantMap,
// dates in UTC. Nothing when the value holds a type property lists cannot carry.
std::optional<QVariant> canonical(const QVariant& value, QString* error = nullptr);

} // namespace platform::plist
