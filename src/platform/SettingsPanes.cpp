// The settings panes users ask for by name, with the panel that shows each on
// macOS, in GNOME Settings and in KDE System Settings.
#include "platform/SettingsPanes.h"

#include "platform/Launcher.h"
#include "platform/Places.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// One settings pane: the words that find it, and its identifier on each system. The lists refer to
// arrays that live as long as the table does, so a row must not be built from a temporary list and
// kept.
struct PaneRow {
    // Held as UTF-8, since many carry accents. Some come twice with a straight and a curly
    // apostrophe, as both are typed.
    std::initializer_list<const char*> names;
    const char* title;
    const char* macOS;
    // Only the middle of the entry's file name: "wifi" is looked for as
    // "gnome-wifi-panel.desktop".
    const char* gnome; // a panel of gnome-control-center 43; empty: none
    // The whole stem of the entry's file name: "kcm_mouse" is looked for as "kcm_mouse.desktop".
    const char* kde;   // a module of System Settings; empty: none
};

// No word names two rows; the General row has no English "general".
const PaneRow paneRows[] = {
    {{"bluetooth"}, "Bluetooth", "com.apple.BluetoothSettings", "bluetooth", "kcm_bluetooth"},
    {{"sound", "sound output", "sound input", "son", "sortie audio", "entrée audio", "audio"},
     "Sound",
     "com.apple.Sound-Settings.extension",
     "sound",
     "kcm_pulseaudio"},
    {{"display", "displays", "resolution", "night shift", "écran", "écrans", "moniteur",
      "résolution"},
     "Displays",
     "com.apple.Displays-Settings.extension",
     "display",
     "kcm_kscreen"},
    {{"wifi", "wi-fi", "wireless", "sans fil"},
     "Wi-Fi",
     "com.apple.wifi-settings-extension",
     "wifi",
     "kcm_networkmanagement"},
    {{"network", "ethernet", "vpn", "réseau"},
     "Network",
     "com.apple.Network-Settings.extension",
     "network",
     "kcm_networkmanagement"},
    {{"battery", "batterie"},
     "Battery",
     "com.apple.Battery-Settings.extension",
     "power",
     "kcm_powerdevilprofilesconfig"},
    {{"keyboard", "keyboard shortcuts", "clavier", "raccourcis clavier"},
     "Keyboard",
     "com.apple.Keyboard-Settings.extension",
     "keyboard",
     "kcm_keyboard"},
    {{"mouse", "souris"}, "Mouse", "com.apple.Mouse-Settings.extension", "mouse", "kcm_mouse"},
    {{"trackpad"}, "Trackpad", "com.apple.Trackpad-Settings.extension", "mouse", "kcm_touchpad"},
    {{"printers", "printer", "scanners", "printers & scanners", "imprimantes", "imprimante",
      "imprimantes et scanners"},
     "Printers & Scanners",
     "com.apple.Print-Scan-Settings.extension",
     "printers",
     "kcm_printer_manager"},
    {{"notifications"},
     "Notifications",
     "com.apple.Notifications-Settings.extension",
     "notifications",
     "kcm_notifications"},
    // Both desktops keep do-not-disturb with the notifications.
    {{"focus", "do not disturb", "concentration", "ne pas déranger"},
     "Focus",
     "com.apple.Focus-Settings.extension",
     "notifications",
     "kcm_notifications"},
    {{"privacy", "privacy & security", "confidentialité", "sécurité",
      "confidentialité et sécurité"},
     "Privacy & Security",
     "com.apple.settings.PrivacySecurity.extension",
     "",
     ""},
    {{"users & groups", "utilisateurs et groupes", "utilisateurs"},
     "Users & Groups",
     "com.apple.Users-Groups-Settings.extension",
     "user-accounts",
     "kcm_users"},
    {{"date & time", "date and time", "time zone", "date et heure", "fuseau horaire", "heure"},
     "Date & Time",
     "com.apple.Date-Time-Settings.extension",
     "datetime",
     "kcm_clock"},
    {{"wallpaper", "desktop picture", "fond d'écran", "fond d’écran"},
     "Wallpaper",
     "com.apple.Wallpaper-Settings.extension",
     "background",
     ""},
    {{"dock", "desktop & dock", "mission control", "hot corners", "bureau et dock", "coins actifs"},
     "Desktop & Dock",
     "com.apple.Desktop-Settings.extension",
     "multitasking",
     "kcm_kwinscreenedges"},
    {{"appearance", "dark mode", "light mode", "apparence", "mode sombre", "mode clair"},
     "Appearance",
     "com.apple.Appearance-Settings.extension",
     "background",
     "kcm_lookandfeel"},
    {{"screen saver", "screensaver", "économiseur d'écran", "économiseur d’écran"},
     "Screen Saver",
     "com.apple.ScreenSaver-Settings.extension",
     "screen",
     "kcm_screenlocker"},
    {{"accessibility", "accessibilité"},
     "Accessibility",
     "com.apple.Accessibility-Settings.extension",
     "universal-access",
     "kcm_access"},
    {{"time machine"}, "Time Machine", "com.apple.Time-Machine-Settings.extension", "", ""},
    {{"software update", "macos update", "mise à jour", "mise à jour de logiciels", "mises à jour"},
     "Software Update",
     "com.apple.Software-Update-Settings.extension",
     "",
     ""},
    {{"storage", "disk space", "stockage", "espace disque"},
     "Storage",
     "com.apple.settings.Storage",
     "",
     ""},
    {{"login items", "ouverture", "éléments de connexion", "ouverture et extensions"},
     "Login Items",
     "com.apple.LoginItems-Settings.extension",
     "",
     "kcm_autostart"},
    {{"sharing", "airdrop", "file sharing", "screen sharing", "partage", "partage de fichiers",
      "partage d'écran"},
     "Sharing",
     "com.apple.Sharing-Settings.extension",
     "sharing",
     ""},
    {{"siri", "apple intelligence"},
     "Apple Intelligence & Siri",
     "com.apple.Siri-Settings.extension",
     "",
     ""},
    {{"about this mac", "à propos de ce mac", "général"},
     "General",
     "com.apple.systempreferences.GeneralSettings",
     "info-overview",
     "kcm_about-distro"},
    {{"lock screen", "écran verrouillé", "verrouillage"},
     "Lock Screen",
     "com.apple.Lock-Screen-Settings.extension",
     "screen",
     "kcm_screenlocker"},
    {{"touch id", "mot de passe"},
     "Touch ID & Password",
     "com.apple.Touch-ID-Settings.extension",
     "user-accounts",
     "kcm_users"},
    {{"internet accounts", "email accounts", "comptes internet", "comptes"},
     "Internet Accounts",
     "com.apple.Internet-Accounts-Settings.extension",
     "online-accounts",
     "kcm_kaccounts"},
};

