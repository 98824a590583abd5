#pragma once

#include "platform/RunningApplications.h"

namespace platform::xdg {

// The running applications of the X session. Telling which desktop entry a
// window's process belongs to is not done yet, so none is listed.
class SessionApplications final : public RunningApplications {
public:
    std::vector<RunningApplication> list() override;
    qint64 ownPid() const override;
    std::optional<qint64> frontmostPid() override;
};

} // namespace platform::xdg
