/*
 * Maps the action names carried by menu entries to calls on the rows view. A static table gives
 * each name the kind of value it accepts, its call and the parts of the value that are a displayed
 * row and column. choose looks the name up, has check turn the value into an argument list, and
 * queues the call on the main queue. When the queued call runs, it first finds the menu's row
 * again, so that a list changed in between does not send the command to another row.
 */
#include "view/ContextActions.h"

#include "platform/RunningApplication.h"
#include "platform/Scheduler.h"
#include "view/ViewPart.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <array>

namespace contextActions {

namespace {

using V = ViewPart;
using Args = const QVariantList&;

// Menus send -1 for a column when no tile is meant, as Add Separator in the colour menu does: -1
// becomes no column, while 0 stays the first column.
std::optional<int> orNone(int v) {
    return v >= 0 ? std::optional<int>(v) : std::nullopt;
}

// A stored row index carried for the running-apps row (-1): none.
std::optional<int> slotOf(int custom) {
    return custom >= 0 ? std::optional<int>(custom) : std::nullopt;
}

// Table rows fill these fields by position, so an action with a stateAtChoice but no row must
// still write -1, -1 before it. The calls index their arguments without testing the size; they
// rely on check having produced the number and types of parts that the kind promises.
struct Action {
    const char* name;
    Kind kind;
    // The one call; none while its operation is not built (the item is then
    // shown disabled and the choice does nothing).
    void (*run)(V&, Args);
    // Both positions count within the list that check returns, not within the value as sent. When
    // choose has a target, it overwrites the part at rowArg with the row's present index.
    int rowArg = -1; // which part of the value is a displayed row index
    int colArg = -1; // which part is that row's tile column
    // The state a toggle reads when the item is chosen, passed as last part.
    bool (*stateAtChoice)(V*, Args) = nullptr;
};

// Every action of the rows view's menus. The issues that build an operation
// fill in its call.
const std::array<Action, 53> table{{
    // Rows: order and side-by-side lines.
    {"moveUpClicked", Kind::integer, [](V& v, Args a) { v.needs().moveRowBy(a[0].toInt(), -1); },
     0},
    {"moveDownClicked", Kind::integer, [](V& v, Args a) { v.needs().moveRowBy(a[0].toInt(), 1); },
     0},
    {"splitClicked", Kind::integer, [](V& v, Args a) { v.needs().splitRow(a[0].toInt()); }, 0},
    {"joinClicked", Kind::integer, [](V& v, Args a) { v.needs().joinSplitRow(a[0].toInt()); }, 0},
    {"joinNeighborClicked", Kind::integer,
     [](V& v, Args a) { v.needs().joinWithNeighbor(a[0].toInt()); }, 0},
    {"stackClicked", Kind::integer, [](V& v, Args a) { v.needs().stackSplitRow(a[0].toInt()); }, 0},
    // Rows: commands on a stored row.
    {"duplicateRowClicked", Kind::integer,
     [](V& v, Args a) { v.needs().duplicateRow(a[0].toInt()); }},
    {"copyRowToWorkspaceClicked", Kind::intText,
     [](V& v, Args a) { v.needs().copyRow(a[0].toInt(), a[1].toString()); }},
    {"renameClicked", Kind::integer, [](V& v, Args a) { v.needs().renameRow(a[0].toInt()); }},
    {"deleteClicked", Kind::integer, [](V& v, Args a) { v.needs().deleteRow(a[0].toInt()); }},
    {"hideRowClicked", Kind::integer, [](V& v, Args a) { v.needs().hideRow(a[0].toInt()); }},
    {"shrinkRowClicked", Kind::integer,
     [](V& v, Args a) { v.needs().setRowShrunk(true, a[0].toInt()); }},
    {"expandRowClicked", Kind::integer,
     [](V& v, Args a) { v.needs().setRowShrunk(false, a[0].toInt()); }},
    // Rows: new rows.
    {"newRowClicked", Kind::none, [](V& v, Args) { v.needs().newRow(); }},
    {"newFolderRowClicked", Kind::none, [](V& v, Args) { v.needs().newFolderRow(); }},
    {"newWebsitesRowClicked", Kind::none, [](V& v, Args) { v.needs().newWebsitesRow(); }},
    {"newRecentFilesRowClicked", Kind::none, [](V& v, Args) { v.needs().newRecentFilesRow(); }},
    {"newDrivesRowClicked", Kind::none, [](V& v, Args) { v.needs().newDrivesRow(); }},
    {"newRunningAndDrivesRowClicked", Kind::none,
     [](V& v, Args) { v.needs().newRunningAndDrivesRow(); }},
    {"newDockRowClicked", Kind::none, [](V& v, Args) { v.needs().newDockRow(); }},
    {"newRowNextToClicked", Kind::textIntBool,
     [](V& v, Args a) {
         // The index in the middle is a stored row, so it is not declared as rowArg; the action is
         // listed in carriesStoredRow instead.
         const QString kind = a[0].toString();
         v.needs().newRow(kind, slotOf(a[1].toInt()), a[2].toBool());
     }},
    // Tiles.
    {"removeClicked", Kind::ints2,
     [](V& v, Args a) { v.needs().removeItem(a[0].toInt(), a[1].toInt()); }, 0, 1},
    {"addSeparatorClicked", Kind::ints2,
     [](V& v, Args a) { v.needs().addSeparator(a[0].toInt(), orNone(a[1].toInt())); }, 0, 1},
    {"newGroupClicked", Kind::ints2,
     [](V& v, Args a) { v.needs().newLaunchGroup(a[0].toInt(), orNone(a[1].toInt())); }, 0, 1},
    {"renameGroupClicked", Kind::ints2,
     [](V& v, Args a) { v.needs().renameLaunchGroup(a[0].toInt(), a[1].toInt()); }, 0, 1},
    {"addToGroupClicked", Kind::ints2,
     [](V& v, Args a) { v.needs().addToLaunchGroup(a[0].toInt(), a[1].toInt()); }, 0, 1},
    {"removeFromGroupClicked", Kind::ints3,
     [](V& v, Args a) {
         // Only the first two parts are declared as row and column; the third is passed on as it
         // was sent.
         v.needs().removeFromLaunchGroup(a[0].toInt(), a[1].toInt(), a[2].toInt());
     },
     0, 1},
    {"renameWebsiteClicked", Kind::ints2,
     [](V& v, Args a) { v.needs().renameWebsite(a[0].toInt(), a[1].toInt()); }, 0, 1},
    {"showInFinderClicked", Kind::fileURL, [](V& v, Args a) { v.showInFinder(a[0].toUrl()); }},
    {"ejectClicked", Kind::text, [](V& v, Args a) { v.needs().ejectDrive(a[0].toString()); }},
    {"addDockItemsClicked", Kind::integer,
     [](V& v, Args a) { v.needs().addDockItems(a[0].toInt()); }, 0},
    // The running-apps row.
    {"hideRunningClicked", Kind::runningApp,
     [](V& v, Args a) {
         v.needs().hideFromRunningApps(a[0].value<platform::RunningApplication>());
     }},
    {"showRunningClicked", Kind::textOrNothing,
     [](V& v, Args a) {
         // The kind textOrNothing turns a value of any other type into an invalid part, so an
         // integer sent here also arrives as nothing.
         v.needs().showInRunningApps(a[0].isValid() ? std::optional(a[0].toString())
                                                    : std::nullopt);
     }},
    {"renameRunningClicked", Kind::none, [](V& v, Args) { v.needs().renameRunningRow(); }},
    {"runningShrinkClicked", Kind::none,
     [](V& v, Args a) { v.needs().setRunningShrunk(!a[0].toBool()); }, -1, -1,
     [](V* v, Args) { return v && v->needs().runningRowShrunk(); }},
    // Recent-files rows.
    {"hideRecentClicked", Kind::firstLastText,
     [](V& v, Args a) { v.needs().hideRecentFile(a[1].toString(), a[0].toInt()); }},
    {"recentOnlyAppClicked", Kind::firstLastText,
     [](V& v, Args a) {
         // The row index comes first in the arguments but last in the call. An empty text means no
         // single app and is passed as an absent one.
         const QString app = a[1].toString();
         v.needs().setRecentOnlyApp(app.isEmpty() ? std::nullopt : std::optional(app),
                                    a[0].toInt());
     }},
    {"recentSizeClicked", Kind::firstLastText,
     [](V& v, Args a) { v.needs().setRecentIconSize(a[1].toString(), a[0].toInt()); }},
    {"recentScopeClicked", Kind::firstLastBool,
     [](V& v, Args a) { v.needs().setRecentRowAppsOnly(a[1].toBool(), a[0].toInt()); }},
    {"recentGroupClicked", Kind::integer,
     [](V& v, Args a) { v.needs().setRecentGrouped(!a[1].toBool(), a[0].toInt()); }, -1, -1,
     [](V* v, Args a) { return v && v->needs().isRecentGrouped(a[0].toInt()); }},
    {"clearRecentClicked", Kind::integer,
     [](V& v, Args a) { v.needs().clearRecentFiles(a[0].toInt()); }},
    {"openRecentClicked", Kind::texts2,
     [](V& v, Args a) { v.needs().openRecent(a[0].toString(), a[1].toString()); }},
    // The frequently-used row.
    {"forgetFrequentClicked", Kind::text,
     [](V& v, Args a) { v.needs().forgetFrequent(a[0].toString()); }},
    {"clearFrequentClicked", Kind::none, [](V& v, Args) { v.needs().clearFrequent(); }},
    // Drives.
    {"driveSizeClicked", Kind::firstLastText,
     [](V& v, Args a) { v.needs().setDriveIconSize(a[1].toString(), a[0].toInt()); }},
    // Spacing and layout.
    {"spacingClicked", Kind::number, [](V& v, Args a) { v.needs().setSpacing(a[0].toDouble()); }},
    {"fitSpacingClicked", Kind::none, [](V& v, Args) { v.needs().fitToScreenNow(); }},
    {"switchToSidebarClicked", Kind::none, [](V& v, Args) { v.needs().switchToSidebar(); }},
    {"moveSidebarClicked", Kind::text,
     [](V& v, Args a) {
         // The comparison is exact and case-sensitive: Left and Right go through, while left or an
         // empty text changes nothing.
         const QString side = a[0].toString();
         if (side == QLatin1String("Left") || side == QLatin1String("Right"))
             v.needs().setSidebarSide(side);
     }},
    {"stayOpenClicked", Kind::none, [](V& v, Args) { v.needs().toggleSidebarStaysOpen(); }},
    {"switchToWideClicked", Kind::none, [](V& v, Args) { v.needs().setSidebarSide(std::nullopt); }},
    // Colours.
    {"colorChosen", Kind::intText,
     [](V& v, Args a) {
         // An empty name is what the No Color entry of the colour menu sends; it removes the
         // colour.
         const QString name = a[1].toString();
         v.setRowColor(a[0].toInt(), name.isEmpty() ? std::nullopt : std::optional(name));
     },
     0},
    {"customColorChosen", Kind::integer, [](V& v, Args a) { v.pickCustomColor(a[0].toInt()); }, 0},
}};

// Actions that carry a stored row index (the new-row items beside a row as
// their second part): they too act on the row the menu was opened for, so
// they do nothing once it is gone.
bool carriesStoredRow(const Action& a) {
    // All of these leave rowArg at -1, because their index is a stored one that must not be
    // replaced by a displayed index. A new action with a stored index has to be added here under
    // its table name; otherwise choose runs it without checking that the menu's row still exists.
    static const QSet<QString> names{
        QStringLiteral("duplicateRowClicked"),  QStringLiteral("copyRowToWorkspaceClicked"),
        QStringLiteral("renameClicked"),        QStringLiteral("deleteClicked"),
        QStringLiteral("hideRowClicked"),       QStringLiteral("shrinkRowClicked"),
        QStringLiteral("expandRowClicked"),     QStringLiteral("hideRecentClicked"),
        QStringLiteral("recentOnlyAppClicked"), QStringLiteral("recentSizeClicked"),
        QStringLiteral("recentScopeClicked"),   QStringLiteral("recentGroupClicked"),
        QStringLiteral("clearRecentClicked"),   QStringLiteral("driveSizeClicked"),
        QStringLiteral("newRowNextToClicked"),
    };
    return names.contains(QLatin1String(a.name));
}

// Scans the table for an exact, case-sensitive match. The result points into the constant table,
// so it stays valid and needs no owner; an unknown name gives null, which callers must test.
const Action* find(const QString& name) {
    for (const Action& a : table)
        if (name == QLatin1String(a.name))
            return &a;
    return nullptr;
}

// Compares the stored type itself and not what QVariant could convert to: a text "3" or a 64-bit
// integer does not pass as Int.
bool is(const QVariant& v, QMetaType::Type type) {
    return v.metaType().id() == type;
}

// This and the next two tests share one signature so that exactList and firstLast can take them as
// function pointers.
bool isInt(const QVariant& v) {
    return is(v, QMetaType::Int);
}

bool isText(const QVariant& v) {
    return is(v, QMetaType::QString);
}

bool isBool(const QVariant& v) {
    return is(v, QMetaType::Bool);
}

// A list whose parts are of the kinds `tests` give, in their order.
std::optional<QVariantList> exactList(const QVariant& value,
                                      std::initializer_list<bool (*)(const QVariant&)> tests) {
    if (!is(value, QMetaType::QVariantList))
        return std::nullopt;
    const QVariantList list = value.toList();
    // The size is compared before any part is read, so the index below stays in range: a list [5]
    // is refused for two integers, and so is [5, 1, 2].
    if (list.size() != qsizetype(tests.size()))
        return std::nullopt;
    qsizetype i = 0;
    for (auto test : tests)
        if (!test(list[i++]))
            return std::nullopt;
    return list;
}

// Keeps the first part, which must be an integer, and the last, which the given test must accept;
// whatever lies between is dropped unchecked. For example [2, "a", 7, "Large"] with isText gives
// [2, "Large"], so the calls find the last part at position 1 however long the list was.
std::optional<QVariantList> firstLast(const QVariant& value, bool (*last)(const QVariant&)) {
    if (!is(value, QMetaType::QVariantList))
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.size() < 2 || !isInt(list.front()) || !last(list.back()))
        return std::nullopt;
    return QVariantList{list.front(), list.back()};
}

} // namespace

