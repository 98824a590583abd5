// Opening at login: the first registration of the installed copy, following
// it when the program moved, and the menu's switch.
#include "platform/DialogService.h"
#include "platform/LoginItem.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"

namespace {
bool installedCopy(const platform::Services& services) {
    return platform::Places::of(services).installedCopy;
}
} // namespace

void SettingsPart::setUpLoginItemIfNeeded() {
    if (!installedCopy(m_services))
        return;
    auto& store = platform::SettingsStore::of(m_services);
    auto& item = platform::LoginItem::of(m_services);
    const QString here = platform::Places::of(m_services).executablePath;
    // The entry is read and written on the workers; the menu's check answers
    // from what they last found or what was asked since.
    if (!store.boolIfBool(loginSetUpKey).value_or(false)) {
        // The first start opens at login by default; a failure is not retried.
        item.ask(platform::LoginItem::Status::enabled);
        store.set(loginSetUpKey, true);
    } else if (store.string(loginPathKey) != here) {
        // Only a registration the user kept is moved along; one switched off
        // stays off.
        item.follow();
    } else {
        item.lookAgain();
        return;
    }
    store.set(loginPathKey, here);
}

bool SettingsPart::opensAtLogin(const platform::Services& services) {
    // Only the installed copy asks the system; elsewhere it never counts.
    return installedCopy(services) &&
           platform::LoginItem::of(services).known() == platform::LoginItem::Status::enabled;
}

void SettingsPart::toggleLogin() {
    if (installedCopy(m_services)) {
        using Status = platform::LoginItem::Status;
        auto& item = platform::LoginItem::of(m_services);
        // The switch flips what the menu showed; the entry is written on the
        // workers, and a write that fails shows as the check put back.
        item.ask(item.known() == Status::enabled ? Status::other : Status::enabled);
        return;
    }
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        m_panel.putPanelAway();
        m_panel.bringProgramForward();
        platform::DialogService::of(m_services)
            .runAlert(
                {QStringLiteral("Open at Login works from the installed app"),
                 QStringLiteral("This copy is running from Xcode. Choose Install in Applications "
                                "first; the installed app will then start with your Mac."),
                 {QStringLiteral("OK")}});
        m_panel.showPanel();
    });
}
