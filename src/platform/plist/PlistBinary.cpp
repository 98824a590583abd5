/*
 * Turns canonical values into "bplist00" bytes and reads such bytes back. The writer counts the
 * objects to size its references, writes the tree depth first while noting where each object
 * starts, and ends with the offset table and the trailer. The reader goes the other way: trailer
 * first, then the top object, following references through the offset table. It keeps finished
 * objects for reuse, tracks the containers still being read to catch cycles, and adds up the
 * expanded size as it goes. Both keep their progress in members, so one instance serves one call.
 */
#include "platform/plist/PlistCodec.h"

#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The binary property-list format ("bplist00"): objects, an offset table, a trailer.

namespace platform::plist::detail {

namespace {

const QString kUidKey = QStringLiteral("CF$UID");

double secondsSince2001(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch() - kEpoch2001Ms) / 1000.0;
}

std::optional<QDateTime> dateFromSeconds(double seconds) {
    // About 31,000 years either way: far beyond any real date, safely inside qint64 ms.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return std::nullopt;
    // Rounding recovers the millisecond that secondsSince2001() divided away; truncating would
    // lose one whenever the product falls just below a whole number. At the limit of 1e12 seconds
    // the product is 1e15 ms.
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + kEpoch2001Ms, Qt::UTC);
}

// ---------------------------------------------------------------- binary writer

int bytesFor(quint64 value) {
    // Only powers of two are returned, because an integer's marker stores its size as an exponent.
    // 255 takes one byte, 256 two and 65536 four.
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFULL ? 4 : 8;
}

