#pragma once

#include <QObject>

// Keeps on and off readable in every menu of the program: a checkable item
// shows its tick, so an icon it carries is dropped (the widget styles draw
// one in place of the other).
class MenuTicks : public QObject {
    Q_OBJECT
public:
    // Watches the application's menus from now on; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
