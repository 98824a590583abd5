// "Import from SuperTab 5…": finding SuperTab's files, asking what to do,
// applying and reporting.
#include "language/Languages.h"
#include "model/TileKinds.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"
#include "settings/SuperTabImport.h"

#include <QFileInfo>
#include <QUuid>

namespace {

const QString solidCardsKey = QStringLiteral("solidCards");

// These follow the order of the buttons in superTabRead()'s question: Replace is first, Add
// second. Cancel has no constant, because any other answer is taken as cancelling. Reordering the
// buttons means changing these too.
constexpr int replaceRows = platform::DialogService::firstButton;
constexpr int addRows = platform::DialogService::firstButton + 1;

// Only exactly 1 is singular, so 0 reads "0 rows".
QString plural(int n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

void SettingsPart::importFromSuperTabChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { importFromSuperTab5(); });
}

// Tries the folders in the order listed and returns the first path that exists, so a file in
// Preferences wins over one in the container. Only existence is checked here; whether the content
// is usable shows when supertab::read() goes through it.
std::optional<QString> SettingsPart::findSuperTabStateFile(const QString& home) {
    const QString library = home + QStringLiteral("/Library/");
    for (const char* folder :
         {"Preferences", "Application Support", "Application Support/SuperTab",
          "Containers/com.spritec.supertab/Data/Library/Preferences",
          "Containers/com.spritec.supertab/Data/Library/Application Support"}) {
        const QString path = library + QString::fromLatin1(folder) + u'/' + supertab::stateName;
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

// Shows a dialog, so it belongs on the main thread, unlike the search before it. Hidden files are
// shown because the Library folder is normally hidden on macOS. A dismissed dialog and an empty
// choice both give nothing.
std::optional<QString> SettingsPart::askForSuperTabStateFile() {
    platform::FileChoice choice;
    choice.prompt = QStringLiteral("Import");
    choice.message = L(QStringLiteral("Couldn’t find SuperTab 5’s settings automatically. "
                                      "Please choose the file named “{0}”."))
                         .replace(QStringLiteral("{0}"), supertab::stateName);
    choice.startFolder =
        platform::Places::of(m_services).home + QStringLiteral("/Library/Preferences");
    choice.files = true;
    choice.folders = false;
    choice.multiple = false;
    choice.showHidden = true;
    const auto chosen = platform::FileChooser::of(m_services).choose(choice);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen->first();
}

// Runs in stages: a worker searches for the state file, the main thread asks for it if need be, a
// second worker reads it, and superTabRead() finishes on the main thread. The panel is put away
// first, so each way out of the newest import has to show it again.
void SettingsPart::importFromSuperTab5() {
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    // SuperTab's files are looked for and read off the main thread; only
    // the newest import asked for goes on.
    const quint64 ticket = ++m_superTabTicket;
    // The home folder is copied into the work, so the worker touches none of the part's members.
    offMainThread(
        [home = platform::Places::of(m_services).home] { return findSuperTabStateFile(home); },
        [this, ticket](const std::optional<QString>& found) {
            // With a second import started, the counter is 2 and the first one's result still
            // carries 1, so it is dropped. It leaves the panel alone, since the newer import now
            // decides when that returns.
            if (ticket != m_superTabTicket)
                return;
            const auto statePath = found ? found : askForSuperTabStateFile();
            if (!statePath) {
                m_panel.showPanel();
                return;
            }
            // The Dock's items, when a Dock row asks for them, are read
            // there too.
            offMainThread(
                [path = *statePath, dock = m_needs.dockItemReader()] {
                    // A state file that can't be read gives nothing here, just as unusable content
                    // does, and both end in the same alert.
                    const auto files = supertab::readRawFiles(path);
                    return files ? supertab::read(files->state, files->settings, dock,
                                                  &tiles::isSeparatorEntry,
                                                  [] {
                                                      return QUuid::createUuid()
                                                          .toString(QUuid::WithoutBraces)
                                                          .toUpper();
                                                  })
                                 : std::nullopt;
                },
                [this, ticket](const std::optional<supertab::Import>& found) {
                    // Checked a second time because another import may have begun while the file
                    // dialog was open or the files were being read.
                    if (ticket == m_superTabTicket)
                        superTabRead(found);
                });
        });
}

// Nothing is changed until the user has chosen Replace or Add. After that the rows and settings
// are stored in one batch, then the hotkeys and spacing follow, then the report is shown.
void SettingsPart::superTabRead(const std::optional<supertab::Import>& found) {
    SettingsNeeds& needs = m_needs;
    auto& dialogs = platform::DialogService::of(m_services);
    if (!found) {
        dialogs.runAlert({QStringLiteral("That doesn’t look like SuperTab 5’s settings"),
                          QStringLiteral("The file couldn’t be read as SuperTab rows. Nothing was "
                                         "changed."),
                          {QStringLiteral("OK")}});
        m_panel.showPanel();
        return;
    }
    const supertab::Import& import = *found;
    const int rowCount = static_cast<int>(import.rows.size());

    QString hotkeyNote = QStringLiteral("Hotkey unchanged.");
    std::optional<QString> newHotkey;
    // Command-Tab is only explained, never set. For another hotkey, newHotkey is filled only if
    // this program has a name for it; otherwise the "unchanged" note stands and the later hotkey
    // steps are skipped.
    if (import.commandTab) {
        hotkeyNote = QStringLiteral("SuperTab used Command-Tab, which this app doesn’t offer yet, "
                                    "so your hotkey is unchanged.");
    } else if (import.hotkey) {
        if (const std::optional<QString> name = needs.hotkeyName(*import.hotkey)) {
            newHotkey = *import.hotkey;
            hotkeyNote = filled(QStringLiteral("Hotkey set to {0}, as in SuperTab."), {*name});
        }
    }

    QStringList names;
    for (const CustomTab& row : import.rows)
        names << row.name;
    platform::AlertSpec confirm;
    confirm.message = L(filled(QStringLiteral("Import {0} row{1} from SuperTab 5?"),
                               {QString::number(rowCount), plural(rowCount)}));
    confirm.informativeText =
        L(filled(QStringLiteral("{0} apps, files and folders were found in:"),
                 {QString::number(import.importedItems)})) +
        u' ' + names.join(QStringLiteral(", ")) +
        L(QStringLiteral(".\n\nReplace your current rows with SuperTab’s, or add SuperTab’s rows "
                         "below yours?"));
    confirm.buttons = {QStringLiteral("Replace My Rows"), QStringLiteral("Add to My Rows"),
                       QStringLiteral("Cancel")};
    confirm.checkBox = QStringLiteral("Also match SuperTab’s look (separate rows, solid colors)");
    bool matchLook = true;
    const int answer = dialogs.runAlertWithCheckBox(confirm, matchLook);
    if (answer != replaceRows && answer != addRows) {
        m_panel.showPanel();
        return;
    }

    // Replacing can be undone; adding only appends.
    const bool replacing = answer == replaceRows;
    // Has to come before the rows are edited, as afterwards the old ones would be gone. It is done
    // for adding as well as for replacing.
    m_rows.rememberRowEdit(QStringLiteral("Import from SuperTab"));
    auto& store = platform::SettingsStore::of(m_services);
    {
        // The batch lasts until the closing brace, so the rows, colour, hotkey and look belong to
        // one group of changes. The hotkey reload and the spacing fit stand outside it on purpose:
        // they work from the finished settings.
        platform::SettingsStore::Batch batch(store);
        std::vector<CustomTab>& rows = m_rows.rowsToChange();
        if (replacing) {
            rows = import.rows;
            // The position counts the imported rows before the running apps: two rows and then the
            // running row gives 2. Without one in the import it goes after the last row, and the
            // minimum keeps it within the list. When adding, the running row stays where it is,
            // because the position only fits SuperTab's own list.
            needs.placeRunningRow(std::min(import.runningPosition.value_or(rowCount), rowCount));
        } else {
            rows.insert(rows.end(), import.rows.begin(), import.rows.end());
        }
        if (import.runningColor)
            needs.useRunningRowColor(*import.runningColor);
        if (newHotkey)
            needs.useHotkey(*newHotkey);
        if (matchLook) {
            store.set(PanelMetrics::rowCardsKey, true);
            store.set(solidCardsKey, true);
        }
        // The edits above went straight into the rows through a reference, so they still have to
        // be stored, inside the batch.
        m_rows.storeRows();
    }
    if (newHotkey)
        needs.reloadHotkeys();
    // Fitted only now that the new rows are in place, since the report quotes the result.
    const QString fit = needs.fitSpacingToScreen();

    QStringList lines;
    lines << L(filled(
        QStringLiteral("Imported {0} row{1} with {2} items."),
        {QString::number(rowCount), plural(rowCount), QString::number(import.importedItems)}));
    // Only true when SuperTab's own running-apps place was taken.
    if (replacing && import.runningPosition)
        lines << L(QStringLiteral(
            "Colors and row order carried over; Running Apps is in SuperTab’s position."));
    else
        lines << L(QStringLiteral("Colors and row order carried over."));
    lines << L(filled(QStringLiteral("Icon spacing set to {0}, so your rows fit on screen. Change "
                                     "it anytime in ⚙ → Appearance → Icon Spacing."),
                      {fit}));
    lines << L(hotkeyNote);
    // Paths repeated within a row are left out silently and appear in neither the imported nor the
    // skipped count.
    if (import.skippedItems > 0)
        lines << L(filled(QStringLiteral("{0} item{1} (such as web sites or clipboards) couldn’t "
                                         "be imported."),
                          {QString::number(import.skippedItems), plural(import.skippedItems)}));
    if (!import.unmatchedRows.isEmpty())
        lines << L(QStringLiteral("Not imported (no matching row type yet):")) + u' ' +
                     import.unmatchedRows.join(QStringLiteral(", ")) + u'.';
    lines << L(QStringLiteral("Items on drives that aren’t connected (for example external "
                              "volumes) are kept and appear when the drive is connected."));
    dialogs.runAlert({QStringLiteral("SuperTab 5 import complete"),
                      lines.join(QStringLiteral("\n\n")),
                      {QStringLiteral("Show Switcher")}});
    m_panel.showPanel();
}
