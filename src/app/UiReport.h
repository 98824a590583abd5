#pragma once

#include <QObject>
#include <QSocketNotifier>

// Where the shown windows' controls are, for tests that drive the program
// from outside: with the logging category "quillomar.ui" on, SIGUSR1 makes
// the program write, on that category, every visible menu item, button,
// label, list entry and palette swatch with its centre on the screen. Off, it
// installs nothing.
class UiReport : public QObject {
public:
    UiReport();
    ~UiReport() override;

private:
    void report();

    QSocketNotifier* m_notifier = nullptr;
    int m_count = 0;
};
