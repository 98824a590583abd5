/*
 * Keeps the chosen main and sidebar hotkeys in step with the settings store, the key tap and the
 * desktop's shortcut. A choice made in a menu is stored first, then copied to its field, and only
 * then passed on, because the modifier and combination questions are answered from the fields. A
 * wholesale settings replacement runs the same steps for both hotkeys, reading from the store
 * instead of writing to it.
 */
#include "summon/SummonPart.h"

#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

std::optional<platform::EventFlags> SummonPart::doubleTapModifier() const {
    return hotkeys::doubleTapModifier(hotkey);
}

// Takes both identifiers, so a change of the main hotkey can alter this answer too.
std::optional<platform::EventFlags> SummonPart::sidebarTapModifier() const {
    return hotkeys::sidebarTapModifier(sidebarHotkey, hotkey);
}

std::optional<platform::KeyCombination> SummonPart::hotkeyCombination() const {
    return hotkeys::hotkeyCombination(hotkey);
}

QAction* SummonPart::makeSidebarHotkeyItem(QWidget* parent) {
    auto* menu = new QMenu(L(QStringLiteral("Sidebar Hotkey")), parent);
    for (const hotkeys::Choice& choice : sidebarHotkeyChoices()) {
        QAction* item = menu->addAction(shownKeys(L(choice.name)));
        item->setData(choice.id);
        item->setCheckable(true);
        item->setChecked(choice.id == sidebarHotkey);
        // The main hotkey's own modifier cannot serve the sidebar as well.
        item->setEnabled(choice.id == hotkeys::off || choice.id != hotkey);
        // With the owner as context, Qt drops the connection once the owner is destroyed, so the
        // captured pointer is not used after that.
        QObject::connect(item, &QAction::triggered, m_needs.owner(),
                         [this, item] { sidebarHotkeyChosen(item); });
    }
    // The action belongs to its menu and goes with it, so the caller must not delete it.
    QAction* item = menu->menuAction();
    item->setIcon(QIcon::fromTheme(QStringLiteral("input-keyboard")));
    return item;
}

void SummonPart::hotkeyChosen(const QAction* item) {
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    const QString id = item->data().toString();
    platform::SettingsStore::of(m_services).set(hotkeyKey, id);
    hotkey = id;
    // A first tap made under the old choice must not count towards a double tap under the new one.
    tap.clearMainClock();
    renewHotkeyGrab();
    tellTapTheDoubleTaps();
    if (m_tapUnsupported)
        registerWithDesktop(false);
}

void SummonPart::sidebarHotkeyChosen(const QAction* item) {
    if (!item || item->data().typeId() != QMetaType::QString)
        return;
    const QString id = item->data().toString();
    platform::SettingsStore::of(m_services).set(sidebarHotkeyKey, id);
    sidebarHotkey = id;
    // The grab and the desktop's shortcut follow the main hotkey alone, so neither is renewed
    // here.
    tap.clearSidebarClock();
    tellTapTheDoubleTaps();
}

void SummonPart::reloadHotkeys() {
    hotkey = savedHotkey(m_services);
    sidebarHotkey = savedSidebarHotkey(m_services);
    tap.clear();
    renewHotkeyGrab();
    tellTapTheDoubleTaps();
    if (m_tapUnsupported)
        registerWithDesktop(false);
}

void SummonPart::followSettingsReplacement() {
    // A replacement of the whole store says so with an empty key.
    QObject::connect(&platform::SettingsStore::of(m_services), &platform::SettingsStore::changed,
                     m_needs.owner(), [this](const QString& key) {
                         // A change that names a single key is left alone.
                         if (!key.isEmpty())
                             return;
                         reloadHotkeys();
                         updateMenuBarIcon();
                     });
}
