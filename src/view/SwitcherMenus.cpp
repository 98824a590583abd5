// The rows view's menus: a row's colour and shape menu under its colour
// button, and the context menu with the layout items. Each item names an
// action of the one action table and the value it carries; the host queues
// the action's call on the main queue, so the menu has closed before the
// rows are rebuilt.
#include "language/Languages.h"
#include "model/RowColor.h"
#include "view/ColorMenu.h"
#include "view/SwitcherView.h"
#include "widgets/Symbols.h"

#include <QMenu>

namespace {

QIcon menuEntryIcon(const ColorMenuEntry& e, qreal ratio) {
    if (e.hasSwatch)
        return QIcon(RowColor::swatch(e.swatchOf, ratio));
    return e.symbol.isEmpty() ? QIcon() : symbolIcon(e.symbol);
}

} // namespace

void SwitcherView::choose(const QString& action, const QVariant& value,
                          const std::optional<RowIdentity>& target) {
    if (SwitcherHost* h = host())
        h->chooseAction(action, value, target);
}

std::function<void()> SwitcherView::showingMenuOff() const {
    // Held by the controller, not the view: the flag is cleared even when the
    // view went while its menu was open.
    return [owner = m_owner, h = m_host, scheduler = &m_scheduler] {
        scheduler->after(0, owner.data(), [owner, h] {
            if (owner)
                h->setShowingMenu(false);
        });
    };
}

void SwitcherView::showColorMenu(int i) {
    SwitcherHost* h = host();
    const std::vector<SwitcherRow>& all = rows();
    if (!h || i < 0 || i >= int(all.size()) || all[size_t(i)].isFound)
        return;
    const std::vector<ColorMenuEntry> model =
        colorMenuModel(all[size_t(i)], i, h->lineHasRunningApps(i),
                       [h](const QString& action) { return h->canChoose(action); });
    const std::optional<RowIdentity> target = RowIdentity::of(all, i, h->activeWorkspace());

    // On the heap: a view closed while its menu is open takes the menu with it.
    QPointer<QMenu> menu = new QMenu(this);
    menu->setSeparatorsCollapsible(false);
    for (const ColorMenuEntry& e : model) {
        switch (e.kind) {
        case ColorMenuEntry::Kind::separator:
            menu->addSeparator();
            break;
        case ColorMenuEntry::Kind::driveSizeMenu:
            h->addDriveSizeMenu(*menu, i);
            break;
        case ColorMenuEntry::Kind::item: {
            QAction* action = menu->addAction(menuEntryIcon(e, devicePixelRatioF()), L(e.title));
            if (!e.hasSwatch && !e.symbol.isEmpty())
                action->setIconText(L(e.description));
            action->setCheckable(e.checked);
            action->setChecked(e.checked);
            action->setEnabled(e.enabled);
            connect(
                action, &QAction::triggered, this,
                [this, name = e.action, value = e.value, target] { choose(name, value, target); });
            break;
        }
        }
    }

    const QRectF button = rowsGeometry().colorButtonRect(i);
    colorMenuRow = i;
    h->setShowingMenu(true);
    const std::function<void()> menuClosed = showingMenuOff();
    update();
    QPointer<SwitcherView> self(this);
    menu->exec(mapToGlobal(QPointF(button.left(), button.bottom() + 2)).toPoint());
    delete menu.data();
    menuClosed();
    if (!self)
        return;
    colorMenuRow.reset();
    update();
}

void SwitcherView::showContextMenu(QPointF p) {
    QPointer<QMenu> menu = new QMenu(this);
    SwitcherHost* h = host();
    if (h)
        h->buildContextMenu(*menu, p);
    menu->addSeparator();

    auto add = [&](const QString& title, const QString& symbol, const QString& name,
                   const QVariant& value = {}) {
        QAction* action = menu->addAction(symbolIcon(symbol), L(title));
        action->setEnabled(h && h->canChoose(name));
        connect(action, &QAction::triggered, this,
                [this, name, value] { choose(name, value, std::nullopt); });
        return action;
    };
    const std::optional<QString> side = h ? h->sidebarSide() : std::nullopt;
    if (side) {
        const QString other =
            *side == QLatin1String("Left") ? QStringLiteral("Right") : QStringLiteral("Left");
        add(QStringLiteral("Move Sidebar to ") + other,
            other == QLatin1String("Left") ? QStringLiteral("sidebar.left")
                                           : QStringLiteral("sidebar.right"),
            QStringLiteral("moveSidebarClicked"), other);
        QAction* stay = add(QStringLiteral("Stay Open"), QStringLiteral("pin"),
                            QStringLiteral("stayOpenClicked"));
        stay->setCheckable(true);
        stay->setChecked(h && h->sidebarStaysOpen());
        add(QStringLiteral("Switch to Wide View"), QStringLiteral("rectangle.grid.1x2"),
            QStringLiteral("switchToWideClicked"));
    } else {
        add(QStringLiteral("Switch to Sidebar View"), QStringLiteral("sidebar.right"),
            QStringLiteral("switchToSidebarClicked"));
    }

    if (h)
        h->setShowingMenu(true);
    const std::function<void()> menuClosed = showingMenuOff();
    menu->exec(mapToGlobal(p).toPoint());
    delete menu.data();
    menuClosed();
}
