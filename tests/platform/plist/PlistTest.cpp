/*
 * Checks that property lists are written, read and refused correctly, in the binary and in the XML
 * form. Most tests send a value through encode and parse and compare the two with identical, which
 * also minds types and the bits of reals. Input that encode would not produce is put together by
 * bplist from raw objects or by xmlPlist from a fragment. libplist acts as an independent reader
 * and writer, so that a mistake made alike in both directions still shows. The remaining tests pin
 * down the limits on size, nesting and expansion and the wording of errors.
 */
#include "platform/plist/Plist.h"

#include "support/CraftedFiles.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QVariantHash>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <plist/plist.h>
#include <vector>

using namespace platform::plist;

namespace {

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// Integers up to kMax are expected back as qint64, and just the ones above it as quint64;
// identical tells the two apart.
constexpr quint64 kUMax = std::numeric_limits<quint64>::max();

// The UTC specification matters as well as the time, because identical asks for it.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Type-exact comparison: QVariant's own == finds qint64(1) equal to 1.0.
testing::AssertionResult identical(const QVariant& a, const QVariant& b, const QString& at = {}) {
    // The path grows with each level of the recursion, for example to ".rows[1]", so a failure
    // deep in a value says where it is.
    const auto differ = [&](const QString& why) {
        return testing::AssertionFailure()
               << "at '" << at.toStdString() << "': " << why.toStdString() << " ("
               << a.metaType().name() << " vs " << b.metaType().name() << ")";
    };
    // Comes first so that the conversions below never turn one type into another and hide a
    // difference.
    if (a.typeId() != b.typeId())
        return differ(QStringLiteral("types differ"));
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return differ(QStringLiteral("lengths differ"));
        for (qsizetype i = 0; i < x.size(); ++i)
            if (auto r = identical(x[i], y[i], at + QStringLiteral("[%1]").arg(i)); !r)
                return r;
        return testing::AssertionSuccess();
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // Maps keep their keys sorted, so one comparison covers missing and extra keys. After it,
        // looking a key up in y cannot fall back to an empty value.
        if (x.keys() != y.keys())
            return differ(QStringLiteral("keys differ"));
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (auto r = identical(it.value(), y.value(it.key()), at + u'.' + it.key()); !r)
                return r;
        return testing::AssertionSuccess();
    }
    case QMetaType::Double: { // bit for bit, so NaN and -0.0 count
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0
                   ? testing::AssertionSuccess()
                   : differ(QStringLiteral("%1 vs %2").arg(x).arg(y));
    }
    case QMetaType::QDateTime:
        // Equal date-times are equal instants, so 12:00 at +02:00 would pass for 10:00 UTC; the
        // second condition makes the time specification of b count too.
        if (a.toDateTime() != b.toDateTime() || b.toDateTime().timeSpec() != Qt::UTC)
            return differ(a.toDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" vs ") +
                          b.toDateTime().toString(Qt::ISODateWithMs));
        return testing::AssertionSuccess();
    // Booleans, integers, strings and byte arrays end here; with the types known to be equal, the
    // comparison converts nothing.
    default:
        return a == b ? testing::AssertionSuccess()
                      : differ(a.toString() + QStringLiteral(" vs ") + b.toString());
    }
}

// A binary property list assembled from raw objects (two-byte offsets; references
// of refSize bytes inside the objects), so a test can state a malformed file exactly.
QByteArray bplist(const std::vector<const char*>& hexObjects, quint64 top = 0, char refSize = 1) {
    // The header takes eight bytes, so the first object lies at offset 8. For the single object 09
    // the file is 8 bytes of header, 1 of object, 2 of offset table and 32 of trailer, 43 in all.
    QByteArray out("bplist00");
    QByteArray offsets;
    for (const char* hex : hexObjects) {
        // Noted before the object is appended, high byte first. Two bytes reach up to 65,535, so
        // the objects must start below that.
        offsets.append(char(out.size() >> 8)).append(char(out.size() & 0xFF));
        out.append(QByteArray::fromHex(hex));
    }
    // The trailer's numbers are big-endian: the loop fills the last byte first and shifts the
    // value down.
    const auto be8 = [](quint64 v) {
        QByteArray b(8, '\0');
        for (int i = 7; i >= 0; --i, v >>= 8)
            b[i] = char(v & 0xFF);
        return b;
    };
    // Must be taken before the offsets are appended, since it is the place where their table
    // begins.
    const quint64 tableOffset = quint64(out.size());
    // The trailer opens with six zero bytes, the size of an offset and the size of a reference.
    // The object count, the top object and the table's offset follow with eight bytes each.
    out.append(offsets).append(6, '\0').append('\x02').append(refSize);
    return out + be8(hexObjects.size()) + be8(top) + be8(tableOffset);
}

