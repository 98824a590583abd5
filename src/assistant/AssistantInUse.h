#pragma once

namespace platform {
struct Services;
}

namespace assistant {

// Whether the assistant is in use: the smart features and its own setting
// are on, and a model server is named.
bool inUse(const platform::Services& services);

} // namespace assistant
