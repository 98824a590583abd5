#pragma once

#include "searchtext/TypedCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
struct Places;
}

// The system's own index of file names, when one is installed: plocate, else
// locate. It plays the part of the desktop's search of file names.
namespace locator {

// The most paths taken from one answer, and the time it gets.
constexpr qsizetype maxPaths = 20000;
constexpr double timeoutSeconds = 8.0;
// Enough output for that many paths of usual length.
constexpr qint64 maxBytes = maxPaths * 512;

// The program found on PATH ("plocate" first); empty when neither is there.
QString program();
// Its arguments for the search words: base names, any case, NUL-separated,
// every word required. A word holding a glob character is made a pattern
// that finds it literally anywhere in the name.
QStringList arguments(const QString& program, const QStringList& words);
// The paths of its output, in order: pieces split at NUL, at most `maxPaths`;
// a piece cut off at `truncated` output, and pieces that are not absolute or
// not valid UTF-8 (they would name no file), are dropped.
QStringList paths(const QByteArray& output, bool truncated);
// Whether the item at `path` is of the kind, looked at without following a
// final link; packages (as `places` mark them) count as files, and what no
// longer exists is none.
bool isKind(const platform::Places& places, const QString& path, FindKind kind);

// Runs the locator for the words: the paths of the kind that the path rules
// of `places` find useful, in its order. Nothing when no locator could be run.
std::optional<QStringList> search(const platform::Places& places, const QStringList& words,
                                  FindKind kind);

// What the locator of this machine can do. Installed without a database (a
// new machine before its first daily update, a container), it knows no file
// at all: the program's own index serves in its place.
enum class Availability : quint8 { absent, noDatabase, ready };
// Looks again: the program on PATH, and whether it reads its database (a
// count it is asked for comes back). Blocking: a worker thread.
Availability lookAgain();
// The last look; none before the first (or after `forgetLook`). Any thread,
// never looks.
std::optional<Availability> lastLook();
// The last look while it is younger than `lookLifetime`, else a new one.
// Blocking: a worker thread.
Availability current();
constexpr double lookLifetime = 60.0;
// Whether it seems to answer, without looking: the last look says ready, or
// there was none yet and a locator is installed. Main thread.
bool seemsUsable();
// Forgets the last look (a test that changes the locator).
void forgetLook();

} // namespace locator
