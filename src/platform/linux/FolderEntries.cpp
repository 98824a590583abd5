/*
 * Lists a folder through one open directory stream, which a small owner type opens, steps through
 * and closes. holdsEntries() stops at the first entry, while the two listing functions collect
 * entries in the order the system gives them, unsorted, up to a limit. Where the type in the
 * directory entry is not enough, they ask statx relative to the open folder, so no full path is
 * built. The two differ on links: folderEntries() describes the link itself, folderNames() what it
 * leads to.
 */
#include "platform/FolderEntries.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

// A directory stream that closes itself.
struct Folder {
    explicit Folder(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            // Kept at once, because later calls may change errno; holdsEntries() needs it to tell
            // a missing folder from an unreadable one.
            error = errno;
            return;
        }
        // On success the stream owns the descriptor and closedir closes it; on failure it is still
        // ours to close.
        dir = ::fdopendir(fd);
        if (!dir) {
            error = errno;
            ::close(fd);
        }
    }
    ~Folder() {
        if (dir)
            ::closedir(dir);
    }
    // A copy would close the same stream twice.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The next entry other than "." and "..", or nullptr at the end.
    const dirent* next() {
        // Needs an open stream. The entry returned belongs to the stream and may be overwritten by
        // the next call, so callers copy the name first.
        while (const dirent* entry = ::readdir(dir)) {
            const char* n = entry->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            return entry;
        }
        return nullptr;
    }

    DIR* dir = nullptr;
    int error = 0;
};

double seconds(const statx_timestamp& t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

std::optional<bool> holdsEntries(const QString& folder) {
    Folder f(folder);
    // A missing folder surely holds nothing; after another failure the answer is unknown.
    if (!f.dir)
        return f.error == ENOENT ? std::optional<bool>(false) : std::nullopt;
    return f.next() != nullptr;
}

std::optional<std::vector<FolderEntry>> folderEntries(const QString& folder,
                                                      const FolderListing& how) {
    Folder f(folder);
    if (!f.dir)
        return std::nullopt;
    const int fd = ::dirfd(f.dir);
    std::vector<FolderEntry> entries;
    // A negative limit means no limit; 0 gives an empty list.
    while (how.limit < 0 || qsizetype(entries.size()) < how.limit) {
        const dirent* entry = f.next();
        if (!entry)
            break;
        // Skipped before it is examined or counted, so hidden entries cost no statx and use up
        // none of the limit.
        if (how.skipHidden && entry->d_name[0] == '.')
            continue;
        FolderEntry out{.name = QFile::decodeName(entry->d_name)};
        struct statx facts {};
        if (!how.examine) {
            out.isDirectory = entry->d_type == DT_DIR;
        } else if (::statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                           STATX_TYPE | STATX_MTIME | STATX_BTIME, &facts) == 0) {
            out.isDirectory = S_ISDIR(facts.stx_mode);
            // Not every file system records a creation time; the modification time stands in for
            // it.
            if (facts.stx_mask & STATX_BTIME)
                out.created = seconds(facts.stx_btime);
            else if (facts.stx_mask & STATX_MTIME)
                out.created = seconds(facts.stx_mtime);
        } else {
            // The entry could not be examined, perhaps because it has just been removed: it is
            // still listed, with the type from the directory and no time set.
            out.isDirectory = entry->d_type == DT_DIR;
        }
        entries.push_back(std::move(out));
    }
    return entries;
}

std::optional<std::vector<NamedEntry>> folderNames(const QString& folder, qsizetype limit) {
    Folder f(folder);
    if (!f.dir)
        return std::nullopt;
    const int fd = ::dirfd(f.dir);
    std::vector<NamedEntry> entries;
    // Unlike in folderEntries(), a negative limit gives an empty list here.
    while (qsizetype(entries.size()) < limit) {
        const dirent* entry = f.next();
        if (!entry)
            break;
        NamedEntry out{.name = QFile::decodeName(entry->d_name), .isFolder = false};
        if (entry->d_type == DT_DIR) {
            out.isFolder = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct statx facts {};
            // No NOFOLLOW flag, so a link to a folder counts as a folder; a link that leads
            // nowhere fails the call and does not.
            out.isFolder = ::statx(fd, entry->d_name, AT_NO_AUTOMOUNT, STATX_TYPE, &facts) == 0 &&
                           S_ISDIR(facts.stx_mode);
        }
        entries.push_back(std::move(out));
    }
    return entries;
}

} // namespace platform::files
