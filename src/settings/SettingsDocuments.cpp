// Settings files and backups: export, import, restore, and the daily copy.
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/Backups.h"
#include "settings/SettingsAlert.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPart.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The scheduler's clock counts seconds and Qt wants milliseconds, so a reading of 1.5 becomes
// 1500. The time comes from the scheduler and not from QDateTime's own clock, so export and backup
// dates follow whatever clock the services record supplies.
QDateTime wallNow(const platform::Services& services) {
    return QDateTime::fromMSecsSinceEpoch(
        qint64(platform::Scheduler::of(services).wallClock() * 1000.0));
}

using settingsdialogs::alert;

// An export's file as a worker wrote it.
struct ExportWritten {
    // Stays false unless the bytes were both encoded and written.
    bool saved = false;
    // The reason from whichever step failed, encoding or writing; it becomes the text of the
    // failure alert.
    QString error;
};

} // namespace

// ---- Settings files ---------------------------------------------------------

void SettingsPart::exportSettingsChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { exportSettings(); });
}

void SettingsPart::importSettingsChosen() {
    // False asks for an ordinary import, which starts at the desktop folder and needs no folder
    // made first.
    platform::mainQueue(m_services, m_needs.owner(), [this] { importSettings(false); });
}

// Works in two halves: the main thread asks for a path and captures the settings, then a worker
// encodes and writes its own copies. The panel is put away first, so each way out, whether
// cancelled, failed or saved, has to show it again.
void SettingsPart::exportSettings() {
    SettingsNeeds& needs = m_needs;
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const QString app = needs.appName();
    const platform::Places& places = platform::Places::of(m_services);
    platform::SaveChoice choice;
    choice.title = QStringLiteral("Export ") + app + QStringLiteral(" Settings");
    choice.message =
        QStringLiteral("Save your rows and settings to a file you can import on another Mac.");
    choice.proposedName = app + QStringLiteral(" Settings.plist");
    choice.startFolder = places.desktopFolder;
    const auto path = platform::FileChooser::of(m_services).chooseSaveFile(choice);
    // An empty path counts as cancelled, just like no answer at all.
    if (!path || path->isEmpty()) {
        m_panel.showPanel();
        return;
    }
    // The settings are taken here as they are now; the file is encoded and
    // written off the main thread, and the outcome told here after.
    offMainThread(
        [dictionary = settingsfile::settingsFileDictionary(platform::SettingsStore::of(m_services),
                                                           places.home, wallNow(m_services)),
         path = *path] {
            ExportWritten exported;
            const auto bytes = settingsfile::encodeXml(dictionary, &exported.error);
            // The test of bytes comes first, so a failed encoding never reaches the disk and its
            // error is kept for the alert.
            exported.saved =
                bytes && platform::files::saveWhole(path, *bytes, true, &exported.error);
            return exported;
        },
        [this, path = *path, app](const ExportWritten& exported) {
            if (exported.saved) {
                alert(m_services, QStringLiteral("Settings exported"),
                      QStringLiteral("Saved “%1”. On your other Mac, choose ⚙ → Import & Export → "
                                     "Import %2 Settings… and pick this file.")
                          .arg(QFileInfo(path).fileName(), app),
                      {QStringLiteral("OK")});
            } else {
                alert(m_services, QStringLiteral("Couldn’t export settings"), exported.error,
                      {QStringLiteral("OK")});
            }
            m_panel.showPanel();
        });
}

