#include "platform/linux/RecentlyUsedXbel.h"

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

namespace platform::xdg {

namespace {

// The local part of a qualified name: namespaces are not processed, so the
// prefixes GLib writes need not be declared in a piece read on its own.
QStringView localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// Reads bookmarks from `xml` until its end or the first fault.
void readInto(QXmlStreamReader& xml, std::vector<RecentlyUsedBookmark>& out) {
    std::optional<RecentlyUsedBookmark> current;
    int depth = 0;       // element depth inside the current bookmark
    bool inApps = false; // inside its applications list
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = localName(xml.qualifiedName());
            const QXmlStreamAttributes attributes = xml.attributes();
            if (!current) {
                if (name == u"bookmark") {
                    current = RecentlyUsedBookmark{};
                    current->href = attributes.value(QStringLiteral("href")).toString();
                    current->modified =
                        recentlyUsedDate(attributes.value(QStringLiteral("modified")));
                    depth = 0;
                    inApps = false;
                }
                continue;
            }
            ++depth;
            if (name == u"mime-type") {
                current->mimeType = attributes.value(QStringLiteral("type")).toString();
            } else if (name == u"applications") {
                inApps = true;
            } else if (name == u"application" && inApps) {
                RecentlyUsedApplication app;
                app.name = attributes.value(QStringLiteral("name")).toString();
                app.exec = attributes.value(QStringLiteral("exec")).toString();
                app.modified = recentlyUsedDate(attributes.value(QStringLiteral("modified")));
                current->applications.push_back(std::move(app));
            }
        } else if (token == QXmlStreamReader::EndElement && current) {
            if (depth == 0) {
                out.push_back(std::move(*current));
                current.reset();
            } else {
                if (localName(xml.qualifiedName()) == u"applications")
                    inApps = false;
                --depth;
            }
        }
    }
}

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

// The pieces of a file GLib wrote: each from "<bookmark" to its
// "</bookmark>". Nothing when the cut cannot be trusted.
std::optional<std::vector<QByteArrayView>> cut(QByteArrayView bytes) {
    // Every mark that makes the cut untrusted begins with "<!".
    for (qsizetype at = find(bytes, "<!", 0); at >= 0; at = find(bytes, "<!", at + 1)) {
        const QByteArrayView rest = bytes.sliced(at);
        for (const char* untrusted : {"<!--", "<![CDATA[", "<!DOCTYPE", "<!ENTITY"})
            if (rest.startsWith(QByteArrayView(untrusted)))
                return std::nullopt;
    }
    std::vector<QByteArrayView> pieces;
    static const QByteArray open = QByteArrayLiteral("<bookmark");
    static const QByteArray close = QByteArrayLiteral("</bookmark>");
    qsizetype at = 0;
    while (true) {
        qsizetype start = find(bytes, open, at);
        // "<bookmark:…" elements belong inside a bookmark, never start one.
        while (start >= 0 && start + open.size() < bytes.size() &&
               !QChar::isSpace(uchar(bytes[start + open.size()])) &&
               bytes[start + open.size()] != '>')
            start = find(bytes, open, start + 1);
        if (start < 0)
            break;
        const qsizetype end = find(bytes, close, start);
        if (end < 0)
            break; // broken off: the whole bookmarks before stay
        pieces.push_back(bytes.sliced(start, end + close.size() - start));
        at = end + close.size();
    }
    return pieces;
}

std::optional<RecentlyUsedBookmark> parsePiece(QByteArrayView piece) {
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

// Runs `work(i)` for i in [0, count) on idle threads of the global pool and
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
        if (!QThreadPool::globalInstance()->tryStart(task)) {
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

std::vector<RecentlyUsedBookmark> RecentlyUsedFile::read() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_pieces.clear();
        m_parsed = 0;
        return {};
    }
    // The cut starts at the first whole bookmark of the end read.
    if (file.size() > maxRecentlyUsedBytes && !file.seek(file.size() - maxRecentlyUsedBytes)) {
        m_pieces.clear();
        m_parsed = 0;
        return {};
    }
    return readBytes(file.read(maxRecentlyUsedBytes));
}

std::vector<RecentlyUsedBookmark> RecentlyUsedFile::readBytes(const QByteArray& bytes) {
    m_parsed = 0;
    if (bytes.size() > maxRecentlyUsedBytes) {
        m_pieces.clear();
        return {};
    }
    const auto pieces = cut(bytes);
    if (!pieces) {
        m_pieces.clear();
        m_parsed = 1;
        return parseRecentlyUsed(bytes);
    }
    // Keys of the pieces, and which of them must be read anew. A piece read
    // before keeps the key already stored (shared, not copied); only new
    // pieces are copied out of the file's bytes.
    QHash<QByteArray, std::optional<RecentlyUsedBookmark>> kept;
    kept.reserve(qsizetype(pieces->size()));
    std::vector<QByteArray> keys;
    keys.reserve(pieces->size());
    std::vector<int> fresh;
    for (const QByteArrayView piece : *pieces) {
        const QByteArray probe = QByteArray::fromRawData(piece.data(), piece.size());
        if (const auto seen = kept.constFind(probe); seen != kept.cend()) {
            keys.push_back(seen.key());
            continue;
        }
        if (const auto old = m_pieces.constFind(probe); old != m_pieces.cend()) {
            kept.insert(old.key(), *old);
            keys.push_back(old.key());
            continue;
        }
        QByteArray key = piece.toByteArray();
        kept.insert(key, std::nullopt);
        fresh.push_back(int(keys.size()));
        keys.push_back(std::move(key));
    }
    std::vector<std::optional<RecentlyUsedBookmark>> parsed(fresh.size());
    spread(int(fresh.size()),
           [&](int i) { parsed[size_t(i)] = parsePiece(keys[size_t(fresh[size_t(i)])]); });
    for (size_t i = 0; i < fresh.size(); ++i)
        kept[keys[size_t(fresh[i])]] = std::move(parsed[i]);
    m_parsed = int(fresh.size());
    m_pieces = std::move(kept);

    std::vector<RecentlyUsedBookmark> out;
    out.reserve(keys.size());
    for (const QByteArray& key : keys)
        if (const auto found = m_pieces.constFind(key); found != m_pieces.cend() && *found)
            out.push_back(**found);
    return out;
}

} // namespace platform::xdg
