#pragma once

#include <QString>
#include <optional>

namespace platform {
struct Services;
}

namespace assistant {

// Whether the assistant is in use: the smart features and its own setting
// are on, and a model server is named.
bool inUse(const platform::Services& services);

// The computer what the user asks the assistant goes to, when it is in use
// and its server is not this computer; nothing otherwise.
std::optional<QString> remoteHost(const platform::Services& services);

} // namespace assistant
