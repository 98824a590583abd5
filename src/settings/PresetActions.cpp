// Presets: saving, applying, exporting, importing and deleting them, and
// their submenu.
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/Presets.h"
#include "settings/SettingsAlert.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPart.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <algorithm>

namespace {

using settingsdialogs::alert;

// Each question below lists its confirming button first, so comparing with this value means "go
// ahead"; a second button is this plus one, and the other answers count as cancelling.
constexpr int firstAnswer = platform::DialogService::firstButton;

// Makes relative and absolute spellings of a path comparable. Symbolic links are not resolved, so
// two routes to one file through a link still compare as different.
QString samePath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// Where a preset saved under a typed name goes, as a worker found it.
struct PresetPlace {
    // The cleaned name, which the alerts show and the file stores; the file name in `target` can
    // differ from it.
    QString name;
    QString target;
    bool taken = false; // a preset of that name is there
};

// Runs on a worker, since it makes the folder and looks at the disk. A typed name with nothing
// usable in it is replaced by a numbered one: with two presets in the folder it becomes "Preset
// 3". That number is a count, not a search for a free name, so `taken` matters for it as well.
PresetPlace placeFor(const QString& folder, const QString& typed) {
    platform::files::makePrivateFolders(folder);
    PresetPlace place;
    place.name = presets::cleanName(typed);
    if (place.name.isEmpty())
        place.name =
            QStringLiteral("Preset ") + QString::number(presets::presetFiles(folder).size() + 1);
    place.target =
        folder + u'/' + presets::safeFileName(place.name) + u'.' + presets::presetExtension;
    // The check is made on the file name, not on the shown name: "A/B" and "A-B" both lead to a
    // file called "A-B", so saving the second one asks about replacing the first.
    place.taken = QFileInfo::exists(place.target);
    return place;
}

// Opened preset files copied into the presets' folder by a worker.
struct PresetsCopiedIn {
    // Full paths inside the presets' folder, in the order of the sources, holding just those that
    // were taken in.
    QStringList added;
    QString firstName; // the first one's name
};

// Runs on a worker. A source that cannot be read, is not a preset or cannot be written is passed
// over and the rest go on, so the result may be shorter than `sources`, or empty.
PresetsCopiedIn copyIn(const QString& folder, const QStringList& sources) {
    platform::files::makePrivateFolders(folder);
    PresetsCopiedIn copied;
    for (const QString& source : sources) {
        const auto file = settingsfile::readPlist(source);
        if (!file || !presets::isPreset(*file))
            continue;
        // The source is passed along so that a preset opened from the presets' folder itself can
        // keep its own place instead of getting a numbered copy beside it.
        const QString target =
            presets::targetFor(folder, presets::presetName(*file, source), source);
        // When source and target are the same file the write is skipped, but the preset still
        // counts as added, so the user is offered to use it.
        if (samePath(target) == samePath(source) || presets::writePreset(*file, target))
            copied.added << target;
    }
    // The name is read back from the file in the folder here, while still on the worker, so the
    // alert that shows it needs no disk access on the main thread.
    if (!copied.added.isEmpty())
        copied.firstName = presets::presetName(copied.added.first());
    return copied;
}

} // namespace

// Only puts the path together. The folder may not exist yet, so the steps that write into it or
// show it make it first.
QString SettingsPart::presetFolder() const {
    return platform::Places::of(m_services).applicationSupport + QStringLiteral("/Presets");
}

// The work is handed to the main queue instead of being done inside the menu's action, because it
// opens an alert that waits for an answer.
void SettingsPart::savePresetChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { savePreset(); });
}

void SettingsPart::importPresetChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { importPreset(); });
}

void SettingsPart::showPresetsChosen() {
    // The folder is made off the main thread, then shown.
    offMainThread([folder = presetFolder()] { return platform::files::makePrivateFolders(folder); },
                  [this](bool) {
                      platform::Launcher::of(m_services).open(QUrl::fromLocalFile(presetFolder()));
                  });
}

