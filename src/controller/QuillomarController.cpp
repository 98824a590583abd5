/*
 * Builds the controller's parts and joins them. The constructor first makes one set of adapters
 * from the controller, then hands the parts their adapters together with the services; no part is
 * handed another part there. Later, a part calls its adapter, the adapter asks the controller for
 * the part concerned, and the call ends in that part. Calls that reach the controller from
 * outside, such as files to open, go straight on to the part that carries them out.
 */
#include "controller/QuillomarController.h"

#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "assistant/AssistantPart.h"
#include "commands/CommandsPart.h"
#include "controller/AppNeedsMet.h"
#include "controller/AssistantNeedsMet.h"
#include "controller/CommandsNeedsMet.h"
#include "controller/InstallNeedsMet.h"
#include "controller/PanelNeedsMet.h"
#include "controller/PanelShowingMet.h"
#include "controller/Readings.h"
#include "controller/RecentNeedsMet.h"
#include "controller/RowStoreMet.h"
#include "controller/RowsNeedsMet.h"
#include "controller/SearchNeedsMet.h"
#include "controller/SettingsNeedsMet.h"
#include "controller/SummonNeedsMet.h"
#include "controller/TilesNeedsMet.h"
#include "controller/ViewNeedsMet.h"
#include "controller/WorkspacesNeedsMet.h"
#include "foldercolors/FolderColorizer.h"
#include "install/InstallPart.h"
#include "metrics/PanelMetrics.h"
#include "panel/PanelPart.h"
#include "recent/RecentPart.h"
#include "rows/RowEditingPart.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "tiles/Websites.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspacesPart.h"

#include <QGuiApplication>
#include <QMenu>

// A QPointer turns null by itself when the controller is destroyed, so shared() then gives null
// and not a dangling address.
QPointer<QuillomarController> QuillomarController::s_shared;

// The adapters are built before any part pointer is initialised, so an adapter's constructor may
// keep the reference to the controller but must not ask it for a part.
struct QuillomarController::Adapters {
    explicit Adapters(QuillomarController& c)
        : panelShowing(c), rowStore(c), panel(c), startup(c), assistant(c), summon(c), search(c),
          settings(c), install(c), view(c), commands(c), rows(c), recent(c), workspaces(c),
          tiles(c) {}
    // What many parts share, met once.
    PanelShowingMet panelShowing;
    RowStoreMet rowStore;
    PanelNeedsMet panel;
    StartupNeedsMet startup;
    AssistantNeedsMet assistant;
    SummonNeedsMet summon;
    SearchNeedsMet search;
    SettingsNeedsMet settings;
    InstallNeedsMet install;
    ViewNeedsMet view;
    CommandsNeedsMet commands;
    RowsNeedsMet rows;
    RecentNeedsMet recent;
    WorkspacesNeedsMet workspaces;
    TilesNeedsMet tiles;
};

// Members are initialised in the order the header declares them, whatever the order written here,
// so m_needs has to stay declared ahead of the parts that take references into it. While the list
// runs, later parts do not exist yet: the constructor of m_view could reach panel() but not
// tiles(). A part's constructor must therefore not call a need that leads to a later part.
QuillomarController::QuillomarController(const platform::Services& services)
    : m_services(services), m_needs(std::make_unique<Adapters>(*this)),
      m_panel(std::make_unique<PanelPart>(m_needs->panel, services)),
      m_startup(std::make_unique<StartupPart>(m_needs->startup, services)),
      m_dialogs(std::make_unique<DialogsPart>(m_needs->panelShowing, services)),
      m_view(std::make_unique<ViewPart>(m_needs->view, m_needs->panelShowing, m_needs->rowStore,
                                        services)),
      m_tiles(std::make_unique<TilesPart>(m_needs->tiles, m_needs->panelShowing, m_needs->rowStore,
                                          services)),
      m_summon(std::make_unique<SummonPart>(m_needs->summon, m_needs->panelShowing, services)),
      m_rowEditing(std::make_unique<RowEditingPart>(m_needs->rows, m_needs->panelShowing,
                                                    m_needs->rowStore, services)),
      m_commands(std::make_unique<CommandsPart>(m_needs->commands, m_needs->panelShowing,
                                                m_needs->rowStore, services)),
      m_search(std::make_unique<SearchPart>(m_needs->search, m_needs->panelShowing,
                                            m_needs->rowStore, services)),
      m_recent(std::make_unique<RecentPart>(m_needs->recent, m_needs->panelShowing,
                                            m_needs->rowStore, services)),
      m_workspaces(std::make_unique<WorkspacesPart>(m_needs->workspaces, m_needs->panelShowing,
                                                    m_needs->rowStore, services)),
      m_settings(std::make_unique<SettingsPart>(m_needs->settings, m_needs->panelShowing,
                                                m_needs->rowStore, services)),
      m_assistant(
          std::make_unique<AssistantPart>(m_needs->assistant, m_needs->panelShowing, services)),
      m_install(std::make_unique<InstallPart>(m_needs->install, m_needs->panelShowing, services)),
      m_folderColorizer(std::make_unique<FolderColorizer>(services)) {
    // Joining waits for the body, where all the parts exist. The commands part is both what the
    // readers are built on and what receives the list.
    commands().searchReaders() = standardReadings(commands());
    // The reading passed in is ignored; the call only tells the panel to follow the search.
    commands().watchSearch([this](const CommandsPart::SearchReading&) { panel().followSearch(); });
    panel().followPreferences();
}

// Defaulted here because unique_ptr needs a complete type to delete what it holds, and the header
// only forward-declares Adapters and the parts.
QuillomarController::~QuillomarController() = default;

QuillomarController* QuillomarController::shared() {
    return s_shared.data();
}

// Qt itself falls back to the application name when no display name is set, so the fixed name
// serves only when both are empty.
QString QuillomarController::appName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillomar") : name;
}

void QuillomarController::openSharedRows(const QList<QUrl>& files) {
    rowEditing().openSharedRows(files);
}

void QuillomarController::openPresetFiles(const QList<QUrl>& files) {
    settings().openPresetFiles(files);
}

// The leading :: is needed: without it the name would find this one-argument member and the call
// would not compile. An entry passes the second test as a web link or, failing that, as a shortcut
// for which an address is found.
DropSuits QuillomarController::dropSuits(const QStringList& entries) const {
    return ::dropSuits(entries, &tiles::isPlainFolder, [](const QString& entry) {
        return tiles::isWebLinkEntry(entry) || tiles::webShortcutAddress(entry);
    });
}

bool QuillomarController::drawsRunningDots() const {
    return panel().metrics().showsRunningDots();
}
