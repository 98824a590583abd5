// The controller's side of the pill bar: the pills, their order, their
// colours and the two pill settings.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/ColorPicker.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "widgets/KeyablePanel.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>
#include <QPointer>

std::vector<WorkspacePillBar::Pill> WorkspacesPart::workspacePills() const {
    std::vector<WorkspacePillBar::Pill> out;
    out.reserve(workspaces.size());
    for (const Workspace& w : workspaces)
        out.push_back({w.id, w.name, w.color, w.id == activeWorkspaceID});
    return out;
}

void WorkspacesPart::refreshPills() {
    if (WorkspacePillBar* bar = ctl().workspacePillBar)
        bar->setPills(workspacePills());
}

std::optional<QString> WorkspacesPart::workspaceColor(const QString& id) const {
    const Workspace* w = workspaceWithID(id);
    return w ? w->color : std::nullopt;
}

void WorkspacesPart::setWorkspaceColor(const std::optional<QString>& color, const QString& id) {
    if (!workspaceWithID(id))
        return;
    auto& c = ctl();
    {
        platform::SettingsStore::Batch batch(platform::SettingsStore::standard());
        c.saveTabs();
        for (Workspace& w : workspaces) {
            if (w.id == id) {
                w.color = color;
                break;
            }
        }
        const bool written = WorkspaceStore::save(workspaces);
        c.noteSaved(batch.finish() && written);
    }
    refreshPills();
}

void WorkspacesPart::moveWorkspace(int from, int to) {
    const int n = int(workspaces.size());
    if (from < 0 || from >= n || to < 0 || to > n || to == from || to == from + 1)
        return;
    auto& c = ctl();
    {
        platform::SettingsStore::Batch batch(platform::SettingsStore::standard());
        c.saveTabs();
        Workspace moved = std::move(workspaces[size_t(from)]);
        workspaces.erase(workspaces.begin() + from);
        workspaces.insert(workspaces.begin() + (from < to ? to - 1 : to), std::move(moved));
        const bool written = WorkspaceStore::save(workspaces);
        c.noteSaved(batch.finish() && written);
    }
    refreshPills();
}

void WorkspacesPart::setShowsWorkspacePills(bool shown) {
    auto& c = ctl();
    c.noteSaved(pills::shown().set(shown));
    if (c.isPanelVisible())
        c.reload();
}

void WorkspacesPart::toggleWorkspacePillsChosen() {
    QPointer<QuillomarController> weak(&ctl());
    platform::mainQueue(weak, [weak] {
        if (weak)
            weak->setShowsWorkspacePills(!showsWorkspacePills());
    });
}

QMenu* WorkspacesPart::makePillPositionMenu(QWidget* parent) {
    auto* menu = new QMenu(L(QStringLiteral("Pill Position")), parent);
    QPointer<QuillomarController> weak(&ctl());
    const QString current = pillPosition();
    for (const QString& choice : pills::positions()) {
        QAction* item = menu->addAction(L(choice));
        item->setData(choice);
        item->setCheckable(true);
        item->setChecked(current == choice);
        QObject::connect(item, &QAction::triggered, menu, [weak, choice] {
            if (!weak)
                return;
            weak->noteSaved(pills::position().set(choice));
            // Only the lines' x changes: the bar keeps its height.
            platform::mainQueue(weak, [weak] {
                if (weak)
                    weak->refreshPills();
            });
        });
    }
    return menu;
}

QMenu* WorkspacesPart::makePillColorMenu(const QString& id, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QPointer<QuillomarController> weak(&ctl());
    const std::optional<QString> current = workspaceColor(id);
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
        QObject::connect(item, &QAction::triggered, menu, [weak, id, value] {
            platform::mainQueue(weak, [weak, id, value] {
                if (weak)
                    weak->setWorkspaceColor(value, id);
            });
        });
    }
    menu->addSeparator();
    QAction* picker = menu->addAction(L(QStringLiteral("Color Picker…")));
    picker->setData(id);
    if (RowColor::isCustom(current)) {
        picker->setIcon(QIcon(RowColor::swatch(current)));
        picker->setCheckable(true);
        picker->setChecked(true);
    }
    QObject::connect(picker, &QAction::triggered, menu, [weak, id] {
        platform::mainQueue(weak, [weak, id] {
            if (weak)
                weak->pickWorkspaceColor(id);
        });
    });
    return menu;
}

void WorkspacesPart::pickWorkspaceColor(const QString& id) {
    auto& c = ctl();
    // The picker serves one link at a time: a row's link ends here.
    c.colorPanelLink.reset();
    colorPanelWorkspace = id;
    QPointer<QuillomarController> self(&c);
    platform::ColorPicker::shared().link(
        RowColor::color(workspaceColor(id)),
        [self](const QColor& color) {
            if (self)
                self->workspaceColorPickerChanged(color);
        },
        [self] {
            if (self)
                self->workspaceColorPickerClosed();
        });
    c.bringToFront();
}

void WorkspacesPart::workspaceColorPickerChanged(const QColor& color) {
    if (!colorPanelWorkspace)
        return;
    setWorkspaceColor(RowColor::hex(color), *colorPanelWorkspace);
}

void WorkspacesPart::workspaceColorPickerClosed() {
    auto& c = ctl();
    platform::ColorPicker::shared().unlink();
    colorPanelWorkspace.reset();
    if (c.isPanelVisible() && c.panel) {
        c.panel->raise();
        c.panel->activateWindow();
    }
}
