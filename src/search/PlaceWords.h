#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {
class Drives;
struct Places;
} // namespace platform

// A kind of file the typed words can name: its words (English and French, in
// the order they are tried) and the extensions it stands for.
struct KindRow {
    QStringList words;
    QStringList extensions;
};

// A mounted drive: the name it is shown with and its mount path.
struct Drive {
    QString name;
    QString path;
    bool operator==(const Drive&) const = default;
};

// A trailing place clause of a text: the lower-cased, trimmed text before the
// connector, the place it resolves to, and the clause itself from its
// connector's leading blank to the end.
struct PlaceClause {
    QString name;
    QString path;
    QString words;
    bool operator==(const PlaceClause&) const = default;
};

namespace placewords {

// The kinds of file the words name, in the order they are tried.
const std::vector<KindRow>& kindWords();
// The trailing place clause of a text, resolved; nothing when none resolves.
// `places` are the folders and `drives` the drives a clause may name. Any
// thread.
std::optional<PlaceClause> placeClause(const platform::Places& places, platform::Drives& drives,
                                       const QString& text);
// The start-up disk, a drive, a well-known folder or a folder found by
// name in the usual places, for a place phrase.
std::optional<QString> placePath(const platform::Places& places, platform::Drives& drives,
                                 const QString& phrase);
// The mounted drives under the volume roots of `places`, "/" first, in the
// order the system lists them. Reads only the mount table and the drives'
// labels, never a drive.
std::vector<Drive> mountedDrives(const platform::Places& places, platform::Drives& drives);

} // namespace placewords
