#pragma once

#include <QObject>
#include <QSocketNotifier>

// Where the shown windows' controls are, for tests that drive the program
// from outside: with the logging category "quillomar.ui" on, SIGUSR1 makes
// the program write, on that category, every visible menu item (the enabled
// ones that open a submenu once more, as "submenu"), button, label, text (its
// first line), list entry, palette swatch, the search bar's drawn text (as
// "search") and shown tile (named "<row>|<tile>|<its file, if any>"; the
// selected one once more as "selected") with its centre on the screen. Off,
// it installs nothing.
class UiReport : public QObject {
public:
    UiReport();
    ~UiReport() override;

private:
    void report();

    QSocketNotifier* m_notifier = nullptr;
    int m_count = 0;
};
