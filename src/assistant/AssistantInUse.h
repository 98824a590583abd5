#pragma once

namespace assistant {

// Whether the assistant is in use: the smart features and its own setting
// are on, and a model server is named.
bool inUse();

} // namespace assistant
