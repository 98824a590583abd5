/*
 * Answers each property-list request with failure: both parsers ignore their input and return an
 * error text without a value, and encoding returns nothing, setting `error` only when given.
 */
#include "platform/Plist.h"

namespace platform::plist {

ParseResult parse(const QByteArray&, const ParseOptions&) {
    return {std::nullopt, QStringLiteral("not available"), Format::Xml};
}

ParseResult parseFile(const QString&, const ParseOptions&) {
    return {std::nullopt, QStringLiteral("not available"), Format::Xml};
}

std::optional<QByteArray> encode(const QVariant&, Format, QString* error) {
    if (error)
        *error = QStringLiteral("not available");
    return std::nullopt;
}

} // namespace platform::plist
