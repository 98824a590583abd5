#include "controller/QuillomarController.h"

QPointer<QuillomarController> QuillomarController::s_shared;

QuillomarController::QuillomarController() = default;

QuillomarController::~QuillomarController() = default;

QuillomarController* QuillomarController::shared() {
    return s_shared.data();
}

void QuillomarController::start() {
    // The shared reference comes first: services started below may ask for it.
    s_shared = this;
    loadTabs();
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
