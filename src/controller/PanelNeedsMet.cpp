/*
 * Answers the panel's requests by passing them to the controller's parts, such as tiles, search,
 * commands and workspaces. Most methods are a single forwarded call; the ones with logic of their
 * own gather the running applications, save their look in the active workspace, reset the search,
 * and start or stop what runs while the panel is shown. showingBegins(), watchForClicksElsewhere()
 * and listenAfterShowing() start work that panelPutAway() ends. Mouse input on the search bar
 * takes another way in, through an event filter that calls the commands part directly.
 */
#include "controller/PanelNeedsMet.h"

#include "app/StartupPart.h"
#include "assistant/AssistantPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "install/InstallPart.h"
#include "platform/Places.h"
#include "platform/RunningApplications.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace {
const platform::Preference<QString> frequentColor{RecentPart::frequentColorKey, QString()};

// The search bar's click, double click and drag, handed to the search field's
// operations in the bar's coordinates. A press that moves
// past the drag distance is a drag and no click.
class SearchBarGestures final : public QObject {
public:
    // The parent owns the filter, while the controller is only watched: it may be destroyed first,
    // and the filter then lets events through untouched.
    SearchBarGestures(QuillomarController* controller, QObject* parent)
        : QObject(parent), m_controller(controller) {}

protected:
    // A left press arms the filter, moves past the threshold turn it into a drag, and the release
    // reports either the drag's end or a click. Returning true keeps an event from the bar;
    // presses and releases return false, so the bar still handles them itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        QuillomarController* c = m_controller.data();
        if (!c)
            return false;
        using Phase = CommandsPart::PanPhase;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            // Both flags are set afresh on each left press, so a drag whose release never arrived
            // cannot carry over into the next one.
            m_dragging = false;
            m_pressed = true;
            m_press = static_cast<QMouseEvent*>(event)->position();
            return false;
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A move event has no button of its own, so the held buttons are tested. Moves without
            // an armed press, such as plain hovering, go on to the bar.
            if (!m_pressed || !(e->buttons() & Qt::LeftButton))
                return false;
            const QPointF moved = e->position() - m_press;
            // The distance matters only for starting. Once a drag has begun, coming back close to
            // the press point keeps it a drag. With a start distance of 10, a move of (6, 3) is
            // still a possible click and (6, 4) begins the drag.
            if (!m_dragging && moved.manhattanLength() < QApplication::startDragDistance())
                return false;
            const Phase phase = m_dragging ? Phase::changed : Phase::began;
            m_dragging = true;
            // The last argument is the whole way from the press, not the step since the previous
            // move: a press at x = 20 moved to 50 and then 60 reports 30, then 40.
            c->commands().searchBarDragged(phase, e->position(), moved);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Qt sends press, release, double click, release. The first release disarms the filter
            // and a double click does not arm it again, so the last release stops here and reports
            // no second click.
            if (e->button() != Qt::LeftButton || !m_pressed)
                return false;
            m_pressed = false;
            if (m_dragging)
                c->commands().searchBarDragged(Phase::ended, e->position(),
                                               e->position() - m_press);
            else
                c->commands().searchBarClicked(e->position());
            m_dragging = false;
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            // The first click of the pair has already gone out through searchBarClicked() by now,
            // so a double click adds to that click and does not replace it.
            c->commands().searchBarDoubleClicked(e->position());
            return true;
        }
        default:
            break;
        }
        Q_UNUSED(watched);
        return false;
    }

private:
    QPointer<QuillomarController> m_controller;
    QPointF m_press;
    bool m_pressed = false;
    bool m_dragging = false;
};
} // namespace

QObject* PanelNeedsMet::owner() {
    return &m_c;
}

QObject* PanelNeedsMet::panelDelegate() {
    // The panel window finds its delegate's calls on the object it is given.
    return &m_c;
}

SwitcherHost& PanelNeedsMet::rowsViewHost() {
    return m_c;
}

QString PanelNeedsMet::appName() const {
    return QuillomarController::appName();
}

QString PanelNeedsMet::websiteHost() const {
    return InstallPart::websiteHost();
}

// ---- The stored rows ----

std::vector<CustomTab>& PanelNeedsMet::storedRows() {
    // This is the startup part's own list, not a copy: a change made through the reference takes
    // effect at once and does not pass through setRows().
    return m_c.startup().customTabs;
}

qint64 PanelNeedsMet::runningPosition() const {
    return m_c.startup().runningPosition;
}

