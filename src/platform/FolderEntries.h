#pragma once

#include <QString>
#include <optional>
#include <vector>

// What a folder holds, read without following symbolic links. Any thread.
namespace platform::files {

// Whether the folder holds any entry at all; false when there is no folder
// there; nothing when it cannot be read.
std::optional<bool> holdsEntries(const QString& folder);

// One entry of a folder, as it stands (a link is an entry of its own, never
// the folder or file it points at).
struct FolderEntry {
    QString name;
    bool isDirectory = false;
    // When it came into being, in seconds since 1970: its birth time where
    // the file system keeps one, else its last modification; nothing when
    // it cannot be examined.
    std::optional<double> created{};
};

struct FolderListing {
    bool skipHidden = false; // names beginning with "."
    qsizetype limit = -1;    // at most this many entries; -1: all
    // Whether each entry is looked at (its kind and time); without, only the
    // names are read and the kind is the listing's own.
    bool examine = true;
};

// The entries of a folder in the order the file system lists them, without
// "." and ".."; nothing when the folder cannot be opened.
std::optional<std::vector<FolderEntry>> folderEntries(const QString& folder,
                                                      const FolderListing& how = {});

// A folder's entry names in listing order, with whether each is a folder (a
// symbolic link counts as what it points at), at most `limit` of them; the
// listing's own types are used, so only links and entries of unknown type are
// looked at. Nothing when the folder cannot be opened.
struct NamedEntry {
    QString name;
    bool isFolder = false;
};
std::optional<std::vector<NamedEntry>> folderNames(const QString& folder, qsizetype limit);

} // namespace platform::files
