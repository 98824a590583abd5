/*
 * Turns property-list XML into QVariant trees and back. Reading tries a fast pass first: long
 * base64 contents are cut out and replaced by short markers, the slimmer document is parsed, and
 * the markers are resolved as their elements are reached. If that pass is not possible or fails,
 * the untouched bytes are parsed, so the error text comes from the real document. Writing walks
 * the tree recursively into one byte array and, on failure, builds the path of the offending value
 * while unwinding. The text check open to callers shares its character tests with the writer.
 */
#include "platform/plist/PlistCodec.h"

#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The XML property-list format, as Apple's tools write it.

namespace platform::plist::detail {

namespace {

// ---------------------------------------------------------------- XML reader

// A document whose long <data> contents were taken out before the XML reader
// sees it: the reader takes a call per character of text, and the rows and
// workspaces are megabytes of base64. Each content taken out is left as
// "*" and its number, where the document holds no "*" (base64 never does).
struct TakenOut {
    QByteArray document;
    // Views into the bytes given to takeOutData, not copies, so those bytes must outlive this
    // struct. The position in the vector is the number in the marker.
    std::vector<QByteArrayView> contents;
};

// Returns nothing when the document is unsuitable or has no content long enough to take out; the
// caller then parses the original bytes directly.
std::optional<TakenOut> takeOutData(const QByteArray& bytes) {
    constexpr qsizetype worthIt = 256;
    // The search below works on raw bytes, so UTF-16 input, told by its byte order mark or by zero
    // bytes, is left alone. A "*" in the document could be mistaken for a marker, and inside CDATA
    // or an entity definition "<data>" may be plain text that must not be altered.
    if (bytes.size() < worthIt || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
        bytes.contains('*') || bytes.contains('\0') || bytes.contains("<![CDATA[") ||
        bytes.contains("<!ENTITY"))
        return std::nullopt;
    // Contents with anything else in them, such as a comment or a nested tag, stay in place so
    // that the XML reader judges them.
    const auto base64OrSpace = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '/' || c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    TakenOut out;
    // Everything before this offset is already in out.document or was taken out.
    qsizetype copied = 0;
    for (qsizetype at = bytes.indexOf("<data>"); at >= 0; at = bytes.indexOf("<data>", at + 1)) {
        const qsizetype start = at + 6;
        const qsizetype end = bytes.indexOf("</data>", start);
        // With no closing tag left, the rest is copied unchanged and the XML reader reports the
        // fault.
        if (end < 0)
            break;
        const QByteArrayView content(bytes.constData() + start, end - start);
        // Skipping leaves "copied" where it is, so this element goes over whole with the next
        // append.
        if (content.size() < worthIt || !std::all_of(content.begin(), content.end(), base64OrSpace))
            continue;
        // Copies up to and including the opening tag. The closing tag follows with the next
        // append, because "copied" is then set to its start: a first long content leaves
        // <data>*0</data>.
        out.document.append(bytes.constData() + copied, start - copied);
        out.document += '*' + QByteArray::number(qsizetype(out.contents.size()));
        out.contents.push_back(content);
        copied = end;
        at = end;
    }
    if (out.contents.empty())
        return std::nullopt;
    out.document.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

// A recursive reader over the token stream, used for one document. Its bool methods return false
// after putting the reason in m_error, and callers pass that straight up without reading on.
class XmlReader {
public:
    explicit XmlReader(const QByteArray& bytes,
                       const std::vector<QByteArrayView>* takenOut = nullptr)
        : m_xml(bytes), m_takenOut(takenOut) {}

    // The line number is where the stream stood when reading stopped, which for a bad value is at
    // or after its end tag, not its start.
    std::optional<QVariant> read(QString& error) {
        QVariant root;
        if (!readDocument(root)) {
            error = QStringLiteral("XML property list, line %1: %2")
                        .arg(m_xml.lineNumber())
                        .arg(m_error);
            return std::nullopt;
        }
        return root;
    }

private:
    bool fail(const QString& what) {
        m_error = what;
        return false;
    }

    // Covers both ways the stream can stop short: a syntax error the stream reader knows of, or
    // input that ran out without one.
    bool xmlFailed() {
        return fail(m_xml.hasError() ? m_xml.errorString()
                                     : QStringLiteral("the document ends too early"));
    }

    // Accepts exactly one value inside <plist>. Each step relies on where the one before left the
    // stream: on the <plist> tag, on the value's start tag, then on the value's end tag.
    bool readDocument(QVariant& root) {
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
        }
        if (m_xml.tokenType() != QXmlStreamReader::StartElement)
            return xmlFailed();
        if (m_xml.name() != u"plist")
            return fail(QStringLiteral("the document is <%1>, not a <plist>").arg(m_xml.name()));
        if (!nextElement())
            return false;
        // An end tag straight after the opening one can only be that of <plist> itself.
        if (m_xml.isEndElement())
            return fail(QStringLiteral("the property list is empty"));
        if (!readValue(root, 0) || !nextElement())
            return false;
        if (m_xml.isStartElement())
            return fail(QStringLiteral("<plist> holds more than one value"));
        // Reads on to the end so that malformed content after the value, such as a missing
        // </plist>, still fails the whole document.
        while (!m_xml.atEnd())
            m_xml.readNext();
        return m_xml.hasError() ? xmlFailed() : true;
    }

    // Moves to the next start or end tag; only white space and comments may come between.
    bool nextElement() {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                // The white space that indents the tags also arrives as Characters, so only text
                // with something else in it is refused.
                if (!m_xml.isWhitespace())
                    return fail(QStringLiteral("unexpected text \"%1\"")
                                    .arg(shortened(m_xml.text().trimmed())));
                break;
            default:
                break;
            }
        }
        return xmlFailed();
    }

