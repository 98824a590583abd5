#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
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
// at its bookmarks; each piece is read on its own (in parallel). The bytes
// last read are kept with their pieces: after a change, the pieces in what
// the new bytes share with them at their start and end are taken as they
// were, as are pieces that moved, so only new pieces are read; the same file
// (its size and times) is not read again. A file the cut cannot trust
// (comments, CDATA, a DOCTYPE) is read in one pass.
class RecentlyUsedFile {
public:
    explicit RecentlyUsedFile(QString path);

    // The bookmarks now (of an oversized file, the whole ones in its last
    // maxRecentlyUsedBytes); an unreadable or missing file has none.
    // Each answer stands until the next read.
    const std::vector<RecentlyUsedBookmark>& read();
    // The same from bytes already read.
    const std::vector<RecentlyUsedBookmark>& readBytes(const QByteArray& bytes);
    // How many pieces the last read parsed anew (benchmarks, tests).
    int parsedPieces() const { return m_parsed; }

private:
    struct Piece {
        qsizetype start = 0; // in m_bytes
        qsizetype size = 0;
        int ordinal = -1; // its bookmark's place in m_bookmarks; -1: it does not read
    };
    // What identifies one version of the file.
    using Stamp = std::array<qint64, 6>;
    void forget();

    QString m_path;
    QByteArray m_bytes; // null when nothing is kept
    std::vector<Piece> m_pieces;
    std::vector<RecentlyUsedBookmark> m_bookmarks; // of the last read
    std::optional<Stamp> m_stamp;                  // of the file m_bytes were read from
    int m_parsed = 0;
};

} // namespace platform::xdg
