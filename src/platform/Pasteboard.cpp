#include "platform/Pasteboard.h"

#include <memory>

namespace platform {

std::unique_ptr<Pasteboard> makeSystemPasteboard(); // the Linux filling

namespace {
Pasteboard*& installed() {
    static Pasteboard* pasteboard = nullptr;
    return pasteboard;
}
} // namespace

Pasteboard& Pasteboard::shared() {
    if (installed())
        return *installed();
    static const std::unique_ptr<Pasteboard> own = makeSystemPasteboard();
    return *own;
}

void Pasteboard::setShared(Pasteboard* pasteboard) {
    installed() = pasteboard;
}

} // namespace platform