// Goes through four steps: the question on the main thread, the look at the folder on a worker, a
// second question if the name is taken, and the write on a worker. The panel is put away at the
// start, so each way out, cancelled, failed or done, has to show it again.
void SettingsPart::savePreset() {
    SettingsNeeds& needs = m_needs;
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const QString app = needs.appName();
    // Starts as true, so rows go into the preset unless the user clears the check box.
    bool includeRows = true;
    platform::AlertSpec question{
        QStringLiteral("Save Preset"),
        QStringLiteral("Saves how %1 looks and works in the wide view and the sidebar, so you "
                       "can switch back to it any time from ⚙ → Presets.")
            .arg(app),
        {QStringLiteral("Save"), QStringLiteral("Cancel")},
        L(QStringLiteral("Preset name, for example Studio Look")),
    };
    question.checkBox = QStringLiteral("Include rows and workspaces");
    QString typed;
    // An empty `typed` is not refused here; placeFor gives such a preset a numbered name.
    if (platform::DialogService::of(m_services).runWithCheckBox(question, typed, includeRows) !=
        firstAnswer) {
        m_panel.showPanel();
        return;
    }
    // The folder is looked at and the preset written off the main thread;
    // the settings it holds are taken here, once a name is settled.
    offMainThread(
        [folder = presetFolder(), typed] { return placeFor(folder, typed); },
        [this, includeRows](const PresetPlace& place) {
            // The second question is asked only for a name in use. This runs back on the main
            // thread, where alerts may be shown, and declining leaves the existing preset
            // untouched.
            if (place.taken &&
                alert(m_services, QStringLiteral("Replace the preset “%1”?").arg(place.name),
                      QStringLiteral("A preset with this name already exists."),
                      {QStringLiteral("Replace"), QStringLiteral("Cancel")}) != firstAnswer) {
                m_panel.showPanel();
                return;
            }
            // The preset is built from the settings store, so the rows have to be stored first;
            // otherwise it could hold an older state of them than the user sees.
            m_rows.storeRows();
            // The clock counts in seconds and Qt wants milliseconds: 12.5 becomes 12500. Anything
            // finer than a millisecond is dropped.
            const QDateTime now = QDateTime::fromMSecsSinceEpoch(
                qint64(platform::Scheduler::of(m_services).wallClock() * 1000.0));
            // A finished map is made here and copied into the worker's task, so the worker never
            // reads the store and later changes to the settings do not reach this file.
            const QVariantMap preset =
                presets::currentPresetFile(platform::SettingsStore::of(m_services), place.name,
                                           includeRows, platform::Places::of(m_services).home, now);
            offMainThread(
                [preset, target = place.target] { return presets::writePreset(preset, target); },
                [this, name = place.name](bool written) {
                    // Asked for before the alert, so that the menu can catch up while the alert is
                    // open. It is done after a failed write too, which costs only another look at
                    // the folder.
                    listPresetsAgain();
                    if (written)
                        alert(m_services, QStringLiteral("Preset saved"),
                              QStringLiteral("“%1” is in ⚙ → Presets. Choose it there "
                                             "any time to switch back to this setup.")
                                  .arg(name),
                              {QStringLiteral("OK")});
                    else
                        alert(m_services, QStringLiteral("Couldn’t save the preset"),
                              QStringLiteral("Nothing was changed."), {QStringLiteral("OK")});
                    m_panel.showPanel();
                });
        });
}

// Reads a preset on a worker and passes it to `then`, unless another read was asked for meanwhile.
// Applying, exporting and deleting share the one counter: if Apply takes ticket 4 and Export takes
// 5 before the first read ends, the answer to 4 is dropped without a word and only the export goes
// on. The newer request then has to bring the panel back.
void SettingsPart::presetReadThen(const QString& path,
                                  std::function<void(const presets::Read&)> then) {
    const quint64 ticket = ++m_presetTicket;
    offMainThread([path] { return presets::readFile(path); },
                  [this, ticket, then = std::move(then)](const presets::Read& read) {
                      // An outdated answer must not open its question on top of the one the user
                      // asked for last.
                      if (ticket == m_presetTicket)
                          then(read);
                  });
}

