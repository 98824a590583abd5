#include "controller/QuillomarController.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "search/Locator.h"
#include "settings/SettingsPart.h"
#include "widgets/Symbols.h"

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

// Menus read "&" as the mark of a keyboard shortcut: a title such as "Import
// & Export" must show its ampersand, not underline a letter.
void keepAmpersands(QMenu* menu) {
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        QString text = item->text();
        item->setText(text.replace(u'&', QStringLiteral("&&")));
        if (QMenu* sub = item->menu())
            keepAmpersands(sub);
    }
}

} // namespace

void SettingsPart::fillSettingsMenu(QMenu* menu, bool fromMenuBar) {
    if (!menu)
        return;
    menu->clear();
    QuillomarController& c = ctl();
    const auto add = [&](QMenu* to, const QString& title, auto action, const char* icon = nullptr,
                         std::optional<bool> on = std::nullopt) {
        QAction* made = to->addAction(title);
        if (icon)
            made->setIcon(symbol(icon));
        if (on) {
            made->setCheckable(true);
            made->setChecked(*on);
        }
        QObject::connect(made, &QAction::triggered, &c, [&c, action] { action(c); });
        return made;
    };
    const QString app = QuillomarController::appName();

    // The tray's own items.
    if (fromMenuBar) {
        add(
            menu, L(QStringLiteral("About ") + app),
            [](QuillomarController& q) { q.aboutChosen(); }, "help-about");
        menu->addSeparator();
        add(
            menu, L(QStringLiteral("Open ") + app),
            [](QuillomarController& q) { q.openSwitcherChosen(); }, "view-grid");
        menu->addSeparator();
    }

    // Undo and Redo of the row edits, named by what they would undo.
    if (!c.undoSnapshots.empty())
        add(
            menu, L(QStringLiteral("Undo ") + c.undoSnapshots.back().what),
            [](QuillomarController& q) { q.undoChosen(); }, "edit-undo");
    if (!c.redoSnapshots.empty())
        add(
            menu, L(QStringLiteral("Redo ") + c.redoSnapshots.back().what),
            [](QuillomarController& q) { q.redoChosen(); }, "edit-redo");
    if (!c.undoSnapshots.empty() || !c.redoSnapshots.empty())
        menu->addSeparator();

    // The workspaces.
    QMenu* workspaceMenu = c.makeWorkspaceMenu(menu);
    workspaceMenu->setTitle(c.workspaceItemTitle());
    workspaceMenu->setIcon(symbolIcon(QStringLiteral("square.stack.3d.up")));
    menu->addMenu(workspaceMenu);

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

    // New rows of every kind; each queues its operation so the menu closes first.
    c.addNewRowItems(*menu->addMenu(symbol("list-add"), L(QStringLiteral("New Row"))), false);
    menu->addMenu(c.makeShowRowMenu(menu));

    menu->addSeparator();
    fillAppearanceMenu(
        menu->addMenu(symbol("preferences-desktop-theme"), L(QStringLiteral("Appearance"))));

    // Options.
    QMenu* options = menu->addMenu(symbol("configure"), L(QStringLiteral("Options")));
    add(
        options, L(QStringLiteral("Running Apps Row")),
        [](QuillomarController& q) { q.toggleRunningRow(); }, "view-list-icons",
        c.showsRunningRow());
    add(
        options, L(QStringLiteral("Frequently Used Row")),
        [](QuillomarController& q) { q.toggleFrequentRow(); }, "view-statistics",
        RecentPart::showsFrequentRow());
    add(
        options, L(QStringLiteral("Running Indicators")),
        [](QuillomarController& q) { q.toggleRunningDots(); }, "media-record",
        c.showsRunningDots());
    add(
        options, L(QStringLiteral("App Badges")), [](QuillomarController& q) { q.toggleBadges(); },
        "emblem-important", TilesPart::showsBadges());
    add(
        options, L(QStringLiteral("Video & Music Previews")),
        [](QuillomarController& q) { q.toggleMediaPreview(); }, "media-playback-start",
        SearchPart::previewsMedia());
    add(
        options, L(QStringLiteral("Open on Mouse's Screen")),
        [](QuillomarController& q) { q.toggleMouseScreen(); }, "video-display",
        QuillomarController::opensOnMouseScreen());
    add(
        options, L(QStringLiteral("Double-Click Menu Bar to Open")),
        [](QuillomarController& q) { q.toggleMenuBarDoubleClick(); }, "go-top",
        QuillomarController::opensOnMenuBarDoubleClick());
    add(
        options, L(QStringLiteral("Stay Open for These Apps…")),
        [](QuillomarController& q) { q.stayOpenAppsChosen(); }, "view-pin");

    menu->addMenu(c.makeLanguageMenuItem(menu));

    // Smart features: the switch, then what it gates.
    const bool smart = RecentPart::smartFeaturesOn();
    QMenu* smartMenu = menu->addMenu(symbol("starred"), L(QStringLiteral("Smart Features")));
    add(
        smartMenu, L(QStringLiteral("Smart Features")),
        [](QuillomarController& q) { q.toggleSmartFeatures(); }, "starred", smart);
    smartMenu->addSeparator();
    QAction* voice = add(
        smartMenu, L(QStringLiteral("Voice Commands")),
        [](QuillomarController& q) { q.toggleVoice(); }, "audio-input-microphone",
        smart && c.usesVoice());
    voice->setEnabled(smart);
    c.addAssistantItems(*smartMenu);
    smartMenu->addSeparator();
    smartMenu->addAction(L(QStringLiteral("Everything stays on this Mac")))->setEnabled(false);
    menu->addSeparator();

    // Sync, backups, presets and the documents.
    cloudsync::SyncEngine& sync = c.syncEngine();
    const bool waiting =
        sync.syncsWithICloud() && sync.updateFromMainWaiting && sync.followsMainMac();
    fillSyncMenu(menu->addMenu(
        symbol("folder-cloud"),
        L(waiting ? QStringLiteral("iCloud Sync (new changes)") : QStringLiteral("iCloud Sync"))));
    fillBackupsMenu(menu->addMenu(symbol("drive-harddisk"), L(QStringLiteral("Backups"))));
    fillPresetsMenu(menu->addMenu(symbol("view-list-icons"), L(QStringLiteral("Presets"))));

    QMenu* transfer =
        menu->addMenu(symbol("document-export"), L(QStringLiteral("Import & Export")));
    const QString exportTitle = QStringLiteral("Export ") + app + QStringLiteral(" Settings…");
    const QString importTitle = QStringLiteral("Import ") + app + QStringLiteral(" Settings…");
    add(
        transfer, L(exportTitle), [](QuillomarController& q) { q.exportSettingsChosen(); },
        "document-export");
    add(
        transfer, L(importTitle), [](QuillomarController& q) { q.importSettingsChosen(); },
        "document-import");
    transfer->addSeparator();
    add(
        transfer, L(QStringLiteral("Import from SuperTab 5…")),
        [](QuillomarController& q) { q.importFromSuperTabChosen(); }, "document-import");
    transfer->addSeparator();
    add(
        transfer, L(QStringLiteral("Share Rows…")),
        [](QuillomarController& q) { q.shareRowsChosen(); }, "document-send");
    add(
        transfer, L(QStringLiteral("Add Shared Rows…")),
        [](QuillomarController& q) { q.addSharedRowsChosen(); }, "system-users");
    menu->addSeparator();

    // Folder colours: each opens a window of its own once the menu has closed.
    // The panel stays above every window, so it steps aside first: the folder
    // chooser would open beneath it.
    add(
        menu, L(QStringLiteral("Color Folders…")),
        [](QuillomarController& q) {
            platform::mainQueue(&q, [&q] {
                q.dismiss();
                FolderColorizer::shared().showColorPicker();
            });
        },
        "color-management");
    add(
        menu, L(QStringLiteral("Reset Selected Folders to Normal Color")),
        [](QuillomarController& q) {
            platform::mainQueue(&q, [&q] {
                q.dismiss();
                FolderColorizer::shared().resetSelectedFolders();
            });
        },
        "edit-undo");
    menu->addSeparator();

    add(
        menu, L(QStringLiteral("Setup & Permissions…")),
        [](QuillomarController& q) { q.setupChosen(); }, "checkbox");
    // Without a locator the own index is the only search: on, and no switch.
    add(
        menu, L(QStringLiteral("Search Without Spotlight")),
        [](QuillomarController& q) { q.toggleCatalogSearch(); }, nullptr,
        SearchPart::searchesWithoutSpotlight())
        ->setEnabled(!locator::program().isEmpty());
    add(
        menu, L(QStringLiteral("Hide System Files in Search")),
        [](QuillomarController& q) { q.toggleHideSystemFiles(); }, nullptr,
        SearchPart::hidesSystemFiles());
    add(
        menu, L(QStringLiteral("Open at Login")), [](QuillomarController& q) { q.toggleLogin(); },
        nullptr, opensAtLogin());
    add(
        menu, L(QStringLiteral("Show Settings Icon in Menu Bar")),
        [](QuillomarController& q) { q.toggleMenuBarIcon(); }, nullptr,
        QuillomarController::showsMenuBarIcon());
    // "Create Installer…" stays out: making installers is the build's work here.
    if (!QuillomarController::isInstalledCopy())
        add(
            menu, L(QStringLiteral("Install in Applications…")),
            [](QuillomarController& q) { q.installClicked(); }, "document-save");
    menu->addSeparator();

    add(
        menu, L(QStringLiteral("Quick Start")),
        [](QuillomarController& q) { q.quickStartChosen(); }, "starred");
    add(
        menu, L(QStringLiteral("License Agreement")),
        [](QuillomarController& q) { q.licenseAgreementChosen(); }, "text-x-generic");
    add(
        menu, L(app + QStringLiteral(" User Manual")),
        [](QuillomarController& q) { platform::mainQueue(&q, [&q] { q.manualChosen(); }); },
        "help-contents");
    add(
        menu, L(QStringLiteral("Check for Updates…")),
        [](QuillomarController& q) { q.checkForUpdatesChosen(); }, "system-software-update");
    // The version line names the build too, so that two builds of one version differ.
    menu->addAction(app + u' ' + versionText() + QStringLiteral(" (") +
                    QString::number(QuillomarController::buildNumber()) + u')')
        ->setEnabled(false);
    menu->addSeparator();

    add(menu, L(QStringLiteral("Quit ") + app), [](QuillomarController& q) { q.quitClicked(); });
    keepAmpersands(menu);
}

