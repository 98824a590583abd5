#include "platform/linux/RecentlyUsedXbel.h"

#include "platform/Workers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <latch>
#include <sys/stat.h>

namespace platform::xdg {

namespace {

// The local part of a qualified name: namespaces are not processed, so the
// prefixes GLib writes need not be declared in a piece read on its own.
QStringView localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// Makes bookmarks of the elements met, in document order: the reading of the
// whole file and the quick reading of one piece share it, so both give the
// same. `attribute(name)` answers an attribute of the element just begun.
class BookmarkBuilder {
public:
    template <typename Attribute> void start(QStringView name, const Attribute& attribute) {
        if (!m_current) {
            if (name == u"bookmark") {
                m_current = RecentlyUsedBookmark{};
                m_current->href = attribute(u"href");
                m_current->modified = recentlyUsedDate(attribute(u"modified"));
                m_depth = 0;
                m_inApps = false;
            }
            return;
        }
        ++m_depth;
        if (name == u"mime-type") {
            m_current->mimeType = attribute(u"type");
        } else if (name == u"applications") {
            m_inApps = true;
        } else if (name == u"application" && m_inApps) {
            RecentlyUsedApplication app;
            app.name = attribute(u"name");
            app.exec = attribute(u"exec");
            app.modified = recentlyUsedDate(attribute(u"modified"));
            m_current->applications.push_back(std::move(app));
        }
    }
    void end(QStringView name, std::vector<RecentlyUsedBookmark>& out) {
        if (!m_current)
            return;
        if (m_depth == 0) {
            out.push_back(std::move(*m_current));
            m_current.reset();
            return;
        }
        if (name == u"applications")
            m_inApps = false;
        --m_depth;
    }

private:
    std::optional<RecentlyUsedBookmark> m_current;
    int m_depth = 0;       // element depth inside the current bookmark
    bool m_inApps = false; // inside its applications list
};

// Reads bookmarks from `xml` until its end or the first fault.
void readInto(QXmlStreamReader& xml, std::vector<RecentlyUsedBookmark>& out) {
    BookmarkBuilder builder;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            builder.start(localName(xml.qualifiedName()), [&attributes](QStringView name) {
                return attributes.value(QString::fromRawData(name.data(), name.size())).toString();
            });
        } else if (token == QXmlStreamReader::EndElement) {
            builder.end(localName(xml.qualifiedName()), out);
        }
    }
}

// The quick reading of one piece, for the plain form GLib writes: ASCII only,
// elements and attributes (either quotes, the five named entities), no other
// markup, text of plain characters. It answers only for a piece that is wholly
// of that form and well formed; anything else (another entity, a line break
// inside a value, a stray character) is left to the XML reader.
class QuickPiece {
public:
    explicit QuickPiece(QByteArrayView piece) : m_at(piece.data()), m_end(m_at + piece.size()) {}

