/*
 * Works out which property-list format a run of bytes is in and hands them to the matching reader,
 * and brings values into one canonical form before they are written. parseFile() reads a capped
 * plain file and passes its bytes to parse(), which picks readBinary() or readXml() from the
 * leading bytes. canonical() and encode() share the recursive canon(), so both follow the same
 * type rules. No state is kept between calls; a failure comes back as an empty value with a
 * message.
 */
#include "platform/plist/Plist.h"

#include "platform/FileFacts.h"
#include "platform/plist/PlistCodec.h"

#include <QFile>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <limits>

// Both formats are coded by hand (PlistBinary.cpp, PlistXml.cpp) rather than through
// libplist 2.2: its readers cannot tell -1 from 2^64-1, its binary writer stores values above
// INT64_MAX as negative ones, its date accessors hold 32-bit seconds (1933 to 2069 only), its
// XML reader reads <real> with the process locale (1.5 becomes 1 under de_DE) and turns
// ill-typed elements into 0 or 1970 instead of failing.

namespace platform::plist {

using namespace detail;

namespace {

QString tooLarge(qint64 size, qint64 limit) {
    return QStringLiteral("the file is too large (%1 bytes; at most %2 are read)")
        .arg(size)
        .arg(limit);
}

// ---------------------------------------------------------------- canonical form

bool canon(const QVariant& in, QVariant& out, bool& changed, Failure& f, int depth) {
    // The root has depth 0 and each list or map adds one, so this bounds how deep canon() calls
    // itself.
    if (depth > kMaxDepth) {
        f.what = QStringLiteral("values are nested more than %1 levels deep").arg(kMaxDepth);
        return false;
    }
    // `changed` tells the caller whether `out` had to differ from `in`. While it stays false `out`
    // is simply `in`, so a container that is canonical already is shared and not rebuilt.
    changed = false;
    switch (in.typeId()) {
    case QMetaType::Double: {
        const double value = in.toDouble();
        // A NaN is unequal to itself, so comparing the doubles with != would report even the
        // canonical NaN as changed.
        changed = !sameBits(value, canonicalReal(value));
        out = changed ? QVariant(canonicalReal(value)) : in;
        return true;
    }
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        out = in;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
        // Right for unsigned int as well: 4294967295 fits in a qint64 and stays positive.
        out = QVariant(qint64(in.toLongLong()));
        changed = true;
        return true;
    case QMetaType::ULongLong: {
        const quint64 value = in.toULongLong();
        // An unsigned value keeps its type only when qint64 cannot hold it: 5 becomes a qint64,
        // 2^63 stays a quint64. That leaves one form for each integer, the same one readBinary()
        // returns.
        changed = value <= quint64(std::numeric_limits<qint64>::max());
        out = changed ? QVariant(qint64(value)) : in;
        return true;
    }
    case QMetaType::Float:
        out = QVariant(canonicalReal(double(in.toFloat())));
        changed = true;
        return true;
    case QMetaType::QDateTime: {
        const QDateTime date = in.toDateTime();
        if (!date.isValid()) {
            f.what = QStringLiteral("an invalid date cannot be stored");
            return false;
        }
        changed = date.timeSpec() != Qt::UTC;
        out = changed ? QVariant(date.toUTC()) : in;
        return true;
    }
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& s : in.toStringList())
            list.append(s);
        out = list;
        changed = true;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = in.toList();
        QVariantList result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QVariant element;
            bool elementChanged = false;
            if (!canon(list[i], element, elementChanged, f, depth + 1)) {
                // Runs while the recursion unwinds, so the innermost position is reported first
                // and the one nearest the root last.
                f.under(i);
                return false;
            }
            // The first changed element starts the copy. The elements before it were canonical, so
            // they are taken over as they are: if only element 2 of five changes, result begins as
            // elements 0 and 1, and 2 to 4 are appended in turn.
            if (elementChanged && !changed) {
                changed = true;
                result = list.mid(0, i);
            }
            if (changed)
                result.append(element);
        }
        out = changed ? QVariant(result) : in;
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const bool isHash = in.typeId() == QMetaType::QVariantHash;
        const QVariantMap map = isHash ? QVariantMap() : in.toMap();
        const QVariantHash hash = isHash ? in.toHash() : QVariantHash();
        QVariantMap result;
        // A hash always has to become a map, so it starts as changed and each entry is inserted
        // into the empty result.
        changed = isHash;
        auto visit = [&](const QString& key, const QVariant& value) {
            QVariant element;
            bool elementChanged = false;
            if (!canon(value, element, elementChanged, f, depth + 1)) {
                f.under(key);
                return false;
            }
            // Here the whole map is copied at the first change, and the inserts then overwrite
            // entries key by key. The loop runs over `map`, which is const, so writing to `result`
            // leaves its iterators valid.
            if (elementChanged && !changed) {
                changed = true;
                result = map;
            }
            if (changed)
                result.insert(key, element);
            return true;
        };
        if (isHash) {
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                if (!visit(it.key(), it.value()))
                    return false;
        } else {
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                if (!visit(it.key(), it.value()))
                    return false;
        }
        out = changed ? QVariant(result) : in;
        return true;
    }
    default:
        // An invalid QVariant has no type name worth showing, hence the separate message.
        f.what = in.isValid()
                     ? QStringLiteral("a value of type %1 cannot be stored in a property list")
                           .arg(QString::fromLatin1(in.metaType().name()))
                     : QStringLiteral("an empty value cannot be stored in a property list");
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- entry points

ParseResult parse(const QByteArray& bytes, const ParseOptions& options) {
    ParseResult result;
    if (bytes.size() > options.maxBytes) {
        result.error = tooLarge(bytes.size(), options.maxBytes);
        return result;
    }
    if (bytes.startsWith("bplist")) {
        result.format = Format::Binary;
        // The format is set before this check, so a failed result still says Binary. The version
        // bytes may be unprintable and are percent-encoded for the message. A negative
        // maxExpandedBytes is raised to 0 first, since the cast to quint64 would turn -1 into an
        // enormous limit.
        if (!bytes.startsWith("bplist00"))
            result.error = QStringLiteral("binary property list of an unknown version (%1)")
                               .arg(QString::fromLatin1(bytes.left(8).toPercentEncoding()));
        else
            result.value = readBinary(bytes, quint64(std::max<qint64>(options.maxExpandedBytes, 0)),
                                      result.error);
        return result;
    }
    // The trimmed copy only serves the checks below; readXml() gets the bytes as they came. A byte
    // order mark counts as possible XML because UTF-16 text does not start with a plain '<' byte.
    const QByteArray text = bytes.trimmed();
    const bool byteOrderMark = text.startsWith("\xEF\xBB\xBF") || text.startsWith("\xFE\xFF") ||
                               text.startsWith("\xFF\xFE");
    if (text.isEmpty()) {
        result.error = QStringLiteral("the file is empty");
    } else if (!text.startsWith('<') && !byteOrderMark) {
        result.error = QStringLiteral("the file is not a property list (neither XML nor binary)");
    } else {
        result.value = readXml(bytes, result.error);
    }
    return result;
}

ParseResult parseFile(const QString& path, const ParseOptions& options) {
    // Only a plain file is read: a pipe put in its place must not hold up the caller.
    QString error;
    const auto file = files::readPlainFile(path, options.maxBytes, &error);
    if (!file) {
        ParseResult result;
        result.error = error;
        return result;
    }
    if (file->truncated) {
        ParseResult result;
        // The recorded size can be at or under the limit although more was read, for instance when
        // the file is growing. With a limit of 100 and a recorded size of 90 the message says 101,
        // so it never contradicts itself.
        result.error =
            tooLarge(std::max(file->status.size, options.maxBytes + 1), options.maxBytes);
        return result;
    }
    return parse(file->bytes, options);
}

std::optional<QVariant> canonical(const QVariant& value, QString* error) {
    QVariant out;
    bool changed = false;
    Failure f;
    if (!canon(value, out, changed, f, 0)) {
        if (error)
            *error = f.text();
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> encode(const QVariant& value, Format format, QString* error) {
    QVariant root;
    bool changed = false;
    Failure f;
    // Both writers expect the canonical form; writeBinary() has no way to report a type it does
    // not know.
    if (!canon(value, root, changed, f, 0)) {
        if (error)
            *error = f.text();
        return std::nullopt;
    }
    if (format == Format::Binary)
        return writeBinary(root);
    // Text can still be impossible to carry in XML, so this step may fail where the binary one
    // does not. `f` is unused up to here, as canon() fills it only on failure.
    auto xml = writeXml(root, f);
    if (!xml && error)
        *error = f.text();
    return xml;
}

} // namespace platform::plist