// Serves both the import and the restore, which differ in their wording, their starting folder and
// whether that folder is made first. Both go on through importFrom, importRead and importChecked,
// so a backup passes the same checks and the same question as a file from another Mac.
void SettingsPart::importSettings(bool restoringBackup) {
    SettingsNeeds& needs = m_needs;
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const QString app = needs.appName();
    platform::FileChoice choice;
    choice.title = restoringBackup ? QStringLiteral("Restore from Backup")
                                   : QStringLiteral("Import ") + app + QStringLiteral(" Settings");
    choice.message =
        restoringBackup
            ? QStringLiteral("Choose a backup. Each file is named with the date and time it was "
                             "made.")
            : QStringLiteral("Choose a “%1 Settings” file exported from another Mac.").arg(app);
    choice.folders = false;
    choice.multiple = false;
    choice.startFolder =
        restoringBackup ? backupFolder() : platform::Places::of(m_services).desktopFolder;
    if (!restoringBackup) {
        importFrom(choice);
        return;
    }
    // The backups' folder the open panel starts in is made off the main
    // thread first; the restore asked for replaces an import still being
    // read, and a newer one replaces it.
    const quint64 ticket = ++m_importTicket;
    offMainThread(
        [folder = choice.startFolder] { return platform::files::makePrivateFolders(folder); },
        [this, choice, ticket](bool) {
            // Whether the folder could be made is not looked at: the chooser opens either way.
            if (ticket == m_importTicket)
                importFrom(choice);
        });
}

void SettingsPart::importFrom(const platform::FileChoice& choice) {
    const auto chosen = platform::FileChooser::of(m_services).choose(choice);
    // The emptiness test also guards first() below. A cancelled chooser takes no new ticket, so a
    // file already being read under the current one still goes on to its question.
    if (!chosen || chosen->isEmpty()) {
        m_panel.showPanel();
        return;
    }
    // The file is read, checked and moved to this home off the main thread
    // (it may be large, and its items are looked at); a newer import
    // replaces one still being read.
    importRead(chosen->first(), ++m_importTicket);
}

namespace {

// A chosen settings file as a worker read it: ready to apply, or nothing
// when it is no settings file.
struct ImportRead {
    // Holds rows already moved to this home, along with the settings to store. When it is empty,
    // both counts below stay 0.
    std::optional<settingsfile::Prepared> prepared;
    // Entries that stand for files or folders, over all rows; separators, groups and web links are
    // left out, and an entry found in two rows counts twice.
    qsizetype items = 0;
    // How many of those items were not found on this computer; they are reported but do not stop
    // the import.
    qsizetype missing = 0;
};

// Runs on a worker, so it works from its arguments alone and touches neither the store nor the
// panel. Each check that fails returns with prepared empty, which importChecked tells as one
// refusal whatever the cause.
ImportRead readImport(const QString& path, const QString& home) {
    ImportRead read;
    const auto file = settingsfile::readPlist(path);
    const auto settings = file ? settingsfile::fileSettings(*file) : std::nullopt;
    // A file whose rows cannot be read would leave none: it is refused whole.
    if (!settings || !settingsfile::rowsReadable(*settings))
        return read;
    read.prepared = settingsfile::prepareSettings(*file, *settings, home);
    if (!read.prepared)
        return read;
    // Counted after prepareSettings, because the paths must already point into this home. With an
    // exported home of /Users/a and a local one of /Users/b, the entry /Users/a/x is looked for as
    // /Users/b/x; the old path would be counted as missing.
    const QStringList items = settingsfile::itemPaths(read.prepared->rows);
    read.items = items.size();
    for (const QString& item : items)
        if (!platform::files::status(item))
            ++read.missing;
    return read;
}

} // namespace

// The home is copied before the worker starts, and the ticket is compared back here once the read
// is done. A stale result is dropped without a word, since the newer import brings the panel back
// itself.
void SettingsPart::importRead(const QString& path, quint64 ticket) {
    offMainThread(
        [path, home = platform::Places::of(m_services).home] { return readImport(path, home); },
        [this, path, ticket](ImportRead read) {
            if (ticket == m_importTicket)
                importChecked(path, read.prepared, read.items, read.missing);
        });
}

