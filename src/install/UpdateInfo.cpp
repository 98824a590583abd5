#include "install/UpdateInfo.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringDecoder>
#include <array>
#include <cmath>
#include <limits>

namespace update {

namespace {

// Where the program may send the user for a download: a web address over
// https with a host. Anything else (file:, http:, a script) is no download.
bool isSafeDownload(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

// A member of the top-level object that the file's reading needs: where its
// value lies in the body. The last of members of one name counts.
struct Member {
    enum class Type { Absent, String, Number, Other };
    Type type = Type::Absent;
    qsizetype from = 0, to = 0; // a string's content between its quotes, or a number
    bool escaped = false;       // the string holds escapes
};

// A strict reader of JSON (RFC 8259) that checks the whole text and notes
// where the wanted members of the top-level object lie. The file is read
// once a day, but a full document tree with a copy of every string costs
// several times what this one pass does, and large blocks freed at once
// make the allocator hand memory back and fault it in again each time.
class Scan {
public:
    static constexpr int maxDepth = 64;
    static constexpr std::array<QLatin1StringView, 5> wanted = {
        QLatin1StringView("version"), QLatin1StringView("download"), QLatin1StringView("build"),
        QLatin1StringView("notes"), QLatin1StringView("notes_fr")};

    explicit Scan(QByteArrayView text) : m_text(text) {}

    // Whether the text is one object and nothing else; members() then holds
    // the wanted members.
    bool readObjectDocument() {
        // A byte order mark before the text is allowed, as editors write one.
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
        skipBlanks();
        if (peek() != '{' || !value(0))
            return false;
        skipBlanks();
        return m_at == m_text.size();
    }
    const std::array<Member, wanted.size()>& members() const { return m_members; }

    // The text of a string member, escapes resolved (the text was checked).
    QString text(const Member& member) const {
        const QByteArrayView raw = m_text.sliced(member.from, member.to - member.from);
        // As Qt's parser: a byte order mark that opens a plain string is
        // dropped; one within a string that has escapes is kept.
        if (!member.escaped)
            return QString::fromUtf8(raw);
        QString out;
        out.reserve(raw.size());
        qsizetype i = 0;
        while (i < raw.size()) {
            qsizetype plain = i;
            while (plain < raw.size() && raw[plain] != '\\')
                ++plain;
            out += utf8(raw.sliced(i, plain - i));
            if (plain == raw.size())
                break;
            const char e = raw[plain + 1];
            i = plain + 2;
            switch (e) {
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u':
                out += QChar(static_cast<char16_t>(hex4(raw, i)));
                i += 4;
                break;
            default:
                out += QLatin1Char(e);
                break; // " \ /
            }
        }
        return out;
    }

private:
    // Checked UTF-8 as text, a byte order mark as a character.
    static QString utf8(QByteArrayView bytes) {
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decode(bytes);
    }
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    bool atEnd() const { return m_at >= m_text.size(); }
    void skipBlanks() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }
    bool literal(const char* word) {
        for (const char* c = word; *c; ++c, ++m_at)
            if (atEnd() || m_text[m_at] != *c)
                return false;
        return true;
    }
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    static int hex4(QByteArrayView text, qsizetype at) {
        if (at + 4 > text.size())
            return -1;
        int n = 0;
        for (qsizetype i = at; i < at + 4; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return -1;
            n = n * 16 + d;
        }
        return n;
    }
    // One UTF-8 sequence of more than one byte, well formed (no overlong
    // forms, no surrogates, nothing beyond U+10FFFF).
    bool utf8Sequence() {
        const auto byte = [&](qsizetype i) { return static_cast<uchar>(m_text[i]); };
        const uchar lead = byte(m_at);
        int length = 0;
        uchar low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else
            return false;
        if (m_at + length > m_text.size())
            return false;
        if (byte(m_at + 1) < low || byte(m_at + 1) > high)
            return false;
        for (int k = 2; k < length; ++k)
            if (byte(m_at + k) < 0x80 || byte(m_at + k) > 0xBF)
                return false;
        m_at += length;
        return true;
    }
    // A string from its opening quote; `member` (if any) learns where it lies.
    bool string(Member* member) {
        ++m_at;
        const qsizetype from = m_at;
        bool escaped = false;
        while (!atEnd()) {
            const uchar c = static_cast<uchar>(m_text[m_at]);
            if (c == '"') {
                if (member)
                    *member = {Member::Type::String, from, m_at, escaped};
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                const char e = m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0';
                if (e == 'u') {
                    if (hex4(m_text, m_at + 2) < 0)
                        return false;
                    m_at += 6;
                } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                           e == 'r' || e == 't') {
                    m_at += 2;
                } else {
                    return false;
                }
            } else if (c < 0x80) {
                ++m_at;
            } else if (!utf8Sequence()) {
                return false;
            }
        }
        return false;
    }
    bool digits() {
        const qsizetype from = m_at;
        while (!atEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        return m_at > from;
    }
    bool number(Member* member) {
        const qsizetype from = m_at;
        if (peek() == '-')
            ++m_at;
        if (peek() == '0')
            ++m_at;
        else if (!digits())
            return false;
        if (peek() == '.') {
            ++m_at;
            if (!digits())
                return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!digits())
                return false;
        }
        // A number no double holds (1e400, 1e-400) is refused, as Qt's parser does.
        bool ok = false;
        const double d = QByteArray::fromRawData(m_text.data() + from, m_at - from).toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        if (member)
            *member = {Member::Type::Number, from, m_at, false};
        return true;
    }
    // Any value; at depth 0 only the top-level object notes its members.
    bool value(int depth, Member* member = nullptr) {
        if (depth > maxDepth)
            return false;
        switch (peek()) {
        case '"':
            return string(member);
        case '{':
            return items('}', [&] { return objectMember(depth); });
        case '[':
            return items(']', [&] { return value(depth + 1); });
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number(member);
        }
    }
    // The items of an object or array, from its opening mark to `close`,
    // separated by commas.
    template <typename Item> bool items(char close, Item item) {
        ++m_at;
        skipBlanks();
        if (peek() == close) {
            ++m_at;
            return true;
        }
        while (true) {
            skipBlanks();
            if (!item())
                return false;
            skipBlanks();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            if (peek() != close)
                return false;
            ++m_at;
            return true;
        }
    }
    // One "name": value of an object; at depth 0 a wanted member is noted.
    bool objectMember(int depth) {
        if (peek() != '"')
            return false;
        Member key;
        if (!string(&key))
            return false;
        skipBlanks();
        if (peek() != ':')
            return false;
        ++m_at;
        skipBlanks();
        Member* slot = depth == 0 ? slotFor(key) : nullptr;
        Member found;
        if (!value(depth + 1, slot ? &found : nullptr))
            return false;
        if (slot)
            *slot = found.type == Member::Type::Absent ? Member{Member::Type::Other} : found;
        return true;
    }
    // The slot of a wanted member's name; names with escapes are compared
    // as their text.
    Member* slotFor(const Member& key) {
        const QByteArrayView raw = m_text.sliced(key.from, key.to - key.from);
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (key.escaped ? text(key) == wanted[i] : raw == QByteArrayView(wanted[i]))
                return &m_members[i];
        }
        return nullptr;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
    std::array<Member, wanted.size()> m_members{};
};

enum { versionAt, downloadAt, buildAt, notesAt, notesFrenchAt };

// "build": a number that is exactly an integer, or a text of decimal digits.
qint64 buildOf(const Scan& scan, const Member& member, QByteArrayView body) {
    if (member.type == Member::Type::Number) {
        bool ok = false;
        const double d = QByteArray::fromRawData(body.data() + member.from, member.to - member.from)
                             .toDouble(&ok);
        // Beyond 2^63 no double converts exactly to a 64-bit integer.
        constexpr double limit = 9223372036854775808.0;
        if (ok && std::isfinite(d) && d == std::trunc(d) && d >= -limit && d < limit)
            return static_cast<qint64>(d);
        return 0;
    }
    if (member.type == Member::Type::String)
        return wholeNumber(scan.text(member));
    return 0;
}

} // namespace