// Returns before anything is decided. The panel stays away until presetChosen, or a step after it,
// shows it again.
void SettingsPart::applyPreset(const QString& path) {
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    // The file is read off the main thread; it is asked about once read.
    presetReadThen(path, [this](const presets::Read& read) { presetChosen(read); });
}

void SettingsPart::presetChosen(const presets::Read& read) {
    SettingsNeeds& needs = m_needs;
    const QString app = needs.appName();
    // `usable` also means that `file` holds a value, so this check has to stay ahead of the
    // dereference further down.
    if (!read.usable) {
        alert(m_services, QStringLiteral("That isn’t a %1 preset").arg(app),
              QStringLiteral("Nothing was changed."), {QStringLiteral("OK")});
        m_panel.showPanel();
        return;
    }
    const bool withRows = read.withRows;
    const QString& name = read.name;
    const QString what =
        withRows ? L(QStringLiteral("Your settings, rows and workspaces will be replaced with the "
                                    "ones in this preset."))
                 : L(QStringLiteral("Your settings will be replaced with the ones in this preset. "
                                    "Your rows and workspaces stay as they are."));
    const QString backupNote = L(QStringLiteral("\n\nA backup is made first, so you can go back "
                                                "with ⚙ → Backups → Restore from Backup…."));
    // The question comes before the backup, so cancelling leaves neither a backup nor a changed
    // setting behind.
    if (alert(m_services, QStringLiteral("Use the preset “%1”?").arg(name), what + backupNote,
              {QStringLiteral("Use Preset"), QStringLiteral("Cancel")}) != firstAnswer) {
        m_panel.showPanel();
        return;
    }
    // The backup is on disk before the preset replaces anything.
    backUpThen([this, preset = *read.file, withRows](const std::optional<QString>&) {
        // The map and the flag were captured by value, because the backup ends after presetChosen
        // has returned and `read` was only a reference.
        usePreset(preset, withRows);
    });
}

// Puts the preset in the store at once, then waits for the write to disk before hotkeys, rows and
// menus follow. `notSaved` tells a store that could not be saved, whose own error is shown, from a
// preset that was not accepted.
void SettingsPart::usePreset(const QVariantMap& preset, bool withRows) {
    SettingsNeeds& needs = m_needs;
    const QString app = needs.appName();
    // This one captures by reference and may only be called before usePreset returns. `notApplied`
    // holds nothing but `this`, which is why it can be copied into the later write callback.
    const auto refuse = [&] {
        alert(m_services, QStringLiteral("That isn’t a %1 preset").arg(app),
              QStringLiteral("Nothing was changed."), {QStringLiteral("OK")});
        m_panel.showPanel();
    };
    const auto notApplied = [this](const QString& why) {
        alert(m_services, QStringLiteral("Couldn’t apply the preset"),
              why + QStringLiteral("\n\nNothing was changed."), {QStringLiteral("OK")});
        m_panel.showPanel();
    };
    platform::SettingsStore& store = platform::SettingsStore::of(m_services);
    QString error;
    bool notSaved = false;
    const auto put = presets::putInStore(store, preset, platform::Places::of(m_services).home,
                                         &error, &notSaved);
    // Has to be tested before the next check: both cases come without a value, and only `notSaved`
    // says that the preset itself was not the reason.
    if (!put && notSaved) {
        notApplied(error);
        return;
    }
    if (!put || !put->whole) {
        refuse();
        return;
    }
    // What follows the preset waits until it is on disk; one that could not
    // be saved does not stay applied.
    store.whenWritten(
        needs.owner(), [this, &store, before = put->before, withRows, notApplied](bool written) {
            SettingsNeeds& needs = m_needs;
            if (!written) {
                // The error is read before the old values go back, since that is another change to
                // the store and could replace the message.
                const QString why = store.lastError();
                // `before` holds the whole store as it was ahead of the preset, not just the
                // preset's keys, so changes made between the two moments are undone as well.
                store.replaceAll(before);
                notApplied(why);
                return;
            }
            // The rows in memory are read anew only if the preset replaced the stored ones. The
            // undo steps belong to the rows that are gone, so they are dropped too.
            if (withRows) {
                needs.readStoredRows();
                needs.forgetRowUndo();
            }
            // The hotkeys and the menu bar icon are among a preset's settings, so they are brought
            // up to date whether or not it has rows.
            needs.reloadHotkeys();
            needs.updateMenuBarItem();
            // The own index runs exactly when the preset's settings say so.
            needs.runFileIndex(needs.isOn(SettingsNeeds::Switch::searchWithoutLocator));
            // Must stay after readStoredRows: storing first would write the old rows from memory
            // over those the preset just brought.
            m_rows.storeRows();
            needs.showWorkspacesAgain();
            m_panel.showPanel();
        });
}

