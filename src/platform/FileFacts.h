#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the file manager tells about an item: whether it is a drive, and the
// names it shows. Every call reads the file system (desktop entries are kept
// in a small cache checked against their modification time). Any thread.
namespace platform::files {

// The path without trailing slashes ("/" stays "/").
QString withoutTrailingSlashes(const QString& path);
// QDir::cleanPath, which does its work only for a path that is not clean
// already (a "." or ".." part, a doubled or trailing slash): asked of every
// tile on every show.
QString cleanPath(const QString& path);

// What one look at an item tells (symbolic links followed).
struct Status {
    bool isDirectory = false;
    bool isRegular = false; // a plain file, not a pipe, device or socket
    qint64 modifiedMs = 0;  // milliseconds since 1970
    qint64 size = 0;

    friend bool operator==(const Status&, const Status&) = default;
};
// Nothing when nothing exists at `path` or it cannot be examined.
std::optional<Status> status(const QString& path);

// When the item's content last changed, in seconds since 1970 (symbolic
// links followed, never mounting what an automounter offers); nothing when
// it cannot be examined.
std::optional<double> contentModified(const QString& path);

// At most the asked bytes of a plain file, and what the open file was.
struct PlainFile {
    QByteArray bytes;
    Status status;          // of the file that was read, not of a later name
    bool truncated = false; // the file held more than was read
};
// Reads a file that must be a plain file, never waiting on what stands under
// its name: it is opened without blocking (a pipe or device answers at once),
// the open descriptor is checked (a name swapped after a look changes
// nothing), and at most `maxBytes` are read. Nothing when it is not a plain
// file or cannot be read; `error` then says why.
std::optional<PlainFile> readPlainFile(const QString& path, qint64 maxBytes,
                                       QString* error = nullptr);

// Makes `folder` and every missing folder above it, each one only the user
// may enter (0700); folders that exist are left as they are. False when it
// cannot be made or something else than a folder stands in the way.
bool makePrivateFolders(const QString& folder);

// Replaces the file at `path` with `bytes` as a whole, or leaves the file that
// was there as it was: a full disk or a size limit is a failure said in
// `error`, never a short file put in its place. `privateToUser` makes the new
// file one only the user may read (0600). Every whole-file save goes here.
bool saveWhole(const QString& path, const QByteArray& bytes, bool privateToUser,
               QString* error = nullptr);

// Makes `folder` (and every missing folder above it) and says whether it may
// hold the user's private files: a real folder of the user's own, not a
// symbolic link. A folder of the user's that others may enter is made private
// (0700), with its plain files (0600). False for a link, a folder of another
// user, or one that cannot be made private.
bool ensurePrivateFolder(const QString& folder);

// One look at an item: its status and whether it is the top of a drive.
// A rebuild looks at each entry once and hands this to every test.
struct Look {
    std::optional<Status> status;
    bool volume = false;

    bool exists() const { return status.has_value(); }
    bool isDirectory() const { return status && status->isDirectory; }

    friend bool operator==(const Look&, const Look&) = default;
};
Look look(const QString& path);
// One look at each item, in order. Many items are looked at on idle threads
// of the program's workers beside the caller's; the caller never waits for a
// thread that has not started, and looks again itself at an item a thread
// took and has not finished.
std::vector<Look> lookAll(const QStringList& paths);

// True for "/" and for the top folder of a mounted drive; nothing when the
// item cannot be examined.
std::optional<bool> isVolume(const QString& path);
// A drive's own name (its label); nothing when it has none.
std::optional<QString> volumeName(const QString& path);
// The name a file manager shows for the item: its last component ("/" is
// named after this machine).
QString displayName(const QString& path);
// The name of the application at `path`: a desktop entry's Name in the
// user's language, else the file name without its extension. `known` spares
// another look when the caller has just looked.
QString applicationName(const QString& path, const std::optional<Status>& known = std::nullopt);

} // namespace platform::files
