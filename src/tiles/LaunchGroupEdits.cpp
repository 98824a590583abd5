// The edits that make and change launch groups: the tiles part's own, kept apart
// from the groups' entry form, which other parts read.

#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TilesPart.h"

#include <QUuid>
#include <algorithm>

// Returns the chooser's answer as it comes. Callers must expect both no value and an empty list:
// newLaunchGroup gives up on either, while addToLaunchGroup adds nothing for an empty list.
std::optional<QStringList> TilesPart::chooseItemsForGroup(const QString& name) {
    platform::FileChoice choice;
    choice.prompt = QStringLiteral("Add");
    choice.message = QStringLiteral("Choose the apps, files and folders “") + name +
                     QStringLiteral("” should open.");
    choice.startFolder = platform::Places::of(m_services).applicationsFolder;
    return platform::FileChooser::of(m_services).choose(choice);
}

// Shown when encodeGroup refuses a group. Callers reach it before they write to the stored rows,
// which is what makes the promise in the text true.
void TilesPart::tellGroupNotSaved() {
    platform::DialogService::of(m_services)
        .simpleAlert(
            QStringLiteral("The launch group couldn’t be saved"),
            QStringLiteral(
                "Its name or one of its items holds text that can’t be stored. The row was "
                "left as it was."));
}

// Asks for a name, then for the items, and only then writes. The dialogs may outlast the row
// layout the arguments refer to, so nothing read from `row` or `beforeCol` is used as an index
// afterwards without being looked up again. Once a dialog has been open, each way out goes through
// showAgain.
void TilesPart::newLaunchGroup(int row, std::optional<int> beforeCol) {
    const auto custom = storedRow(row);
    if (!custom)
        return;
    // What the edit aims at, by value, to find it again after the dialogs.
    const QString rowName = m_rows.storedRows()[size_t(*custom)].name;
    // An empty string stands for "no tile to go before" and later means the end of the row.
    const QString before = entryAt(row, beforeCol).value_or(QString());
    const auto name = m_needs.askName(QStringLiteral("Name for the new Launch Group"),
                                      L(QStringLiteral("Launch Group")));
    if (!name) {
        showAgain();
        return;
    }
    const auto chosen = chooseItemsForGroup(*name);
    if (!chosen || chosen->isEmpty()) {
        showAgain();
        return;
    }
    const LaunchGroup group{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), *name,
                            *chosen};
    // Encoded before rowsToChange is called, so a refused group leaves the stored rows untouched.
    const auto entry = tiles::encodeGroup(group);
    if (!entry) {
        tellGroupNotSaved();
        showAgain();
        return;
    }
    // The row is found again by value; when it is gone nothing is written,
    // and when the tile it went before is gone it goes at the end.
    if (const auto target = findRowAgain(*custom, rowName, QString())) {
        QStringList& paths = m_rows.rowsToChange()[size_t(*target)].paths;
        // With paths {a, b, c} and `before` b, the index is 1 and the result is {a, new, b, c}. If
        // b has gone meanwhile, indexOf gives -1 and the entry is inserted at 3, the end.
        const qsizetype at = before.isEmpty() ? -1 : paths.indexOf(before);
        paths.insert(at < 0 ? paths.size() : at, *entry);
        m_rows.storeRows();
    }
    showAgain();
}

// Yields copies only, so the result stays usable while a dialog is open. No value means the row
// isn't a stored one, the column is out of range, or the tile there isn't a group.
std::optional<TilesPart::GroupPlace> TilesPart::groupAt(int row, int col) const {
    const auto custom = storedRow(row);
    if (!custom)
        return std::nullopt;
    // Two numberings meet here: `row` counts the shown rows, `*custom` the stored ones. Mixing
    // them up would edit another row.
    const auto& items = m_rows.shownRows()[size_t(row)].items;
    if (col < 0 || col >= int(items.size()) || !items[size_t(col)].pinnedPath)
        return std::nullopt;
    const QString entry = *items[size_t(col)].pinnedPath;
    const auto group = tiles::decodeGroup(entry);
    if (!group)
        return std::nullopt;
    return GroupPlace{*custom, entry, *group, m_rows.storedRows()[size_t(*custom)].name};
}

// Finds the group by its old entry text, since tiles may have moved within the row. False means
// nothing was written, either because the row or entry is gone or because the new group can't be
// encoded; only the latter is told to the user.
bool TilesPart::replaceGroup(int custom, const QString& old, const LaunchGroup& group) {
    auto& tabs = m_rows.rowsToChange();
    if (custom < 0 || custom >= int(tabs.size()))
        return false;
    QStringList& paths = tabs[size_t(custom)].paths;
    const auto at = paths.indexOf(old);
    if (at < 0)
        return false;
    const auto entry = tiles::encodeGroup(group);
    if (!entry) {
        tellGroupNotSaved();
        return false;
    }
    paths[at] = *entry;
    m_rows.storeRows();
    return true;
}

void TilesPart::renameLaunchGroup(int row, int col) {
    auto place = groupAt(row, col);
    if (!place)
        return;
    if (const auto name =
            m_needs.askName(QStringLiteral("Rename Launch Group"), place->group.name)) {
        // Only the copy changes. `place->entry` keeps the old text, which is the key both
        // findRowAgain and replaceGroup search by.
        place->group.name = *name;
        if (const auto custom = findRowAgain(place->custom, place->rowName, place->entry))
            replaceGroup(*custom, place->entry, place->group);
    }
    showAgain();
}

void TilesPart::addToLaunchGroup(int row, int col) {
    auto place = groupAt(row, col);
    if (!place)
        return;
    if (const auto chosen = chooseItemsForGroup(place->group.name)) {
        // Compares exact strings, including those just added: {a, b} with {b, c} chosen becomes
        // {a, b, c}, and the existing order is kept.
        for (const QString& path : *chosen)
            if (!place->group.paths.contains(path))
                place->group.paths << path;
        if (const auto custom = findRowAgain(place->custom, place->rowName, place->entry))
            replaceGroup(*custom, place->entry, place->group);
    }
    showAgain();
}

// No dialog comes between reading the group and writing it, so `place->custom` is still valid and
// the row needn't be found again. Taking out the last item leaves a group with no items.
void TilesPart::removeFromLaunchGroup(int row, int col, int index) {
    auto place = groupAt(row, col);
    if (!place || index < 0 || index >= place->group.paths.size())
        return;
    place->group.paths.removeAt(index);
    // A trial encoding, repeated inside replaceGroup, so that an edit that can't be stored is
    // turned down before it is remembered.
    if (!tiles::encodeGroup(place->group)) {
        tellGroupNotSaved();
        return;
    }
    // Has to come before replaceGroup, while the stored rows still hold the old entry.
    m_rows.rememberRowEdit(QStringLiteral("Remove from Launch Group"));
    replaceGroup(place->custom, place->entry, place->group);
    m_needs.rebuildRows();
}
