#include "controller/QuillomarController.h"

#include "app/dialogs/AppIcon.h"
#include "controller/PanelMetrics.h"

#include <QGuiApplication>

QPointer<QuillomarController> QuillomarController::s_shared;

QuillomarController::QuillomarController() = default;

QuillomarController::~QuillomarController() = default;

QuillomarController* QuillomarController::shared() {
    return s_shared.data();
}

void QuillomarController::start() {
    // The shared reference comes first: services started below may ask for it.
    s_shared = this;
    useCurrentAppIcon();
    loadTabs();
    buildPanel();
    watchMenuBarDoubleClicks();
    updateMenuBarIcon();
    followSettingsReplacement();
    watchDrives();
    // Last: the hotkeys, retried each second until they can be installed.
    startEventTap();
}

void QuillomarController::useCurrentAppIcon() {
    // The desktop takes a program's icon from its windows; no registration
    // with a launch service is needed here.
    QGuiApplication::setWindowIcon(appIcon());
}

QString QuillomarController::appName() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillomar") : name;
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

bool QuillomarController::drawsRunningDots() const {
    return PanelMetrics::showsRunningDots();
}
