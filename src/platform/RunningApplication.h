#pragma once

#include <QIcon>
#include <QString>
#include <optional>

namespace platform {

// A running application as the program sees it. On Linux the bundle path is
// the path of the application's desktop entry and the bundle identifier its
// desktop id.
struct RunningApplication {
    qint64 pid = 0;
    std::optional<QString> bundleIdentifier{};
    std::optional<QString> bundlePath{};
    std::optional<QString> localizedName{};
    QIcon icon{};
    bool isRegular = true;
};

} // namespace platform
