/*
 * Carries out what the settings menu and window ask for by calling the part of the controller that
 * does the work. Simple requests are one call; the longer methods fill menus, map a Switch value
 * to its part, or write the settings store directly. No state is held here: rows, undo snapshots,
 * the hotkey and the file index stay in their parts. Storing a value and making it visible are
 * often separate requests, so a caller may need a second call, such as reloadHotkeys after
 * useHotkey.
 */
#include "controller/SettingsNeedsMet.h"

#include "app/StartupPart.h"
#include "assistant/AssistantInUse.h"
#include "assistant/AssistantPart.h"
#include "base/FeatureKeys.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "foldercolors/FolderColorizer.h"
#include "install/InstallPart.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "model/RunningAppsKeys.h"
#include "panel/PanelPart.h"
#include "platform/Dock.h"
#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "summon/Hotkeys.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspacesPart.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

QObject* SettingsNeedsMet::owner() {
    return &m_c;
}
QString SettingsNeedsMet::appName() const {
    return QuillomarController::appName();
}
qint64 SettingsNeedsMet::buildNumber() const {
    return InstallPart::buildNumber();
}

// ---- The panel ---------------------------------------------------------------

void SettingsNeedsMet::openPanel() {
    m_c.summon().openFromUser();
}
void SettingsNeedsMet::rebuildPanel() {
    // A named local, so it lasts until reload has returned; an unnamed temporary would be gone
    // before the reload began.
    const platform::mainthread::Watched watched("setting");
    m_c.panel().reload();
}
void SettingsNeedsMet::redrawRows() {
    m_c.view().switcherViewNeedsDisplay();
}
const PanelMetrics& SettingsNeedsMet::panelMetrics() const {
    return m_c.panel().metrics();
}
void SettingsNeedsMet::useSpacing(double width) {
    m_c.panel().setSpacing(width);
}
QString SettingsNeedsMet::fitSpacingToScreen() {
    return m_c.panel().fitSpacingToScreen();
}
void SettingsNeedsMet::fitSpacingLater() {
    m_c.panel().fitSpacingChosen();
}

// ---- Rows and their undo -----------------------------------------------------

void SettingsNeedsMet::placeRunningRow(int position) {
    // Only the number is stored. No reload or redraw is asked for here.
    m_c.startup().runningPosition = position;
}
void SettingsNeedsMet::readStoredRows() {
    // readyPanel makes the same call before it builds the panel. Here it stands alone, with no
    // rebuild requested.
    m_c.panel().loadTabs();
}
void SettingsNeedsMet::showWorkspacesAgain() {
    m_c.workspacesPart().updateWorkspaceUI();
}
void SettingsNeedsMet::forgetRowUndo() {
    m_c.forgetRowUndo();
}
std::optional<QString> SettingsNeedsMet::undoName() const {
    // back() on an empty list is undefined, so having no snapshots must be answered first. With
    // snapshots named "Add" and then "Move", the answer is "Move".
    if (m_c.startup().undoSnapshots.empty())
        return std::nullopt;
    return m_c.startup().undoSnapshots.back().what;
}
std::optional<QString> SettingsNeedsMet::redoName() const {
    // The redo list is tested on its own: either name can be present while the other is missing.
    if (m_c.startup().redoSnapshots.empty())
        return std::nullopt;
    return m_c.startup().redoSnapshots.back().what;
}
void SettingsNeedsMet::undoRowEdit() {
    m_c.startup().undoChosen();
}
void SettingsNeedsMet::redoRowEdit() {
    m_c.startup().redoChosen();
}
void SettingsNeedsMet::chooseRowsToAdd(const std::vector<CustomTab>& rows,
                                       const std::optional<QString>& fromHome, const QString& title,
                                       const QString& message) {
    m_c.rowEditing().pickAndAddRows(rows, fromHome, title, message);
}
void SettingsNeedsMet::shareRows() {
    m_c.rowEditing().shareRowsChosen();
}
void SettingsNeedsMet::addSharedRows() {
    m_c.rowEditing().addSharedRowsChosen();
}
// Nothing is read from the Dock yet: the returned function does that each time it is called,
// without going through the controller. It holds only a pointer to the Dock source, which must
// still exist at each call.
std::function<QStringList()> SettingsNeedsMet::dockItemReader() const {
    // The Dock's source answers on any thread; the Trash's place is copied.
    return [dock = &platform::DockSource::of(m_c.services()),
            trash = platform::Places::of(m_c.services()).trashFolder] {
        return TilesPart::dockItemPaths(*dock, trash);
    };
}

