#include "app/language/KeyNames.h"
#include "app/language/Languages.h"
#include "controller/QuillomarController.h"
#include "platform/Scheduler.h"
#include "settings/SettingsPart.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>

namespace {

// Symbols of the menu as icons of the desktop's theme; a name the theme
// lacks gives an item without image.
QIcon symbol(const char* themeName) {
    return QIcon::fromTheme(QString::fromLatin1(themeName));
}

} // namespace

void SettingsPart::fillSettingsMenu(QMenu* menu, bool fromMenuBar) {
    if (!menu)
        return;
    menu->clear();
    QuillomarController& c = ctl();
    const auto add = [&](QMenu* to, const QString& title, auto action, const char* icon = nullptr,
                         std::optional<bool> on = std::nullopt) {
        QAction* item = to->addAction(title);
        if (icon)
            item->setIcon(symbol(icon));
        if (on) {
            item->setCheckable(true);
            item->setChecked(*on);
        }
        QObject::connect(item, &QAction::triggered, &c, [&c, action] { action(c); });
        return item;
    };
    const QString app = QuillomarController::appName();

    // The tray's own items.
    if (fromMenuBar) {
        add(
            menu, L(QStringLiteral("Open ") + app),
            [](QuillomarController& q) { q.openSwitcherChosen(); }, "view-grid");
        menu->addSeparator();
    }

    // The hotkeys: the main choices, then the sidebar's.
    QMenu* hotkeyMenu = menu->addMenu(symbol("input-keyboard"), L(QStringLiteral("Hotkey")));
    for (const hotkeys::Choice& choice : QuillomarController::hotkeyChoices()) {
        QAction* item = hotkeyMenu->addAction(shownKeys(L(choice.name)));
        item->setData(choice.id);
        item->setCheckable(true);
        item->setChecked(choice.id == c.hotkey);
        QObject::connect(item, &QAction::triggered, &c, [&c, item] { c.hotkeyChosen(item); });
    }
    hotkeyMenu->addSeparator();
    hotkeyMenu->addAction(c.makeSidebarHotkeyItem(hotkeyMenu));

    // Options.
    QMenu* options = menu->addMenu(symbol("configure"), L(QStringLiteral("Options")));
    add(
        options, L(QStringLiteral("Open on Mouse's Screen")),
        [](QuillomarController& q) { q.toggleMouseScreen(); }, "video-display",
        QuillomarController::opensOnMouseScreen());
    add(
        options, L(QStringLiteral("Double-Click Menu Bar to Open")),
        [](QuillomarController& q) { q.toggleMenuBarDoubleClick(); }, nullptr,
        QuillomarController::opensOnMenuBarDoubleClick());
    // Built with the stay-open applications.
    options->addAction(L(QStringLiteral("Stay Open for These Apps…")))->setEnabled(false);

    menu->addMenu(c.makeLanguageMenuItem(menu));

    // Import & Export: settings files and SuperTab come with their issues.
    QMenu* transfer =
        menu->addMenu(symbol("document-export"), L(QStringLiteral("Import & Export")));
    const QString exportTitle = QStringLiteral("Export ") + app + QStringLiteral(" Settings…");
    const QString importTitle = QStringLiteral("Import ") + app + QStringLiteral(" Settings…");
    transfer->addAction(L(exportTitle))->setEnabled(false);
    transfer->addAction(L(importTitle))->setEnabled(false);
    transfer->addSeparator();
    transfer->addAction(L(QStringLiteral("Import from SuperTab 5…")))->setEnabled(false);
    transfer->addSeparator();
    add(
        transfer, L(QStringLiteral("Share Rows…")),
        [](QuillomarController& q) { q.shareRowsChosen(); }, "document-send");
    add(
        transfer, L(QStringLiteral("Add Shared Rows…")),
        [](QuillomarController& q) { q.addSharedRowsChosen(); }, "system-users");
    menu->addSeparator();

    add(
        menu, L(QStringLiteral("Show Settings Icon in Menu Bar")),
        [](QuillomarController& q) { q.toggleMenuBarIcon(); }, nullptr,
        QuillomarController::showsMenuBarIcon());
    menu->addSeparator();

    add(menu, L(QStringLiteral("Quit ") + app), [](QuillomarController& q) { q.quitClicked(); });
}

void SettingsPart::openSwitcherChosen() {
    QuillomarController* self = &ctl();
    platform::mainQueue(self, [self] { self->openFromUser(); });
}

void SettingsPart::quitClicked() {
    QCoreApplication::quit();
}