    std::optional<RecentlyUsedBookmark> read() {
        for (const char* p = m_at; p < m_end; ++p)
            if (const auto c = uchar(*p);
                (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c > 0x7e)
                return std::nullopt;
        std::vector<RecentlyUsedBookmark> out;
        BookmarkBuilder builder;
        std::vector<QByteArrayView> open;
        while (m_at < m_end) {
            if (*m_at != '<') {
                // Text: plain characters only ("]]>" and references are left to the reader).
                for (; m_at < m_end && *m_at != '<'; ++m_at)
                    if (*m_at == '&' || *m_at == ']')
                        return std::nullopt;
                if (open.empty())
                    return std::nullopt; // text after the bookmark's end
                continue;
            }
            ++m_at;
            const bool closing = m_at < m_end && *m_at == '/';
            if (closing)
                ++m_at;
            const auto name = readName();
            if (!name)
                return std::nullopt;
            if (closing) {
                skipSpace();
                if (m_at == m_end || *m_at != '>' || open.empty() || open.back() != *name)
                    return std::nullopt;
                ++m_at;
                open.pop_back();
                builder.end(local(*name), out);
                if (open.empty() && m_at != m_end)
                    return std::nullopt;
                continue;
            }
            if (open.empty() && !out.empty())
                return std::nullopt; // a second element at the top
            if (!readAttributes())
                return std::nullopt;
            bool empty = false;
            if (m_at < m_end && *m_at == '/') {
                empty = true;
                ++m_at;
            }
            if (m_at == m_end || *m_at != '>')
                return std::nullopt;
            ++m_at;
            builder.start(local(*name), [this](QStringView key) { return attribute(key); });
            if (empty) {
                builder.end(local(*name), out);
                if (open.empty() && m_at != m_end)
                    return std::nullopt;
            } else {
                open.push_back(*name);
            }
        }
        if (!open.empty() || out.size() != 1)
            return std::nullopt;
        return std::move(out.front());
    }

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView raw; // between the quotes, references not yet replaced
    };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool startsName(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool inName(char c) {
        return startsName(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
    }
    void skipSpace() {
        while (m_at < m_end && isSpace(*m_at))
            ++m_at;
    }
    // A name of at most one colon, between two plain names.
    std::optional<QByteArrayView> readName() {
        const char* const begin = m_at;
        bool colon = false;
        while (true) {
            if (m_at == m_end || !startsName(*m_at))
                return std::nullopt;
            while (m_at < m_end && inName(*m_at))
                ++m_at;
            if (m_at == m_end || *m_at != ':' || colon)
                break;
            colon = true;
            ++m_at;
        }
        return QByteArrayView(begin, m_at - begin);
    }
    QStringView local(QByteArrayView name) {
        m_name = QString::fromLatin1(name);
        return localName(m_name);
    }
    bool readAttributes() {
        m_attributes.clear();
        while (true) {
            const char* const before = m_at;
            skipSpace();
            if (m_at == m_end)
                return false;
            if (*m_at == '>' || *m_at == '/')
                return true;
            if (m_at == before)
                return false; // attributes stand apart
            const auto name = readName();
            if (!name)
                return false;
            skipSpace();
            if (m_at == m_end || *m_at != '=')
                return false;
            ++m_at;
            skipSpace();
            if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
                return false;
            const char quote = *m_at++;
            const char* const value = m_at;
            while (m_at < m_end && *m_at != quote) {
                // Line breaks and tabs are made blanks by the reader: left to it.
                if (*m_at == '<' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')
                    return false;
                ++m_at;
            }
            if (m_at == m_end)
                return false;
            const QByteArrayView raw(value, m_at - value);
            ++m_at;
            // Namespace declarations are the reader's own business.
            if (name->startsWith("xmlns") || !referencesKnown(raw))
                return false;
            for (const Attribute& seen : m_attributes)
                if (seen.name == *name)
                    return false;
            m_attributes.push_back({*name, raw});
        }
    }
    static constexpr std::pair<QByteArrayView, char16_t> named[] = {
        {"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
    // The length of the named entity at the start of `rest`, 0 for none.
    static qsizetype entityAt(QByteArrayView rest, char16_t* unit = nullptr) {
        for (const auto& [text, replaced] : named) {
            if (rest.startsWith(text)) {
                if (unit)
                    *unit = replaced;
                return text.size();
            }
        }
        return 0;
    }
    static bool referencesKnown(QByteArrayView raw) {
        for (qsizetype i = raw.indexOf('&'); i >= 0; i = raw.indexOf('&', i + 1))
            if (!entityAt(raw.sliced(i)))
                return false;
        return true;
    }
    // The value with its references replaced (all known, checked before).
    static QString unescape(QByteArrayView raw) {
        if (!raw.contains('&'))
            return QString::fromLatin1(raw);
        QString out;
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size();) {
            char16_t unit = 0;
            if (raw[i] == '&') {
                i += entityAt(raw.sliced(i), &unit);
                out += QChar(unit);
            } else {
                out += QLatin1Char(raw[i++]);
            }
        }
        return out;
    }
    QString attribute(QStringView key) const {
        for (const Attribute& a : m_attributes)
            if (QLatin1StringView(a.name) == key)
                return unescape(a.raw);
        return {};
    }

    const char* m_at;
    const char* const m_end;
    std::vector<Attribute> m_attributes;
    QString m_name;
};

// Where `needle` (which begins with "<") is next found in `bytes` from `from`
// on, or -1: the marks' first byte is looked for with the C library's vector
// search, the rest compared where it is found.
qsizetype find(QByteArrayView bytes, QByteArrayView needle, qsizetype from) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* at = begin + std::max<qsizetype>(from, 0);
    while (at < end) {
        at = static_cast<const char*>(std::memchr(at, needle.front(), size_t(end - at)));
        if (!at)
            return -1;
        if (end - at >= needle.size() &&
            std::memcmp(at + 1, needle.data() + 1, size_t(needle.size() - 1)) == 0)
            return at - begin;
        ++at;
    }
    return -1;
}

// How many bytes `a` and `b` share at their start, at most `limit`: compared
// a block at a time by the C library.
qsizetype sharedStart(QByteArrayView a, QByteArrayView b, qsizetype limit) {
    constexpr qsizetype block = 4096;
    qsizetype at = 0;
    while (limit - at >= block && std::memcmp(a.data() + at, b.data() + at, block) == 0)
        at += block;
    while (at < limit && a[at] == b[at])
        ++at;
    return at;
}

// How many bytes `a` and `b` share at their end, at most `limit`.
qsizetype sharedEnd(QByteArrayView a, QByteArrayView b, qsizetype limit) {
    constexpr qsizetype block = 4096;
    qsizetype shared = 0;
    while (limit - shared >= block && std::memcmp(a.data() + a.size() - shared - block,
                                                  b.data() + b.size() - shared - block, block) == 0)
        shared += block;
    while (shared < limit && a[a.size() - 1 - shared] == b[b.size() - 1 - shared])
        ++shared;
    return shared;
}

// Whether a mark that makes the cut of a file untrusted begins in [from, to):
// a comment, CDATA, a DOCTYPE or an entity. Each begins with "<!".
bool untrustedWithin(QByteArrayView bytes, qsizetype from, qsizetype to) {
    // The longest mark is read whole past `to`, no further.
    const QByteArrayView scanned = bytes.first(std::min(bytes.size(), to + 16));
    for (qsizetype at = find(scanned, "<!", from); at >= 0 && at < to;
         at = find(scanned, "<!", at + 1)) {
        const QByteArrayView rest = scanned.sliced(at);
        for (const char* untrusted : {"<!--", "<![CDATA[", "<!DOCTYPE", "<!ENTITY"})
            if (rest.startsWith(QByteArrayView(untrusted)))
                return true;
    }
    return false;
}

// The next piece of a file GLib wrote from `at` on: from "<bookmark" to its
// "</bookmark>". None at the end or where the file breaks off (the whole
// bookmarks before stay).
std::optional<std::pair<qsizetype, qsizetype>> nextPiece(QByteArrayView bytes, qsizetype at) {
    static const QByteArray open = QByteArrayLiteral("<bookmark");
    static const QByteArray close = QByteArrayLiteral("</bookmark>");
    qsizetype start = find(bytes, open, at);
    // "<bookmark:…" elements belong inside a bookmark, never start one.
    while (start >= 0 && start + open.size() < bytes.size() &&
           !QChar::isSpace(uchar(bytes[start + open.size()])) && bytes[start + open.size()] != '>')
        start = find(bytes, open, start + 1);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = find(bytes, close, start);
    if (end < 0)
        return std::nullopt;
    return std::pair{start, end + close.size() - start};
}

std::optional<RecentlyUsedBookmark> parsePiece(QByteArrayView piece) {
    if (auto quick = QuickPiece(piece).read())
        return quick;
    QByteArray wrapped = QByteArrayLiteral("<xbel>");
    wrapped += piece;
    wrapped += QByteArrayLiteral("</xbel>");
    QXmlStreamReader xml(wrapped);
    xml.setNamespaceProcessing(false);
    std::vector<RecentlyUsedBookmark> one;
    readInto(xml, one);
    if (xml.hasError() || one.size() != 1)
        return std::nullopt;
    return std::move(one.front());
}

// Runs `work(i)` for i in [0, count) on idle threads of the program's workers and
// on this thread; never waits for a thread that is not already running, so
// it cannot stall a pool whose threads all wait.
template <typename Work> void spread(int count, Work work) {
    const int lanes = std::max(1, std::min(count / 64, QThread::idealThreadCount()));
    std::atomic<int> next{0};
    const auto lane = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    std::latch done(lanes - 1);
    for (int l = 1; l < lanes; ++l) {
        QRunnable* task = QRunnable::create([&] {
            lane();
            done.count_down();
        });
        if (!platform::workers().tryStart(task)) {
            delete task;
            done.count_down();
        }
    }
    lane();
    done.wait();
}

} // namespace

std::optional<double> recentlyUsedDate(QStringView text) {
    if (text.size() < 20 || text.size() > 40 || !text.endsWith(u'Z'))
        return std::nullopt;
    QStringView whole = text.first(19);
    QStringView fraction = text.sliced(19, text.size() - 20);
    double part = 0;
    if (!fraction.isEmpty()) {
        if (fraction.front() != u'.' || fraction.size() < 2)
            return std::nullopt;
        // Up to fifteen digits divide exactly as the text reads.
        const QStringView digits = fraction.sliced(1);
        const bool plain =
            digits.size() <= 15 && std::all_of(digits.begin(), digits.end(),
                                               [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (plain) {
            qint64 whole = 0;
            for (QChar c : digits)
                whole = whole * 10 + (c.unicode() - u'0');
            static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            part = double(whole) / tens[digits.size()];
        } else {
            bool ok = false;
            part = (QStringLiteral("0") + fraction.toString()).toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
    }
    // Read as UTC from the start: a local reading could fall in a gap of
    // daylight saving time. "yyyy-MM-ddTHH:mm:ss", every field its digits.
    const auto number = [&whole](qsizetype at, qsizetype digits) {
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            const char16_t c = whole[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (whole[4] != u'-' || whole[7] != u'-' || whole[10] != u'T' || whole[13] != u':' ||
        whole[16] != u':')
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), dayOf = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 0 || month < 0 || dayOf < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate day(year, month, dayOf);
    const QTime time(hour, minute, second);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime date(day, time, QTimeZone::utc());
    if (!date.isValid())
        return std::nullopt;
    return double(date.toSecsSinceEpoch()) + part;
}

QString recentlyUsedProgram(const QString& exec) {
    QString line = exec.trimmed();
    // GLib quotes the whole command line in single quotes; a quote inside
    // becomes '\''.
    if (line.size() >= 2 && line.startsWith(u'\'') && line.endsWith(u'\''))
        line = line.mid(1, line.size() - 2).replace(QStringLiteral("'\\''"), QStringLiteral("'"));
    const QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty())
        return {};
    return QFileInfo(words.front()).fileName();
}

std::vector<RecentlyUsedBookmark> parseRecentlyUsed(const QByteArray& bytes) {
    std::vector<RecentlyUsedBookmark> out;
    if (bytes.size() > maxRecentlyUsedBytes)
        return out;
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    readInto(xml, out);
    return out;
}

RecentlyUsedFile::RecentlyUsedFile(QString path) : m_path(std::move(path)) {}

void RecentlyUsedFile::forget() {
    m_bytes.clear();
    m_pieces.clear();
    m_bookmarks.clear();
    m_stamp.reset();
}

const std::vector<RecentlyUsedBookmark>& RecentlyUsedFile::read() {
    QFile file(m_path);
    struct stat facts {};
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &facts) != 0) {
        forget();
        m_parsed = 0;
        return m_bookmarks;
    }
    // GLib writes a new file and renames it over the old: the same file, size
    // and times are the same bookmarks.
    const Stamp stamp{qint64(facts.st_dev),          qint64(facts.st_ino),
                      qint64(facts.st_size),         qint64(facts.st_mtim.tv_sec),
                      qint64(facts.st_mtim.tv_nsec), qint64(facts.st_ctim.tv_nsec)};
    if (m_stamp == stamp) {
        m_parsed = 0;
        return m_bookmarks;
    }
    // The cut starts at the first whole bookmark of the end read.
    if (file.size() > maxRecentlyUsedBytes && !file.seek(file.size() - maxRecentlyUsedBytes)) {
        forget();
        m_parsed = 0;
        return m_bookmarks;
    }
    readBytes(file.read(maxRecentlyUsedBytes));
    // A file that changed while it was read is read again next time.
    struct stat after {};
    if (!m_bytes.isNull() && ::fstat(file.handle(), &after) == 0 &&
        after.st_size == facts.st_size && after.st_mtim.tv_sec == facts.st_mtim.tv_sec &&
        after.st_mtim.tv_nsec == facts.st_mtim.tv_nsec)
        m_stamp = stamp;
    return m_bookmarks;
}

const std::vector<RecentlyUsedBookmark>& RecentlyUsedFile::readBytes(const QByteArray& bytes) {
    m_parsed = 0;
    m_stamp.reset();
    if (bytes.size() > maxRecentlyUsedBytes) {
        forget();
        return m_bookmarks;
    }
    // What the last bytes share with these at their start and at their end:
    // the pieces wholly within either are those read before (the cut reads
    // nothing before its start, so from the same place in the same bytes it
    // finds the same pieces).
    const QByteArray old = m_bytes;
    const qsizetype shorter = std::min(old.size(), bytes.size());
    const qsizetype prefix = sharedStart(old, bytes, shorter);
    const qsizetype suffix = sharedEnd(old, bytes, shorter - prefix);
    // Only marks that begin in what differs can make the new bytes untrusted
    // (the old ones were trusted, or nothing is kept of them).
    const qsizetype changedEnd = bytes.size() - suffix;
    if (untrustedWithin(bytes, old.isNull() ? 0 : std::max<qsizetype>(0, prefix - 16),
                        old.isNull() ? bytes.size() : changedEnd)) {
        forget();
        m_parsed = 1;
        m_bookmarks = parseRecentlyUsed(bytes);
        return m_bookmarks;
    }
    const qsizetype shift = bytes.size() - old.size();
    const std::vector<Piece> oldPieces = std::move(m_pieces);
    std::vector<RecentlyUsedBookmark> oldBookmarks = std::move(m_bookmarks);
    // The new pieces, each with where its bookmark comes from: an old
    // bookmark's place (-1: none), or -2 - k for the k-th piece read anew.
    std::vector<Piece> pieces;
    pieces.reserve(oldPieces.size() + 16);
    size_t kept = 0;
    while (kept < oldPieces.size() && oldPieces[kept].start + oldPieces[kept].size <= prefix)
        pieces.push_back(oldPieces[kept++]);
    // Old pieces in what changed, by their bytes: one that moved is not read again.
    QHash<QByteArrayView, size_t> moved;
    for (size_t k = kept; k < oldPieces.size() && oldPieces[k].start < old.size() - suffix; ++k)
        moved.insert(QByteArrayView(old).sliced(oldPieces[k].start, oldPieces[k].size), k);
    // Where an old piece ends, so that the cut, once in the shared end, takes
    // the rest as it was.
    const auto oldPieceEndingAt = [&oldPieces, kept](qsizetype end) -> std::optional<size_t> {
        const auto it = std::lower_bound(
            oldPieces.begin() + qsizetype(kept), oldPieces.end(), end,
            [](const Piece& piece, qsizetype at) { return piece.start + piece.size < at; });
        if (it == oldPieces.end() || it->start + it->size != end)
            return std::nullopt;
        return size_t(it - oldPieces.begin());
    };
    std::vector<QByteArrayView> fresh;
    qsizetype at = pieces.empty() ? 0 : pieces.back().start + pieces.back().size;
    while (true) {
        if (at >= changedEnd && !old.isNull()) {
            std::optional<size_t> from;
            if (at - shift == 0)
                from = 0;
            else if (const auto ending = oldPieceEndingAt(at - shift))
                from = *ending + 1;
            if (from && *from >= kept) {
                for (size_t k = *from; k < oldPieces.size(); ++k)
                    pieces.push_back(
                        {oldPieces[k].start + shift, oldPieces[k].size, oldPieces[k].ordinal});
                break;
            }
        }
        const auto next = nextPiece(bytes, at);
        if (!next)
            break;
        const QByteArrayView piece = QByteArrayView(bytes).sliced(next->first, next->second);
        const auto same = moved.constFind(piece);
        if (same != moved.cend()) {
            pieces.push_back({next->first, next->second, oldPieces[*same].ordinal});
            moved.erase(same);
        } else {
            pieces.push_back({next->first, next->second, -2 - int(fresh.size())});
            fresh.push_back(piece);
        }
        at = next->first + next->second;
    }
    std::vector<std::optional<RecentlyUsedBookmark>> parsed(fresh.size());
    spread(int(fresh.size()), [&](int i) { parsed[size_t(i)] = parsePiece(fresh[size_t(i)]); });
    m_parsed = int(fresh.size());
    // The bookmarks in order, moved from where they are.
    m_bookmarks.clear();
    m_bookmarks.reserve(pieces.size());
    for (Piece& piece : pieces) {
        const int from = piece.ordinal;
        piece.ordinal = -1;
        if (from >= 0) {
            piece.ordinal = int(m_bookmarks.size());
            m_bookmarks.push_back(std::move(oldBookmarks[size_t(from)]));
        } else if (from <= -2 && parsed[size_t(-2 - from)]) {
            piece.ordinal = int(m_bookmarks.size());
            m_bookmarks.push_back(std::move(*parsed[size_t(-2 - from)]));
        }
    }
    m_pieces = std::move(pieces);
    m_bytes = bytes;
    return m_bookmarks;
}

} // namespace platform::xdg