void SettingsPart::exportPreset(const QString& path) {
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    presetReadThen(path, [this](const presets::Read& read) { presetToExport(read); });
}

void SettingsPart::presetToExport(const presets::Read& read) {
    // Only a readable file is needed here, not a `usable` one, so a preset whose rows this version
    // cannot read can still be passed on. An unreadable file ends the export without an alert.
    if (!read.file) {
        m_panel.showPanel();
        return;
    }
    // A copy, because the rows may be taken out below for sharing, while the preset in the folder
    // keeps them.
    QVariantMap file = *read.file;
    const QString& name = read.name;
    if (read.withRows) {
        const int answer = alert(
            m_services, QStringLiteral("Share “%1” with its rows?").arg(name),
            QStringLiteral("This preset includes your rows and workspaces. For sharing with "
                           "someone else, Settings Only is usually best: their own rows stay as "
                           "they are. Apps they don’t have would be left out."),
            {QStringLiteral("Settings Only"), QStringLiteral("Settings and Rows"),
             QStringLiteral("Cancel")});
        // The first two buttons both go on, the first without rows and the second with them; any
        // other answer cancels.
        if (answer != firstAnswer && answer != firstAnswer + 1) {
            m_panel.showPanel();
            return;
        }
        if (answer == firstAnswer) {
            // The flag and the rows go together: the flag makes readers treat the file as settings
            // only, and removing the rows keeps their contents out of the shared file.
            file.insert(presets::includesRowsKey, false);
            file.remove(presets::rowsKey);
        }
    }
    platform::SaveChoice choice;
    choice.title = QStringLiteral("Export Preset");
    // The shown name may hold characters a file name cannot carry; "A/B" is proposed as "A-B" with
    // the preset extension.
    choice.proposedName = presets::safeFileName(name) + u'.' + presets::presetExtension;
    choice.startFolder = platform::Places::of(m_services).desktopFolder;
    const auto target = platform::FileChooser::of(m_services).chooseSaveFile(choice);
    if (!target || target->isEmpty()) {
        m_panel.showPanel();
        return;
    }
    offMainThread([file, target = *target] { return presets::writePreset(file, target); },
                  [this, target = *target](bool written) {
                      if (written)
                          alert(m_services, QStringLiteral("Preset exported"),
                                QStringLiteral("Saved “%1”. Anyone with %2 can double-click it, "
                                               "or choose ⚙ → Presets → Import Preset….")
                                    .arg(QFileInfo(target).fileName(), m_needs.appName()),
                                {QStringLiteral("OK")});
                      else
                          alert(m_services, QStringLiteral("Couldn’t export the preset"),
                                QStringLiteral("Nothing was saved."), {QStringLiteral("OK")});
                      m_panel.showPanel();
                  });
}

