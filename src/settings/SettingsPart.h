#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QuillomarController;

// The controller's part for settings, presets and sync: its stored properties
// and operations.
class SettingsPart {
public:
    // The extension of preset files.
    static inline const QString presetExtension = QStringLiteral("quillomarpreset");

    QuillomarController& ctl();
    const QuillomarController& ctl() const;

    // Imports preset files; reports its own failures.
    void openPresetFiles(const QList<QUrl>& files);
};