    // Leaves the stream on the element's end tag. A nested element counts as an error, so
    // <string>a<b/></string> is refused rather than flattened.
    bool readText(QString& text) {
        text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        return m_xml.hasError() ? xmlFailed() : true;
    }

    bool badText(QStringView element, const QString& text, const char* expected) {
        return fail(QStringLiteral("<%1> holds \"%2\", which is not %3")
                        .arg(element, shortened(text), QLatin1String(expected)));
    }

    // On entry the stream stands on the value's start tag, and on success it stands on the
    // matching end tag. The containers' loops depend on that, since nextElement must then find a
    // sibling or the container's own end.
    bool readValue(QVariant& out, int depth) {
        // Bounds the recursion, and with it the stack a document can use. The root is depth 0, so
        // a value at depth 512 is still read and one at 513 is refused.
        if (depth > kMaxDepth)
            return fail(
                QStringLiteral("values are nested more than %1 levels deep").arg(kMaxDepth));
        // A copy, because the view from the stream reader does not stay valid once reading moves
        // on, and the name is needed after the text is read.
        const QString name = m_xml.name().toString();
        if (name == u"dict") {
            QVariantMap map;
            // The loop ends either at </dict> or because nextElement failed; the check of m_error
            // after it tells the two apart.
            while (nextElement() && m_xml.isStartElement()) {
                if (m_xml.name() != u"key")
                    return fail(QStringLiteral("<dict> holds <%1> where a <key> belongs")
                                    .arg(m_xml.name()));
                QString key;
                QVariant value;
                // readText stops on </key>, so nextElement must move on to the value's start tag
                // before readValue is called.
                if (!readText(key) || !nextElement())
                    return false;
                if (m_xml.isEndElement())
                    return fail(QStringLiteral("the key \"%1\" has no value").arg(shortened(key)));
                if (!readValue(value, depth + 1))
                    return false;
                // A repeated key replaces the earlier value, so the last one in the document wins.
                map.insert(key, value);
            }
            out = map;
            return m_error.isEmpty();
        }
        if (name == u"array") {
            QVariantList list;
            while (nextElement() && m_xml.isStartElement()) {
                QVariant value;
                if (!readValue(value, depth + 1))
                    return false;
                list.append(value);
            }
            out = list;
            return m_error.isEmpty();
        }
        QString text;
        // Checked before the text is read, so that a stray key gets its own message instead of
        // "unknown element".
        if (name == u"key")
            return fail(QStringLiteral("<key> outside a <dict>"));
        if (!readText(text))
            return false;
        if (name == u"string") {
            out = text;
        } else if (name == u"true" || name == u"false") {
            if (!text.trimmed().isEmpty())
                return fail(QStringLiteral("<%1/> must be empty").arg(name));
            out = QVariant(name == u"true");
        } else if (name == u"integer") {
            if (!parseInteger(text.trimmed(), out))
                return badText(name, text, "a whole number in 64 bits");
        } else if (name == u"real") {
            if (!parseReal(text.trimmed(), out))
                return badText(name, text, "a number");
        } else if (name == u"date") {
            if (!parseDate(text.trimmed(), out))
                return badText(name, text, "a date like 2001-01-01T00:00:00Z");
        } else if (name == u"data") {
            QByteArray base64;
            bool number = false;
            // A marker such as "*0" gives 0 here, and ordinary text gives -1. Without taken-out
            // contents a leading "*" has no special meaning and fails as bad base64 below.
            const qsizetype taken =
                m_takenOut && text.startsWith(u'*') ? text.mid(1).toLongLong(&number) : -1;
            if (number && taken >= 0 && size_t(taken) < m_takenOut->size())
                base64 = (*m_takenOut)[size_t(taken)].toByteArray();
            else
                base64 = text.toLatin1();
            // Base64 is often broken over indented lines, and the strict decoding below would stop
            // at the white space. For taken-out contents this changes a copy, not the source
            // document.
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(
                base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return badText(name, text, "base64");
            out = QVariant(*decoded);
        } else {
            return fail(QStringLiteral("unknown element <%1>").arg(name));
        }
        return true;
    }

    // Numbers that fit in qint64 are stored signed, and only larger ones unsigned, so equal values
    // get the same type: 9223372036854775807 becomes a qint64, 9223372036854775808 a quint64. A
    // leading minus takes the signed path, as the unsigned conversion has no negative range.
    static bool parseInteger(const QString& text, QVariant& out) {
        bool ok = false;
        if (text.startsWith(u'-')) {
            const qint64 value = text.toLongLong(&ok, 10);
            out = QVariant(value);
            return ok;
        }
        const quint64 value = text.toULongLong(&ok, 10);
        if (value <= quint64(std::numeric_limits<qint64>::max()))
            out = QVariant(qint64(value));
        else
            out = QVariant(value);
        return ok;
    }

    // The special words are matched in any letter case and include the spellings the writer uses:
    // "nan", "+infinity" and "-infinity". NaN becomes the one quiet NaN described at
    // canonicalReal.
    static bool parseReal(const QString& text, QVariant& out) {
        const QString t = text.toLower();
        constexpr double inf = std::numeric_limits<double>::infinity();
        if (t == u"nan") {
            out = QVariant(std::numeric_limits<double>::quiet_NaN());
            return true;
        }
        if (t == u"inf" || t == u"+inf" || t == u"infinity" || t == u"+infinity") {
            out = QVariant(inf);
            return true;
        }
        if (t == u"-inf" || t == u"-infinity") {
            out = QVariant(-inf);
            return true;
        }
        bool ok = false;
        out = QVariant(text.toDouble(&ok)); // always the C locale
        return ok;
    }

    // Only UTC times with a closing Z match. The pattern checks the shape alone; QDate and QTime
    // then refuse impossible values such as month 13 or hour 24.
    static bool parseDate(const QString& text, QVariant& out) {
        static const QRegularExpression pattern(QStringLiteral(
            R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?Z$)"));
        const auto m = pattern.match(text);
        if (!m.hasMatch())
            return false;
        const auto n = [&](int i) { return m.capturedView(i).toInt(); };
        // Pads the fraction and cuts it to three digits: ".5" becomes "500" and gives 500 ms,
        // ".1234567" is cut to "123". Further digits are dropped, not rounded.
        const int ms = m.capturedView(7).isEmpty()
                           ? 0
                           : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
        const QDate date(n(1), n(2), n(3));
        const QTime time(n(4), n(5), n(6), ms);
        if (!date.isValid() || !time.isValid())
            return false;
        out = QVariant(QDateTime(date, time, Qt::UTC));
        return true;
    }

    QXmlStreamReader m_xml;
    // Null when the original document is read. Not owned: the vector must live as long as the
    // reader.
    const std::vector<QByteArrayView>* m_takenOut = nullptr;
    // Also serves as the failure flag after the container loops, so it must stay empty until
    // something fails.
    QString m_error;
};

// ---------------------------------------------------------------- XML writer

// Characters XML 1.0 has no form for, not even as a reference.
bool forbidden(char16_t u) {
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF;
}

// UTF-8 has no form for half a surrogate pair; it would be written as "?".
bool wholePair(QStringView s, qsizetype i) {
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
}

// Appends to one buffer as it walks the tree, one tab per level. A failed write leaves the buffer
// half filled, but write() then returns nothing.
class XmlWriter {
public:
    std::optional<QByteArray> write(const QVariant& root, Failure& f) {
        m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                "<plist version=\"1.0\">\n";
        if (!writeValue(root, 0, f))
            return std::nullopt;
        m_out.append("</plist>\n");
        return m_out;
    }

private:
    // The content goes in as it is, so text must have been through escaped() first. No white space
    // is added around it, as it would become part of a string's value.
    void element(int level, const char* name, const QByteArray& content) {
        m_out.append(level, '\t').append('<').append(name).append('>');
        m_out.append(content).append("</").append(name).append(">\n");
    }

    // Fills out only on success. On failure it sets f.what, and the callers add the path.
    static bool escaped(const QString& s, QByteArray& out, Failure& f) {
        QString text;
        text.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            const char16_t u = c.unicode();
            if (c.isSurrogate()) {
                if (wholePair(s, i)) {
                    text += c;
                    text += s[++i];
                    continue;
                }
                f.what = QStringLiteral("the text holds half of a surrogate pair (U+%1), which "
                                        "XML cannot carry")
                             .arg(QString::number(u, 16).toUpper());
                return false;
            }
            if (u == '&')
                text += QStringLiteral("&amp;");
            else if (u == '<')
                text += QStringLiteral("&lt;");
            else if (u == '>')
                text += QStringLiteral("&gt;");
            else if (u == '\r') // a bare carriage return would be read back as a line feed
                text += QStringLiteral("&#13;");
            else if (forbidden(u)) {
                f.what = QStringLiteral("the text holds the character U+%1, which XML cannot carry")
                             .arg(int(u), 4, 16, QLatin1Char('0'));
                return false;
            } else
                text += c;
        }
        out = text.toUtf8();
        return true;
    }

    // Takes only the types listed here; a plain int or a QStringList would reach Q_UNREACHABLE,
    // which is undefined behaviour, so the tree must be canonical beforehand.
    bool writeValue(const QVariant& v, int level, Failure& f) {
        switch (v.typeId()) {
        case QMetaType::Bool:
            m_out.append(level, '\t').append(v.toBool() ? "<true/>\n" : "<false/>\n");
            return true;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            element(level, "integer", v.toString().toLatin1());
            return true;
        case QMetaType::Double: {
            const double d = v.toDouble();
            QByteArray text;
            if (std::isnan(d))
                text = "nan";
            else if (std::isinf(d))
                text = d > 0 ? "+infinity" : "-infinity";
            else if (d == 0)
                text = std::signbit(d) ? "-0.0" : "0.0";
            else
                text = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
            element(level, "real", text);
            return true;
        }
        case QMetaType::QDateTime: {
            const QDateTime date = v.toDateTime().toUTC();
            // The range is checked after the change to UTC, which can move a date across a year's
            // end. The reader's pattern takes exactly four digits for the year.
            if (date.date().year() < 1 || date.date().year() > 9999) {
                f.what =
                    QStringLiteral("a date outside the years 1 to 9999 cannot be written as XML");
                return false;
            }
            element(level, "date",
                    date.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1());
            return true;
        }
        case QMetaType::QByteArray:
            element(level, "data", v.toByteArray().toBase64());
            return true;
        case QMetaType::QString: {
            QByteArray text;
            if (!escaped(v.toString(), text, f))
                return false;
            element(level, "string", text);
            return true;
        }
        case QMetaType::QVariantList: {
            // The type is known from the switch, so the list can be used in place without
            // converting or copying it.
            const auto& list = *static_cast<const QVariantList*>(v.constData());
            if (list.isEmpty()) {
                m_out.append(level, '\t').append("<array/>\n");
                return true;
            }
            m_out.append(level, '\t').append("<array>\n");
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (!writeValue(list[i], level + 1, f)) {
                    // Each level puts its own step in front as the failure travels up: a bad
                    // string at index 2 under the key "rows" gives "[2]", then ".rows[2]", shown
                    // as "rows[2]".
                    f.under(i);
                    return false;
                }
            }
            m_out.append(level, '\t').append("</array>\n");
            return true;
        }
        case QMetaType::QVariantMap: {
            const auto& map = *static_cast<const QVariantMap*>(v.constData());
            if (map.isEmpty()) {
                m_out.append(level, '\t').append("<dict/>\n");
                return true;
            }
            m_out.append(level, '\t').append("<dict>\n");
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                QByteArray key;
                // A key can fail just as a value can, and both are reported under this key.
                bool written = escaped(it.key(), key, f);
                if (written) {
                    element(level + 1, "key", key);
                    written = writeValue(it.value(), level + 1, f);
                }
                if (!written) {
                    f.under(it.key());
                    return false;
                }
            }
            m_out.append(level, '\t').append("</dict>\n");
            return true;
        }
        default:
            Q_UNREACHABLE();
        }
        return false;
    }

    QByteArray m_out;
};

} // namespace

} // namespace platform::plist::detail

namespace platform::plist {

// Tells beforehand whether the writer would accept a text. It must refuse the same characters as
// XmlWriter::escaped, which is why both use wholePair and forbidden.
bool xmlCanCarry(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSurrogate()) {
            // wholePair gets the index of the first half; the increment afterwards, with the
            // loop's own, steps over both halves.
            if (!detail::wholePair(text, i++))
                return false;
        } else if (detail::forbidden(text[i].unicode())) {
            return false;
        }
    }
    return true;
}

} // namespace platform::plist

namespace platform::plist::detail {

std::optional<QByteArray> writeXml(const QVariant& root, Failure& failure) {
    return XmlWriter().write(root, failure);
}

std::optional<QVariant> readXml(const QByteArray& bytes, QString& error) {
    // The views in "taken" point into bytes, which stays alive for the whole call.
    if (const auto taken = takeOutData(bytes)) {
        QString ignored;
        if (auto value = XmlReader(taken->document, &taken->contents).read(ignored))
            return value;
        // A fault is told as the document itself gives it (its lines, its text).
    }
    return XmlReader(bytes).read(error);
}

} // namespace platform::plist::detail
