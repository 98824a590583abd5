#include "platform/Drives.h"

#include "platform/Services.h"

namespace platform {

namespace {
// What a record without drives answers: no table, nothing to eject.
class NoDrives final : public Drives {
public:
    std::optional<std::vector<Volume>> mountedVolumes() override { return std::nullopt; }
    bool unmountAndEject(const QString&) override { return false; }
    // Drops the callback, so a caller waiting for mount changes never hears of one.
    void watch(const QObject*, std::function<void()>) override {}
    std::optional<bool> showsExternalDisksOnDesktop() override { return std::nullopt; }
    bool setDesktopPreference(const QString&, bool) override { return false; }
};
} // namespace

Drives& Drives::of(const Services& record) {
    if (Drives* drives = record.drives)
        return *drives;
    services::missing("drives");
    static NoDrives unset;
    return unset;
}

Drives& Drives::shared() {
    return of(services::current());
}

// The record keeps a bare pointer, so `drives` must outlive its time there.
void Drives::setShared(Drives* drives) {
    services::current().drives = drives ? drives : services::asInstalled().drives;
}

} // namespace platform