// A failed parse is recorded with its reason and yields an invalid variant, so the caller's
// comparison fails in turn and nothing reads an empty optional.
QVariant parsed(const QByteArray& bytes) {
    const ParseResult r = parse(bytes);
    EXPECT_TRUE(r.value.has_value()) << r.error.toStdString();
    return r.value.value_or(QVariant());
}

struct Case {
    const char* name;
    QVariant value;
    bool xmlToo = true; // XML keeps dates to the whole second only
};

// The values sit where the encoding changes: both sides of each integer width, as with 255 and
// 256, strings within and beyond ASCII, a character that needs a surrogate pair, and lengths on
// either side of 15.
std::vector<Case> roundTripCases() {
    QVariantMap bigDict;
    for (int i = 0; i < 300; ++i) // more than 255 objects: two-byte references
        bigDict.insert(QStringLiteral("key%1").arg(i), qint64(i * 1000));
    QVariantList sixteen;
    // The strings are 0 to 15 letters long, so the last of them needs the longer form of the
    // length as well.
    for (int i = 0; i < 16; ++i) // 15 or more: the length follows the marker
        sixteen.append(QString(i, u'x'));
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    return {
        {"true", true},
        {"false", false},
        {"zero", qint64(0)},
        {"one byte", qint64(255)},
        {"two bytes", qint64(256)},
        {"four bytes", qint64(4294967295LL)},
        {"eight bytes", qint64(4294967296LL)},
        {"minus one", qint64(-1)},
        {"INT64_MIN", kMin},
        {"INT64_MAX", kMax},
        {"INT64_MAX + 1", quint64(kMax) + 1},
        {"UINT64_MAX", kUMax},
        {"a tenth", 0.1},
        {"negative real", -2.5},
        {"a third", 1.0 / 3},
        {"huge real", 1e300},
        {"smallest denormal", 5e-324},
        {"negative zero", -0.0},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"date at the epoch of 2001", utc(2001, 1, 1)},
        {"date in 1900", utc(1900, 1, 1, 0, 0, 1)},
        {"date in 2100", utc(2100, 6, 30, 23, 59, 59)},
        {"date with milliseconds", utc(2026, 12, 14, 9, 35, 12, 250), false},
        {"date before 2001 with milliseconds", utc(1999, 12, 31, 23, 59, 59, 999), false},
        {"empty data", QByteArray()},
        {"every byte", allBytes},
        {"empty string", QString()},
        {"ASCII string", QStringLiteral("plain")},
        {"accents", QStringLiteral("héllo wörld, ça va")},
        {"CJK", QStringLiteral("日本語のテキスト")},
        {"emoji", QStringLiteral("launch 🚀 now")},
        {"markup characters", QStringLiteral("a & b < c > d \"q\" 'a'")},
        {"line breaks", QStringLiteral("one\r\ntwo\rthree\n\tfour")},
        {"long string", QString(300, u'é')},
        {"empty array", QVariantList()},
        {"empty dictionary", QVariantMap()},
        {"sixteen elements", sixteen},
        {"three hundred keys", bigDict},
        {"nested",
         QVariantMap{{"rows", QVariantList{qint64(1), QStringLiteral("x"),
                                           QVariantMap{{"inner", QVariantList{}}, {"é", true}}}},
                     {"empty", QVariantMap()},
                     {"data", QByteArray("\0\1\2", 3)}}},
    };
}

// Whatever is written must come back with the same type and value, however deep it lies.
TEST(Plist, RoundTripsEveryTypeInBothFormats) {
    for (const Format format : {Format::Binary, Format::Xml}) {
        for (const Case& c : roundTripCases()) {
            if (format == Format::Xml && !c.xmlToo)
                continue;
            SCOPED_TRACE(std::string(c.name) + (format == Format::Xml ? " (XML)" : " (binary)"));
            // Once alone at the top and once inside a dictionary and an array.
            for (const QVariant& value : {c.value, QVariant(QVariantMap{{"k", c.value}}),
                                          QVariant(QVariantList{c.value, c.value})}) {
                QString error;
                const auto bytes = encode(value, format, &error);
                ASSERT_TRUE(bytes) << error.toStdString();
                const ParseResult back = parse(*bytes);
                ASSERT_TRUE(back.value) << back.error.toStdString();
                // parse is not told the format; it has to recognise it from the bytes.
                EXPECT_EQ(back.format, format);
                EXPECT_TRUE(identical(value, *back.value));
            }
        }
    }
}