void PanelNeedsMet::setStoredRows(std::vector<CustomTab> rows, qint64 runningPosition) {
    m_c.startup().setRows(std::move(rows), runningPosition);
}

bool PanelNeedsMet::keepUnreadableRows(const QVariant& stored) {
    return m_c.startup().keepUnreadable(StartupPart::unreadableTabsKey, stored);
}

void PanelNeedsMet::queueAlert(const QString& title, const QString& text) {
    m_c.startup().queueAlert(title, text);
}

// ---- Tiles ----

void PanelNeedsMet::newTilePass() {
    m_c.tiles().newTilePass();
}

bool PanelNeedsMet::looksAtEntry(const QString& entry) const {
    return m_c.tiles().looksAtEntry(entry);
}

bool PanelNeedsMet::isNetworkEntry(const QString& entry) const {
    return m_c.tiles().networkEntries.isRemote(entry);
}

void PanelNeedsMet::refreshMounts() {
    m_c.tiles().networkEntries.refreshMounts();
}

bool PanelNeedsMet::isDrivesRow(const CustomTab& row) const {
    return TilesPart::isDrivesRow(platform::Places::of(m_c.services()), row);
}

std::vector<SwitcherItem>
PanelNeedsMet::makeItems(const CustomTab& row, const QSet<QString>& running, const Looks* looked) {
    return m_c.tiles().makeItems(row, running, looked);
}

QStringList PanelNeedsMet::drivesRowPaths(const CustomTab& row) {
    return m_c.tiles().drivesRowPaths(row);
}

std::vector<SwitcherItem> PanelNeedsMet::drivesRowExtras(const CustomTab& row, const Looks& looks) {
    return m_c.tiles().drivesRowExtras(row, looks);
}

void PanelNeedsMet::keepTiles(std::vector<SwitcherItem>& items, const QSet<QString>* running) {
    m_c.tiles().keepTiles(items, running);
}

void PanelNeedsMet::keepOnlyTilesOfThisPass() {
    m_c.tiles().keepOnlyTilesOfThisPass();
}

void PanelNeedsMet::applyBadges() {
    m_c.tiles().applyBadges();
}

// Builds two results from one listing: tiles for the applications that are listed and not hidden,
// sorted by name, and the paths of all running applications that have one.
PanelNeeds::Running PanelNeedsMet::runningApps() {
    const platform::Services& services = m_c.services();
    QSet<QString> hiddenIDs;
    for (const auto& hidden : TilesPart::hiddenRunningApps(services))
        hiddenIDs.insert(hidden.id);

    // The listed running applications by name, in plain character order.
    const std::vector<platform::RunningApplication> running =
        platform::RunningApplications::of(services).list();
    // Pointers are sorted instead of copies of the applications. They point into the vector above,
    // which is const and lives to the end of the method, so they stay valid.
    std::vector<const platform::RunningApplication*> listed;
    for (const auto& app : running) {
        if (TilesPart::isListedRunningApp(services, app) &&
            !hiddenIDs.contains(TilesPart::runningAppID(app)))
            listed.push_back(&app);
    }
    // Uppercase letters sort before lowercase ones, so "Zebra" comes before "apple", and an
    // application without a name counts as empty and comes first. The stable sort keeps
    // applications of equal name in the order they were listed.
    std::stable_sort(listed.begin(), listed.end(), [](const auto* a, const auto* b) {
        return a->localizedName.value_or(QString()) < b->localizedName.value_or(QString());
    });
    Running result;
    result.tiles.reserve(listed.size());
    for (const auto* app : listed)
        result.tiles.push_back(TilesPart::runningAppItem(*app));

    // This goes through the full listing again, not the filtered one, so a hidden application gets
    // no tile but its path still counts as running.
    for (const auto& app : running) {
        if (const auto path = TilesPart::runningAppPath(app))
            result.paths.insert(*path);
    }
    return result;
}

// Copies the current look of the running applications into the active workspace and saves the
// whole workspace list. The list is taken by reference, so the change is in memory before save()
// writes it.
void PanelNeedsMet::rememberRunningAppsLook() {
    auto& workspaces = m_c.workspacesPart().workspaces;
    const auto workspace =
        std::find_if(workspaces.begin(), workspaces.end(), [this](const Workspace& w) {
            return w.id == m_c.workspacesPart().activeWorkspaceID;
        });
    // The active ID may match no workspace; there is then nothing to remember the look in.
    if (workspace == workspaces.end())
        return;
    auto& store = platform::SettingsStore::of(m_c.services());
    const RunningAppsLook look = RunningAppsLook::current(store);
    // An unchanged look returns before the save, so calling this repeatedly costs no extra writes.
    if (workspace->runningApps == look)
        return;
    workspace->runningApps = look;
    WorkspaceStore::save(store, workspaces);
}

