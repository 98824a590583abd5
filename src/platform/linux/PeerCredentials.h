#pragma once

#include <QtGlobal>
#include <optional>

namespace platform {

// The user id of the process at the other end of a connected local socket,
// as the kernel recorded it; nothing when it cannot be read.
std::optional<uint> peerUserId(qintptr socketDescriptor);

// The user and process ids of the process at the other end of a connected
// local socket, as the kernel recorded them when it connected (or listened);
// nothing when they cannot be read.
struct PeerIds {
    uint userId = 0;
    qint64 processId = 0;
};
std::optional<PeerIds> peerIds(qintptr socketDescriptor);

// The user id this process runs as.
uint currentUserId();

} // namespace platform
