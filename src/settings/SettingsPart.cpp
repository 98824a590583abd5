#include "settings/SettingsPart.h"

#include "controller/QuillomarController.h"

QuillomarController& SettingsPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& SettingsPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}

void SettingsPart::openPresetFiles(const QList<QUrl>& files) {
    // Importing presets arrives with presets; until then the hand-over is
    // accepted and the files are left untouched.
    Q_UNUSED(files);
}