TEST(Plist, XmlKeepsWholeSecondsOfDates) {
    // 999 milliseconds show that the fraction is cut off: rounding would give second 13.
    const auto bytes = encode(utc(2026, 12, 14, 9, 35, 12, 999), Format::Xml);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("<date>2026-12-14T09:35:12Z</date>"));
    EXPECT_TRUE(identical(parsed(*bytes), utc(2026, 12, 14, 9, 35, 12)));
}

// XML writes every NaN as "nan"; a NaN with a sign or payload read from a binary
// file, or handed in by a caller, must not come back different from each format.
TEST(Plist, EveryNotANumberIsTheOneQuietNaN) {
    const double quiet = std::numeric_limits<double>::quiet_NaN();
    // Copies the bit pattern into the double, since ordinary arithmetic would not yield a chosen
    // sign or payload.
    const auto bits = [](quint64 b) {
        double d;
        std::memcpy(&d, &b, sizeof d);
        return d;
    };
    // The marker 23 opens an eight-byte real and 22 a four-byte one, with the bits following high
    // byte first. In 7ff4000000000000 the exponent is all ones and the top bit of the fraction is
    // clear, which makes it signalling.
    const struct {
        const char* name;
        const char* object; // as a binary file holds it
        QVariant given;     // as a caller hands it in
    } cases[] = {
        {"signalling", "237ff4000000000000", bits(0x7ff4000000000000ULL)},
        {"negative", "23fff8000000000000", bits(0xfff8000000000000ULL)},
        {"with a payload", "237ff8000000000001", bits(0x7ff8000000000001ULL)},
        {"four-byte signalling", "227f800001",
         QVariant(std::numeric_limits<float>::signaling_NaN())},
        {"four-byte negative", "22ffc00000", QVariant(-std::numeric_limits<float>::quiet_NaN())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant read = parsed(bplist({c.object}));
        // identical compares the bytes of reals, so this holds only if the reader has replaced the
        // pattern; an ordinary comparison would find no NaN equal to itself.
        EXPECT_TRUE(identical(quiet, read));
        // canonical gives a caller's value the form it would have after being written and read,
        // without writing it.
        const auto canon = canonical(c.given);
        ASSERT_TRUE(canon);
        EXPECT_TRUE(identical(quiet, *canon));
        // The value from the file and the one from the caller go through both formats, so a writer
        // that passed the odd bits on would be caught here.
        for (const Format format : {Format::Binary, Format::Xml})
            for (const QVariant& value : {read, c.given}) {
                const auto bytes = encode(QVariantList{value}, format);
                ASSERT_TRUE(bytes);
                EXPECT_TRUE(identical(QVariantList{quiet}, parsed(*bytes)));
            }
    }
}

// A property list has fewer types than Qt, so a caller may hand in more than parse ever returns.
// Each case states the one form that canonical and a round trip through either format must agree
// on.
TEST(Plist, OtherQtTypesComeBackInTheirPropertyListForm) {
    QVariantHash hash{{"a", 1}, {"b", QStringList{"x", "y"}}};
    // Integers become qint64 whatever their width or sign as long as they fit, so quint64(12)
    // turns signed. Noon at an offset of 7,200 seconds is 10:00 in UTC.
    const struct {
        const char* name;
        QVariant given;
        QVariant expected;
    } cases[] = {
        {"int", 5, qint64(5)},
        {"negative int", -7, qint64(-7)},
        {"unsigned int", 4000000000U, qint64(4000000000LL)},
        {"small quint64", quint64(12), qint64(12)},
        {"float", 0.5f, 0.5},
        {"string list", QStringList{"a", "b"},
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"hash inside a list", QVariantList{hash},
         QVariantList{QVariantMap{{"a", qint64(1)},
                                  {"b", QVariantList{QStringLiteral("x"), QStringLiteral("y")}}}}},
        {"date at +02:00", QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::OffsetFromUTC, 7200),
         utc(2026, 1, 2, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto canon = canonical(c.given);
        ASSERT_TRUE(canon);
        EXPECT_TRUE(identical(c.expected, *canon));
        for (const Format format : {Format::Binary, Format::Xml}) {
            const auto bytes = encode(c.given, format);
            ASSERT_TRUE(bytes);
            EXPECT_TRUE(identical(c.expected, parsed(*bytes)));
        }
    }
}

TEST(Plist, BinaryIntegersTakeTheWidthsAppleUses) {
    // The low digit of the marker is the power of two of the width: 10 is one byte, 11 two, 12
    // four, 13 eight and 14 sixteen. The short forms are unsigned, which lets 255 fit into one
    // byte but makes -1 take eight. kMax + 1 would read as negative in eight bytes, so it takes
    // sixteen with the upper half zero.
    const struct {
        QVariant value;
        const char* object; // the integer object as it must appear in the file
    } cases[] = {
        {qint64(255), "10ff"},
        {qint64(256), "110100"},
        {qint64(65536), "1200010000"},
        {qint64(4294967296LL), "130000000100000000"},
        {qint64(-1), "13ffffffffffffffff"},
        {kMin, "138000000000000000"},
        {quint64(kMax) + 1, "1400000000000000008000000000000000"},
        {kUMax, "140000000000000000ffffffffffffffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        const auto bytes = encode(QVariantList{c.value}, Format::Binary);
        ASSERT_TRUE(bytes);
        // The writer may place the integer anywhere in the file, so its object is searched for and
        // not expected at an offset.
        EXPECT_TRUE(bytes->contains(QByteArray::fromHex(c.object)));
        // The same object read from a file built by hand checks the reader without the writer.
        EXPECT_TRUE(identical(c.value, parsed(bplist({c.object}))));
    }
    // The 16-byte form of a negative number, as other writers may produce it.
    EXPECT_TRUE(identical(qint64(-2), parsed(bplist({"14fffffffffffffffffffffffffffffffe"}))));
}

TEST(Plist, ReadsKeyedArchiveUidsAsApplesToolsShowThem) {
    // The marker 81 is a UID whose low digit is its length less one, so two bytes follow: 012c is
    // 300. It appears as a dictionary with the single key CF$UID.
    EXPECT_TRUE(identical(QVariantMap{{"CF$UID", qint64(300)}}, parsed(bplist({"81012c"}))));
}

TEST(Plist, AgreesWithAnotherImplementation) {
    // libplist writes; we read.
    plist_t dict = plist_new_dict();
    // The dictionary takes over each node put into it, so freeing it at the end frees them all.
    plist_dict_set_item(dict, "text", plist_new_string("héllo 😀"));
    // libplist takes the number as unsigned, so -5 is passed as its 64-bit pattern and has to be
    // read back as negative.
    plist_dict_set_item(dict, "negative", plist_new_uint(uint64_t(-5)));
    plist_dict_set_item(dict, "real", plist_new_real(2.5));
    plist_dict_set_item(dict, "flag", plist_new_bool(1));
    plist_dict_set_item(dict, "bytes", plist_new_data("\0\xff", 2));
    // Seconds count from the start of 2001, so 86,400 is 2 January 2001.
    plist_dict_set_item(dict, "when", plist_new_date(86400, 0));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_uint(1000));
    plist_dict_set_item(dict, "list", list);
    const QVariantMap expected{{"text", QStringLiteral("héllo 😀")},
                               {"negative", qint64(-5)},
                               {"real", 2.5},
                               {"flag", true},
                               {"bytes", QByteArray("\0\xff", 2)},
                               {"when", utc(2001, 1, 2)},
                               {"list", QVariantList{qint64(1000)}}};
    char* bin = nullptr;
    char* xml = nullptr;
    uint32_t binSize = 0, xmlSize = 0;
    plist_to_bin(dict, &bin, &binSize);
    plist_to_xml(dict, &xml, &xmlSize);
    EXPECT_TRUE(identical(expected, parsed(QByteArray(bin, int(binSize)))));
    EXPECT_TRUE(identical(expected, parsed(QByteArray(xml, int(xmlSize)))));
    // libplist allocated both buffers and takes them back through its own functions. The byte
    // arrays above hold copies.
    plist_to_bin_free(bin);
    plist_to_xml_free(xml);
    plist_free(dict);

    // We write; libplist reads.
    for (const Format format : {Format::Binary, Format::Xml}) {
        const auto bytes = encode(expected, format);
        ASSERT_TRUE(bytes);
        plist_t back = nullptr;
        plist_from_memory(bytes->constData(), uint32_t(bytes->size()), &back);
        ASSERT_NE(back, nullptr);
        char* text = nullptr;
        plist_get_string_val(plist_dict_get_item(back, "text"), &text);
        EXPECT_STREQ(text, "héllo 😀");
        // libplist returns the string as a copy that belongs to the caller.
        free(text);
        uint64_t number = 0;
        plist_get_uint_val(plist_dict_get_item(back, "negative"), &number);
        // Read through the unsigned getter, -5 shows up as the same 64-bit pattern.
        EXPECT_EQ(number, uint64_t(-5));
        plist_get_uint_val(plist_array_get_item(plist_dict_get_item(back, "list"), 0), &number);
        EXPECT_EQ(number, 1000U);
        int32_t seconds = 0, micro = 0;
        plist_get_date_val(plist_dict_get_item(back, "when"), &seconds, &micro);
        EXPECT_EQ(seconds, 86400);
        plist_free(back);
    }
}

TEST(Plist, ReadsXmlAsApplesToolsWriteIt) {
    // Covers what the writer here does not produce: CRLF line ends, a comment, an empty array with
    // separate tags, a plus sign and base64 broken up by white space. The data AAH/ and AA==
    // decode together to the four bytes 00 01 ff 00.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<plist version=\"1.0\">\r\n<dict>\r\n"
        "\t<!-- a comment -->\r\n"
        "\t<key>URL</key>\r\n\t<string>https://example.com/?a=1&amp;b=2</string>\r\n"
        "\t<key>icon</key>\r\n\t<data>\r\n\tAAH/\r\n\tAA==\r\n\t</data>\r\n"
        "\t<key>big</key>\r\n\t<integer>18446744073709551615</integer>\r\n"
        "\t<key>far</key>\r\n\t<real>-infinity</real>\r\n"
        "\t<key>plus</key>\r\n\t<integer>+7</integer>\r\n"
        "\t<key>none</key>\r\n\t<array></array>\r\n"
        "</dict>\r\n</plist>\r\n";
    EXPECT_TRUE(identical(QVariantMap{{"URL", QStringLiteral("https://example.com/?a=1&b=2")},
                                      {"icon", QByteArray("\0\1\xff\0", 4)},
                                      {"big", kUMax},
                                      {"far", -std::numeric_limits<double>::infinity()},
                                      {"plus", qint64(7)},
                                      {"none", QVariantList()}},
                          parsed(xml)));
}

TEST(Plist, WritesXmlAsApplesToolsDo) {
    const auto xml = encode(QVariantMap{{"b", true},
                                        {"d", utc(2026, 12, 14, 9, 35, 12)},
                                        {"i", qint64(-1)},
                                        {"l", QVariantList()},
                                        {"r", 0.1},
                                        {"s", QStringLiteral("a<b & ü")}},
                            Format::Xml);
    ASSERT_TRUE(xml);
    // The whole text is compared, so a change of indentation, key order or spelling fails. The
    // outer dictionary is not indented, an empty array closes itself, and 0.1 is written in its
    // short form.
    EXPECT_EQ(QString::fromUtf8(*xml),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>b</key>\n\t<true/>\n"
                             "\t<key>d</key>\n\t<date>2026-12-14T09:35:12Z</date>\n"
                             "\t<key>i</key>\n\t<integer>-1</integer>\n"
                             "\t<key>l</key>\n\t<array/>\n"
                             "\t<key>r</key>\n\t<real>0.1</real>\n"
                             "\t<key>s</key>\n\t<string>a&lt;b &amp; ü</string>\n"
                             "</dict>\n</plist>\n"));
}

QByteArray xmlPlist(const char* body) {
    return QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">") + body + "</plist>";
}