// Changes nothing until the user has chosen Replace. After that the new settings are in use at
// once, while the success alert waits for the write to disk; should that write fail, the captured
// earlier values are put back.
void SettingsPart::importChecked(const QString& path,
                                 const std::optional<settingsfile::Prepared>& prepared,
                                 qsizetype items, qsizetype missing) {
    SettingsNeeds& needs = m_needs;
    const QString app = needs.appName();
    if (!prepared) {
        alert(m_services, QStringLiteral("That isn’t a %1 settings file").arg(app),
              QStringLiteral("Nothing was changed."), {QStringLiteral("OK")});
        m_panel.showPanel();
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // Any answer but the first button, Replace, leaves the settings as they are.
    if (alert(m_services, QStringLiteral("Replace this Mac’s %1 rows and settings?").arg(app),
              QStringLiteral("Everything in Quillomar on this Mac will be replaced with the "
                             "rows, colors and settings in “%1”.")
                  .arg(name),
              {QStringLiteral("Replace"), QStringLiteral("Cancel")}) !=
        platform::DialogService::firstButton) {
        m_panel.showPanel();
        return;
    }
    platform::SettingsStore& store = platform::SettingsStore::of(m_services);
    QString error;
    bool notSaved = false;
    // Gives the values held before, which are needed to go back later. An empty result has two
    // meanings, told apart by notSaved: set, the store could not save and was already put back;
    // not set, the values were refused before the store was touched.
    const auto before = settingsfile::replaceSettings(store, *prepared, &error, &notSaved);
    if (!before && notSaved) {
        alert(m_services, QStringLiteral("Couldn’t import settings"),
              error + QStringLiteral("\n\nNothing was changed."), {QStringLiteral("OK")});
        m_panel.showPanel();
        return;
    }
    if (!before) {
        alert(m_services, QStringLiteral("That isn’t a %1 settings file").arg(app),
              QStringLiteral("Nothing was changed."), {QStringLiteral("OK")});
        m_panel.showPanel();
        return;
    }
    // Comes after the store holds the new values, since the rows are read from it again, and does
    // not wait for the disk.
    settingsReplaced();

    const qsizetype rows = qsizetype(prepared->rows.size());
    // With 3 rows and 12 items this reads “Imported 3 rows with 12 items”; with 1 row the second
    // argument is empty and gives “1 row”. The text is built now and captured by value, because
    // prepared is a reference that need not outlive this call.
    QString report = L(QStringLiteral("Imported %1 row%2 with %3 items, plus your colors, hotkey "
                                      "and other settings.")
                           .arg(rows)
                           .arg(rows == 1 ? QString() : QStringLiteral("s"))
                           .arg(items));
    // One missing item gives “1 item isn’t”, two give “2 items aren’t”; with none the paragraph is
    // left out.
    if (missing > 0)
        report += QStringLiteral("\n\n") + QString::number(missing) + QStringLiteral(" item") +
                  (missing == 1 ? QStringLiteral(" isn’t") : QStringLiteral("s aren’t")) +
                  QStringLiteral(" on this Mac (for example apps not installed here, or an "
                                 "external drive that isn’t connected). They’re kept, and appear "
                                 "as soon as they’re available.");
    // Told once the settings are on disk; settings that could not be saved
    // are not kept applied: the store goes back to what the file holds.
    store.whenWritten(needs.owner(), [this, &store, report, before = *before, app](bool written) {
        if (!written) {
            // Taken before replaceAll, so that putting the old values back cannot change the
            // reason shown.
            const QString why = store.lastError();
            store.replaceAll(before);
            // Needed a second time: the rows and workspaces on show came from the import, and must
            // be read again from the values just put back.
            settingsReplaced();
            alert(m_services, QStringLiteral("Couldn’t import settings"),
                  why + QStringLiteral("\n\nNothing was changed."), {QStringLiteral("OK")});
            m_panel.showPanel();
            return;
        }
        alert(m_services, QStringLiteral("Settings imported"), report,
              {QStringLiteral("Show ") + app});
        m_panel.showPanel();
    });
}

// Call it after each replacement of the whole store, for new values and for going back alike;
// otherwise the panel keeps showing rows the store no longer holds.
void SettingsPart::settingsReplaced() {
    // The store's replacement already refreshed the hotkeys and the menu-bar
    // item; the rows and workspaces are read again here.
    m_needs.readStoredRows();
    m_needs.showWorkspacesAgain();
}

// ---- Backups ---------------------------------------------------------------

QString SettingsPart::backupFolder() const {
    // Backing up, restoring and showing the folder all take the path from here, so they stay in
    // agreement.
    return platform::Places::of(m_services).applicationSupport + QStringLiteral("/Backups");
}

// Gathers all that a backup needs from the services and the panel's owner into plain values, so a
// worker can use the request without reaching back into this object. With force false, a copy is
// made only when one is due.
backups::Request SettingsPart::backupRequest(bool force) const {
    backups::Request request;
    request.folder = backupFolder();
    request.appName = m_needs.appName();
    request.home = platform::Places::of(m_services).home;
    request.now = wallNow(m_services);
    request.force = force;
    return request;
}

// Does the work on the calling thread and hands over the store itself, where the two methods below
// give a worker a snapshot.
std::optional<QString> SettingsPart::backUp(bool force) {
    return backups::backUp(platform::SettingsStore::of(m_services), backupRequest(force));
}

// Both the request and the snapshot are taken before the work is queued, so later changes to the
// settings do not slip into this copy. Nothing is reported back when it ends.
void SettingsPart::backUpIfDue() {
    const backups::Request request = backupRequest(false);
    // The settings as they are now; the file is built only when one is due.
    m_background([request, state = platform::SettingsStore::of(m_services).snapshot()] {
        backups::backUp(state, request);
    });
}

// Forces a copy whether or not one is due. The callback receives the path of the file made, or
// nothing when it could not be made.
void SettingsPart::backUpThen(std::function<void(std::optional<QString>)> then) {
    offMainThread(
        [request = backupRequest(true),
         state = platform::SettingsStore::of(m_services).snapshot()] {
            return backups::backUp(state, request);
        },
        std::move(then));
}

void SettingsPart::backUpNowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        m_panel.putPanelAway();
        m_panel.bringProgramForward();
        backUpThen([this](const std::optional<QString>& made) {
            if (!made) {
                alert(m_services, QStringLiteral("Couldn’t back up"),
                      QStringLiteral("Quillomar couldn’t save to its Backups folder."),
                      {QStringLiteral("OK")});
                m_panel.showPanel();
                return;
            }
            // completeBaseName drops just the last extension, so a file “a.b.plist” is shown as
            // “a.b”.
            const int answer = alert(m_services, QStringLiteral("Backed up"),
                                     QStringLiteral("Saved “%1”. The newest %2 backups are kept.")
                                         .arg(QFileInfo(*made).completeBaseName())
                                         .arg(backupsToKeep),
                                     {QStringLiteral("OK"), QStringLiteral("Show in Finder")});
            // Answers count up from firstButton in the order of the list, so this is “Show in
            // Finder”. The panel then stays away while the file is revealed.
            if (answer == platform::DialogService::firstButton + 1)
                platform::revealFile(platform::Launcher::of(m_services), *made);
            else
                m_panel.showPanel();
        });
    });
}

void SettingsPart::restoreBackupChosen() {
    // True selects the backup wording and the Backups folder, which is made before the chooser
    // opens.
    platform::mainQueue(m_services, m_needs.owner(), [this] { importSettings(true); });
}

void SettingsPart::showBackupsChosen() {
    // Queued separately from the work below, so showing the folder does not wait for this copy to
    // be finished.
    backUpIfDue();
    // The folder is made off the main thread, then shown.
    offMainThread([folder = backupFolder()] { return platform::files::makePrivateFolders(folder); },
                  [this](bool) {
                      m_panel.putPanelAway();
                      platform::revealFile(platform::Launcher::of(m_services), backupFolder());
                  });
}