// Only chooses the files. Copying them in, the alerts and showing the panel again are left to
// openPresetFiles and what follows it, except when nothing was chosen.
void SettingsPart::importPreset() {
    SettingsNeeds& needs = m_needs;
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    platform::FileChoice choice;
    choice.title = QStringLiteral("Import Preset");
    choice.message = QStringLiteral("Choose a %1 preset file (.%2).")
                         .arg(needs.appName(), presets::presetExtension);
    choice.folders = false;
    choice.multiple = true;
    choice.startFolder = platform::Places::of(m_services).desktopFolder;
    const auto chosen = platform::FileChooser::of(m_services).choose(choice);
    if (!chosen || chosen->isEmpty()) {
        m_panel.showPanel();
        return;
    }
    QList<QUrl> files;
    for (const QString& path : *chosen)
        files << QUrl::fromLocalFile(path);
    openPresetFiles(files);
}

// Addresses that are not local files are dropped. If none remain, the worker gets an empty list
// and the user sees the same alert as for files that are not presets.
void SettingsPart::openPresetFiles(const QList<QUrl>& files) {
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    QStringList sources;
    for (const QUrl& url : files)
        if (url.isLocalFile())
            sources << url.toLocalFile();
    // The files are read and copied in off the main thread.
    offMainThread([folder = presetFolder(), sources] { return copyIn(folder, sources); },
                  [this](const PresetsCopiedIn& copied) {
                      listPresetsAgain();
                      presetsCopiedIn(copied.added, copied.firstName);
                  });
}

// Counts what was taken in, not what was chosen: of three files with one that is no preset, the
// message says "2 presets added".
void SettingsPart::presetsCopiedIn(const QStringList& added, const QString& firstName) {
    SettingsNeeds& needs = m_needs;
    const QString app = needs.appName();
    if (added.isEmpty()) {
        alert(m_services, QStringLiteral("That isn’t a %1 preset").arg(app),
              QStringLiteral("Nothing was added."), {QStringLiteral("OK")});
        m_panel.showPanel();
        return;
    }
    const bool one = added.size() == 1;
    const QString message =
        one ? QStringLiteral("Preset added") : QStringLiteral("%1 presets added").arg(added.size());
    // Both values go into one call of arg, which fills the places in a single pass. A preset
    // called "Look %1" therefore keeps its text instead of having it replaced.
    const QString text = QStringLiteral("Find %1 in ⚙ → Presets. Use “%2” now?")
                             .arg(one ? QStringLiteral("it") : QStringLiteral("them"), firstName);
    // With several presets, Use Now takes the first. applyPreset then reads it and asks its own
    // question, and it also takes over showing the panel, so only Later does that here.
    if (alert(m_services, message, text, {QStringLiteral("Use Now"), QStringLiteral("Later")}) ==
        firstAnswer)
        applyPreset(added.first());
    else
        m_panel.showPanel();
}

// The file does not have to be a readable preset: the read falls back to the file's name, so a
// damaged one can be deleted too.
void SettingsPart::deletePreset(const QString& path) {
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    // Its name is read, and it goes to the Trash, off the main thread.
    presetReadThen(path, [this, path](const presets::Read& read) {
        if (alert(m_services, QStringLiteral("Delete the preset “%1”?").arg(read.name),
                  QStringLiteral("It goes to the Trash. Your current setup isn’t changed."),
                  {QStringLiteral("Delete"), QStringLiteral("Cancel")}) != firstAnswer) {
            m_panel.showPanel();
            return;
        }
        // Whether or not the move worked, the folder is listed again, so the menu shows what is
        // really there.
        offMainThread([path] { return QFile::moveToTrash(path); },
                      [this](bool) {
                          listPresetsAgain();
                          m_panel.showPanel();
                      });
    });
}

void SettingsPart::fillPresetsMenu(QMenu* menu) {
    // The presets as last listed; a worker lists the folder again, and the
    // menu follows when that finds a change.
    m_presetsMenu = menu;
    // Filled at once from the last list, so opening the menu does not wait for the disk.
    fillPresetItems(menu);
    listPresetsAgain();
}

