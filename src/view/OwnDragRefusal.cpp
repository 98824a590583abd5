/*
 * Swallows drag-enter, drag-move and drop events whose drag has a source object in this process,
 * and lets the others go on to their target.
 */
#include "view/OwnDragRefusal.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QPointer>

void OwnDragRefusal::install() {
    static QPointer<OwnDragRefusal> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed)
        return;
    installed = new OwnDragRefusal(app);
    app->installEventFilter(installed);
}

bool OwnDragRefusal::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Only drags of this program have a source object here.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->source())
            break;
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        // Returning true keeps the event from the widget, which could otherwise accept it again.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