// Turns a menu value into the argument list for a kind, or gives nothing when the value does not
// fit. An empty list is a success and differs from nothing: it is what an action without arguments
// gets.
std::optional<QVariantList> check(Kind kind, const QVariant& value) {
    switch (kind) {
    case Kind::none:
        // The value is ignored rather than refused, so an entry may carry anything.
        return QVariantList{};
    case Kind::integer:
        return isInt(value) ? std::optional(QVariantList{value}) : std::nullopt;
    case Kind::number:
        // An integer is refused here: spacing must be sent as 8.0, not 8.
        return is(value, QMetaType::Double) ? std::optional(QVariantList{value}) : std::nullopt;
    case Kind::text:
        return isText(value) ? std::optional(QVariantList{value}) : std::nullopt;
    case Kind::fileURL:
        return is(value, QMetaType::QUrl) && value.toUrl().isLocalFile()
                   ? std::optional(QVariantList{value})
                   : std::nullopt;
    case Kind::runningApp:
        // The application type is registered at run time and has no fixed id in QMetaType, so the
        // meta types themselves are compared.
        return value.metaType() == QMetaType::fromType<platform::RunningApplication>()
                   ? std::optional(QVariantList{value})
                   : std::nullopt;
    case Kind::ints2:
        return exactList(value, {isInt, isInt});
    case Kind::ints3:
        return exactList(value, {isInt, isInt, isInt});
    case Kind::intText:
        return exactList(value, {isInt, isText});
    case Kind::texts2:
        return exactList(value, {isText, isText});
    case Kind::textIntBool:
        return exactList(value, {isText, isInt, isBool});
    case Kind::firstLastText:
        return firstLast(value, isText);
    case Kind::firstLastBool:
        return firstLast(value, isBool);
    case Kind::textOrNothing:
        // "Show All" carries nothing, and nothing shows every hidden app.
        return QVariantList{isText(value) ? value : QVariant()};
    }
    // Reached only by a kind without a case above; its actions would then do nothing when chosen.
    return std::nullopt;
}

