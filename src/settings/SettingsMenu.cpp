/*
 * Builds the settings menu and several of its submenus afresh at each fill, so titles and checks
 * show the state at that moment and nothing is updated in place afterwards. Clicks go either to
 * this part's own methods or through the needs interface to the rest of the program, which also
 * supplies some finished submenus and items. Connections hang on the needs' owner object. Work
 * that opens windows over the panel is queued instead of run inside the click. One last pass over
 * the finished tree escapes ampersands, so it has to follow everything that adds an item.
 */
#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "search/Locator.h"
#include "settings/SettingsPart.h"
#include "widgets/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <functional>

namespace {

// Symbols of the menu as icons of the desktop's theme; a name the theme
// lacks gives an item without image.
QIcon symbol(const char* themeName) {
    return QIcon::fromTheme(QString::fromLatin1(themeName));
}

// Menus read "&" as the mark of a keyboard shortcut: a title such as "Import
// & Export" must show its ampersand, not underline a letter.
void keepAmpersands(QMenu* menu) {
    // Goes down into submenus through each item's menu, so one call covers the whole tree. It must
    // run just once per fill: "Import & Export" becomes "Import && Export", which shows one
    // ampersand, but a second pass would make four of them and show two.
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

// With `fromMenuBar` the About and Open items come first; the rest is the same for both callers. A
// null menu is ignored.
void SettingsPart::fillSettingsMenu(QMenu* menu, bool fromMenuBar) {
    if (!menu)
        return;
    // A refill starts from an empty menu; without this the second fill would append a second set
    // of items below the first.
    menu->clear();
    // The handlers below capture `needs` by reference and run long after this method has returned.
    // That holds because the reference names the object behind m_needs, not a local variable, so
    // that object has to outlive the menu's connections.
    SettingsNeeds& needs = m_needs;
    // Adds one command. `title` is shown as given, so callers pass it through L first, unlike the
    // helpers of the submenus below, which translate for themselves. `on` has three states: none
    // makes a plain command, while true or false makes a checkable item, so a switch that is off
    // still shows as a switch.
    const auto add = [&](QMenu* to, const QString& title, auto action, const char* icon = nullptr,
                         std::optional<bool> on = std::nullopt) {
        QAction* made = to->addAction(title);
        if (icon)
            made->setIcon(symbol(icon));
        if (on) {
            made->setCheckable(true);
            made->setChecked(*on);
        }
        // The owner is the connection's context object: when it is destroyed, Qt drops the
        // connection. The actions may hold `this` or the needs, so both must last as long as the
        // owner does.
        QObject::connect(made, &QAction::triggered, needs.owner(), action);
        return made;
    };
    // Returns a handler for one switch. `which` is captured by value, since the parameter is gone
    // by the time the item is clicked.
    const auto flip = [&needs](SettingsNeeds::Switch which) {
        return [&needs, which] { needs.flip(which); };
    };
    using Switch = SettingsNeeds::Switch;
    const QString app = needs.appName();

    // The tray's own items.
    if (fromMenuBar) {
        add(
            menu, L(QStringLiteral("About ") + app), [&needs] { needs.showAbout(); }, "help-about");
        menu->addSeparator();
        add(
            menu, L(QStringLiteral("Open ") + app), [this] { openSwitcherChosen(); }, "view-grid");
        menu->addSeparator();
    }

    // Undo and Redo of the row edits, named by what they would undo.
    const std::optional<QString> undoName = needs.undoName();
    // Both names are read before either item is added, because the separator below depends on the
    // two together.
    const std::optional<QString> redoName = needs.redoName();
    if (undoName)
        add(
            menu, L(QStringLiteral("Undo ") + *undoName), [&needs] { needs.undoRowEdit(); },
            "edit-undo");
    if (redoName)
        add(
            menu, L(QStringLiteral("Redo ") + *redoName), [&needs] { needs.redoRowEdit(); },
            "edit-redo");
    // The block brings its separator only when it has at least one item; with nothing to undo or
    // redo it leaves no trace in the menu.
    if (undoName || redoName)
        menu->addSeparator();

    // The workspaces.
    QMenu* workspaceMenu = needs.makeWorkspacesMenu(menu);
    // The menu was made with `menu` as its parent, and that is what frees it: addMenu with an
    // existing QMenu takes no ownership. The same goes for the Show Row and language menus.
    workspaceMenu->setIcon(symbolIcon(QStringLiteral("square.stack.3d.up")));
    menu->addMenu(workspaceMenu);

    // The hotkeys: the main choices, then the sidebar's.
    needs.fillHotkeyMenu(menu->addMenu(symbol("input-keyboard"), L(QStringLiteral("Hotkey"))));

    // New rows of every kind; each queues its operation so the menu closes first.
    needs.fillNewRowMenu(menu->addMenu(symbol("list-add"), L(QStringLiteral("New Row"))));
    menu->addMenu(needs.makeShowRowMenu(menu));

    menu->addSeparator();
    fillAppearanceMenu(
        menu->addMenu(symbol("preferences-desktop-theme"), L(QStringLiteral("Appearance"))));

    // Options.
    QMenu* options = menu->addMenu(symbol("configure"), L(QStringLiteral("Options")));
    // This item and Running Indicators take their check from the panel's metrics, so they show
    // what the last rebuild of the panel read; the other switches here ask isOn. Their clicks also
    // go to methods of this part instead of a plain flip.
    add(
        options, L(QStringLiteral("Running Apps Row")), [this] { toggleRunningRow(); },
        "view-list-icons", needs.panelMetrics().showsRunningRow());
    // The same Switch value must stand in both flip and isOn. With two different ones the check
    // would show one setting while the click changed another.
    add(options, L(QStringLiteral("Frequently Used Row")), flip(Switch::frequentRow),
        "view-statistics", needs.isOn(Switch::frequentRow));
    add(
        options, L(QStringLiteral("Running Indicators")), [this] { toggleRunningDots(); },
        "media-record", needs.panelMetrics().showsRunningDots());
    add(options, L(QStringLiteral("App Badges")), flip(Switch::badges), "emblem-important",
        needs.isOn(Switch::badges));
    add(options, L(QStringLiteral("Video & Music Previews")), flip(Switch::mediaPreviews),
        "media-playback-start", needs.isOn(Switch::mediaPreviews));
    add(options, L(QStringLiteral("Open on Mouse's Screen")), flip(Switch::mouseScreen),
        "video-display", needs.isOn(Switch::mouseScreen));
    add(options, L(QStringLiteral("Double-Click Menu Bar to Open")),
        flip(Switch::menuBarDoubleClick), "go-top", needs.isOn(Switch::menuBarDoubleClick));
    add(
        options, L(QStringLiteral("Stay Open for These Apps…")),
        [&needs] { needs.chooseStayOpenApps(); }, "view-pin");

    menu->addMenu(needs.makeLanguageMenu(menu));

    needs.fillSmartFeaturesMenu(
        menu->addMenu(symbol("starred"), L(QStringLiteral("Smart Features"))));
    menu->addSeparator();

    // Sync, backups, presets and the documents.
    // The main computer's items answer from the sync file as last read; a
    // worker looks at it again for the next time the menu is filled.
    cloudsync::SyncEngine& sync = syncEngine();
    lookAtSyncFileAgain();
    // All three must hold before the title announces changes. A waiting flag left set while sync
    // is off, or on a computer that follows no known main one, leaves the plain title. The flag is
    // read from the engine as it stands now; the look started just above serves a later fill.
    const bool waiting =
        sync.syncsWithICloud() && sync.updateFromMainWaiting && sync.followsKnownMainMac();
    fillSyncMenu(menu->addMenu(
        symbol("folder-cloud"),
        L(waiting ? QStringLiteral("iCloud Sync (new changes)") : QStringLiteral("iCloud Sync"))));
    fillBackupsMenu(menu->addMenu(symbol("drive-harddisk"), L(QStringLiteral("Backups"))));
    fillPresetsMenu(menu->addMenu(symbol("view-list-icons"), L(QStringLiteral("Presets"))));

    QMenu* transfer =
        menu->addMenu(symbol("document-export"), L(QStringLiteral("Import & Export")));
    // The app's name is joined in before the translation, so L receives the complete title as its
    // text, not the pieces around the name.
    const QString exportTitle = QStringLiteral("Export ") + app + QStringLiteral(" Settings…");
    const QString importTitle = QStringLiteral("Import ") + app + QStringLiteral(" Settings…");
    add(
        transfer, L(exportTitle), [this] { exportSettingsChosen(); }, "document-export");
    add(
        transfer, L(importTitle), [this] { importSettingsChosen(); }, "document-import");
    transfer->addSeparator();
    add(
        transfer, L(QStringLiteral("Import from SuperTab 5…")),
        [this] { importFromSuperTabChosen(); }, "document-import");
    transfer->addSeparator();
    add(
        transfer, L(QStringLiteral("Share Rows…")), [&needs] { needs.shareRows(); },
        "document-send");
    add(
        transfer, L(QStringLiteral("Add Shared Rows…")), [&needs] { needs.addSharedRows(); },
        "system-users");
    menu->addSeparator();

    // Folder colours: each opens a window of its own once the menu has closed.
    // The panel stays above every window, so it steps aside first: the folder
    // chooser would open beneath it.
    add(
        menu, L(QStringLiteral("Color Folders…")),
        [this, &needs] {
            platform::mainQueue(m_services, needs.owner(), [this, &needs] {
                m_panel.putPanelAway();
                needs.colorFolders();
            });
        },
        "color-management");
    add(
        menu, L(QStringLiteral("Reset Selected Folders to Normal Color")),
        [this, &needs] {
            // Queued in the same order as the item above: the panel goes away first, then the call
            // that may need the screen.
            platform::mainQueue(m_services, needs.owner(), [this, &needs] {
                m_panel.putPanelAway();
                needs.resetFolderColors();
            });
        },
        "edit-undo");
    menu->addSeparator();

    add(
        menu, L(QStringLiteral("Setup & Permissions…")), [&needs] { needs.showSetup(); },
        "checkbox");
    // Without a locator that knows the files the own index is the only
    // search: on, and no switch.
    add(
        menu, L(QStringLiteral("Search Without Spotlight")), [this] { toggleCatalogSearch(); },
        nullptr, needs.isOn(Switch::searchWithoutLocator))
        ->setEnabled(locator::seemsUsable());
    add(
        menu, L(QStringLiteral("Hide System Files in Search")), [this] { toggleHideSystemFiles(); },
        nullptr, needs.isOn(Switch::hideSystemFiles));
    // Asked from the system's state at each fill instead of through isOn, as this setting is not
    // one of the Switch values.
    add(
        menu, L(QStringLiteral("Open at Login")), [this] { toggleLogin(); }, nullptr,
        opensAtLogin(m_services));
    add(menu, L(QStringLiteral("Show Settings Icon in Menu Bar")), flip(Switch::menuBarIcon),
        nullptr, needs.isOn(Switch::menuBarIcon));
    // "Create Installer…" stays out: making installers is the build's work here.
    if (!platform::Places::of(m_services).installedCopy)
        add(
            menu, L(QStringLiteral("Install in Applications…")), [&needs] { needs.install(); },
            "document-save");
    menu->addSeparator();

    add(
        menu, L(QStringLiteral("Quick Start")), [&needs] { needs.showQuickStart(); }, "starred");
    add(
        menu, L(QStringLiteral("License Agreement")), [&needs] { needs.showLicense(); },
        "text-x-generic");
    // Queued like the folder commands, but the panel is left where it is.
    add(
        menu, L(app + QStringLiteral(" User Manual")),
        [this, &needs] {
            platform::mainQueue(m_services, needs.owner(), [&needs] { needs.showManual(); });
        },
        "help-contents");
    add(
        menu, L(QStringLiteral("Check for Updates…")), [&needs] { needs.checkForUpdates(); },
        "system-software-update");
    // The version line names the build too, so that two builds of one version differ.
    menu->addAction(app + u' ' + versionText() + QStringLiteral(" (") +
                    QString::number(needs.buildNumber()) + u')')
        ->setEnabled(false);
    menu->addSeparator();

    // Quit has neither icon nor check, so both optional arguments are left out.
    add(menu, L(QStringLiteral("Quit ") + app), [this] { quitClicked(); });
    // Has to stay the last step. It also reaches items and submenus that other parts filled, so
    // those must hand over their titles with single ampersands; an item added after this call
    // would lose its ampersand to a shortcut mark.
    keepAmpersands(menu);
}

// QStringLiteral builds the string at compile time, so the macro must expand to a quoted literal;
// a bare 1.2 would not compile.
QString SettingsPart::versionText() {
    return QStringLiteral(QUILLOMAR_VERSION);
}

// Shows only the on/off switch while sync is off. With sync on come the timing choices, Sync Now,
// a status line and the main-computer commands.
void SettingsPart::fillSyncMenu(QMenu* menu) {
    QObject* owner = m_needs.owner();
    // Takes the untranslated title and a member function without arguments. The connection copies
    // the member pointer and `this`, so nothing local to this method is needed at the click.
    const auto add = [&](QMenu* to, const QString& title, const char* icon,
                         void (SettingsPart::*action)(), std::optional<bool> on = std::nullopt) {
        QAction* item = to->addAction(symbol(icon), L(title));
        if (on) {
            item->setCheckable(true);
            item->setChecked(*on);
        }
        QObject::connect(item, &QAction::triggered, owner, [this, action] { (this->*action)(); });
        return item;
    };
    cloudsync::SyncEngine& sync = syncEngine();
    const bool on = sync.syncsWithICloud();
    add(menu, QStringLiteral("iCloud Sync"), "folder-cloud", &SettingsPart::toggleICloudSync, on);
    // Leaving here means the code below can take sync as on, which is why its test for waiting
    // changes does not ask again.
    if (!on)
        return;
    QMenu* when = menu->addMenu(symbol("chronometer"), L(QStringLiteral("When to Sync")));
    const cloudsync::SyncTiming timing =
        cloudsync::syncTiming(platform::SettingsStore::of(m_services));
    // One row per timing: title, icon and the value the click stores. A new SyncTiming value needs
    // a row here, or no item is checked while it is the stored one.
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
        // The items form no exclusive group. Comparing each with the stored timing is what checks
        // a single one: with every12Hours stored, only the second row matches.
        item->setChecked(choice.timing == timing);
        // Copied for the handler, since `choice` refers into an array that is gone when this
        // method returns.
        const cloudsync::SyncTiming chosen = choice.timing;
        QObject::connect(item, &QAction::triggered, owner,
                         [this, chosen] { setSyncTiming(chosen); });
    }
    add(menu, QStringLiteral("Sync Now"), "view-refresh", &SettingsPart::syncNowChosen);
    // A stored time of zero or less counts as no exchange yet and selects the "Not synced yet"
    // text.
    const double last =
        platform::SettingsStore::of(m_services).doubleValue(cloudsync::lastExchangeKey);
    const QString status =
        last > 0 ? L(L(QStringLiteral("Last synced ")) +
                     relativeSyncTime(last, platform::Scheduler::of(m_services).wallClock()))
                 : L(QStringLiteral("Not synced yet"));
    // Disabled, as the line only informs. Its wording is worked out once per fill, so it does not
    // advance while the menu stays open.
    menu->addAction(status)->setEnabled(false);
    menu->addSeparator();
    // Three cases. A computer that follows a known main one gets the update and choose commands
    // and may take over as main; the main one gets a checked line; with neither, only the offer to
    // become main remains. The last item of each case calls the same toggleMainMacChosen, which
    // has to tell the cases apart itself.
    if (sync.followsKnownMainMac()) {
        add(menu,
            sync.updateFromMainWaiting ? QStringLiteral("Update from Main Mac… (new changes)")
                                       : QStringLiteral("Update from Main Mac…"),
            "go-down", &SettingsPart::updateFromMainMacChosen);
        add(menu, QStringLiteral("Choose from Main Mac…"), "checkbox",
            &SettingsPart::chooseFromMainMacChosen);
        add(menu, QStringLiteral("Make This My Main Mac…"), "starred",
            &SettingsPart::toggleMainMacChosen);
    } else {
        // When this is not the main computer the item gets no check state at all instead of an
        // unchecked one, so it reads as a command that leads to a question and not as a switch.
        const bool main = sync.isKnownMainMac();
        add(menu,
            main ? QStringLiteral("This Is My Main Mac") : QStringLiteral("Make This My Main Mac…"),
            "starred", &SettingsPart::toggleMainMacChosen,
            main ? std::optional<bool>(true) : std::nullopt);
    }
}

void SettingsPart::fillBackupsMenu(QMenu* menu) {
    // `menu` is used only while filling; the stored handler keeps just `this` and the member
    // pointer, both by value.
    const auto add = [&](const QString& title, const char* icon, void (SettingsPart::*action)()) {
        QObject::connect(menu->addAction(symbol(icon), L(title)), &QAction::triggered,
                         m_needs.owner(), [this, action] { (this->*action)(); });
    };
    add(QStringLiteral("Back Up Now"), "document-save", &SettingsPart::backUpNowChosen);
    add(QStringLiteral("Restore from Backup…"), "document-revert",
        &SettingsPart::restoreBackupChosen);
    add(QStringLiteral("Show Backups in Finder"), "folder", &SettingsPart::showBackupsChosen);
}

// The returned action has no parent, so the caller must give it one or it is never freed. Capitals
// are applied after the translation, because L has to see the title as written.
QAction* SettingsPart::menuHeading(const QString& title) {
    // A section heading: the title in capitals, small and faint, not a command.
    auto* heading = new QAction(L(title).toUpper());
    QFont font = heading->font();
    // pointSizeF gives -1 for a font sized in pixels; such a font keeps its size, as scaling would
    // ask for a negative one. Otherwise 13 points become 11, and 10 become about 8.5.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setEnabled(false);
    return heading;
}

// Groups the items by where they apply: both views, the wide one, the sidebar. Items for sizes and
// layout are made by the needs or by this part with `menu` as parent, then added, since adding an
// action does not hand over its ownership.
void SettingsPart::fillAppearanceMenu(QMenu* menu) {
    SettingsNeeds& needs = m_needs;
    using Switch = SettingsNeeds::Switch;
    // The metrics are those of the panel's last rebuild, so the checks and slider positions taken
    // from them match what the panel was built with.
    const PanelMetrics& metrics = needs.panelMetrics();
    // Every item made here is checkable, so `on` is a plain bool. std::function lets one parameter
    // take both the local lambdas and what flip returns.
    const auto toggle = [&](QMenu* to, const QString& title, const char* icon, bool on,
                            std::function<void()> action) {
        QAction* item = to->addAction(symbol(icon), L(title));
        item->setCheckable(true);
        item->setChecked(on);
        QObject::connect(item, &QAction::triggered, needs.owner(), std::move(action));
        return item;
    };
    const auto flip = [&needs](Switch which) { return [&needs, which] { needs.flip(which); }; };
    const auto heading = [&](const QString& title) {
        QAction* item = menuHeading(title);
        // Without a parent the heading would outlive the menu: addAction with an existing action
        // does not own it, and clear() deletes only actions that belong to the menu.
        item->setParent(menu);
        menu->addAction(item);
    };

    heading(QStringLiteral("Both Views"));
    QMenu* glass =
        menu->addMenu(symbol("preferences-desktop-color"), L(QStringLiteral("Glass Style")));
    fillGlassStyleMenu(glass);
    toggle(menu, QStringLiteral("Individual Row Cards"), "view-split-top-bottom",
           metrics.usesRowCards(), [this] { toggleRowCards(); });
    toggle(menu, QStringLiteral("Solid Background"), "format-fill-color",
           needs.isOn(Switch::solidCards), flip(Switch::solidCards));
    menu->addAction(needs.makeRowHeightItem(menu));
    menu->addAction(needs.makeRowSizeItem(menu));
    toggle(menu, QStringLiteral("Juggler Animation"), "face-smile", needs.isOn(Switch::juggler),
           flip(Switch::juggler));
    menu->addSeparator();

    heading(QStringLiteral("Wide View"));
    menu->addAction(needs.makeIconSizeItem(menu));
    fillSpacingMenu(menu->addMenu(symbolIcon(QStringLiteral("arrow.left.and.right")),
                                  L(QStringLiteral("Icon Spacing"))));
    // The label size appears once per view under the same title. What separates the two is the
    // value, the range and the method called on a move, so these three must come from the same
    // view.
    menu->addAction(makePointsSliderItem(menu, QStringLiteral("Name Label Size"),
                                         metrics.widePillPoints(), PanelMetrics::widePillRange,
                                         &SettingsPart::widePillSliderMoved));
    menu->addSeparator();

    heading(QStringLiteral("Sidebar View"));
    menu->addAction(needs.makeLayoutItem(menu));
    menu->addAction(needs.makeSidebarWidthItem(menu));
    menu->addAction(makeSidebarIconSizeItem(menu));
    menu->addAction(makeSidebarSpacingItem(menu));
    menu->addAction(makePointsSliderItem(
        menu, QStringLiteral("Name Label Size"), metrics.sidebarPillPoints(),
        PanelMetrics::sidebarPillRange, &SettingsPart::sidebarPillSliderMoved));
    menu->addAction(needs.makeSidebarHotkeyItem(menu));
    toggle(menu, QStringLiteral("Stay Open"), "window-pin", needs.isOn(Switch::sidebarStaysOpen),
           flip(Switch::sidebarStaysOpen));
}

// Lists each style with its colour intensities beneath it. Items carry their choice as data,
// because the visible text is translated, indented and later escaped and so cannot be read back.
void SettingsPart::fillGlassStyleMenu(QMenu* menu) {
    SettingsNeeds& needs = m_needs;
    const auto addStyle = [&](const QString& title, const QString& code, bool selected,
                              bool enabled, const std::vector<RowColor::Intensity>& intensities,
                              const QString& current) {
        QAction* style = menu->addAction(L(title));
        // A style holds its code as a plain string, while an intensity below holds a list of two,
        // such as {"frosted", name}. Whoever receives the item relies on these two shapes.
        style->setData(code);
        style->setCheckable(true);
        style->setChecked(selected);
        style->setEnabled(enabled);
        // Capturing the action itself is sound here: it is also the sender, so the connection ends
        // when the action is deleted.
        QObject::connect(style, &QAction::triggered, needs.owner(),
                         [&needs, style] { needs.chooseGlassStyle(style); });
        // A style that cannot be chosen gets its line only, without intensities.
        if (!enabled)
            return;
        for (const RowColor::Intensity& intensity : intensities) {
            // Indented under its style: six blanks, the name, " Colors".
            const QString title =
                QStringLiteral("      ") + intensity.first + QStringLiteral(" Colors");
            QAction* item = menu->addAction(L(title));
            item->setData(QStringList{code, intensity.first});
            item->setCheckable(true);
            // Compared with the untranslated name, the same one that goes into the data, so the
            // check does not depend on the language.
            item->setChecked(intensity.first == current);
            // Intensities can be clicked only under the style in use. The other style's stored
            // intensity still shows its check, greyed, so with liquid glass in use the frosted
            // choice stays visible.
            item->setEnabled(selected);
            QObject::connect(item, &QAction::triggered, needs.owner(),
                             [&needs, item] { needs.chooseColorIntensity(item); });
        }
    };
    const platform::SettingsStore& settings = platform::SettingsStore::of(m_services);
    const bool liquid = RowColor::usesLiquidGlass(settings);
    addStyle(QStringLiteral("Frosted Glass (Classic)"), QStringLiteral("frosted"), !liquid, true,
             RowColor::frostedIntensities(), RowColor::frostedIntensitySetting(settings));
    menu->addSeparator();
    // Liquid glass does not exist here; its line says so.
    addStyle(RowColor::liquidGlassAvailable ? QStringLiteral("Liquid Glass")
                                            : QStringLiteral("Liquid Glass (not available here)"),
             QStringLiteral("liquid"), liquid, RowColor::liquidGlassAvailable,
             RowColor::liquidIntensities(), RowColor::liquidIntensitySetting(settings));
    // The hint appears only while solid cards are on; it is disabled and changes nothing itself.
    if (needs.isOn(SettingsNeeds::Switch::solidCards)) {
        menu->addSeparator();
        menu->addAction(L(QStringLiteral("Turn off Solid Background to see the glass")))
            ->setEnabled(false);
    }
}

// Queues the opening instead of doing it inside the click, so the menu can finish closing first.
void SettingsPart::openSwitcherChosen() {
    SettingsNeeds& needs = m_needs;
    platform::mainQueue(m_services, needs.owner(), [&needs] { needs.openPanel(); });
}

// quit() asks the event loop to end and returns; the program leaves once control is back in the
// loop, so code after this call would still run.
void SettingsPart::quitClicked() {
    QCoreApplication::quit();
}