// Writes the canonical form. Children are written before their container, so each
// container knows its children's object numbers when it is written.
class BinaryWriter {
public:
    QByteArray write(const QVariant& root) {
        quint64 estimate = 64;
        // countObjects() has to count just what writeObject() writes: `count` goes into the
        // trailer as the number of offset table entries, and the table gets one entry for each
        // begin().
        const quint64 count = countObjects(root, estimate);
        // Set before any object is written, as containers write their references along the way.
        // Numbers run from 0 to count - 1, so 256 objects still fit one-byte references and 257
        // need two.
        m_refSize = bytesFor(count - 1);
        m_offsets.reserve(count);
        m_out.reserve(qsizetype(estimate + count * 8));
        m_out.append("bplist00", 8);
        const quint64 top = writeObject(root);
        const quint64 tableOffset = quint64(m_out.size());
        // Objects all start before the table, so a size that can hold the table's own position can
        // hold each offset in it.
        const int offsetSize = bytesFor(tableOffset);
        for (quint64 offset : m_offsets)
            appendBE(offset, offsetSize);
        // The trailer is 32 bytes: six zeros, two sizes and three eight-byte numbers.
        // readTrailer() locates it from the end of the data, so nothing may be appended after it.
        m_out.append(6, '\0');
        m_out.append(char(offsetSize));
        m_out.append(char(m_refSize));
        appendBE(count, 8);
        appendBE(top, 8);
        appendBE(tableOffset, 8);
        return m_out;
    }

private:
    // Counts the objects (each dictionary key is one) and roughly sizes the file,
    // so the buffer is allocated once.
    static quint64 countObjects(const QVariant& v, quint64& bytes) {
        // Equal values are not merged, so each place counts: {"a": 1, "b": 1} makes five objects,
        // the map, two keys and two values.
        quint64 n = 1;
        // The byte figure only sets the reserved capacity; the buffer still grows if it falls
        // short.
        bytes += 10;
        switch (v.typeId()) {
        case QMetaType::QVariantList:
            for (const QVariant& e : *static_cast<const QVariantList*>(v.constData()))
                n += countObjects(e, bytes);
            break;
        case QMetaType::QVariantMap: {
            const auto& map = *static_cast<const QVariantMap*>(v.constData());
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                bytes += 10 + quint64(it.key().size());
                n += 1 + countObjects(it.value(), bytes);
            }
            break;
        }
        case QMetaType::QString:
            bytes += 2 * quint64(static_cast<const QString*>(v.constData())->size());
            break;
        case QMetaType::QByteArray:
            bytes += quint64(static_cast<const QByteArray*>(v.constData())->size());
            break;
        default:
            break;
        }
        return n;
    }

    // Fills the buffer from its end, low byte first, which gives big-endian order: 300 in two
    // bytes is 01 2C. Bytes of `value` above the given width are dropped, so the width must
    // suffice.
    void appendBE(quint64 value, int bytes) {
        char buffer[8];
        for (int i = bytes - 1; i >= 0; --i, value >>= 8)
            buffer[i] = char(value & 0xFF);
        m_out.append(buffer, bytes);
    }

    void appendInt(qint64 value) {
        // Shorter integers are read as unsigned, so a negative one needs all eight bytes; in a
        // single byte -1 would come back as 255.
        if (value < 0) {
            m_out.append('\x13');
            appendBE(quint64(value), 8);
            return;
        }
        const int bytes = bytesFor(quint64(value));
        // The low nibble is the exponent of the size, so 300 becomes 11 01 2C.
        m_out.append(char(0x10 | (bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3)));
        appendBE(quint64(value), bytes);
    }

    void appendMarker(quint8 type, quint64 count) {
        // A length up to 14 sits in the marker itself. A nibble of 15 says that an integer with
        // the length follows: a three-letter ASCII string starts with 53, a twenty-letter one with
        // 5F 10 14.
        if (count < 15) {
            m_out.append(char(type | count));
        } else {
            m_out.append(char(type | 0x0F));
            appendInt(qint64(count));
        }
    }

    void appendDouble(quint8 marker, double value) {
        quint64 bits;
        // memcpy takes the bit pattern without breaking aliasing rules, and appendBE() fixes the
        // byte order. 1.5 is stored as 3F F8 and six zero bytes.
        std::memcpy(&bits, &value, sizeof bits);
        m_out.append(char(marker));
        appendBE(bits, 8);
    }

    // Call this right before an object's first byte and after its children are written, since it
    // records the current end of the buffer as the object's offset. The number returned is the
    // object's place in the offset table.
    quint64 begin() {
        m_offsets.push_back(quint64(m_out.size()));
        return m_offsets.size() - 1;
    }

    quint64 writeString(const QString& s) {
        const quint64 index = begin();
        const bool ascii =
            std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            appendMarker(0x50, quint64(s.size()));
            m_out.append(s.toLatin1());
        } else {
            // One character from 0x80 up makes the whole string two bytes per unit. The length
            // counts UTF-16 units, not bytes: "é" gives 61 00 E9, and a character stored as a
            // surrogate pair counts as two.
            appendMarker(0x60, quint64(s.size()));
            for (QChar c : s)
                appendBE(c.unicode(), 2);
        }
        return index;
    }

    quint64 writeObject(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QString:
            return writeString(*static_cast<const QString*>(v.constData()));
        case QMetaType::QVariantList: {
            const auto& list = *static_cast<const QVariantList*>(v.constData());
            std::vector<quint64> refs;
            refs.reserve(size_t(list.size()));
            for (const QVariant& e : list)
                refs.push_back(writeObject(e));
            const quint64 index = begin();
            appendMarker(0xA0, refs.size());
            for (quint64 ref : refs)
                appendBE(ref, m_refSize);
            return index;
        }
        case QMetaType::QVariantMap: {
            const auto& map = *static_cast<const QVariantMap*>(v.constData());
            // References are laid out as all keys, then all values in the same order: two entries
            // give key0, key1, value0, value1. The objects themselves alternate in the file, which
            // is fine because they are found by number.
            std::vector<quint64> refs(size_t(map.size()) * 2);
            size_t i = 0;
            for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
                refs[i] = writeString(it.key());
                refs[map.size() + i] = writeObject(it.value());
            }
            const quint64 index = begin();
            appendMarker(0xD0, quint64(map.size()));
            for (quint64 ref : refs)
                appendBE(ref, m_refSize);
            return index;
        }
        default:
            break;
        }
        // Strings and containers have returned by now, each with its own begin(); a second one
        // here would give them two table entries.
        const quint64 index = begin();
        switch (v.typeId()) {
        case QMetaType::Bool:
            m_out.append(v.toBool() ? '\x09' : '\x08');
            break;
        case QMetaType::LongLong:
            appendInt(v.toLongLong());
            break;
        case QMetaType::ULongLong: // above INT64_MAX: the 16-byte form marks it unsigned
            m_out.append('\x14');
            // In the eight-byte form 2^63 would be read back as a negative number, so the value
            // goes in the low half of sixteen bytes with a zero high half.
            appendBE(0, 8);
            appendBE(v.toULongLong(), 8);
            break;
        case QMetaType::Double:
            appendDouble(0x23, v.toDouble());
            break;
        case QMetaType::QDateTime:
            appendDouble(0x33, secondsSince2001(v.toDateTime()));
            break;
        case QMetaType::QByteArray: {
            const auto& data = *static_cast<const QByteArray*>(v.constData());
            appendMarker(0x40, quint64(data.size()));
            m_out.append(data);
            break;
        }
        default:
            // A value that is not canonical, such as an int or a QVariantHash, would get here, and
            // that is undefined behaviour. A type newly accepted by canon() therefore needs a case
            // in this function, and one in countObjects() if it holds other values.
            Q_UNREACHABLE();
        }
        return index;
    }

    QByteArray m_out;
    // Start of each object in m_out, indexed by object number.
    std::vector<quint64> m_offsets;
    int m_refSize = 1;
};

