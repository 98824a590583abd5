#pragma once

#include <QObject>

// Refuses, in every window of the program, a drag that began in the program
// (a tile dragged out of the panel): it offers nothing inside the program,
// not even to the panel it came from. Installed once on the application.
class OwnDragRefusal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs one refusal on the running application; a second call does
    // nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