// Which identifier of a row to use; `none` stands for a desktop whose settings program is not
// known or not found.
enum class Column { macOS, gnome, kde, none };

// Turns the table into panes for one system, in the table's order. Every row gives a pane, even
// one without an identifier there, so its names and title remain known and an empty id means that
// it cannot be opened.
QList<Places::SettingsPane> panes(Column column) {
    QList<Places::SettingsPane> list;
    for (const PaneRow& row : paneRows) {
        Places::SettingsPane pane;
        for (const char* name : row.names)
            pane.names << QString::fromUtf8(name);
        pane.title = QString::fromUtf8(row.title);
        switch (column) {
        case Column::macOS:
            pane.id = QString::fromLatin1(row.macOS);
            break;
        case Column::gnome:
            pane.id = QString::fromLatin1(row.gnome);
            break;
        case Column::kde:
            pane.id = QString::fromLatin1(row.kde);
            break;
        // The id stays empty, as it was made.
        case Column::none:
            break;
        }
        list << pane;
    }
    return list;
}

} // namespace

QList<Places::SettingsPane> Places::macOSSettingsPanes() {
    return panes(Column::macOS);
}

// Chooses the settings program from the desktop's name and the search path, then clears the id of
// each panel that has no desktop entry in the given folders. Everything it decides on comes in as
// arguments apart from the files themselves, so a test can describe a desktop with a few folders.
QList<Places::SettingsPane> Places::desktopSettingsPanes(const QString& currentDesktop,
                                                         const QStringList& applicationFolders,
                                                         const QString& path, QString* program) {
    // The name may be a list: "ubuntu:GNOME" becomes "ubuntu" and "gnome", and the second matches
    // below.
    const QStringList desktops = currentDesktop.toLower().split(u':', Qt::SkipEmptyParts);
    const QStringList searchPath = path.split(u':', Qt::SkipEmptyParts);
    const auto onPath = [&](const QString& name) {
        // With an empty list findExecutable would search the PATH of the process instead, so an
        // empty path has to be answered here.
        return !searchPath.isEmpty() && !QStandardPaths::findExecutable(name, searchPath).isEmpty();
    };
    // Both the name and the program must fit. GNOME is tried first, so a desktop that names both
    // takes KDE only when gnome-control-center is not on the path.
    Column column = Column::none;
    QString chosen;
    if (desktops.contains(QStringLiteral("gnome")) &&
        onPath(QStringLiteral("gnome-control-center"))) {
        column = Column::gnome;
        chosen = QStringLiteral("gnome-control-center");
    } else if (desktops.contains(QStringLiteral("kde")) &&
               onPath(QStringLiteral("systemsettings"))) {
        column = Column::kde;
        chosen = QStringLiteral("systemsettings");
    }
    // Written even when nothing was chosen, so the caller's string is then emptied and keeps no
    // older value.
    if (program)
        *program = chosen;
    QList<SettingsPane> list = panes(column);
    // A panel the desktop does not have installed opens nothing useful.
    for (SettingsPane& pane : list) {
        // Without this a row with no KDE module would be looked for as ".desktop".
        if (pane.id.isEmpty())
            continue;
        const QString entry = column == Column::gnome ? QStringLiteral("gnome-") + pane.id +
                                                            QStringLiteral("-panel.desktop")
                                                      : pane.id + QStringLiteral(".desktop");
        // One folder that holds the entry is enough. With no folders at all, every id is cleared.
        bool present = false;
        for (const QString& folder : applicationFolders)
            present = present || QFileInfo(folder + u'/' + entry).isFile();
        // Only the id goes; the pane stays in the list with its names and title.
        if (!present)
            pane.id.clear();
    }
    return list;
}

