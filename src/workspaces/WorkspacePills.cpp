// The controller's side of the pill bar: the pills, their order, their
// colours and the two pill settings.
#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/ColorPicker.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>
#include <QPointer>

// The active mark is worked out here from activeWorkspaceID, so the result is a snapshot: after a
// switch, a reorder or a colour change the bar shows old pills until refreshPills runs again.
std::vector<WorkspacePillBar::Pill> WorkspacesPart::workspacePills() const {
    std::vector<WorkspacePillBar::Pill> out;
    out.reserve(workspaces.size());
    for (const Workspace& w : workspaces)
        out.push_back({w.id, w.name, w.color, w.id == activeWorkspaceID});
    return out;
}

// Does nothing while the panel has no bar, so callers need not check for one first.
void WorkspacesPart::refreshPills() {
    if (WorkspacePillBar* bar = m_needs.pillBar())
        bar->setPills(workspacePills());
}

// None stands for two cases, an unknown id and a workspace without a colour; a caller that must
// tell them apart has to ask workspaceWithID.
std::optional<QString> WorkspacesPart::workspaceColor(const QString& id) const {
    const Workspace* w = workspaceWithID(id);
    return w ? w->color : std::nullopt;
}

// No colour clears the stored one. The menu queues this call, so the workspace may be gone by the
// time it runs; an unknown id then returns before anything is written.
void WorkspacesPart::setWorkspaceColor(const std::optional<QString>& color, const QString& id) {
    if (!workspaceWithID(id))
        return;
    {
        // The batch spans both writes, the live rows and the list. The rows are stored first so
        // that the list saved below already holds them in the active record.
        platform::SettingsStore::Batch batch(platform::SettingsStore::of(m_services));
        m_rows.storeRows();
        for (Workspace& w : workspaces) {
            if (w.id == id) {
                w.color = color;
                break;
            }
        }
        const bool written =
            WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces);
        // finish() stands on the left of && so that it runs even when the save has failed; the
        // other way round, a failed save would skip it.
        m_needs.tellIfUnsaved(batch.finish() && written);
    }
    refreshPills();
}

// `from` is an index and `to` a gap between pills, 0 to n, counted before the pill is taken out.
// The gaps on either side of the pill, `from` and `from + 1`, would leave it in place and are
// refused along with values out of range.
void WorkspacesPart::moveWorkspace(int from, int to) {
    const int n = int(workspaces.size());
    if (from < 0 || from >= n || to < 0 || to > n || to == from || to == from + 1)
        return;
    {
        platform::SettingsStore::Batch batch(platform::SettingsStore::of(m_services));
        m_rows.storeRows();
        Workspace moved = std::move(workspaces[size_t(from)]);
        workspaces.erase(workspaces.begin() + from);
        // Erasing shifts the later entries down by one, so a move to the right lands one lower. In
        // A B C D, from 0 to 3 inserts at 2 and gives B C A D; from 3 to 1 inserts at 1 and gives
        // A D B C.
        workspaces.insert(workspaces.begin() + (from < to ? to - 1 : to), std::move(moved));
        const bool written =
            WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces);
        m_needs.tellIfUnsaved(batch.finish() && written);
    }
    refreshPills();
}

// The setting is stored even with the panel hidden; the rebuild is needed just for a panel on
// screen.
void WorkspacesPart::setShowsWorkspacePills(bool shown) {
    m_needs.tellIfUnsaved(pills::shown().set(platform::SettingsStore::of(m_services), shown));
    if (m_panel.panelShowing())
        m_needs.rebuildRows();
}

// The current value is read when the queued call runs, not when the item is chosen, so two quick
// choices cancel out instead of both setting the same value.
void WorkspacesPart::toggleWorkspacePillsChosen() {
    platform::mainQueue(m_services, &m_context,
                        [this] { setShowsWorkspacePills(!showsWorkspacePills(m_services)); });
}