// ---- Hotkeys and the menu-bar item -----------------------------------------

std::optional<QString> SettingsNeedsMet::hotkeyName(const QString& id) const {
    // Compares ids one by one and stops at the first match. The name comes back as listed, without
    // the translation and key display that fillHotkeyMenu adds; an id that is not listed gives
    // nullopt.
    for (const hotkeys::Choice& choice : SummonPart::hotkeyChoices())
        if (choice.id == id)
            return choice.name;
    return std::nullopt;
}
void SettingsNeedsMet::useHotkey(const QString& id) {
    // The stored setting and the value in use are written together so that they agree.
    // fillHotkeyMenu ticks its items by the value in use, so storing alone would leave the old
    // tick. Putting the new hotkey into effect is left to reloadHotkeys.
    platform::SettingsStore::of(m_c.services()).set(SummonPart::hotkeyKey, id);
    m_c.summon().hotkey = id;
}
void SettingsNeedsMet::reloadHotkeys() {
    m_c.summon().reloadHotkeys();
}
void SettingsNeedsMet::updateMenuBarItem() {
    m_c.summon().updateMenuBarIcon();
}
void SettingsNeedsMet::useRunningRowColor(const QString& color) {
    // Only the setting is written; redrawRows is a separate request.
    platform::SettingsStore::of(m_c.services()).set(runningapps::colorKey, color);
}

// ---- Other parts' items in the settings menu --------------------------------

bool SettingsNeedsMet::isOn(Switch which) const {
    // Most answers come from static readers that need only the services; the juggler and the
    // sidebar are asked of live objects. With no default case, a compiler can warn when a new
    // Switch value is not handled.
    switch (which) {
    case Switch::frequentRow:
        return RecentPart::showsFrequentRow(m_c.services());
    case Switch::badges:
        return TilesPart::showsBadges(m_c.services());
    case Switch::mediaPreviews:
        return SearchPart::previewsMedia(m_c.services());
    case Switch::mouseScreen:
        return SummonPart::opensOnMouseScreen(m_c.services());
    case Switch::menuBarDoubleClick:
        return SummonPart::opensOnMenuBarDoubleClick(m_c.services());
    case Switch::menuBarIcon:
        return SummonPart::showsMenuBarIcon(m_c.services());
    case Switch::solidCards:
        return StartupPart::usesSolidCards(m_c.services());
    case Switch::juggler:
        return m_c.panel().showsJuggler();
    case Switch::sidebarStaysOpen:
        return m_c.sidebarStaysOpen();
    case Switch::hideSystemFiles:
        return SearchPart::hidesSystemFiles(m_c.services());
    case Switch::searchWithoutLocator:
        return SearchPart::searchesWithoutSpotlight(m_c.services());
    }
    // Reached only by a value outside the cases above, which then reads as off.
    return false;
}