std::optional<QString> PanelNeedsMet::runningPairID() const {
    return RowEditingPart::runningPairID(m_c.services());
}

void PanelNeedsMet::rowsScrolled() {
    m_c.tiles().rowsScrolled();
}

// ---- Recent files ----

std::vector<SwitcherItem> PanelNeedsMet::recentItems(const CustomTab& row) {
    return m_c.recent().recentItems(row);
}

bool PanelNeedsMet::showsFrequentRow() const {
    return RecentPart::showsFrequentRow(m_c.services());
}

std::optional<QString> PanelNeedsMet::frequentRowColor() const {
    return frequentColor.stored(platform::SettingsStore::of(m_c.services()));
}

QStringList PanelNeedsMet::frequentPaths() {
    return m_c.recent().frequentPaths();
}

SwitcherItem PanelNeedsMet::pathItem(const QString& path, const QSet<QString>& running) {
    return m_c.recent().pathItem(path, running);
}

// ---- The search ----

bool PanelNeedsMet::searching() const {
    return m_c.commands().searching();
}

bool PanelNeedsMet::searchBarShown() const {
    return m_c.commands().searchBarShown();
}

const TypedCommand* PanelNeedsMet::typedCommand() const {
    return m_c.commands().searchReading.typedCommand();
}

std::optional<std::pair<int, int>> PanelNeedsMet::searchSelection() const {
    return m_c.commands().searchReading.selection;
}

void PanelNeedsMet::showSearchStatus() {
    m_c.commands().setStatus(m_c.commands().searchReading.status);
}

void PanelNeedsMet::applySearch(bool layoutChanged) {
    m_c.commands().applySearch(layoutChanged);
}

void PanelNeedsMet::moveBetweenMatches(int step) {
    m_c.commands().moveBetweenMatches(step);
}

// Differs from emptySearch() in two ways: it also clears the answers of the search reading, and it
// never keeps the bar.
void PanelNeedsMet::freshSearch() {
    auto& commands = m_c.commands();
    commands.setSearchText(QString());
    commands.voiceRowRequest.reset();
    commands.searchAllSelected = false;
    commands.searchBarKept = false;
    commands.searchReading.setAnswers({});
}

void PanelNeedsMet::emptySearch(bool keepOpen) {
    auto& commands = m_c.commands();
    commands.voiceRowRequest.reset();
    commands.searchAllSelected = false;
    commands.setSearchText(QString());
    // Set after the text is cleared, so the caller's choice is what stands when the method
    // returns.
    commands.searchBarKept = keepOpen;
}

void PanelNeedsMet::watchSearchBarGestures(QWidget* bar) {
    // Qt does not take ownership of an event filter, so the bar is made its parent and deletes it.
    // Each call installs another filter: calling this twice for one bar would report every click
    // twice.
    bar->installEventFilter(new SearchBarGestures(&m_c, bar));
}

const std::optional<SpotlightResults>& PanelNeedsMet::foundFiles() const {
    return m_c.search().spotlightResults;
}

QStringList PanelNeedsMet::exactFoundPaths(const SpotlightResults& result) const {
    // Read once per answer (and text), not at every rebuild, fit and paint.
    return m_c.search().foundReading(result).exact;
}

void PanelNeedsMet::setFoundShown(int count) {
    m_c.search().foundShown = count;
}

QIcon PanelNeedsMet::showAllIcon() const {
    return SearchPart::showAllIcon();
}

bool PanelNeedsMet::quickLookOpen() const {
    return m_c.search().quickLookOpen;
}

void PanelNeedsMet::reloadQuickLook() {
    m_c.search().reloadQuickLook();
}

void PanelNeedsMet::scheduleHoverPreview(int row, int col) {
    m_c.search().scheduleHoverPreview(row, col);
}

void PanelNeedsMet::closePreview() {
    m_c.search().closePreview();
}

// ---- The rows view ----

SwitcherView* PanelNeedsMet::rowsView() const {
    return m_c.view().switcherView.data();
}

void PanelNeedsMet::rowsViewMade(SwitcherView* view) {
    m_c.view().switcherView = view;
}

void PanelNeedsMet::rowsRebuilt() {
    m_c.view().switcherRowsRebuilt();
}

