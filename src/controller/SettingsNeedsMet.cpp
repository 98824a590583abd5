#include "controller/SettingsNeedsMet.h"

#include "controller/QuillomarController.h"
#include "foldercolors/FolderColorizer.h"
#include "language/KeyNames.h"
#include "language/Languages.h"
#include "model/RunningAppsKeys.h"
#include "platform/SettingsStore.h"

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
    return QuillomarController::buildNumber();
}

// ---- The panel ---------------------------------------------------------------

bool SettingsNeedsMet::panelShowing() const {
    return m_c.isPanelVisible();
}
void SettingsNeedsMet::showPanel() {
    m_c.show();
}
void SettingsNeedsMet::putPanelAway() {
    m_c.dismiss();
}
void SettingsNeedsMet::bringProgramForward() {
    m_c.bringToFront();
}
void SettingsNeedsMet::openPanel() {
    m_c.openFromUser();
}
void SettingsNeedsMet::rebuildPanel() {
    m_c.reload();
}
void SettingsNeedsMet::redrawRows() {
    m_c.switcherViewNeedsDisplay();
}
const PanelMetrics& SettingsNeedsMet::panelMetrics() const {
    return m_c.metrics();
}
void SettingsNeedsMet::useSpacing(double width) {
    m_c.setSpacing(width);
}
QString SettingsNeedsMet::fitSpacingToScreen() {
    return m_c.fitSpacingToScreen();
}
void SettingsNeedsMet::fitSpacingLater() {
    m_c.fitSpacingChosen();
}

// ---- Rows and their undo -----------------------------------------------------

std::vector<CustomTab>& SettingsNeedsMet::rowsToChange() {
    return m_c.customTabs;
}
void SettingsNeedsMet::placeRunningRow(int position) {
    m_c.runningPosition = position;
}
void SettingsNeedsMet::storeRows() {
    m_c.saveTabs();
}
void SettingsNeedsMet::readStoredRows() {
    m_c.loadTabs();
}
void SettingsNeedsMet::showWorkspacesAgain() {
    m_c.updateWorkspaceUI();
}
void SettingsNeedsMet::rememberRowEdit(const QString& what) {
    m_c.rememberForUndo(what);
}
void SettingsNeedsMet::forgetRowUndo() {
    m_c.forgetRowUndo();
}
std::optional<QString> SettingsNeedsMet::undoName() const {
    if (m_c.undoSnapshots.empty())
        return std::nullopt;
    return m_c.undoSnapshots.back().what;
}
std::optional<QString> SettingsNeedsMet::redoName() const {
    if (m_c.redoSnapshots.empty())
        return std::nullopt;
    return m_c.redoSnapshots.back().what;
}
void SettingsNeedsMet::undoRowEdit() {
    m_c.undoChosen();
}
void SettingsNeedsMet::redoRowEdit() {
    m_c.redoChosen();
}
void SettingsNeedsMet::chooseRowsToAdd(const std::vector<CustomTab>& rows,
                                       const std::optional<QString>& fromHome, const QString& title,
                                       const QString& message) {
    m_c.pickAndAddRows(rows, fromHome, title, message);
}
void SettingsNeedsMet::shareRows() {
    m_c.shareRowsChosen();
}
void SettingsNeedsMet::addSharedRows() {
    m_c.addSharedRowsChosen();
}
QStringList SettingsNeedsMet::dockItemPaths() const {
    return TilesPart::dockItemPaths();
}

// ---- Hotkeys and the menu-bar item -----------------------------------------

std::optional<QString> SettingsNeedsMet::hotkeyName(const QString& id) const {
    for (const hotkeys::Choice& choice : QuillomarController::hotkeyChoices())
        if (choice.id == id)
            return choice.name;
    return std::nullopt;
}
void SettingsNeedsMet::useHotkey(const QString& id) {
    platform::SettingsStore::standard().set(QuillomarController::hotkeyKey, id);
    m_c.hotkey = id;
}
void SettingsNeedsMet::reloadHotkeys() {
    m_c.reloadHotkeys();
}
void SettingsNeedsMet::updateMenuBarItem() {
    m_c.updateMenuBarIcon();
}
void SettingsNeedsMet::useRunningRowColor(const QString& color) {
    platform::SettingsStore::standard().set(runningapps::colorKey, color);
}

// ---- Other parts' items in the settings menu --------------------------------

bool SettingsNeedsMet::isOn(Switch which) const {
    switch (which) {
    case Switch::frequentRow:
        return RecentPart::showsFrequentRow();
    case Switch::badges:
        return TilesPart::showsBadges();
    case Switch::mediaPreviews:
        return SearchPart::previewsMedia();
    case Switch::mouseScreen:
        return QuillomarController::opensOnMouseScreen();
    case Switch::menuBarDoubleClick:
        return QuillomarController::opensOnMenuBarDoubleClick();
    case Switch::menuBarIcon:
        return QuillomarController::showsMenuBarIcon();
    case Switch::solidCards:
        return QuillomarController::usesSolidCards();
    case Switch::juggler:
        return m_c.showsJuggler();
    case Switch::sidebarStaysOpen:
        return m_c.sidebarStaysOpen();
    case Switch::hideSystemFiles:
        return SearchPart::hidesSystemFiles();
    case Switch::searchWithoutLocator:
        return SearchPart::searchesWithoutSpotlight();
    }
    return false;
}

