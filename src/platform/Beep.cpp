/*
 * Rings the bell kept in a function-local static, which starts empty, or Qt's own while it is
 * empty.
 */
#include "platform/Beep.h"

#include <QApplication>

namespace platform {

namespace {
Beeper& installed() {
    static Beeper beeper;
    return beeper;
}
} // namespace

void beep() {
    if (installed())
        installed()();
    else
        QApplication::beep();
}

void setBeeper(Beeper beeper) {
    installed() = std::move(beeper);
}

} // namespace platform