// ---------------------------------------------------------------- binary reader

class BinaryReader {
public:
    // Keeps a bare pointer into `bytes`, so the array must outlive the reader and stay unmodified.
    BinaryReader(const QByteArray& bytes, quint64 maxExpanded)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(quint64(bytes.size())),
          m_maxExpanded(maxExpanded) {}

    std::optional<QVariant> read(QString& error) {
        QVariant root;
        quint64 weight = 0;
        // The trailer comes first because it supplies the sizes, the object count and the table
        // position that readObject() works with.
        if (!readTrailer() || !readObject(m_top, 0, root, weight)) {
            error = QStringLiteral("binary property list: ") + m_error;
            return std::nullopt;
        }
        return root;
    }

private:
    // What one object costs written out whole, every reference expanded: a
    // few bytes of its own and its text or data. A file may refer to one
    // object from many places, so a small file can stand for an enormous tree;
    // every object is read once and shared, and the expanded size is capped,
    // because whoever walks or writes the tree pays for all of it.
    static constexpr quint64 kObjectWeight = 8;

    struct Read {
        QVariant value;
        quint64 weight = 0;
    };

    // Returns false so that a check can set the message and give up in one statement. Callers pass
    // the false straight up, so the message from the point of failure is the one read() shows.
    bool fail(const QString& what) {
        m_error = what;
        return false;
    }

    bool tooBig() {
        return fail(QStringLiteral("it expands to more than %1 bytes when its shared objects are "
                                   "written out")
                        .arg(m_maxExpanded));
    }

    // Does no range check of its own; callers test the position first.
    quint64 be(quint64 pos, int bytes) const {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | m_data[pos + quint64(i)];
        return value;
    }

    // True when `count` items of `unit` bytes fit between pos and the offset table.
    bool fits(quint64 pos, quint64 count, quint64 unit) const {
        // Divides because count * unit could wrap round for a damaged count. Testing pos first
        // keeps m_end - pos from wrapping, and `unit` must not be 0.
        return pos <= m_end && count <= (m_end - pos) / unit;
    }

    bool readTrailer() {
        if (m_size < 8 + 1 + 32)
            return fail(QStringLiteral("the file is truncated"));
        const quint64 t = m_size - 32;
        m_offsetSize = m_data[t + 6];
        m_refSize = m_data[t + 7];
        m_count = be(t + 8, 8);
        m_top = be(t + 16, 8);
        m_end = be(t + 24, 8);
        // This also rules out a zero divisor in the next check and numbers too wide for the 64
        // bits be() returns.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail(QStringLiteral("the trailer is damaged (the file may be truncated)"));
        // The order matters: m_end must be known to be at most t before t - m_end is taken. The
        // whole table has to fit ahead of the trailer, so with t = 100, m_end = 90 and two-byte
        // offsets at most 5 objects are accepted.
        if (m_end < 9 || m_end > t || m_count == 0 || m_count > (t - m_end) / m_offsetSize)
            return fail(
                QStringLiteral("the offset table is out of range (the file may be truncated)"));
        if (m_top >= m_count)
            return fail(QStringLiteral("the top object is out of range"));
        return true;
    }

    bool readCount(quint64& pos, quint8 low, quint64& count) {
        // On success `pos` stands at the first byte of the contents. For 5F 10 14 the nibble is
        // 15, the integer's size is one byte, the count becomes 20 and pos moves on by 2.
        if (low != 0x0F) {
            count = low;
            return true;
        }
        if (!fits(pos, 1, 1) || (m_data[pos] >> 4) != 0x1 || (m_data[pos] & 0x0F) > 3)
            return fail(QStringLiteral("an object's length is damaged"));
        const int bytes = 1 << (m_data[pos] & 0x0F);
        if (!fits(pos + 1, quint64(bytes), 1))
            return fail(QStringLiteral("an object's length is truncated"));
        // Taken as unsigned, so a negative length turns into a huge count, which the caller's
        // fits() refuses.
        count = be(pos + 1, bytes);
        pos += 1 + quint64(bytes);
        return true;
    }

