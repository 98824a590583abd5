#include "view/MenuTicks.h"

#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QPointer>

void MenuTicks::install() {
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
        if (item && item->isCheckable() && !item->icon().isNull())
            item->setIcon(QIcon());
    }
    return QObject::eventFilter(watched, event);
}