std::optional<Kind> kindOf(const QString& action) {
    const Action* a = find(action);
    return a ? std::optional(a->kind) : std::nullopt;
}

// False for an unknown name as well as for an action without a call. The signature fits the
// function that colorMenuModel takes to enable its items.
bool built(const QString& action) {
    const Action* a = find(action);
    return a && a->run;
}

QStringList names() {
    QStringList out;
    for (const Action& a : table)
        out << QString::fromLatin1(a.name);
    return out;
}

// Does nothing for an unknown name, a missing call, a value of the wrong shape or a null part. The
// value is checked before queueing, the row only when the queued call runs.
void choose(ViewPart* part, const QString& action, const QVariant& value,
            const std::optional<Target>& target) {
    const Action* a = find(action);
    if (!a || !a->run)
        return;
    std::optional<QVariantList> args = check(a->kind, value);
    if (!args)
        return;
    // The state goes behind the checked parts, so its position depends on the kind: a[0] for
    // runningShrinkClicked, a[1] for recentGroupClicked. It is read now and not in the queued
    // call, so the toggle reverses what held when the item was chosen. The part may still be null
    // here, which the state functions test themselves.
    if (a->stateAtChoice)
        args->append(a->stateAtChoice(part, *args));
    if (!part)
        return;
    // The part lives as long as its owner: the owner's pointer tells both.
    QObject* owner = part->needs().owner();
    // QPointer becomes null when the owner is destroyed. The queued call holds the part as a raw
    // pointer, so it must test this before touching it.
    QPointer<QObject> alive(owner);
    const int rowArg = a->rowArg, colArg = a->colArg;
    // Other actions, such as newRowClicked, run even when the row under the menu has gone.
    const bool onRow = rowArg >= 0 || carriesStoredRow(*a);
    auto run = a->run;
    platform::mainQueue(part->services(), owner,
                        [part, alive, run, args = *args, target, rowArg, colArg, onRow]() mutable {
                            if (!alive)
                                return;
                            if (target && onRow) {
                                // The row the menu was opened for, wherever it stands now; a
                                // stored row is found only under the same index and name.
                                const std::vector<SwitcherRow>& rows = part->rowStore().shownRows();
                                // Gives the row's index in the list as shown now, or nothing when
                                // it is no longer there.
                                const std::optional<int> row =
                                    target->row.resolve(rows, part->needs().activeWorkspace());
                                if (!row)
                                    return;
                                // For a stored index the lookup only proves that the row still
                                // exists; the arguments stay as sent.
                                if (rowArg < 0) {
                                    run(*part, args);
                                    return;
                                }
                                // If the menu was opened on displayed row 2 and that row now
                                // stands at 3, arguments [2, 4] become [3, 4]. This changes the
                                // call's own copy, which is why the lambda is mutable.
                                args[rowArg] = *row;
                                if (colArg >= 0 && target->tileEntry) {
                                    const int col = args[colArg].toInt();
                                    const std::vector<SwitcherItem>& items =
                                        rows[size_t(*row)].items;
                                    // The column is confirmed, not searched for: a tile that moved
                                    // within its row cancels the command. The range is tested
                                    // first because the row may have become shorter; with 4 items,
                                    // column 4 is refused before it is read.
                                    if (col < 0 || col >= int(items.size()) ||
                                        items[size_t(col)].pinnedPath != target->tileEntry)
                                        return; // the tile is no longer where it was
                                }
                            }
                            run(*part, args);
                        });
}

// Writes a value as readable text, calling itself for the parts of a list: an index 2 with the
// text Red gives [2, "Red"].
QString describe(const QVariant& value) {
    if (!value.isValid())
        return QStringLiteral("nothing");
    if (is(value, QMetaType::QVariantList)) {
        QStringList parts;
        for (const QVariant& v : value.toList())
            parts << describe(v);
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    // The quotes keep the text "3" apart from the number 3 and make an empty text visible.
    if (isText(value))
        return u'"' + value.toString() + u'"';
    if (isBool(value))
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (is(value, QMetaType::QUrl))
        return value.toUrl().toString();
    if (value.metaType() == QMetaType::fromType<platform::RunningApplication>())
        return QStringLiteral("app ") +
               value.value<platform::RunningApplication>().localizedName.value_or(QString());
    // Numbers end up here; a type that QVariant cannot convert to text gives an empty string.
    return value.toString();
}

} // namespace contextActions
