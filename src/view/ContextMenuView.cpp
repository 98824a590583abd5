// The rows view's right-click menu put on screen: the model for what lies
// under the pointer, answered by the other parts, rendered into a QMenu whose
// items hand their carried value to the action table when chosen.
#include "language/Languages.h"
#include "platform/Icons.h"
#include "view/ContextActions.h"
#include "view/ContextMenu.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/Symbols.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeDatabase>
#include <QScreen>

namespace {

// Names wider than half the screen lose their middle.
QString menuText(const ContextMenuEntry& e, const QMenu& menu) {
    // On a screen with 1920 usable pixels across, the limit is 960. The fixed 600 serves only when
    // there is no screen to measure.
    const QScreen* screen = menu.screen() ? menu.screen() : QGuiApplication::primaryScreen();
    const int limit = screen ? screen->availableGeometry().width() / 2 : 600;
    return shownTitle(e, QFontMetrics(menu.font()), limit);
}

// A file or application's icon at 16 x 16; on a network file system the icon
// of its name's type, so that the menu never waits on a server.
QIcon entryIcon(const ContextMenuEntry& e, const ViewNeeds& needs,
                const platform::Services& services) {
    // A path wins over a symbol: the symbol counts only without a path, and an entry with neither
    // gets a null icon.
    if (e.iconPath.isEmpty())
        return e.symbol.isEmpty() ? QIcon() : symbolIcon(e.symbol);
    if (needs.isOnNetworkMount(e.iconPath)) {
        // Built on first need and then shared by later calls. MatchExtension goes by the name
        // alone, so the file is never opened.
        static const QMimeDatabase types;
        const QMimeType type = types.mimeTypeForFile(e.iconPath, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    return QIcon(platform::Icons::of(services).fileIcon(e.iconPath).pixmap(16, 16));
}

// Appends the model to `menu` and calls itself for submenus, passing the same target to each
// depth. Nothing already in the menu is cleared. The model is read only during the call and the
// handlers copy what they need, so it may be a local that is gone before an item is chosen.
void render(QMenu& menu, const std::vector<ContextMenuEntry>& model, ViewPart& part,
            const std::optional<contextActions::Target>& target) {
    for (const ContextMenuEntry& e : model) {
        switch (e.kind) {
        case ContextMenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case ContextMenuEntry::Kind::iconSize:
            menu.addAction(part.needs().makeIconSizeItem(&menu));
            break;
        case ContextMenuEntry::Kind::submenu: {
            QMenu* sub =
                menu.addMenu(entryIcon(e, part.needs(), part.services()), menuText(e, menu));
            // The setting belongs to one menu and is not passed on to its submenus, so each gets
            // it here. Without it, Qt would hide leading, trailing and doubled separators.
            sub->setSeparatorsCollapsible(false);
            render(*sub, e.children, part, target);
            break;
        }
        case ContextMenuEntry::Kind::item: {
            QAction* action =
                menu.addAction(entryIcon(e, part.needs(), part.services()), menuText(e, menu));
            action->setEnabled(e.enabled);
            // Must come before setChecked, which has no effect on an action that is not checkable.
            // The handler below ignores the toggled state: what happens depends on the carried
            // value.
            action->setCheckable(e.checked);
            action->setChecked(e.checked);
            if (!e.toolTip.isEmpty())
                action->setToolTip(e.toolTip);
            // This break leaves the switch, so an entry without an action stays unconnected and
            // choosing it runs nothing.
            if (e.action.isEmpty())
                break;
            // The part lives as long as its owner.
            QPointer<QObject> alive(part.needs().owner());
            // Name, value and target are copied, but the part is held by reference, hence the
            // check on its owner: once that is gone, choosing does nothing. With the menu as
            // context, the connection also ends when the menu is destroyed.
            QObject::connect(action, &QAction::triggered, &menu,
                             [&part, alive, name = e.action, value = e.value, target] {
                                 if (alive)
                                     contextActions::choose(&part, name, value, target);
                             });
            break;
        }
        }
    }
}

} // namespace

void ViewPart::buildContextMenu(QMenu& menu, QPointF p) {
    const SwitcherView* view = switcherView;
    buildContextMenu(menu, view ? view->tileAt(p) : std::nullopt,
                     view ? view->rowAt(p) : std::nullopt);
}

void ViewPart::buildContextMenu(QMenu& menu, std::optional<TileRef> hit, std::optional<int> rowAt) {
    const std::vector<SwitcherRow>& rows = m_rows.shownRows();
    // The leading :: is needed, because inside this class the plain name finds the member
    // functions and hides the free one.
    const std::vector<ContextMenuEntry> model =
        ::buildContextMenu(rows, hit, rowAt, &m_needs.menuQueries());

    std::optional<contextActions::Target> target;
    // The tile's row goes before the row under the pointer; with neither, the index is -1.
    const int index = hit ? hit->row : rowAt.value_or(-1);
    // The indexing into `rows` below has no range check of its own: it relies on RowIdentity::of
    // giving no row for an index outside them.
    if (const std::optional<RowIdentity> row =
            RowIdentity::of(rows, index, m_needs.activeWorkspace())) {
        target = contextActions::Target{*row, std::nullopt};
        const std::vector<SwitcherItem>& items = rows[size_t(index)].items;
        // The column may be the add tile's, past the items. In a row of 5 items, column 4 fills
        // tileEntry, while column 5 leaves it empty and the target names only the row.
        if (hit && hit->col >= 0 && hit->col < int(items.size()))
            target->tileEntry = items[size_t(hit->col)].pinnedPath;
    }
    menu.setSeparatorsCollapsible(false);
    render(menu, model, *this, target);
}

void ViewPart::addDriveSizeMenu(QMenu& menu, int row) {
    std::vector<ContextMenuEntry> model;
    ::addDriveSizeMenu(model, m_rows.shownRows(), row, &m_needs.menuQueries());
    // These items carry no target, so their actions have only the carried value to go by.
    render(menu, model, *this, std::nullopt);
}

// Takes the same way into the action table as a chosen menu item, without a menu. The target names
// at most a row, never a tile.
void ViewPart::chooseAction(const QString& action, const QVariant& value,
                            const std::optional<RowIdentity>& row) {
    std::optional<contextActions::Target> target;
    if (row)
        target = contextActions::Target{*row, std::nullopt};
    contextActions::choose(this, action, value, target);
}

bool ViewPart::canChoose(const QString& action) {
    return contextActions::built(action);
}
