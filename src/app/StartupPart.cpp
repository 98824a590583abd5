#include "app/StartupPart.h"

#include "model/KeptEncoding.h"
#include "model/RunningAppsKeys.h"
#include "model/SameRows.h"
#include "platform/Beep.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"

#include <algorithm>

bool StartupPart::keepUnreadable(const QString& keptKey, const QVariant& value) {
    auto& store = platform::SettingsStore::of(m_services);
    bool empty = !value.isValid();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        empty = value.toByteArray().isEmpty();
        break;
    case QMetaType::QString:
        empty = value.toString().isEmpty();
        break;
    case QMetaType::QVariantList:
        empty = value.toList().isEmpty();
        break;
    case QMetaType::QVariantMap:
        empty = value.toMap().isEmpty();
        break;
    default:
        break;
    }
    if (empty)
        return false; // nothing to lose, and an earlier kept value must survive
    if (store.object(keptKey) == value)
        return false; // kept (and told) before
    store.set(keptKey, value);
    return true;
}

void StartupPart::queueAlert(const QString& title, const QString& text) {
    platform::mainQueue(m_services, m_needs.owner(),
                        [this, title, text] { m_needs.showAlert(title, text); });
}

void StartupPart::setRows(std::vector<CustomTab> tabs, qint64 position) {
    customTabs = std::move(tabs);
    runningPosition = runningapps::validPosition(position, customTabs.size());
}

void StartupPart::rememberForUndo(const QString& what) {
    undoSnapshots.push_back(snapshot(what));
    if (undoSnapshots.size() > static_cast<size_t>(maxUndoSnapshots))
        undoSnapshots.erase(undoSnapshots.begin());
    redoSnapshots.clear();
}

StartupPart::UndoSnapshot StartupPart::snapshot(const QString& what) const {
    const auto& store = platform::SettingsStore::of(m_services);
    return {customTabs, runningPosition, what, store.object(runningapps::shownKey),
            store.object(runningapps::pairIDKey)};
}

void StartupPart::saveTabs() {
    auto& store = platform::SettingsStore::of(m_services);
    // The rows, the position and the workspace copy go to disk in one write.
    platform::SettingsStore::Batch batch(store);
    runningPosition = runningapps::validPosition(runningPosition, customTabs.size());
    static thread_local KeptEncoding<std::vector<CustomTab>> kept;
    bool written = store.set(
        tabsKey, kept.bytes(store, tabsKey, customTabs, sameRows, &CustomTab::encodeList));
    const QVariant position = static_cast<qint64>(runningPosition);
    if (store.object(runningapps::positionKey) != position)
        written = store.set(runningapps::positionKey, position) && written;

    written = m_needs.copyRowsToActiveWorkspace(customTabs, runningPosition) && written;
    noteSaved(batch.finish() && written);
}

void StartupPart::noteSaved(bool written) {
    // The write itself is done by the store's writer: its outcome settles it.
    platform::SettingsStore::of(m_services).whenWritten(m_needs.owner(), [this, written](bool ok) {
        settleSave(written && ok);
    });
}

void StartupPart::settleSave(bool written) {
    // The rows stay as they are in memory either way; the user learns once
    // that they are not on disk, and again only after a save has worked.
    if (written) {
        saveFailureTold = false;
    } else if (!saveFailureTold) {
        saveFailureTold = true;
        queueAlert(QStringLiteral("Your rows could not be saved."),
                   QStringLiteral("They stay as they are while Quillomar runs, and are saved "
                                  "again with your next change."));
    }
}

namespace {

// Moves the newest snapshot of `from` to the live rows, leaving the live rows
// on `to` under the same label. False when there is nothing to restore.
bool restore(const platform::Services& services, StartupPart& part,
             std::vector<StartupPart::UndoSnapshot>& from,
             std::vector<StartupPart::UndoSnapshot>& to) {
    if (from.empty()) {
        platform::beep();
        return false;
    }
    StartupPart::UndoSnapshot snapshot = std::move(from.back());
    from.pop_back();
    to.push_back(part.snapshot(snapshot.what));
    auto& store = platform::SettingsStore::of(services);
    const auto put = [&store](const QString& key, const std::optional<QVariant>& value) {
        if (store.object(key) == value)
            return;
        if (value)
            store.set(key, *value);
        else
            store.remove(key);
    };
    put(runningapps::shownKey, snapshot.showRunningRow);
    put(runningapps::pairIDKey, snapshot.runningPairID);
    part.setRows(std::move(snapshot.tabs), snapshot.running);
    return true;
}

} // namespace

void StartupPart::undo() {
    if (!restore(m_services, *this, undoSnapshots, redoSnapshots))
        return;
    saveTabs();
    m_needs.rebuildEditedRows();
}

void StartupPart::redo() {
    if (!restore(m_services, *this, redoSnapshots, undoSnapshots))
        return;
    saveTabs();
    m_needs.rebuildEditedRows();
}

// The hop lets the menu close before the rows change. Showing a hidden panel
// first comes with the panel window.
void StartupPart::undoChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { undo(); });
}

void StartupPart::redoChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { redo(); });
}