QString SettingsPart::versionText() {
    return QStringLiteral(QUILLOMAR_VERSION);
}

void SettingsPart::fillSyncMenu(QMenu* menu) {
    QuillomarController& c = ctl();
    QPointer<QuillomarController> weak(&c);
    const auto add = [&](QMenu* to, const QString& title, const char* icon,
                         void (SettingsPart::*action)(), std::optional<bool> on = std::nullopt) {
        QAction* item = to->addAction(symbol(icon), L(title));
        if (on) {
            item->setCheckable(true);
            item->setChecked(*on);
        }
        QObject::connect(item, &QAction::triggered, &c, [weak, action] {
            if (weak)
                (weak.data()->*action)();
        });
        return item;
    };
    cloudsync::SyncEngine& sync = syncEngine();
    const bool on = sync.syncsWithICloud();
    add(menu, QStringLiteral("iCloud Sync"), "folder-cloud", &SettingsPart::toggleICloudSync, on);
    if (!on)
        return;
    QMenu* when = menu->addMenu(symbol("chronometer"), L(QStringLiteral("When to Sync")));
    const cloudsync::SyncTiming timing = cloudsync::syncTiming(platform::SettingsStore::standard());
    const struct {
        const char* title;
        const char* icon;
        cloudsync::SyncTiming timing;
    } timings[] = {
        {"Right Away", "media-playback-start", cloudsync::SyncTiming::rightAway},
        {"Every 12 Hours", "chronometer", cloudsync::SyncTiming::every12Hours},
        {"When Idle, Sleeping or Shutting Down", "system-suspend",
         cloudsync::SyncTiming::idleSleepShutdown},
        {"Only When I Click Sync Now", "input-mouse", cloudsync::SyncTiming::manual},
    };
    for (const auto& choice : timings) {
        QAction* item = when->addAction(symbol(choice.icon), L(QString::fromUtf8(choice.title)));
        item->setCheckable(true);
        item->setChecked(choice.timing == timing);
        const cloudsync::SyncTiming chosen = choice.timing;
        QObject::connect(item, &QAction::triggered, &c, [weak, chosen] {
            if (weak)
                weak->setSyncTiming(chosen);
        });
    }
    add(menu, QStringLiteral("Sync Now"), "view-refresh", &SettingsPart::syncNowChosen);
    const double last = platform::SettingsStore::standard().doubleValue(cloudsync::lastExchangeKey);
    const QString status =
        last > 0 ? L(L(QStringLiteral("Last synced ")) +
                     relativeSyncTime(last, platform::Scheduler::shared().wallClock()))
                 : L(QStringLiteral("Not synced yet"));
    menu->addAction(status)->setEnabled(false);
    menu->addSeparator();
    if (sync.followsMainMac()) {
        add(menu,
            sync.updateFromMainWaiting ? QStringLiteral("Update from Main Mac… (new changes)")
                                       : QStringLiteral("Update from Main Mac…"),
            "go-down", &SettingsPart::updateFromMainMacChosen);
        add(menu, QStringLiteral("Choose from Main Mac…"), "checkbox",
            &SettingsPart::chooseFromMainMacChosen);
        add(menu, QStringLiteral("Make This My Main Mac…"), "starred",
            &SettingsPart::toggleMainMacChosen);
    } else {
        const bool main = sync.isMainMac();
        add(menu,
            main ? QStringLiteral("This Is My Main Mac") : QStringLiteral("Make This My Main Mac…"),
            "starred", &SettingsPart::toggleMainMacChosen,
            main ? std::optional<bool>(true) : std::nullopt);
    }
}

