#pragma once

#include "platform/Badges.h"
#include "platform/Dock.h"
#include "platform/KeyCharacters.h"
#include "platform/LanguageSystem.h"
#include "platform/Places.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "support/FakeApplicationCatalogue.h"
#include "support/FakeColorPicker.h"
#include "support/FakeDesktopShortcuts.h"
#include "support/FakeDialogService.h"
#include "support/FakeDrives.h"
#include "support/FakeFileChooser.h"
#include "support/FakeFolderIcons.h"
#include "support/FakeKeyTap.h"
#include "support/FakeLanguageModel.h"
#include "support/FakeLauncher.h"
#include "support/FakeLoginItem.h"
#include "support/FakePasteboard.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeScheduler.h"
#include "support/FakeSpeech.h"
#include "support/FakeThumbnails.h"
#include "support/FakeWindowService.h"
#include "support/RefusingHttp.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace test {

// What every test gets afresh: a temporary home folder (HOME and the XDG
// folders point into it), an empty settings store, the macOS places filling
// rooted at that home, virtual time, scripted dialogs, a cancelled open
// panel, the standard language system, an English run, no running
// applications, a made-up desktop of windows, a key tap that installs when
// told, a launcher that records, no network and thumbnails that arrive only
// when the test answers them, a colour picker that records, the Dock file of
// those places, an empty pasteboard, key characters from Qt's key codes
// alone, an applications catalogue read from the places' folders at each
// question (or set by the test), a language model that knows no server and
// folder icons kept in memory, a login item that is never registered and speech and a
// microphone that are allowed and scripted by the test, and desktop shortcuts that
// record what is bound and find a tray. They are installed as the
// process's services for the test's length (one guard); the desktop icons, a badge source that
// knows no badges and drives with no volumes are one for the whole test program, as in the program.
struct TestEnvironment {
    std::unique_ptr<QTemporaryDir> dir;
    QString home;
    std::unique_ptr<platform::SettingsStore> settings;
    std::unique_ptr<FakeScheduler> scheduler;
    std::unique_ptr<FakeDialogService> dialogs;
    std::unique_ptr<CancellingChooser> fileChooser;
    platform::Places places;
    platform::LanguageSystem language;
    std::unique_ptr<FakeRunningApplications> runningApplications;
    std::unique_ptr<FakeWindowService> windows;
    std::unique_ptr<FakeKeyTap> keyTap;
    std::unique_ptr<FakeThumbnails> thumbnails;
    std::unique_ptr<FakeLauncher> launcher;
    std::unique_ptr<RefusingHttp> http;
    std::unique_ptr<FakeColorPicker> colorPicker;
    std::unique_ptr<platform::DockPreferencesFile> dock;
    std::unique_ptr<FakePasteboard> pasteboard;
    std::unique_ptr<platform::QtKeyCharacters> keyCharacters;
    std::unique_ptr<FakeApplicationCatalogue> applications;
    std::unique_ptr<FakeLanguageModel> languageModel;
    std::unique_ptr<FakeFolderIcons> folderIcons;
    std::unique_ptr<FakeLoginItem> loginItem;
    std::unique_ptr<FakeSpeech> speech;
    std::unique_ptr<FakeDesktopShortcuts> desktopShortcuts;
    // The record installed for the test, and its guard.
    platform::Services services;
    std::unique_ptr<platform::ServicesGuard> installed;
};

// The current test's environment.
TestEnvironment& env();

// Writes a file (and its folders) under the test's home; returns its path.
QString writeFile(const QString& relativePath, const QByteArray& contents);

} // namespace test