// Each case must yield no value and an error containing the given words; the rest of the message
// is left free.
TEST(Plist, RejectsMalformedInputWithAClearReason) {
    // The arrays are never closed, so the depth has to be refused on the way down. A reader that
    // went on to the end would complain about the missing tags instead.
    QByteArray deepXml = "<plist>";
    for (int i = 0; i < 600; ++i)
        deepXml += "<array>";
    std::vector<QByteArray> deepBinary; // each array holds the next one
    for (int i = 0; i < 600; ++i)
        deepBinary.push_back("a1" + QByteArray::number(i + 1, 16).rightJustified(4, '0'));
    // The last 32 bytes of a binary file are its trailer, so taking 12 away leaves it incomplete.
    QByteArray truncated = *encode(QVariantMap{{"a", QStringLiteral("text")}}, Format::Binary);
    truncated.chop(12);
    // In the binary cases the first digit is the kind and the second the count. "a100" is an array
    // whose one entry is object 0, itself, and "a105" asks for object 5 in a file of one. "d10102"
    // takes the integer object 1 as its key. "5f10ff41" announces 255 letters and has one. In the
    // integer too large for 64 bits the upper half is 1, which makes it 2^64.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"nothing", "", "empty"},
        {"white space", " \n\t", "empty"},
        {"plain text", "hello, world", "not a property list"},
        {"truncated binary", truncated, "truncated"},
        {"binary header only", "bplist00", "truncated"},
        {"unknown binary version", "bplist17" + QByteArray(60, '\0'), "unknown version"},
        {"object refers to itself", bplist({"a100"}), "contains itself"},
        {"reference out of range", bplist({"a105"}), "out of range"},
        {"key that is not a string", bplist({"d10102", "1001", "5161"}), "key is not a string"},
        {"null object", bplist({"00"}), "null"},
        {"unknown object type", bplist({"e0"}), "unknown type"},
        {"string longer than the file", bplist({"5f10ff41"}), "truncated"},
        {"integer beyond 64 bits", bplist({"1400000000000000010000000000000000"}), "64 bits"},
        {"binary nested too deeply",
         bplist(
             [&] {
                 // The pointers lead into deepBinary, which has to stay alive and unchanged until
                 // bplist has copied the objects.
                 std::vector<const char*> objects;
                 for (const QByteArray& o : deepBinary)
                     objects.push_back(o.constData());
                 // Object 599 would refer to an object 600 that does not exist. As an empty array
                 // it ends the chain properly, so depth is the only thing wrong with the file.
                 objects.back() = "a0";
                 return objects;
             }(),
             0, 2),
         "nested"},
        {"integer holding letters", xmlPlist("<integer>abc</integer>"), "not a whole number"},
        {"integer with trailing letters", xmlPlist("<integer>12abc</integer>"), "whole number"},
        {"integer beyond 64 bits (XML)", xmlPlist("<integer>99999999999999999999</integer>"),
         "whole number"},
        {"integer below INT64_MIN", xmlPlist("<integer>-9223372036854775809</integer>"),
         "whole number"},
        {"empty integer", xmlPlist("<integer/>"), "whole number"},
        {"real holding letters", xmlPlist("<real>1,5</real>"), "not a number"},
        {"true with content", xmlPlist("<true>no</true>"), "must be empty"},
        {"date of another form", xmlPlist("<date>14.12.2026</date>"), "not a date"},
        {"date that does not exist", xmlPlist("<date>2026-02-30T00:00:00Z</date>"), "not a date"},
        {"data that is not base64", xmlPlist("<data>!!!</data>"), "not base64"},
        {"dictionary without keys", xmlPlist("<dict><string>a</string></dict>"), "<key>"},
        {"key without value", xmlPlist("<dict><key>a</key></dict>"), "no value"},
        {"key in an array", xmlPlist("<array><key>a</key></array>"), "<key> outside"},
        {"element inside a string", xmlPlist("<string>a<b/></string>"), "line 1"},
        {"unknown element", xmlPlist("<colour/>"), "unknown element <colour>"},
        {"empty plist", xmlPlist(""), "empty"},
        {"two values", xmlPlist("<true/><false/>"), "more than one value"},
        {"text beside values", xmlPlist("<array>stray<true/></array>"), "unexpected text"},
        {"not a plist", "<dict><key>a</key><true/></dict>", "not a <plist>"},
        {"unclosed", "<plist><array><true/>", "line 1"},
        {"content after the plist", xmlPlist("<true/>") + "<more/>", "line 1"},
        {"XML nested too deeply", deepXml, "nested"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult result = parse(c.bytes);
        EXPECT_FALSE(result.value.has_value());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << result.error.toStdString();
    }
}

