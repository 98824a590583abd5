#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "summon/SummonPart.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWindow>

namespace {
// Silent unless asked for (QT_LOGGING_RULES="quillomar.hotkeys.debug=true"):
// says when the hotkeys start to work, for whoever drives the program from
// outside and cannot see that otherwise.
Q_LOGGING_CATEGORY(hotkeysLog, "quillomar.hotkeys", QtInfoMsg)

using Action = HotkeyTap::Action;

// Actions that bring the panel up when it is hidden: the keyboard is held
// for it from here until it has the focus.
bool opensPanel(Action action, bool panelVisible) {
    return action == Action::openWide || action == Action::openSidebar ||
           (action == Action::toggle && !panelVisible);
}

// The panel once `action` has run on a panel that is `before`; a modal window
// that stops the action is the exception the tap cannot foresee.
SummonPart::PanelToBe afterAction(Action action, SummonPart::PanelToBe before) {
    switch (action) {
    case Action::toggle:
        return {!before.visible, before.visible ? before.sidebar : false};
    case Action::openWide:
        return {true, false};
    case Action::openSidebar:
        return {true, true};
    case Action::close:
        return {false, before.sidebar};
    case Action::closeSidebar:
        return before.visible ? SummonPart::PanelToBe{false, before.sidebar} : before;
    case Action::searchBar:
        break;
    }
    return before;
}

} // namespace

void SummonPart::startEventTap() {
    if (m_tapUnsupported)
        return;
    // The panel taking the focus ends a hold of the keyboard.
    if (!m_focusWatch) {
        m_focusWatch = m_needs.owner();
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_needs.owner(), [this] {
            if (eventTap && eventTap->isHoldingKeyboard() && m_needs.panelHasFocus())
                panelTookFocus();
        });
    }
    if (installEventTap() || m_tapUnsupported || permissionTimer.isActive())
        return;
    permissionTimer = platform::Scheduler::of(m_services).repeating(1.0, m_needs.owner(), [this] {
        if (!installEventTap()) {
            if (m_tapUnsupported)
                permissionTimer.cancel();
            return;
        }
        permissionTimer.cancel();
        platform::SettingsStore::of(m_services).set(accessibilityBeforeKey, true);
    });
}

bool SummonPart::installEventTap() {
    if (!eventTap) {
        eventTap = &platform::KeyTap::of(m_services);
        const QPointer<QObject> alive(m_needs.owner());
        eventTap->onKey = [this, alive](const platform::TapKeyEvent& event) {
            if (alive)
                handle(event);
        };
        eventTap->onButton = [this, alive](const platform::TapButtonEvent& event) {
            if (alive)
                tapButton(event);
        };
        // A lost display: try again each second until it is back.
        eventTap->onLost = [this, alive] {
            if (alive)
                startEventTap();
        };
    }
    if (eventTap->isInstalled())
        return true;
    switch (eventTap->install()) {
    case platform::KeyTap::InstallResult::installed:
        tap.clear();
        tap.lastFlags = 0;
        renewHotkeyGrab();
        tellTapTheDoubleTaps();
        // The tap hears the hotkey now: a shortcut written into the
        // desktop's settings in a Wayland session would act a second time.
        if (!m_desktopUnbound) {
            m_desktopUnbound = true;
            platform::DesktopShortcuts::of(m_services).unbind();
        }
        qCDebug(hotkeysLog, "the key tap is installed");
        return true;
    case platform::KeyTap::InstallResult::retryLater:
        return false;
    case platform::KeyTap::InstallResult::unsupported:
        m_tapUnsupported = true;
        // The desktop binds the keys instead, and the user is told which.
        if (!m_waylandTold) {
            m_waylandTold = true;
            qCDebug(hotkeysLog, "the key tap is unsupported here: the desktop is asked to bind "
                                "the hotkey");
            registerWithDesktop(true);
        }
        return false;
    }
    return false;
}

