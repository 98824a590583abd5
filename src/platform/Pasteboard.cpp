/*
 * Finds the pasteboard a services record points at and falls back to one that does nothing, so
 * callers get a usable reference without a null check; shared() goes through of() and so falls
 * back the same way.
 */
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

Pasteboard& Pasteboard::of(const Services& record) {
    if (Pasteboard* pasteboard = record.pasteboard)
        return *pasteboard;
    services::missing("pasteboard");
    static NoPasteboard unset;
    return unset;
}

Pasteboard& Pasteboard::shared() {
    return of(services::current());
}

void Pasteboard::setShared(Pasteboard* pasteboard) {
    // Only the pointer is stored, so a fake must outlive its time in the record.
    services::current().pasteboard = pasteboard ? pasteboard : services::asInstalled().pasteboard;
}

} // namespace platform