void SettingsNeedsMet::flip(Switch which) {
    auto& store = platform::SettingsStore::of(m_c.services());
    // Where a part has its own toggle, the work is left to it, so whatever else the toggle does
    // happens too. The last two cases have none here and write the store themselves.
    switch (which) {
    case Switch::frequentRow:
        return m_c.recent().toggleFrequentRow();
    case Switch::badges:
        return m_c.tiles().toggleBadges();
    case Switch::mediaPreviews:
        return m_c.search().toggleMediaPreview();
    case Switch::mouseScreen:
        return m_c.summon().toggleMouseScreen();
    case Switch::menuBarDoubleClick:
        return m_c.summon().toggleMenuBarDoubleClick();
    case Switch::menuBarIcon:
        return m_c.summon().toggleMenuBarIcon();
    case Switch::solidCards:
        return m_c.panel().toggleSolidCards();
    case Switch::juggler:
        return m_c.panel().toggleJuggler();
    case Switch::sidebarStaysOpen:
        return m_c.panel().sidebarStaysOpenChosen();
    case Switch::hideSystemFiles:
        // Stores the opposite of what isOn reports: a reading of true stores false, and the next
        // flip stores true again.
        store.set(SearchPart::hideSystemKey, !SearchPart::hidesSystemFiles(m_c.services()));
        return;
    case Switch::searchWithoutLocator:
        // Changes the setting alone; the file index is started or stopped through runFileIndex.
        store.set(SearchPart::catalogSearchKey,
                  !SearchPart::searchesWithoutSpotlight(m_c.services()));
        return;
    }
}

QMenu* SettingsNeedsMet::makeWorkspacesMenu(QWidget* parent) {
    QMenu* menu = m_c.workspacesPart().makeWorkspaceMenu(parent);
    menu->setTitle(m_c.workspacesPart().workspaceItemTitle());
    return menu;
}

void SettingsNeedsMet::fillHotkeyMenu(QMenu* menu) {
    // The main choices, then the sidebar's.
    QuillomarController& c = m_c;
    for (const hotkeys::Choice& choice : SummonPart::hotkeyChoices()) {
        // Translated first, then passed through shownKeys, so the key names are handled in the
        // text the user will read.
        QAction* item = menu->addAction(shownKeys(L(choice.name)));
        // hotkeyChosen receives only the item, and its title varies with the language, so the id
        // travels as data.
        item->setData(choice.id);
        item->setCheckable(true);
        // Ticks are set while filling; a hotkey changed later shows only when a menu is filled
        // again.
        item->setChecked(choice.id == c.summon().hotkey);
        // With the controller as context, the connection ends when the controller is destroyed.
        // The captured item is the sender itself, so it exists whenever the signal fires.
        QObject::connect(item, &QAction::triggered, &c,
                         [&c, item] { c.summon().hotkeyChosen(item); });
    }
    menu->addSeparator();
    // addAction with an existing action does not take ownership, so the menu is also handed over
    // as the parent.
    menu->addAction(c.summon().makeSidebarHotkeyItem(menu));
}

void SettingsNeedsMet::fillNewRowMenu(QMenu* menu) {
    m_c.rowEditing().addNewRowItems(*menu, false);
}
QMenu* SettingsNeedsMet::makeShowRowMenu(QWidget* parent) {
    return m_c.rowEditing().makeShowRowMenu(parent);
}
QMenu* SettingsNeedsMet::makeLanguageMenu(QWidget* parent) {
    return m_c.startup().makeLanguageMenuItem(parent);
}

