/*
 * Asks the kernel who is at the other end of a local socket; the user id query goes through the
 * fuller one, so both fail alike.
 */
#include "platform/linux/PeerCredentials.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

std::optional<uint> peerUserId(qintptr socketDescriptor) {
    const auto ids = peerIds(socketDescriptor);
    return ids ? std::optional<uint>(ids->userId) : std::nullopt;
}

std::optional<PeerIds> peerIds(qintptr socketDescriptor) {
    if (socketDescriptor < 0)
        return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // An answer of another length is not a whole ucred, so it counts as a failure.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return PeerIds{static_cast<uint>(credentials.uid), static_cast<qint64>(credentials.pid)};
}

uint currentUserId() {
    return static_cast<uint>(::getuid());
}

} // namespace platform
