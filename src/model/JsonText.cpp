/*
 * Appends pieces of JSON to a buffer the caller owns, and parses stored bytes back into a value.
 * The writers keep no state: the caller adds the braces of an object and carries the `first` flag
 * from one appendKey to the next, following each key with exactly one value. Nothing checks that
 * order, so a skipped value gives broken text.
 */
#include "model/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace jsontext {

void appendString(QByteArray& out, QStringView text) {
    static const char hex[] = "0123456789abcdef";
    // Room for the worst case (three bytes a unit, or a six-byte escape),
    // growing geometrically; written in place, then cut to what was used.
    const qsizetype start = out.size();
    // Two more bytes for the quotes: a single U+001F needs 6 + 2 = 8.
    const qsizetype worst = text.size() * 6 + 2;
    if (out.capacity() - start < worst)
        out.reserve(std::max(out.capacity() * 2, start + worst));
    out.resize(start + worst);
    // Taken only after the resize, which may move the buffer. From here to the final resize
    // nothing may grow `out`, or `w` would dangle.
    char* w = out.data() + start;
    *w++ = '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *w++ = static_cast<char>(c);
                continue;
            }
            *w++ = '\\';
            switch (c) {
            case u'"':
            case u'\\':
                *w++ = static_cast<char>(c);
                break;
            case u'\n':
                *w++ = 'n';
                break;
            case u'\r':
                *w++ = 'r';
                break;
            case u'\t':
                *w++ = 't';
                break;
            default:
                *w++ = 'u';
                *w++ = '0';
                *w++ = '0';
                *w++ = hex[c >> 4];
                *w++ = hex[c & 15];
            }
        } else if (c < 0x800) {
            *w++ = static_cast<char>(0xC0 | (c >> 6));
            *w++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            // Consumes the second unit as well, so the loop does not meet it again as a lone
            // surrogate. U+1F600, stored as D83D DE00, becomes F0 9F 98 80.
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *w++ = static_cast<char>(0xF0 | (u >> 18));
            *w++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate has no UTF-8 form; it becomes U+FFFD as in
            // every other conversion of the program's texts.
            const char32_t u = QChar::isSurrogate(c) ? 0xFFFD : c;
            *w++ = static_cast<char>(0xE0 | (u >> 12));
            *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    *w++ = '"';
    // Measured from the start of the buffer, not from `start`, so the text that was there before
    // is kept.
    out.resize(w - out.constData());
}

// The key is copied without escaping, so it must hold no quote, backslash or control character.
void appendKey(QByteArray& out, bool& first, const char* key) {
    if (!first)
        out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
}

void appendStrings(QByteArray& out, const QStringList& list) {
    out += '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            out += ',';
        appendString(out, list[i]);
    }
    out += ']';
}

void appendBool(QByteArray& out, bool value) {
    out += value ? "true" : "false";
}

void appendInteger(QByteArray& out, qint64 value) {
    out += QByteArray::number(value);
}

void appendDouble(QByteArray& out, double value) {
    // The shortest digits that read back as the same double: 0.1 is written as 0.1, not with a
    // tail of rounding digits.
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace jsontext

namespace jsontext {

std::optional<QJsonValue> read(const QByteArray& bytes) {
    // The decoder works lazily, so building the QString is what runs it and sets the error flag;
    // the text itself is dropped.
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    if (decoder.hasError())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace jsontext