QMenu* WorkspacesPart::makePillPositionMenu(QWidget* parent) {
    auto* menu = new QMenu(L(QStringLiteral("Pill Position")), parent);
    // The menu's actions capture `this`, which a QPointer cannot watch here; m_context stands in
    // for it, and the pointer turns null once that object is destroyed.
    const QPointer<QObject> alive(&m_context);
    const QString current = pillPosition(m_services);
    for (const QString& choice : pills::positions()) {
        QAction* item = menu->addAction(L(choice));
        item->setData(choice);
        item->setCheckable(true);
        item->setChecked(current == choice);
        QObject::connect(item, &QAction::triggered, menu, [this, alive, choice] {
            if (!alive)
                return;
            // The write comes before the queued refresh because the bar reads its position from
            // the settings at each layout.
            m_needs.tellIfUnsaved(
                pills::position().set(platform::SettingsStore::of(m_services), choice));
            // Only the lines' x changes: the bar keeps its height.
            platform::mainQueue(m_services, &m_context, [this] { refreshPills(); });
        });
    }
    return menu;
}

QMenu* WorkspacesPart::makePillColorMenu(const QString& id, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const std::optional<QString> current = workspaceColor(id);
    // The blank first entry is the "No Color" choice: it becomes an empty optional for the action
    // and matches a workspace without a colour when the tick is set.
    QStringList entries{QString()};
    entries += RowColor::names();
    for (const QString& entry : entries) {
        const std::optional<QString> value =
            entry.isEmpty() ? std::nullopt : std::optional<QString>(entry);
        QAction* item = menu->addAction(QIcon(RowColor::swatch(value)),
                                        L(entry.isEmpty() ? QStringLiteral("No Color") : entry));
        item->setData(QStringList{id, entry});
        item->setCheckable(true);
        item->setChecked(entry == current.value_or(QString()));
        QObject::connect(item, &QAction::triggered, menu, [this, id, value] {
            // The id and the colour are captured by value, so the queued call does not depend on
            // the menu or its action still existing.
            platform::mainQueue(m_services, &m_context,
                                [this, id, value] { setWorkspaceColor(value, id); });
        });
    }
    menu->addSeparator();
    QAction* picker = menu->addAction(L(QStringLiteral("Color Picker…")));
    picker->setData(id);
    // A custom colour is ticked here, with its swatch as the icon; otherwise the item stays a
    // plain command without a tick.
    if (RowColor::isCustom(current)) {
        picker->setIcon(QIcon(RowColor::swatch(current)));
        picker->setCheckable(true);
        picker->setChecked(true);
    }
    QObject::connect(picker, &QAction::triggered, menu, [this, id] {
        platform::mainQueue(m_services, &m_context, [this, id] { pickWorkspaceColor(id); });
    });
    return menu;
}

void WorkspacesPart::pickWorkspaceColor(const QString& id) {
    // The picker serves one link at a time: a row's link ends here.
    m_needs.endRowColorLink();
    // Set before linking, because the change callback reads it to learn which workspace to colour.
    colorPanelWorkspace = id;
    QPointer<QObject> self(&m_context);
    platform::ColorPicker::of(m_services)
        .link(
            RowColor::color(workspaceColor(id)),
            [this, self](const QColor& color) {
                if (self)
                    workspaceColorPickerChanged(color);
            },
            [this, self] {
                if (self)
                    workspaceColorPickerClosed();
            });
    m_needs.bringPanelForward();
}

// Runs for each colour the picker reports, and each one goes through setWorkspaceColor and is
// saved. With no workspace linked the colour is dropped.
void WorkspacesPart::workspaceColorPickerChanged(const QColor& color) {
    if (!colorPanelWorkspace)
        return;
    setWorkspaceColor(RowColor::hex(color), *colorPanelWorkspace);
}

// Clearing the id makes a late colour report fall out at the first test of
// workspaceColorPickerChanged.
void WorkspacesPart::workspaceColorPickerClosed() {
    platform::ColorPicker::of(m_services).unlink();
    colorPanelWorkspace.reset();
    m_needs.raiseShowingPanel();
}
