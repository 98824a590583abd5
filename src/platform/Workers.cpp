#include "platform/Workers.h"

#include <QThreadPool>

namespace platform {

QThreadPool& workers() {
    static QThreadPool pool;
    return pool;
}

} // namespace platform