// ---- Workspaces ----

QStringList PanelNeedsMet::workspaceNames() const {
    // The names keep the order of the workspaces, so a position in this list is also the position
    // of its workspace.
    QStringList names;
    for (const Workspace& workspace : m_c.workspacesPart().workspaces)
        names.append(workspace.name);
    return names;
}

bool PanelNeedsMet::showsWorkspacePills() const {
    return WorkspacesPart::showsWorkspacePills(m_c.services());
}

double PanelNeedsMet::pillBarHeight(const QStringList& names, double panelWidth) const {
    return WorkspacesPart::requiredHeight(m_c.services(), names, panelWidth);
}

void PanelNeedsMet::hostPillBar(WorkspacePillBar* bar) {
    bar->setHost(&m_c, &m_c.workspacesPart());
}

void PanelNeedsMet::loadWorkspaces() {
    m_c.workspacesPart().loadWorkspaces();
}

void PanelNeedsMet::updateWorkspaceUI() {
    m_c.workspacesPart().updateWorkspaceUI();
}

void PanelNeedsMet::showWorkspaceForCurrentView() {
    m_c.workspacesPart().showWorkspaceForCurrentView();
}

void PanelNeedsMet::workspaceButtonClicked(QWidget* button) {
    m_c.workspacesPart().workspaceButtonClicked(button);
}

// ---- Showing and putting away ----

bool PanelNeedsMet::opensOnMouseScreen() const {
    return SummonPart::opensOnMouseScreen(m_c.services());
}

void PanelNeedsMet::rememberPreviousApp() {
    m_c.summon().rememberPreviousApp();
}

std::optional<std::pair<platform::WindowId, qint64>> PanelNeedsMet::previousApp() const {
    const auto& previous = m_c.summon().previousApp;
    if (!previous)
        return std::nullopt;
    // Window and process ID are copied out, so the answer stays as it is when the summon part
    // later remembers another application.
    return std::pair<platform::WindowId, qint64>{previous->window, previous->pid};
}

void PanelNeedsMet::showingBegins() {
    // The badge updates started here run until panelPutAway() stops them, so the two calls belong
    // together.
    m_c.tiles().startBadgeUpdates();
    m_c.tiles().refreshTrashState();
    m_c.recent().refreshRecentFiles(false);
    m_c.settings().pullAndBackUpAfterShowing();
}

void PanelNeedsMet::watchForClicksElsewhere() {
    m_c.summon().watchForClicksElsewhere();
}

void PanelNeedsMet::listenAfterShowing() {
    auto& commands = m_c.commands();
    // Either the permission is asked for or listening starts, not both in one call. The second
    // branch also runs when voice is not in use, so startListening() is reached in that case too.
    if (CommandsPart::usesVoice(m_c.services()) && commands.voicePermissionUnasked())
        commands.askForVoicePermission(false);
    else
        commands.startListening();
}

void PanelNeedsMet::panelPutAway() {
    // The file search is told to stop before its results are dropped two lines further down; keep
    // that order. Afterwards foundFiles() gives an empty optional until new results are set.
    m_c.search().stopSpotlight();
    m_c.commands().stopOpenSearch();
    m_c.search().spotlightResults.reset();
    m_c.commands().stopListening();
    m_c.search().closeQuickLook();
    m_c.summon().stopWatchingForClicksElsewhere();
    m_c.search().closePreview();
    // Ends the updates whether showingBegins() or startBadgeUpdates() began them.
    m_c.tiles().stopBadgeUpdates();
}

void PanelNeedsMet::startBadgeUpdates() {
    m_c.tiles().startBadgeUpdates();
}

void PanelNeedsMet::readyPanel() {
    m_c.readyPanel();
}

void PanelNeedsMet::attachEditMenu() {
    m_c.attachEditMenu();
}

// ---- The footer ----

void PanelNeedsMet::newRowClicked(QWidget* button) {
    m_c.rowEditing().newRowClicked(button);
}

void PanelNeedsMet::cogClicked(QWidget* button) {
    m_c.summon().cogClicked(button);
}

void PanelNeedsMet::openWebsite() {
    m_c.install().openWebsite();
}

std::optional<QString> PanelNeedsMet::assistantDoneNote() const {
    // Returned by value: a caller keeps the note it got even if the assistant part changes its
    // own.
    return m_c.assistantPart().doneNote;
}

bool PanelNeedsMet::voiceListening() const {
    return m_c.commands().voiceListening;
}