void SettingsPart::fillBackupsMenu(QMenu* menu) {
    QuillomarController& c = ctl();
    QPointer<QuillomarController> weak(&c);
    const auto add = [&](const QString& title, const char* icon, void (SettingsPart::*action)()) {
        QObject::connect(menu->addAction(symbol(icon), L(title)), &QAction::triggered, &c,
                         [weak, action] {
                             if (weak)
                                 (weak.data()->*action)();
                         });
    };
    add(QStringLiteral("Back Up Now"), "document-save", &SettingsPart::backUpNowChosen);
    add(QStringLiteral("Restore from Backup…"), "document-revert",
        &SettingsPart::restoreBackupChosen);
    add(QStringLiteral("Show Backups in Finder"), "folder", &SettingsPart::showBackupsChosen);
}

QAction* SettingsPart::menuHeading(const QString& title) {
    // A section heading: the title in capitals, small and faint, not a command.
    auto* heading = new QAction(L(title).toUpper());
    QFont font = heading->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setEnabled(false);
    return heading;
}

void SettingsPart::fillAppearanceMenu(QMenu* menu) {
    QuillomarController& c = ctl();
    QPointer<QuillomarController> weak(&c);
    const auto toggle = [&](QMenu* to, const QString& title, const char* icon, bool on,
                            void (*action)(QuillomarController&)) {
        QAction* item = to->addAction(symbol(icon), L(title));
        item->setCheckable(true);
        item->setChecked(on);
        QObject::connect(item, &QAction::triggered, &c, [weak, action] {
            if (weak)
                action(*weak);
        });
        return item;
    };
    const auto heading = [&](const QString& title) {
        QAction* item = menuHeading(title);
        item->setParent(menu);
        menu->addAction(item);
    };

    heading(QStringLiteral("Both Views"));
    QMenu* glass =
        menu->addMenu(symbol("preferences-desktop-color"), L(QStringLiteral("Glass Style")));
    fillGlassStyleMenu(glass);
    toggle(menu, QStringLiteral("Individual Row Cards"), "view-split-top-bottom", c.usesRowCards(),
           [](QuillomarController& q) { q.toggleRowCards(); });
    toggle(menu, QStringLiteral("Solid Background"), "format-fill-color",
           QuillomarController::usesSolidCards(),
           [](QuillomarController& q) { q.toggleSolidCards(); });
    menu->addAction(c.makeRowHeightItem(menu));
    menu->addAction(c.makeRowSizeItem(menu));
    toggle(menu, QStringLiteral("Juggler Animation"), "face-smile", c.showsJuggler(),
           [](QuillomarController&) { QuillomarController::toggleJuggler(); });
    menu->addSeparator();

    heading(QStringLiteral("Wide View"));
    menu->addAction(c.makeIconSizeItem(menu));
    fillSpacingMenu(menu->addMenu(symbolIcon(QStringLiteral("arrow.left.and.right")),
                                  L(QStringLiteral("Icon Spacing"))));
    menu->addAction(makePointsSliderItem(menu, QStringLiteral("Name Label Size"),
                                         c.widePillPoints(), PanelMetrics::widePillRange,
                                         &SettingsPart::widePillSliderMoved));
    menu->addSeparator();

    heading(QStringLiteral("Sidebar View"));
    menu->addAction(c.makeLayoutItem(menu));
    menu->addAction(c.makeSidebarWidthItem(menu));
    menu->addAction(makeSidebarIconSizeItem(menu));
    menu->addAction(makeSidebarSpacingItem(menu));
    menu->addAction(makePointsSliderItem(menu, QStringLiteral("Name Label Size"),
                                         c.sidebarPillPoints(), PanelMetrics::sidebarPillRange,
                                         &SettingsPart::sidebarPillSliderMoved));
    menu->addAction(c.makeSidebarHotkeyItem(menu));
    toggle(menu, QStringLiteral("Stay Open"), "window-pin", c.sidebarStaysOpen(),
           [](QuillomarController& q) { q.sidebarStaysOpenChosen(); });
}

