/*
 * Puts one event filter on the application that adjusts menus as they change and as they open.
 * Action events on a QMenu strip the icon from a checkable item. A Show event on a submenu
 * collects the visible menus in its parent chain, asks besideParent for a place and moves the
 * submenu if the answer differs. The events then go on to the base filter, so the menu still
 * handles them.
 */
#include "view/MenuTicks.h"

#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <algorithm>

void MenuTicks::install() {
    // The filter is a child of qApp, so this pointer clears when the application is destroyed and
    // a later call can install a new filter.
    static QPointer<MenuTicks> installed;
    if (installed || !qApp)
        return;
    installed = new MenuTicks(qApp);
    qApp->installEventFilter(installed);
}

bool MenuTicks::eventFilter(QObject* watched, QEvent* event) {
    // An item is made checkable after it was added: both reach the menu.
    if ((event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) &&
        qobject_cast<QMenu*>(watched)) {
        QAction* item = static_cast<QActionEvent*>(event)->action();
        // Clearing the icon changes the action again; the null check ends that second round.
        if (item && item->isCheckable() && !item->icon().isNull())
            item->setIcon(QIcon());
    }
    if (event->type() == QEvent::Show) {
        auto* menu = qobject_cast<QMenu*>(watched);
        auto* parent = menu ? qobject_cast<QMenu*>(menu->parentWidget()) : nullptr;
        if (menu && parent && parent->isVisible() && menu->screen()) {
            QList<QRect> opened;
            for (QWidget* w = parent; w; w = w->parentWidget())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                    opened << m->geometry();
            const QPoint to = besideParent(menu->pos(), menu->size(), parent->geometry(), opened,
                                           menu->screen()->availableGeometry());
            if (to != menu->pos())
                menu->move(to);
        }
    }
    return QObject::eventFilter(watched, event);
}

QPoint MenuTicks::besideParent(QPoint at, QSize size, const QRect& parent,
                               const QList<QRect>& opened, const QRect& screen) {
    const auto covers = [&](const QRect& r) {
        return std::any_of(opened.begin(), opened.end(),
                           [&](const QRect& o) { return r.intersects(o); });
    };
    if (screen.contains(QRect(at, size)) && !covers(QRect(at, size)))
        return at;
    // The inner max keeps clamp's bounds in order when the menu is taller than the screen, which
    // then starts at the top.
    const int y = std::clamp(at.y(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
    // QRect::right() is the last column inside, hence the 1.
    const QPoint right(parent.right() + 1, y), left(parent.left() - size.width(), y);
    for (const QPoint& p : {right, left}) {
        const QRect r(p, size);
        if (screen.contains(r) && !covers(r))
            return p;
    }
    // No side is free: the side with more room, kept on the screen.
    const bool rightWider = screen.right() - parent.right() >= parent.left() - screen.left();
    const int x = rightWider ? std::min(right.x(), screen.right() + 1 - size.width())
                             : std::max(left.x(), screen.left());
    return QPoint(x, y);
}
