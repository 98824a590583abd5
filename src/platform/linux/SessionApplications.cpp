#include "platform/linux/SessionApplications.h"

#include <QCoreApplication>

namespace platform::xdg {

std::vector<RunningApplication> SessionApplications::list() {
    return {};
}

qint64 SessionApplications::ownPid() const {
    return QCoreApplication::applicationPid();
}

} // namespace platform::xdg