void SettingsPart::fillGlassStyleMenu(QMenu* menu) {
    QuillomarController& c = ctl();
    QPointer<QuillomarController> weak(&c);
    const auto addStyle = [&](const QString& title, const QString& code, bool selected,
                              bool enabled, const std::vector<RowColor::Intensity>& intensities,
                              const QString& current) {
        QAction* style = menu->addAction(L(title));
        style->setData(code);
        style->setCheckable(true);
        style->setChecked(selected);
        style->setEnabled(enabled);
        QObject::connect(style, &QAction::triggered, &c, [weak, style] {
            if (weak)
                weak->glassStyleChosen(style);
        });
        if (!enabled)
            return;
        for (const RowColor::Intensity& intensity : intensities) {
            // Indented under its style: six blanks, the name, " Colors".
            const QString title =
                QStringLiteral("      ") + intensity.first + QStringLiteral(" Colors");
            QAction* item = menu->addAction(L(title));
            item->setData(QStringList{code, intensity.first});
            item->setCheckable(true);
            item->setChecked(intensity.first == current);
            item->setEnabled(selected);
            QObject::connect(item, &QAction::triggered, &c, [weak, item] {
                if (weak)
                    weak->colorIntensityChosen(item);
            });
        }
    };
    const bool liquid = QuillomarController::usesLiquidGlass();
    addStyle(QStringLiteral("Frosted Glass (Classic)"), QStringLiteral("frosted"), !liquid, true,
             RowColor::frostedIntensities(), RowColor::frostedIntensitySetting());
    menu->addSeparator();
    // Liquid glass does not exist here; its line says so.
    addStyle(RowColor::liquidGlassAvailable ? QStringLiteral("Liquid Glass")
                                            : QStringLiteral("Liquid Glass (not available here)"),
             QStringLiteral("liquid"), liquid, RowColor::liquidGlassAvailable,
             RowColor::liquidIntensities(), RowColor::liquidIntensitySetting());
    if (QuillomarController::usesSolidCards()) {
        menu->addSeparator();
        menu->addAction(L(QStringLiteral("Turn off Solid Background to see the glass")))
            ->setEnabled(false);
    }
}

void SettingsPart::openSwitcherChosen() {
    QuillomarController* self = &ctl();
    platform::mainQueue(self, [self] { self->openFromUser(); });
}

void SettingsPart::quitClicked() {
    QCoreApplication::quit();
}