TEST(Plist, ReadsASharedContainerOnlyOnce) {
    // Twenty levels of arrays that each refer to the level below twice: as a
    // tree it would hold 2^20 leaves, so each level must be read once and shared.
    std::vector<QByteArray> objects;
    // Object i is an array of two references, both to object i + 1. The last one, object 19, holds
    // "a21414", and 14 in hexadecimal is the value at index 20.
    for (int i = 0; i < 20; ++i) {
        const QByteArray next = QByteArray::number(i + 1, 16).rightJustified(2, '0');
        objects.push_back("a2" + next + next);
    }
    // The one leaf, the boolean true.
    objects.push_back("09");
    std::vector<const char*> hex;
    for (const QByteArray& o : objects)
        hex.push_back(o.constData());
    // This goes through the default options. Counted at eight bytes an object, the tree's 2^21 - 1
    // objects come to about 16 MiB, so the default cap has to lie above that.
    QVariant level = parsed(bplist(hex));
    // Follows one branch; both entries of an array are the same object, so the other would lead to
    // the same leaf.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(level.typeId(), QMetaType::QVariantList);
        ASSERT_EQ(level.toList().size(), 2);
        level = level.toList().first();
    }
    EXPECT_TRUE(identical(true, level));
}

TEST(Plist, SharesEveryObjectAndCapsTheTreeAFileStandsFor) {
    // One 32 KiB string referred to from sixteen thousand slots: shared, the
    // tree takes as little memory as the file.
    const QByteArray shortcut = crafted::amplifyingPlist(64 * 1024);
    ParseOptions roomy;
    // Lifts the cap so that the file can be read at all and its sharing examined; the same bytes
    // are refused under the defaults further down.
    roomy.maxExpandedBytes = std::numeric_limits<qint64>::max();
    const ParseResult read = parse(shortcut, roomy);
    ASSERT_TRUE(read.value) << read.error.toStdString();
    const QVariantList pad = read.value->toMap().value(QStringLiteral("pad")).toList();
    ASSERT_GT(pad.size(), 16000);
    EXPECT_GT(pad.first().toString().size(), 32000);
    // Equal addresses mean one buffer behind both strings; comparing their text would not show
    // whether it had been copied. The list keeps the buffer alive while the temporaries go.
    EXPECT_EQ(pad.first().toString().constData(), pad.last().toString().constData());

    // Written out, each of these would take gigabytes: refused, whatever the format's cap.
    const struct {
        const char* name;
        QByteArray bytes;
    } hostile[] = {
        {"64 KiB shortcut", shortcut},
        {"1 MB settings", crafted::amplifyingPlist(1024 * 1024)},
        {"183 bytes of arrays", crafted::nestedArrays()},
        {"373 bytes of dictionaries", crafted::nestedDictionaries()},
    };
    for (const auto& h : hostile) {
        SCOPED_TRACE(h.name);
        // With the default options the size of the expanded tree decides, not that of the file:
        // even 183 bytes can be too much.
        const ParseResult r = parse(h.bytes);
        EXPECT_FALSE(r.value);
        EXPECT_TRUE(r.error.contains(QLatin1String("expands to more than")))
            << r.error.toStdString();
    }

    // The cap counts every reference: three slots of one ten-letter string
    // cost three strings (eight bytes an object, and its letters).
    const QByteArray three = bplist({"a3010101", "5a78787878787878787878"});
    // The array costs 8 and each of its three entries 8 + 10 = 18, which makes 62. A cap of 61
    // must refuse the file and one of 62 must let it through.
    const qint64 expanded = 8 + 3 * (8 + 10);
    for (const qint64 cap : {expanded - 1, expanded}) {
        SCOPED_TRACE(cap);
        ParseOptions options;
        options.maxExpandedBytes = cap;
        EXPECT_EQ(parse(three, options).value.has_value(), cap >= expanded);
    }
}

