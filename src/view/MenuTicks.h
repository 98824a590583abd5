#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

// Keeps every menu of the program readable: a checkable item shows its tick,
// so an icon it carries is dropped (the widget styles draw one in place of the
// other), and a submenu opens on a side with room beside its parent, never
// over the menus it was opened from.
class MenuTicks : public QObject {
    Q_OBJECT
public:
    // Watches the application's menus from now on; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Where a submenu of `size` goes beside `parent` without covering any of
    // `opened` (the menus it came from), inside `screen`; `at` where it
    // would open on its own.
    static QPoint besideParent(QPoint at, QSize size, const QRect& parent,
                               const QList<QRect>& opened, const QRect& screen);

private:
    using QObject::QObject;
};