    bool readInt(quint64 pos, quint8 low, QVariant& out) {
        if (low > 4)
            return fail(QStringLiteral("an integer has an unknown size"));
        const int bytes = 1 << low;
        if (!fits(pos, quint64(bytes), 1))
            return fail(QStringLiteral("an integer is truncated"));
        // Fewer than eight bytes are unsigned: a single FF is 255, not -1.
        if (bytes < 8) {
            out = QVariant(qint64(be(pos, bytes)));
        } else if (bytes == 8) {
            out = QVariant(qint64(be(pos, 8))); // eight bytes are signed
        } else {
            // The high half may only extend the low one. All zeros give a qint64, or a quint64
            // when the low half's top bit is set; all ones together with that bit give a negative
            // qint64.
            const quint64 high = be(pos, 8), value = be(pos + 8, 8);
            const bool negative = value >> 63;
            if (high == 0 && !negative)
                out = QVariant(qint64(value));
            else if (high == 0)
                out = QVariant(value);
            else if (high == ~0ULL && negative)
                out = QVariant(qint64(value));
            else
                return fail(QStringLiteral("an integer does not fit in 64 bits"));
        }
        return true;
    }

    bool readDouble(quint64 pos, int bytes, double& out) {
        if (!fits(pos, quint64(bytes), 1))
            return fail(QStringLiteral("a number is truncated"));
        if (bytes == 4) {
            const quint32 bits = quint32(be(pos, 4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            out = f;
        } else {
            const quint64 bits = be(pos, 8);
            std::memcpy(&out, &bits, sizeof out);
        }
        return true;
    }

    // Reads object `index` once; a later reference shares what was read.
    bool readObject(quint64 index, int depth, QVariant& out, quint64& weight) {
        // An object still being read is not in m_done yet, so a cycle gets past this lookup and is
        // caught in readContainer().
        if (const auto it = m_done.constFind(index); it != m_done.cend()) {
            out = it->value;
            weight = it->weight;
            return true;
        }
        Read read;
        if (!readNew(index, depth, read))
            return false;
        // The results are copied out before `read` is moved into the table.
        out = read.value;
        weight = read.weight;
        m_done.insert(index, std::move(read));
        return true;
    }

    bool readNew(quint64 index, int depth, Read& read) {
        if (depth > kMaxDepth)
            return fail(
                QStringLiteral("objects are nested more than %1 levels deep").arg(kMaxDepth));
        // `index` is below m_count here, as readTrailer() checks the top object and
        // readContainer() each reference, so the lookup stays inside the table.
        const quint64 offset = be(m_end + index * quint64(m_offsetSize), m_offsetSize);
        // The offset must lie after the header and before the table, which also makes the marker
        // byte readable.
        if (offset < 8 || offset >= m_end)
            return fail(QStringLiteral("object %1 lies outside the file").arg(index));
        const quint8 marker = m_data[offset], low = marker & 0x0F;
        quint64 pos = offset + 1;
        QVariant& out = read.value;
        read.weight = kObjectWeight;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                out = QVariant(marker == 0x09);
                return true;
            }
            return fail(QStringLiteral("it holds a null value, which settings cannot carry"));
        case 0x1:
            return readInt(pos, low, out);
        case 0x2: {
            double value = 0;
            if (low != 2 && low != 3)
                return fail(QStringLiteral("a real number has an unknown size"));
            // The nibble is an exponent: 2 means a four-byte float, 3 an eight-byte double.
            if (!readDouble(pos, 1 << low, value))
                return false;
            out = QVariant(canonicalReal(value));
            return true;
        }
        case 0x3: {
            double seconds = 0;
            if (marker != 0x33)
                return fail(QStringLiteral("a date is damaged"));
            if (!readDouble(pos, 8, seconds))
                return false;
            const auto date = dateFromSeconds(seconds);
            if (!date)
                return fail(QStringLiteral("a date is out of range"));
            out = QVariant(*date);
            return true;
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            quint64 count = 0;
            if (!readCount(pos, low, count))
                return false;
            const quint64 unit = (marker >> 4) == 0x6 ? 2 : 1;
            if (!fits(pos, count, unit))
                return fail(QStringLiteral("a string or data object is truncated"));
            // fits() has tied count * unit to the file's size, so the product cannot overflow. A
            // string of 1000 UTF-16 units weighs 8 + 2000 = 2008.
            read.weight += count * unit;
            if (read.weight > m_maxExpanded)
                return tooBig();
            const char* bytes = reinterpret_cast<const char*>(m_data + pos);
            if ((marker >> 4) == 0x4) {
                out = QVariant(QByteArray(bytes, qsizetype(count)));
            } else if ((marker >> 4) == 0x5) {
                out = QVariant(QString::fromLatin1(bytes, qsizetype(count)));
            } else {
                QString s(qsizetype(count), Qt::Uninitialized);
                for (quint64 i = 0; i < count; ++i)
                    s[qsizetype(i)] = QChar(char16_t(be(pos + 2 * i, 2)));
                out = QVariant(s);
            }
            return true;
        }
        case 0x8: {
            if (low > 7 || !fits(pos, quint64(low) + 1, 1))
                return fail(QStringLiteral("a keyed-archive UID is damaged"));
            // Unlike an integer's, this nibble is the size less one: 80 05 holds one byte and
            // gives {"CF$UID": 5}.
            out = QVariantMap{{kUidKey, QVariant(qint64(be(pos, low + 1)))}};
            return true;
        }
        case 0xA:
        case 0xC:
        case 0xD:
            // Type 0xC is handled like 0xA and comes back as a list too.
            return readContainer(index, marker, pos, depth, read);
        default:
            return fail(QStringLiteral("object %1 has the unknown type 0x%2")
                            .arg(index)
                            .arg(marker, 2, 16, QLatin1Char('0')));
        }
    }