void SettingsNeedsMet::flip(Switch which) {
    auto& store = platform::SettingsStore::standard();
    switch (which) {
    case Switch::frequentRow:
        return m_c.toggleFrequentRow();
    case Switch::badges:
        return m_c.toggleBadges();
    case Switch::mediaPreviews:
        return m_c.toggleMediaPreview();
    case Switch::mouseScreen:
        return m_c.toggleMouseScreen();
    case Switch::menuBarDoubleClick:
        return m_c.toggleMenuBarDoubleClick();
    case Switch::menuBarIcon:
        return m_c.toggleMenuBarIcon();
    case Switch::solidCards:
        return m_c.toggleSolidCards();
    case Switch::juggler:
        return QuillomarController::toggleJuggler();
    case Switch::sidebarStaysOpen:
        return m_c.sidebarStaysOpenChosen();
    case Switch::hideSystemFiles:
        store.set(SearchPart::hideSystemKey, !SearchPart::hidesSystemFiles());
        return;
    case Switch::searchWithoutLocator:
        store.set(SearchPart::catalogSearchKey, !SearchPart::searchesWithoutSpotlight());
        return;
    }
}

QMenu* SettingsNeedsMet::makeWorkspacesMenu(QWidget* parent) {
    QMenu* menu = m_c.makeWorkspaceMenu(parent);
    menu->setTitle(m_c.workspaceItemTitle());
    return menu;
}

void SettingsNeedsMet::fillHotkeyMenu(QMenu* menu) {
    // The main choices, then the sidebar's.
    QuillomarController& c = m_c;
    for (const hotkeys::Choice& choice : QuillomarController::hotkeyChoices()) {
        QAction* item = menu->addAction(shownKeys(L(choice.name)));
        item->setData(choice.id);
        item->setCheckable(true);
        item->setChecked(choice.id == c.hotkey);
        QObject::connect(item, &QAction::triggered, &c, [&c, item] { c.hotkeyChosen(item); });
    }
    menu->addSeparator();
    menu->addAction(c.makeSidebarHotkeyItem(menu));
}

void SettingsNeedsMet::fillNewRowMenu(QMenu* menu) {
    m_c.addNewRowItems(*menu, false);
}
QMenu* SettingsNeedsMet::makeShowRowMenu(QWidget* parent) {
    return m_c.makeShowRowMenu(parent);
}
QMenu* SettingsNeedsMet::makeLanguageMenu(QWidget* parent) {
    return m_c.makeLanguageMenuItem(parent);
}

void SettingsNeedsMet::fillSmartFeaturesMenu(QMenu* menu) {
    // The switch, then what it gates.
    QuillomarController& c = m_c;
    const bool smart = RecentPart::smartFeaturesOn();
    const auto add = [&](const QString& title, const char* icon, bool on, auto action) {
        QAction* item = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        item->setCheckable(true);
        item->setChecked(on);
        QObject::connect(item, &QAction::triggered, &c, action);
        return item;
    };
    add(L(QStringLiteral("Smart Features")), "starred", smart, [&c] { c.toggleSmartFeatures(); });
    menu->addSeparator();
    add(L(QStringLiteral("Voice Commands")), "audio-input-microphone", smart && c.usesVoice(),
        [&c] { c.toggleVoice(); })
        ->setEnabled(smart);
    c.addAssistantItems(*menu);
    menu->addSeparator();
    menu->addAction(L(QStringLiteral("Everything stays on this Mac")))->setEnabled(false);
}

QAction* SettingsNeedsMet::makeRowHeightItem(QWidget* parent) {
    return m_c.makeRowHeightItem(parent);
}
QAction* SettingsNeedsMet::makeRowSizeItem(QWidget* parent) {
    return m_c.makeRowSizeItem(parent);
}
QAction* SettingsNeedsMet::makeIconSizeItem(QWidget* parent) {
    return m_c.makeIconSizeItem(parent);
}
QAction* SettingsNeedsMet::makeLayoutItem(QWidget* parent) {
    return m_c.makeLayoutItem(parent);
}
QAction* SettingsNeedsMet::makeSidebarWidthItem(QWidget* parent) {
    return m_c.makeSidebarWidthItem(parent);
}
QAction* SettingsNeedsMet::makeSidebarHotkeyItem(QWidget* parent) {
    return m_c.makeSidebarHotkeyItem(parent);
}
void SettingsNeedsMet::chooseGlassStyle(const QAction* item) {
    m_c.glassStyleChosen(item);
}
void SettingsNeedsMet::chooseColorIntensity(const QAction* item) {
    m_c.colorIntensityChosen(item);
}

void SettingsNeedsMet::showAbout() {
    m_c.aboutChosen();
}
void SettingsNeedsMet::chooseStayOpenApps() {
    m_c.stayOpenAppsChosen();
}
void SettingsNeedsMet::colorFolders() {
    FolderColorizer::shared().showColorPicker();
}
void SettingsNeedsMet::resetFolderColors() {
    FolderColorizer::shared().resetSelectedFolders();
}
void SettingsNeedsMet::showSetup() {
    m_c.setupChosen();
}
void SettingsNeedsMet::install() {
    m_c.installClicked();
}
void SettingsNeedsMet::showQuickStart() {
    m_c.quickStartChosen();
}
void SettingsNeedsMet::showLicense() {
    m_c.licenseAgreementChosen();
}
void SettingsNeedsMet::showManual() {
    m_c.manualChosen();
}
void SettingsNeedsMet::checkForUpdates() {
    m_c.checkForUpdatesChosen();
}

void SettingsNeedsMet::forgetFileLookUp() {
    m_c.spotlightResults.reset();
}