void SettingsNeedsMet::fillSmartFeaturesMenu(QMenu* menu) {
    // The switch, then what it gates.
    QuillomarController& c = m_c;
    // Read once, so the switch, the voice item's tick and its enabled state agree within one
    // filling.
    const bool smart = featurekeys::smartFeaturesOn(platform::SettingsStore::of(c.services()));
    // Returns the item so that a caller can still adjust it, as the voice item does. The auto
    // parameter lets each call pass a lambda of its own type.
    const auto add = [&](const QString& title, const char* icon, bool on, auto action) {
        QAction* item = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        item->setCheckable(true);
        item->setChecked(on);
        QObject::connect(item, &QAction::triggered, &c, action);
        return item;
    };
    add(L(QStringLiteral("Smart Features")), "starred", smart,
        [&c] { c.recent().toggleSmartFeatures(); });
    menu->addSeparator();
    // Ticked only when both settings are on. With voice on but Smart Features off, it is unticked
    // and greyed out, while the stored voice setting stays as it was.
    add(L(QStringLiteral("Voice Commands")), "audio-input-microphone",
        smart && CommandsPart::usesVoice(c.services()), [&c] { c.commands().toggleVoice(); })
        ->setEnabled(smart);
    c.assistantPart().addAssistantItems(*menu);
    menu->addSeparator();
    // Where what the user asks goes, when it leaves this computer.
    const std::optional<QString> remote = assistant::remoteHost(c.services());
    // An information line, disabled so that it cannot be chosen. A remote host takes the place of
    // {0}; without one, the other sentence is shown.
    menu->addAction(
            remote ? L(filled(QStringLiteral("What you ask Quillomar AI goes to {0}"), {*remote}))
                   : L(QStringLiteral("Everything stays on this Mac")))
        ->setEnabled(false);
}

QAction* SettingsNeedsMet::makeRowHeightItem(QWidget* parent) {
    return m_c.panel().makeRowHeightItem(parent);
}
QAction* SettingsNeedsMet::makeRowSizeItem(QWidget* parent) {
    return m_c.panel().makeRowSizeItem(parent);
}
QAction* SettingsNeedsMet::makeIconSizeItem(QWidget* parent) {
    return m_c.panel().makeIconSizeItem(parent);
}
QAction* SettingsNeedsMet::makeLayoutItem(QWidget* parent) {
    return m_c.panel().makeLayoutItem(parent);
}
QAction* SettingsNeedsMet::makeSidebarWidthItem(QWidget* parent) {
    return m_c.panel().makeSidebarWidthItem(parent);
}
QAction* SettingsNeedsMet::makeSidebarHotkeyItem(QWidget* parent) {
    // The same maker supplies the last item of fillHotkeyMenu, so a change to it shows in both
    // places.
    return m_c.summon().makeSidebarHotkeyItem(parent);
}
void SettingsNeedsMet::chooseGlassStyle(const QAction* item) {
    // The item is all that is passed, so the chosen style has to be found from it.
    m_c.panel().glassStyleChosen(item);
}
void SettingsNeedsMet::chooseColorIntensity(const QAction* item) {
    m_c.panel().colorIntensityChosen(item);
}

void SettingsNeedsMet::showAbout() {
    m_c.install().aboutChosen();
}
void SettingsNeedsMet::chooseStayOpenApps() {
    m_c.summon().stayOpenAppsChosen();
}
void SettingsNeedsMet::colorFolders() {
    m_c.folderColorizer().showColorPicker();
}
void SettingsNeedsMet::resetFolderColors() {
    m_c.folderColorizer().resetSelectedFolders();
}
void SettingsNeedsMet::showSetup() {
    m_c.install().setupChosen();
}
void SettingsNeedsMet::install() {
    m_c.install().installClicked();
}
void SettingsNeedsMet::showQuickStart() {
    m_c.install().quickStartChosen();
}
void SettingsNeedsMet::showLicense() {
    m_c.install().licenseAgreementChosen();
}
void SettingsNeedsMet::showManual() {
    m_c.install().manualChosen();
}
void SettingsNeedsMet::checkForUpdates() {
    m_c.install().checkForUpdatesChosen();
}

void SettingsNeedsMet::forgetFileLookUp() {
    // Drops the results without calling stopSpotlight; the panel's dismiss stops the search first
    // and then resets them.
    m_c.search().spotlightResults.reset();
}
void SettingsNeedsMet::runFileIndex(bool on) {
    // Acts on the index now and saves nothing. At the next start the stored searchWithoutLocator
    // setting decides whether the index is started, after a delay.
    if (on)
        m_c.search().fileIndex().start();
    else
        m_c.search().fileIndex().stop();
}