    bool readContainer(quint64 index, quint8 marker, quint64 pos, int depth, Read& read) {
        // m_open holds the containers on the way from the top object to this one, so finding the
        // index there means a cycle. Two references side by side to one object are fine: after the
        // first it has left m_open and is in m_done.
        if (std::find(m_open.cbegin(), m_open.cend(), index) != m_open.cend())
            return fail(QStringLiteral("object %1 contains itself").arg(index));
        quint64 count = 0;
        if (!readCount(pos, marker & 0x0F, count))
            return false;
        const bool isDict = (marker >> 4) == 0xD;
        // Ties the count to the file's size before list.reserve() relies on it. A dictionary needs
        // two references for each entry.
        if (!fits(pos, count, quint64(m_refSize) * (isDict ? 2 : 1)))
            return fail(QStringLiteral("a container is truncated"));
        // Removed again only on success; a failure ends the whole read, so the leftover entry is
        // not looked at again.
        m_open.push_back(index);
        auto ref = [&](quint64 i) { return be(pos + i * quint64(m_refSize), m_refSize); };
        auto checked = [&](quint64 r) {
            return r < m_count ? true : fail(QStringLiteral("a reference is out of range"));
        };
        // Each child's weight is at most the cap, so the sum cannot overflow.
        auto child = [&](quint64 r, QVariant& value) {
            quint64 weight = 0;
            if (!checked(r) || !readObject(r, depth + 1, value, weight))
                return false;
            // Added for each reference, even though the object is decoded once: ten references to
            // a child of weight 1000 add 10,000.
            read.weight += weight;
            return read.weight <= m_maxExpanded || tooBig();
        };
        if (isDict) {
            QVariantMap map;
            for (quint64 i = 0; i < count; ++i) {
                QVariant key, value;
                if (!child(ref(i), key))
                    return false;
                if (key.typeId() != QMetaType::QString)
                    return fail(QStringLiteral("a dictionary key is not a string"));
                if (!child(ref(count + i), value))
                    return false;
                // If a key is repeated, the last value wins.
                map.insert(key.toString(), value);
            }
            read.value = map;
        } else {
            QVariantList list;
            list.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i) {
                QVariant value;
                if (!child(ref(i), value))
                    return false;
                list.append(value);
            }
            read.value = list;
        }
        m_open.pop_back();
        return true;
    }

    const uchar* m_data;
    quint64 m_size;
    quint64 m_maxExpanded;
    int m_offsetSize = 1, m_refSize = 1;
    quint64 m_count = 0, m_top = 0, m_end = 0; // m_end: where the offset table starts
    QHash<quint64, Read> m_done;
    std::vector<quint64> m_open;
    QString m_error;
};

} // namespace

// `root` must be in canonical form, as encode() passes it.
QByteArray writeBinary(const QVariant& root) {
    return BinaryWriter().write(root);
}

std::optional<QVariant> readBinary(const QByteArray& bytes, quint64 maxExpanded, QString& error) {
    return BinaryReader(bytes, maxExpanded).read(error);
}

} // namespace platform::plist::detail
