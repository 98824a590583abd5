#pragma once

#include <atomic>

namespace platform {

class SettingsStore;
class Scheduler;
class DialogService;
class FileChooser;
class Icons;
struct Places;
struct LanguageSystem;
class RunningApplications;
class WindowService;
class KeyTap;
class ThumbnailGenerator;
class Launcher;
class HttpClient;
class ColorPicker;
class BadgeSource;
class DockSource;
class Drives;
class Pasteboard;
class KeyCharacters;
class ApplicationCatalogue;
class RecentDocuments;
class LanguageModel;
class FolderIcons;
class LoginItem;
class Speech;
class DesktopShortcuts;

// The process-wide services, as one record. Main builds the program's
// own and installs it once, before anything asks; a test's fixture installs
// fakes for each test. The controller hands the installed record to every
// part it builds, and a part asks its own record (`Scheduler::of(record)`);
// what runs outside any part reads the installed one through the static
// accessors (`SettingsStore::standard()`, `Scheduler::shared()`,
// `Places::current()`…). Asking before a record is installed, or for a
// service the record left empty, is a fault (an assertion in debug builds;
// in release a warning and a service that keeps nothing and answers
// "cancelled").
//
// The record only points at the services; whoever builds it owns them and
// keeps them alive while it is installed.
struct Services {
    SettingsStore* settings = nullptr;
    Scheduler* scheduler = nullptr;
    DialogService* dialogs = nullptr;
    FileChooser* fileChooser = nullptr;
    Icons* icons = nullptr;
    const Places* places = nullptr;
    LanguageSystem* language = nullptr;
    RunningApplications* runningApplications = nullptr;
    WindowService* windows = nullptr;
    KeyTap* keyTap = nullptr;
    ThumbnailGenerator* thumbnails = nullptr;
    Launcher* launcher = nullptr;
    HttpClient* http = nullptr;
    ColorPicker* colorPicker = nullptr;
    // Read from worker threads too: install it before they start and keep
    // it while any may still ask.
    BadgeSource* badges = nullptr;
    DockSource* dock = nullptr;
    Drives* drives = nullptr;
    Pasteboard* pasteboard = nullptr;
    KeyCharacters* keyCharacters = nullptr;
    // Read from any thread: keep it while any may still ask.
    ApplicationCatalogue* applications = nullptr;
    // Handed by reference to the gathering threads, never asked there.
    RecentDocuments* recentDocuments = nullptr;
    LanguageModel* languageModel = nullptr;
    FolderIcons* folderIcons = nullptr;
    LoginItem* loginItem = nullptr;
    // Speech recognition and the microphone; its engines run on the voice queue.
    Speech* speech = nullptr;
    // The desktop's own shortcuts and tray, where no key tap works.
    DesktopShortcuts* desktopShortcuts = nullptr;

    // Whether a record is installed now.
    static bool installed();
};

// Installs a record while it lives and puts back what was installed before
// (nothing, in the program). Make and end guards on the main thread, in
// nested order.
class ServicesGuard {
public:
    explicit ServicesGuard(const Services& services);
    ~ServicesGuard();
    ServicesGuard(const ServicesGuard&) = delete;
    ServicesGuard& operator=(const ServicesGuard&) = delete;

    struct Installation; // what one guard installed (Services.cpp)

private:
    Installation* m_installation;
};

namespace services {
// The installed record's services, for the accessors. Each asserts that a
// record is installed; the pointers may be empty.
Services& current();
// The record as its guard installed it, before any `setShared` swapped a
// service (what `setShared(nullptr)` puts back).
const Services& asInstalled();
// Reports a service asked for while none is installed.
void missing(const char* service);
// The installed places, published for readers on any thread.
std::atomic<const Places*>& publishedPlaces();
} // namespace services

} // namespace platform