qint64 wholeNumber(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return 0;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9')
            return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? n : 0;
}

int compareNumerically(const QString& a, const QString& b) {
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros carry no value; then the longer run is greater,
            // and runs of one length compare digit by digit.
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

std::optional<UpdateInfo> readUpdateInfo(const QByteArray& body, bool french) {
    if (body.isEmpty() || body.size() > maxFileBytes)
        return std::nullopt;
    Scan scan(body);
    if (!scan.readObjectDocument())
        return std::nullopt;
    const auto& members = scan.members();
    const Member& version = members[versionAt];
    const Member& download = members[downloadAt];
    if (version.type != Member::Type::String || download.type != Member::Type::String)
        return std::nullopt;
    const QUrl address(scan.text(download), QUrl::StrictMode);
    if (!isSafeDownload(address))
        return std::nullopt;
    UpdateInfo info;
    info.version = scan.text(version);
    info.build = buildOf(scan, members[buildAt], body);
    info.download = address;
    const Member& notesFrench = members[notesFrenchAt];
    const Member& notes = members[notesAt];
    if (french && notesFrench.type == Member::Type::String)
        info.notes = scan.text(notesFrench);
    else if (notes.type == Member::Type::String)
        info.notes = scan.text(notes);
    return info;
}

bool isNewer(const UpdateInfo& info, const QString& versionNumber, qint64 buildNumber) {
    if (info.build >= 1 && buildNumber >= 1)
        return buildNumber < info.build;
    return compareNumerically(info.version, versionNumber) > 0;
}

} // namespace update
