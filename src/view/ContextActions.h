#pragma once

#include "view/RowIdentity.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class ViewPart;

// The actions the rows view's menus name. Each reads the one value its item
// carries, checks it strictly against the kind its row of the table gives,
// and queues one call of the rows-view part on the main queue.
namespace contextActions {

// The kinds of value an action reads.
enum class Kind {
    none,          // reads nothing
    integer,       // an int
    number,        // a double
    text,          //
    fileURL,       // a QUrl naming a local file
    runningApp,    // a platform::RunningApplication
    ints2,         // exactly 2 ints
    ints3,         // exactly 3 ints
    intText,       // exactly [int, text]
    texts2,        // exactly 2 texts
    textIntBool,   // exactly [text, int, bool]
    firstLastText, // first an int, last a text; the length is not tested
    firstLastBool, // first an int, last a bool
    textOrNothing, // a text, or anything else read as none
};

// The value as the action will use it: the list of its parts in order (a
// first/last list shrunk to its two ends); none when it is not of `kind`.
std::optional<QVariantList> check(Kind kind, const QVariant& value);

// The action's value kind; none for a name the table does not hold.
std::optional<Kind> kindOf(const QString& action);
// Whether choosing the action runs an operation that exists yet.
bool built(const QString& action);
// Every action's name, in the table's order.
QStringList names();

// What a choice remembers of the row it was made for: the row by what it is,
// and the entry of the tile it names, so that a rebuild while the menu was
// open cannot turn the choice onto another row or tile.
struct Target {
    RowIdentity row;
    std::optional<QString> tileEntry; // the hit tile's entry, when it had one
};

// Checks `value` and queues the action's one call. Nothing is queued for a
// value of the wrong kind; when the call runs, it does nothing once the
// part's owner is gone or `target` no longer names a displayed row.
void choose(ViewPart* part, const QString& action, const QVariant& value,
            const std::optional<Target>& target);

// A value as tests and logs show it: 3, 1.5, "a", [1, "b", true], file:///x.
QString describe(const QVariant& value);

} // namespace contextActions
