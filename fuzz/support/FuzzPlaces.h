#pragma once

// The target's places, published as main publishes the program's: into an
// installed services record (empty otherwise) that lasts the process's life.
#include "platform/Places.h"
#include "platform/Services.h"

namespace fuzz {

inline void usePlaces(const platform::Places& places) {
    [[maybe_unused]] static const auto* installed =
        new platform::ServicesGuard(platform::Services{});
    platform::Places::setCurrent(places);
}

} // namespace fuzz
