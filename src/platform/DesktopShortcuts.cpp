#include "platform/DesktopShortcuts.h"

#include "platform/Services.h"

namespace platform {

namespace {
// What a record without the service answers: nothing can be bound, and a tray
// is assumed, so that no note is shown on its account.
class NoDesktopShortcuts final : public DesktopShortcuts {
public:
    void bind(const std::vector<KeyCombination>&, const QStringList&, const QString&,
              std::function<void(const Binding&)> done) override {
        if (done)
            done(Binding{});
    }
    void unbind() override {}
    void findTray(std::function<void(bool)> done) override {
        if (done)
            done(true);
    }
};
} // namespace

DesktopShortcuts& DesktopShortcuts::of(const Services& record) {
    if (DesktopShortcuts* shortcuts = record.desktopShortcuts)
        return *shortcuts;
    services::missing("desktop shortcuts");
    static NoDesktopShortcuts unset;
    return unset;
}

DesktopShortcuts& DesktopShortcuts::shared() {
    return of(services::current());
}

void DesktopShortcuts::setShared(DesktopShortcuts* shortcuts) {
    services::current().desktopShortcuts =
        shortcuts ? shortcuts : services::asInstalled().desktopShortcuts;
}

} // namespace platform