TEST(Plist, CapsTheSizeOfWhatItReads) {
    const QByteArray bytes = *encode(QVariantMap{{"a", QString(100, u'x')}}, Format::Binary);
    const QString path = test::writeFile(QStringLiteral("outside.plist"), bytes);
    // A file exactly as large as the cap is still read; with a cap one byte lower it is refused.
    for (const qint64 cap : {bytes.size() - 1, qint64(bytes.size())}) {
        SCOPED_TRACE(cap);
        const bool fits = cap >= bytes.size();
        // The same limit has to hold for bytes in memory and for a file on disk, with the same
        // words in the error.
        for (const ParseResult& r : {parse(bytes, {cap}), parseFile(path, {cap})}) {
            EXPECT_EQ(r.value.has_value(), fits);
            EXPECT_EQ(r.error.contains(QLatin1String("too large")), !fits) << r.error.toStdString();
        }
    }
}

TEST(Plist, ParseFileSaysWhyAFileCannotBeRead) {
    const QString folder = test::env().home;
    // The second case is a folder that exists, so the reader has to tell a wrong kind of file from
    // one that is missing.
    const std::pair<QString, const char*> cases[] = {
        {folder + QStringLiteral("/missing.plist"), "cannot open"},
        {folder, "not a plain file"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        const ParseResult r = parseFile(path);
        EXPECT_FALSE(r.value.has_value());
        EXPECT_TRUE(r.error.contains(QLatin1String(reason))) << r.error.toStdString();
    }
}

// Refusing beats writing something that reads back differently. The error names the type or the
// character at fault and, inside containers, the way to it, as in rows[1].
TEST(Plist, EncodeRefusesWhatPropertyListsCannotCarry) {
    // XML 1.0 allows no control characters but tab, line feed and carriage return. In the swapped
    // pair the low half comes first and is the one reported.
    const struct {
        const char* name;
        QVariant value;
        Format format;
        const char* reason;
    } cases[] = {
        {"empty variant", QVariant(), Format::Binary, "empty value"},
        {"point", QPoint(1, 2), Format::Binary, "QPoint"},
        {"point deep inside", QVariantMap{{"rows", QVariantList{qint64(1), QPoint()}}}, Format::Xml,
         "at rows[1]"},
        {"invalid date", QDateTime(), Format::Binary, "invalid date"},
        {"control character", QStringLiteral("a\x01"), Format::Xml, "U+0001"},
        {"control character in a key", QVariantMap{{QStringLiteral("k\x02"), true}}, Format::Xml,
         "U+0002"},
        {"year beyond 9999", utc(12000, 1, 1), Format::Xml, "9999"},
        // UTF-8 has no form for half a surrogate pair; it must not become "?".
        {"lone high surrogate", QString(QChar(0xD83D)) + u'x', Format::Xml, "U+D83D"},
        {"lone low surrogate at the end", QStringLiteral("x") + QChar(0xDE80), Format::Xml,
         "U+DE80"},
        {"swapped pair in a key", QVariantMap{{QString(QChar(0xDE80)) + QChar(0xD83D), true}},
         Format::Xml, "U+DE80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(encode(c.value, c.format, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    // What XML cannot carry, the binary form can.
    for (const QVariant& v : {QVariant(QStringLiteral("a\x01")), QVariant(utc(12000, 1, 1)),
                              QVariant(QString(QChar(0xD83D)))}) {
        // Binary strings are stored as UTF-16 units and dates as a number of seconds, so neither
        // half a pair nor the year 12000 is a problem there.
        const auto bytes = encode(v, Format::Binary);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(identical(v, parsed(*bytes)));
    }
}

} // namespace

// Long data is read around the XML reader; what a document says must not
// change for it: the same values, the same fault at the same line, text in
// CDATA and strings left as they are.
TEST(Plist, LongDataReadsAsTheDocumentSaysIt) {
    // 20 characters 40 times are 800 bytes, which makes 1,068 characters of base64.
    const QByteArray payload = QByteArray("rows and workspaces ").repeated(40);
    QByteArray base64 = payload.toBase64();
    // A line is 76 characters, and the step of 77 allows for the line break just inserted. The
    // result is 14 breaks and so 15 lines.
    for (qsizetype at = 76; at < base64.size(); at += 77)
        base64.insert(at, '\n');
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    const QByteArray data = "<data>\n" + base64 + "\n</data>";
    const struct {
        const char* name;
        QByteArray document;
        std::optional<QVariant> value;
        const char* fault;
    } cases[] = {
        {"data alone", head + "<dict><key>a</key>" + data + "</dict></plist>",
         QVariantMap{{"a", payload}}, nullptr},
        {"two data and a star in a string",
         head + "<dict><key>a</key>" + data + "<key>b</key><string>*0</string><key>c</key>" + data +
             "</dict></plist>",
         QVariantMap{{"a", payload}, {"b", QStringLiteral("*0")}, {"c", payload}}, nullptr},
        {"data in CDATA is text",
         head + "<array><string><![CDATA[" + data + "]]></string>" + data + "</array></plist>",
         QVariantList{QString::fromLatin1(data), payload}, nullptr},
        {"a fault after the data",
         head + "<dict><key>a</key>" + data + "\n\n<wrong/></dict></plist>", std::nullopt,
         "line 21: <dict> holds <wrong>"},
        {"data that is not base64",
         head + "<dict><key>a</key><data>" + base64.left(300) + "=A</data></dict></plist>",
         std::nullopt, "line 6: <data> holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls parse directly, because the helper whose name this variable hides would count an
        // expected fault as a failure.
        const auto parsed = parse(c.document);
        ASSERT_EQ(parsed.value.has_value(), c.value.has_value()) << parsed.error.toStdString();
        // The fault is a null pointer in the cases that have a value, so it may be read in the
        // other branch alone.
        if (c.value)
            EXPECT_EQ(*parsed.value, *c.value);
        else
            EXPECT_TRUE(parsed.error.contains(QLatin1String(c.fault)))
                << parsed.error.toStdString();
    }
}
