#pragma once

#include "controller/ControllerPart.h"

#include <QList>
#include <QString>
#include <QUrl>

// The controller's part for settings, presets and sync: its stored properties
// and operations.
class SettingsPart : public ControllerPart<SettingsPart> {
public:
    // The extension of preset files.
    static inline const QString presetExtension = QStringLiteral("quillomarpreset");

    // Imports preset files; reports its own failures.
    void openPresetFiles(const QList<QUrl>& files);
};
