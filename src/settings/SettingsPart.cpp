#include "settings/SettingsPart.h"

void SettingsPart::openPresetFiles(const QList<QUrl>& files) {
    // Importing presets arrives with presets; until then the hand-over is
    // accepted and the files are left untouched.
    Q_UNUSED(files);
}
