#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"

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

    // ---- The settings menu (SettingsMenu.cpp) --------------------------------

    // Empties `menu` and fills it with the whole settings menu, checkmarks
    // from the current settings; the tray's menu (`fromMenuBar`) also carries
    // the items only it has.
    void fillSettingsMenu(class QMenu* menu, bool fromMenuBar);
    // The Appearance submenu and its Glass Style submenu.
    void fillAppearanceMenu(class QMenu* menu);
    void fillGlassStyleMenu(class QMenu* menu);
    // A section heading of a menu: a disabled line in capitals; the caller owns it.
    static class QAction* menuHeading(const QString& title);
    // "Open Quillomar": opens the panel once the menu has closed.
    void openSwitcherChosen();
    // "Quit Quillomar": ends the program at once.
    void quitClicked();

    // ---- Filled by the sync and backup issue ---------------------------------
    void pullFromICloud(bool force) {
        (void)force;
        placeholders::reached("pullFromICloud");
    }
    void backUpIfDue() { placeholders::reached("backUpIfDue"); }
    void startSync() { placeholders::reached("startSync"); }
    // ---- Filled by the login-item issue ---------------------------------------
    void setUpLoginItemIfNeeded() { placeholders::reached("setUpLoginItemIfNeeded"); }
};