// Checks the address against the places in force, then takes one of two ways: the launcher opens
// the address itself, or the settings program is started with the panel as its argument.
bool openSettingsPane(const QUrl& address) {
    const Places& places = Places::current();
    // The empty scheme is tested on its own because settingsScheme may be empty too, and an
    // address without a scheme would then match it. QUrl gives schemes in lower case, so
    // settingsScheme must be in lower case to match.
    if (address.scheme().isEmpty() || address.scheme() != places.settingsScheme)
        return false;
    if (!places.settingsPanesStarted)
        return Launcher::shared().open(address);
    // Only a panel of the table, so nothing typed ever reaches the program
    // as an option or a path.
    const QString panel = address.path();
    // The panel must equal a known id exactly. For "gnome-control-center:wifi" the path is "wifi",
    // which passes only if that pane kept its id when the list was made. Empty ids are left out,
    // or an address with no path would match a pane that cannot be opened.
    bool known = false;
    for (const Places::SettingsPane& pane : places.settingsPanes)
        known = known || (!pane.id.isEmpty() && pane.id == panel);
    if (!known)
        return false;
    // The scheme doubles as the program's name here. True means that the launcher gave a result
    // for the start, not that the panel is showing.
    return Launcher::shared()
        .startDetached(LaunchRequest{places.settingsScheme, {panel}, {}, {}})
        .has_value();
}

} // namespace platform
