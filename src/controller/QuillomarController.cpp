#include "controller/QuillomarController.h"

#include "controller/PanelMetrics.h"
#include "tiles/Opening.h"

#include <QGuiApplication>
#include <QMenu>

QPointer<QuillomarController> QuillomarController::s_shared;

QuillomarController::QuillomarController()
    : StartupPart(m_startupNeeds), DialogsPart(m_dialogsNeeds), ViewPart(m_viewNeeds),
      TilesPart(m_tilesNeeds), SummonPart(m_summonNeeds), RowEditingPart(m_rowsNeeds),
      CommandsPart(m_commandsNeeds), SearchPart(m_searchNeeds),
      RecentPart(static_cast<RecentNeeds&>(*this)),
      WorkspacesPart(static_cast<WorkspacesNeeds&>(*this)), SettingsPart(m_settingsNeeds),
      AssistantPart(m_assistantNeeds), InstallPart(m_installNeeds) {
    watchSearch([this](const SearchReading&) { followSearch(); });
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

bool QuillomarController::launchWith(const QString& app, const QString& document) {
    return opening::launchEntry(app, document);
}

void QuillomarController::openSharedRows(const QList<QUrl>& files) {
    RowEditingPart::openSharedRows(files);
}

void QuillomarController::openPresetFiles(const QList<QUrl>& files) {
    SettingsPart::openPresetFiles(files);
}

platform::ToolResult QuillomarController::runTool(const QString& path, const QStringList& arguments,
                                                  double timeoutSeconds) {
    return platform::runTool(path, arguments, timeoutSeconds);
}

DropSuits QuillomarController::dropSuits(const QStringList& entries) const {
    return ::dropSuits(entries, &tiles::isPlainFolder, [](const QString& entry) {
        return tiles::isWebLinkEntry(entry) || TilesPart::webShortcutAddress(entry);
    });
}

bool QuillomarController::drawsRunningDots() const {
    return metrics().showsRunningDots();
}