bool SummonPart::handle(const platform::TapKeyEvent& event) {
    HotkeyTap::Snapshot snapshot;
    // The panel as it is when the key was typed: as the actions queued for
    // earlier keys leave it, however late this one is read.
    snapshot.panelVisible = panelToBe ? panelToBe->visible : m_panel.panelShowing();
    snapshot.panelIsSidebar =
        panelToBe ? panelToBe->sidebar : m_needs.storedSidebarSide().has_value();
    snapshot.mainModifier = doubleTapModifier();
    snapshot.sidebarModifier = sidebarTapModifier();
    // A combination another program owns is left to that program.
    if (m_combinationGrabbed)
        snapshot.combination = hotkeyCombination();
    const HotkeyTap::Result result = tap.handle(event, snapshot);
    // Modifiers only: what else is typed is nobody's business, even in a log.
    if (event.type == platform::TapKeyEvent::Type::flagsChanged || !result.actions.empty())
        qCDebug(hotkeysLog, "modifiers %x at %.3f, panel %s: %d action(s)",
                unsigned(event.flags & platform::modifierFlags::watched), event.time,
                snapshot.panelVisible ? "shown" : "hidden", int(result.actions.size()));
    PanelToBe toBe{snapshot.panelVisible, snapshot.panelIsSidebar};
    bool opens = false;
    for (const Action action : result.actions) {
        // A keyboard the tap took at this very press is kept this way too.
        if (opensPanel(action, toBe.visible) && eventTap && eventTap->isInstalled() &&
            !eventTap->isHoldingKeyboard())
            eventTap->holdKeyboard(keyboardHoldLimit);
        opens = opens || opensPanel(action, toBe.visible);
        toBe = afterAction(action, toBe);
        ++tapActionsWaiting;
        panelToBe = toBe;
        platform::mainQueue(m_services, m_needs.owner(), [this, action] {
            if (--tapActionsWaiting <= 0) {
                tapActionsWaiting = 0;
                panelToBe.reset();
            }
            runTapAction(action);
        });
    }
    // The tap foresaw a double tap that opens nothing after all (the panel
    // was up when it read the press): the keys go where they were going.
    if (event.keyboardTaken && !opens && eventTap)
        eventTap->releaseKeyboard(0);
    tellTapTheDoubleTaps();
    return result.pass;
}

void SummonPart::tellTapTheDoubleTaps() {
    if (!eventTap)
        return;
    platform::DoubleTaps taps;
    taps.mainModifier = doubleTapModifier().value_or(0);
    taps.sidebarModifier = sidebarTapModifier().value_or(0);
    taps.panelVisible = panelToBe ? panelToBe->visible : m_panel.panelShowing();
    taps.window = HotkeyTap::doubleTapWindow;
    taps.holdLimit = keyboardTakenLimit;
    eventTap->foreseeDoubleTaps(taps);
}

void SummonPart::tapButton(const platform::TapButtonEvent& event) {
    menuBarButton(event, event.rootPosition);
}

void SummonPart::runTapAction(HotkeyTap::Action action) {
    if (!hasModalWindow()) {
        const bool visible = m_panel.panelShowing();
        switch (action) {
        case Action::toggle:
            if (visible)
                closeAndReturn();
            else
                openWideFromHotkey();
            break;
        case Action::searchBar:
            if (visible && m_needs.panelHasFocus())
                openSearchBar();
            break;
        case Action::closeSidebar:
        case Action::close:
            if (visible)
                closeAndReturn();
            break;
        case Action::openSidebar:
            openSidebarFromHotkey();
            break;
        case Action::openWide:
            openWideFromHotkey();
            break;
        }
    }
    // The keyboard goes back at once unless the panel is still on its way
    // to the focus; the tap's own limit ends the wait in any case.
    if (eventTap && eventTap->isHoldingKeyboard()) {
        if (m_needs.panelHasFocus())
            panelTookFocus();
        else if (!m_panel.panelShowing())
            eventTap->releaseKeyboard(0);
    }
    tellTapTheDoubleTaps();
}

void SummonPart::panelTookFocus() {
    if (eventTap && eventTap->isHoldingKeyboard())
        eventTap->releaseKeyboard(m_needs.panelWindowId());
}

void SummonPart::renewHotkeyGrab() {
    m_combinationGrabbed = false;
    if (!eventTap || !eventTap->isInstalled())
        return;
    const std::optional<platform::KeyCombination> combination = hotkeyCombination();
    const platform::KeyTap::GrabResult result = eventTap->setCombination(combination);
    m_combinationGrabbed = result == platform::KeyTap::GrabResult::grabbed;
    if (result != platform::KeyTap::GrabResult::refused) {
        m_grabRefusalTold = false;
        return;
    }
    if (m_grabRefusalTold)
        return;
    m_grabRefusalTold = true;
    QString name = hotkey;
    for (const hotkeys::Choice& choice : hotkeyChoices())
        if (choice.id == hotkey)
            name = shownKeys(L(choice.name));
    m_needs.alertLater(QStringLiteral("That hotkey is taken"),
                       QStringLiteral("Another program already uses %1, so those keys go to it. "
                                      "Quillomar keeps your choice; choose another hotkey, or free "
                                      "these keys in that program.")
                           .arg(name));
}
