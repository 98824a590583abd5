#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace platform::xdg {

// One application's use of a bookmarked document, as the freedesktop
// recently-used.xbel records it: the name it gave, its command (shell-quoted
// by GLib), and when it last used the document (seconds since 1970).
struct RecentlyUsedApplication {
    QString name;
    QString exec;
    std::optional<double> modified{};
};

// One bookmark: its address (href, as written), its MIME type and the
// applications that used it.
struct RecentlyUsedBookmark {
    QString href;
    QString mimeType;
    std::optional<double> modified{};
    std::vector<RecentlyUsedApplication> applications{};
};

// At most this much of the file is read: of a larger file only its end,
// where GLib adds the bookmarks it meets last. What is read, its pieces and
// their bookmarks stay within a few times this.
constexpr qint64 maxRecentlyUsedBytes = qint64(16) << 20;

// Reads the bookmarks of an xbel document in one pass. A document that
// breaks off keeps the bookmarks that were whole before the break.
std::vector<RecentlyUsedBookmark> parseRecentlyUsed(const QByteArray& bytes);

// A date of the file (ISO 8601, "Z", optional fractions of a second);
// none when it does not read as one.
std::optional<double> recentlyUsedDate(QStringView text);

// The program named by an application's exec text: GLib writes the command
// line shell-quoted ("'gedit %u'"); the first word of the unquoted line,
// without its folder. Empty when there is none.
QString recentlyUsedProgram(const QString& exec);

// The recently-used file, read again as it changes. A byte scan cuts the file
// at its bookmarks; each piece is read on its own (in parallel) and kept by
// its bytes, so after a change only new pieces are read. A file the cut
// cannot trust (comments, CDATA, a DOCTYPE) is read in one pass.
class RecentlyUsedFile {
public:
    explicit RecentlyUsedFile(QString path);

    // The bookmarks now (of an oversized file, the whole ones in its last
    // maxRecentlyUsedBytes); an unreadable or missing file has none.
    std::vector<RecentlyUsedBookmark> read();
    // The same from bytes already read.
    std::vector<RecentlyUsedBookmark> readBytes(const QByteArray& bytes);
    // How many pieces the last read parsed anew (benchmarks, tests).
    int parsedPieces() const { return m_parsed; }

private:
    QString m_path;
    QHash<QByteArray, std::optional<RecentlyUsedBookmark>> m_pieces;
    int m_parsed = 0;
};

} // namespace platform::xdg
