/*
 * Carries out the commands on rows that already exist: rename, remove, hide, show, shrink and
 * expand, and builds the menu that brings hidden rows back. Stored rows are edited through
 * rowsToChange and saved with storeRows; the running-apps row is not among them, so its name and
 * shrunk state live in the settings. Where a dialog or a queued call comes between choosing a
 * stored row and changing it, the row is found again by index and name. Hiding, showing and
 * shrinking first check that something would change.
 */
#include "language/Languages.h"
#include "metrics/PanelMetrics.h"
#include "model/RowColor.h"
#include "model/RunningAppsKeys.h"
#include "platform/DialogService.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditHelpers.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "tiles/TileNames.h"
#include "widgets/Symbols.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <algorithm>

namespace {

bool isStored(const RowStore& rows, int i) {
    return i >= 0 && i < int(rows.storedRows().size());
}

} // namespace

void RowEditingPart::renameRunningRow() {
    if (const auto name =
            m_needs.askName(QStringLiteral("Rename row"),
                            tiles::runningRowName(platform::SettingsStore::of(m_services))))
        platform::SettingsStore::of(m_services).set(runningapps::nameKey, *name);
    m_panel.showPanel();
}

void RowEditingPart::renameRow(int customIndex) {
    if (!isStored(m_rows, customIndex))
        return;
    auto& tabs = m_rows.rowsToChange();
    // A copy, since it must still hold the old name after the prompt to find the row again.
    const QString old = tabs[size_t(customIndex)].name;
    if (const auto name = m_needs.askName(QStringLiteral("Rename row"), old)) {
        // The rows may have changed while the question was up.
        if (const auto row = rowedits::findAgain(tabs, customIndex, old)) {
            tabs[size_t(*row)].name = *name;
            m_rows.storeRows();
        }
    }
    m_panel.showPanel();
}

void RowEditingPart::deleteRow(int customIndex) {
    if (!isStored(m_rows, customIndex))
        return;
    auto& tabs = m_rows.rowsToChange();
    const QString name = tabs[size_t(customIndex)].name;
    // The panel goes away before the alert and comes back on either answer.
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const int answer =
        platform::DialogService::of(m_services)
            .runAlert({filled(QStringLiteral("Remove the row “{0}”?"), {name}),
                       QStringLiteral("This only removes the row from the switcher. Your apps, "
                                      "folders and files on your Mac are not touched."),
                       {QStringLiteral("Remove"), QStringLiteral("Cancel")}});
    if (answer == platform::DialogService::firstButton) {
        if (const auto row = rowedits::findAgain(tabs, customIndex, name)) {
            // Remembered only after the answer and the search, so that a cancel leaves no edit
            // behind, and before the erase, while the old rows are still there.
            m_rows.rememberRowEdit(QStringLiteral("Remove Row"));
            tabs.erase(tabs.begin() + *row);
            // The running position counts the stored rows above it: at 3 of 5, removing row 1
            // gives 2, while removing row 3 or 4 leaves it at 3. The min keeps it within the rows
            // left even if it was out of range.
            int running = m_needs.runningRowPosition();
            if (*row < running)
                --running;
            m_needs.setRunningRowPosition(std::min(running, int(tabs.size())));
            m_rows.storeRows();
        }
    }
    m_panel.showPanel();
}

void RowEditingPart::hideRow(int customIndex) {
    // Hiding a hidden row would store and remember an edit that changes nothing.
    if (!isStored(m_rows, customIndex) ||
        m_rows.storedRows()[size_t(customIndex)].hidden.value_or(false))
        return;
    m_rows.rememberRowEdit(QStringLiteral("Hide Row"));
    m_rows.rowsToChange()[size_t(customIndex)].hidden = true;
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

// Without an index, shows every hidden row; a visible or unknown index gives no target and changes
// nothing.
void RowEditingPart::showRow(std::optional<int> customIndex) {
    std::vector<size_t> targets;
    const auto& stored = m_rows.storedRows();
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i].hidden.value_or(false) && (!customIndex || *customIndex == int(i)))
            targets.push_back(i);
    }
    if (targets.empty())
        return;
    // The label follows the number of rows shown, so showing all with a single hidden row is
    // remembered as Show Row.
    m_rows.rememberRowEdit(targets.size() == 1 ? QStringLiteral("Show Row")
                                               : QStringLiteral("Show All Rows"));
    auto& tabs = m_rows.rowsToChange();
    for (size_t i : targets)
        tabs[i].hidden.reset();
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

