#include "platform/Pasteboard.h"

#include "platform/Services.h"

namespace platform {

namespace {
// What a record without a pasteboard answers: nothing read, nothing kept.
class NoPasteboard final : public Pasteboard {
public:
    std::optional<QString> plainText() const override { return std::nullopt; }
    void setPlainText(const QString&) override {}
};
} // namespace

Pasteboard& Pasteboard::shared() {
    if (Pasteboard* pasteboard = services::current().pasteboard)
        return *pasteboard;
    services::missing("pasteboard");
    static NoPasteboard unset;
    return unset;
}

void Pasteboard::setShared(Pasteboard* pasteboard) {
    services::current().pasteboard = pasteboard ? pasteboard : services::asInstalled().pasteboard;
}

} // namespace platform