// Lists the folder on a worker and keeps only the answer to the latest request, so a slow older
// listing cannot overwrite a newer one. The current list goes along, so that unchanged files need
// not be read again. Its counter is separate from that of presetReadThen: listing does not cancel
// an apply, export or delete.
void SettingsPart::listPresetsAgain() {
    const quint64 ticket = ++m_presetListTicket;
    offMainThread(
        [folder = presetFolder(), before = m_presets] {
            return presets::listFolder(folder, before);
        },
        [this, ticket](const std::vector<presets::Listed>& listed) {
            if (ticket != m_presetListTicket)
                return;
            // With both ends given, std::equal is also false for lists of different length, so an
            // added or removed preset counts as a change.
            const bool same = std::equal(
                listed.begin(), listed.end(), m_presets.begin(), m_presets.end(),
                [](const presets::Listed& a, const presets::Listed& b) { return a.sameShown(b); });
            // Taken over even when nothing visible changed, because the file identities may have,
            // and the next listing compares against them.
            m_presets = listed;
            if (!same && m_presetsMenu)
                fillPresetItems(m_presetsMenu);
        });
}

// Rebuilds the whole menu from `m_presets`, which must therefore be up to date before the call.
void SettingsPart::fillPresetItems(QMenu* menu) {
    menu->clear();
    QObject* owner = m_needs.owner();
    const auto icon = [](const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); };
    // Makes the handler for one preset. It keeps its own copy of the path, since `m_presets` may
    // be replaced before the item is chosen, and passes the action to the main queue because these
    // actions open alerts.
    const auto later = [this, owner](void (SettingsPart::*action)(const QString&),
                                     const QString& path) {
        return [this, owner, action, path] {
            platform::mainQueue(m_services, owner, [this, action, path] { (this->*action)(path); });
        };
    };
    QObject::connect(menu->addAction(icon("document-save"), L(QStringLiteral("Save Preset…"))),
                     &QAction::triggered, owner, [this] { savePresetChosen(); });
    menu->addSeparator();

    for (const presets::Listed& shown : m_presets) {
        QString title = shown.name;
        if (shown.withRows)
            title += QStringLiteral("  (with rows)");
        QAction* item = menu->addAction(icon("preferences-desktop-theme"), L(title));
        QObject::connect(item, &QAction::triggered, owner,
                         later(&SettingsPart::applyPreset, shown.path));
    }
    // A disabled line stands in for the list, so that an empty folder does not leave a gap between
    // the separators.
    if (m_presets.empty())
        menu->addAction(L(QStringLiteral("No Presets Yet")))->setEnabled(false);
    menu->addSeparator();

    // Adds a submenu that runs one action on the preset picked from it. Without presets the
    // submenu stays visible but disabled.
    const auto perPreset = [&](const QString& title, const char* symbol,
                               void (SettingsPart::*action)(const QString&)) {
        QMenu* sub = menu->addMenu(icon(symbol), L(title));
        for (const presets::Listed& shown : m_presets)
            QObject::connect(sub->addAction(L(shown.name)), &QAction::triggered, owner,
                             later(action, shown.path));
        sub->menuAction()->setEnabled(!m_presets.empty());
    };
    perPreset(QStringLiteral("Export Preset"), "document-send", &SettingsPart::exportPreset);
    QObject::connect(menu->addAction(icon("document-import"), L(QStringLiteral("Import Preset…"))),
                     &QAction::triggered, owner, [this] { importPresetChosen(); });
    perPreset(QStringLiteral("Delete Preset"), "user-trash", &SettingsPart::deletePreset);
    menu->addSeparator();
    QObject::connect(menu->addAction(icon("folder"), L(QStringLiteral("Show Presets in Finder"))),
                     &QAction::triggered, owner, [this] { showPresetsChosen(); });
}
