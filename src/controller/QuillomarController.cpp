#include "controller/QuillomarController.h"

#include "app/StartupPart.h"
#include "app/dialogs/DialogsPart.h"
#include "assistant/AssistantPart.h"
#include "commands/CommandsPart.h"
#include "controller/PanelMetrics.h"
#include "controller/Readings.h"
#include "foldercolors/FolderColorizer.h"
#include "install/InstallPart.h"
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

QPointer<QuillomarController> QuillomarController::s_shared;

QuillomarController::QuillomarController(const platform::Services& services)
    : PanelPart(services), m_startup(std::make_unique<StartupPart>(m_startupNeeds, services)),
      m_dialogs(std::make_unique<DialogsPart>(m_dialogsNeeds, services)),
      m_view(std::make_unique<ViewPart>(m_viewNeeds, services)),
      m_tiles(std::make_unique<TilesPart>(m_tilesNeeds, services)),
      m_summon(std::make_unique<SummonPart>(m_summonNeeds, services)),
      m_rowEditing(std::make_unique<RowEditingPart>(m_rowsNeeds, services)),
      m_commands(std::make_unique<CommandsPart>(m_commandsNeeds, services)),
      m_search(std::make_unique<SearchPart>(m_searchNeeds, services)),
      m_recent(std::make_unique<RecentPart>(m_recentNeeds, services)),
      m_workspaces(std::make_unique<WorkspacesPart>(m_workspacesNeeds, services)),
      m_settings(std::make_unique<SettingsPart>(m_settingsNeeds, services)),
      m_assistant(std::make_unique<AssistantPart>(m_assistantNeeds, services)),
      m_install(std::make_unique<InstallPart>(m_installNeeds, services)),
      m_folderColorizer(std::make_unique<FolderColorizer>(services)) {
    commands().searchReaders() = standardReadings(commands());
    commands().watchSearch([this](const CommandsPart::SearchReading&) { followSearch(); });
    followPreferences();
}

QuillomarController::~QuillomarController() = default;

QuillomarController* QuillomarController::shared() {
    return s_shared.data();
}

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

DropSuits QuillomarController::dropSuits(const QStringList& entries) const {
    return ::dropSuits(entries, &tiles::isPlainFolder, [](const QString& entry) {
        return tiles::isWebLinkEntry(entry) || tiles::webShortcutAddress(entry);
    });
}

bool QuillomarController::drawsRunningDots() const {
    return metrics().showsRunningDots();
}