// Without an index only rows already shrunk are candidates, so that form can expand but has
// nothing to shrink. With one, the rows sharing its pairID change together, as they make up one
// line.
void RowEditingPart::setRowShrunk(bool shrunk, std::optional<int> customIndex) {
    const auto& stored = m_rows.storedRows();
    std::vector<size_t> candidates;
    if (!customIndex) {
        for (size_t i = 0; i < stored.size(); ++i) {
            if (stored[i].shrunk.value_or(false))
                candidates.push_back(i);
        }
    } else {
        if (!isStored(m_rows, *customIndex))
            return;
        const auto& pid = stored[size_t(*customIndex)].pairID;
        if (pid) {
            // The whole line, hidden parts included.
            for (size_t i = 0; i < stored.size(); ++i) {
                if (stored[i].pairID == pid)
                    candidates.push_back(i);
            }
        } else {
            candidates.push_back(size_t(*customIndex));
        }
    }
    // Rows already in the wanted state drop out: shrinking a line of three with one shrunk changes
    // two, and a line wholly shrunk returns before an edit is remembered.
    std::vector<size_t> targets;
    for (size_t i : candidates) {
        if (stored[i].shrunk.value_or(false) != shrunk)
            targets.push_back(i);
    }
    if (targets.empty())
        return;
    m_rows.rememberRowEdit(shrunk        ? QStringLiteral("Shrink Row")
                           : customIndex ? QStringLiteral("Expand Row")
                                         : QStringLiteral("Expand All Rows"));
    auto& tabs = m_rows.rowsToChange();
    for (size_t i : targets) {
        if (shrunk)
            tabs[i].shrunk = true;
        else
            tabs[i].shrunk.reset();
    }
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

// The flag is a setting, not part of the stored rows, so nothing is remembered or stored as a row
// edit.
void RowEditingPart::setRunningShrunk(bool shrunk) {
    if (m_needs.runningRowShrunk() == shrunk)
        return;
    platform::SettingsStore::of(m_services).set(PanelMetrics::runningShrunkKey, shrunk);
    m_needs.rebuildEdited();
}

// The index kept is the place among all stored rows, not in this list: with rows 1 and 3 hidden
// the entries carry 1 and 3, as showRow expects.
std::vector<RowEditingPart::HiddenRow> RowEditingPart::hiddenRows() const {
    std::vector<HiddenRow> out;
    const auto& tabs = m_rows.storedRows();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].hidden.value_or(false))
            out.push_back({int(i), tabs[i].name, tabs[i].color});
    }
    return out;
}

void RowEditingPart::showRowChosen(const QVariant& data) {
    const auto& tabs = m_rows.storedRows();
    // Which row, by its index and name: showing the panel first may replace
    // the rows, and then the index alone could name another row. An index
    // that names no row shows nothing.
    std::optional<std::pair<int, QString>> chosen;
    // Data that is no integer, such as the empty value of Show All Rows, leaves `chosen` empty,
    // which means all rows. An integer outside the rows becomes -1 instead, so a stale index
    // cannot turn into showing everything.
    const int type = data.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong) {
        bool fits = false;
        const qlonglong index = data.toLongLong(&fits);
        chosen = std::pair(-1, QString());
        if (fits && index >= 0 && index < qlonglong(tabs.size()))
            chosen = std::pair(int(index), tabs[size_t(index)].name);
    }
    QPointer<QObject> owner(m_needs.owner());
    platform::mainQueue(m_services, m_needs.owner(), [this, owner, chosen] {
        if (!owner)
            return;
        if (!m_panel.panelShowing())
            m_panel.showPanel();
        if (!chosen) {
            showRow(std::nullopt);
            return;
        }
        if (chosen->first < 0)
            return;
        if (const auto row =
                rowedits::findAgain(m_rows.storedRows(), chosen->first, chosen->second))
            showRow(*row);
    });
}

void RowEditingPart::expandAllRowsChosen() {
    QPointer<QObject> owner(m_needs.owner());
    platform::mainQueue(m_services, m_needs.owner(), [this, owner] {
        if (!owner)
            return;
        if (!m_panel.panelShowing())
            m_panel.showPanel();
        // Two calls, as the running row's state is kept apart from the stored rows.
        setRowShrunk(false, std::nullopt);
        setRunningShrunk(false);
    });
}

QMenu* RowEditingPart::makeShowRowMenu(QWidget* parent) {
    QObject* owner = m_needs.owner();
    auto* menu = new QMenu(L(QStringLiteral("Show Row")), parent);
    menu->setIcon(symbolIcon(QStringLiteral("eye")));
    const auto hidden = hiddenRows();
    if (hidden.empty()) {
        menu->addAction(L(QStringLiteral("No Hidden Rows")))->setEnabled(false);
    } else {
        const qreal ratio = parent ? parent->devicePixelRatioF() : 0;
        for (const HiddenRow& row : hidden) {
            QAction* item =
                menu->addAction(QIcon(RowColor::swatch(row.color, ratio)), LN(row.name));
            item->setData(row.index);
            // The owner is the receiver, so the connection ends with it even if the menu remains.
            QObject::connect(item, &QAction::triggered, owner,
                             [this, item] { showRowChosen(item->data()); });
        }
        menu->addSeparator();
        QAction* all =
            menu->addAction(symbolIcon(QStringLiteral("eye")), L(QStringLiteral("Show All Rows")));
        QObject::connect(all, &QAction::triggered, owner, [this] { showRowChosen(QVariant()); });
    }
    const auto& tabs = m_rows.storedRows();
    // The running row counts here too, so the entry appears when it alone is shrunk.
    const bool anyShrunk =
        std::any_of(tabs.begin(), tabs.end(),
                    [](const CustomTab& t) { return t.shrunk.value_or(false); }) ||
        m_needs.runningRowShrunk();
    if (anyShrunk) {
        menu->addSeparator();
        QAction* expand = menu->addAction(symbolIcon(QStringLiteral("rectangle.expand.vertical")),
                                          L(QStringLiteral("Expand All Shrunk Rows")));
        QObject::connect(expand, &QAction::triggered, owner, [this] { expandAllRowsChosen(); });
    }
    return menu;
}
