// "Import from SuperTab 5…": finding SuperTab's files, asking what to do,
// applying and reporting.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"
#include "settings/SuperTabImport.h"
#include "tiles/TileKinds.h"

#include <QFileInfo>
#include <QUuid>

namespace {

const QString solidCardsKey = QStringLiteral("solidCards");

constexpr int replaceRows = platform::DialogService::firstButton;
constexpr int addRows = platform::DialogService::firstButton + 1;

QString plural(int n) {
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

void SettingsPart::importFromSuperTabChosen() {
    QuillomarController* self = &ctl();
    platform::mainQueue(self, [self] { self->importFromSuperTab5(); });
}

std::optional<QString> SettingsPart::findSuperTabStateFile() {
    const QString library = platform::Places::current().home + QStringLiteral("/Library/");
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

std::optional<QString> SettingsPart::askForSuperTabStateFile() {
    platform::FileChoice choice;
    choice.prompt = QStringLiteral("Import");
    choice.message = L(QStringLiteral("Couldn’t find SuperTab 5’s settings automatically. "
                                      "Please choose the file named “{0}”."))
                         .replace(QStringLiteral("{0}"), supertab::stateName);
    choice.startFolder = platform::Places::current().home + QStringLiteral("/Library/Preferences");
    choice.files = true;
    choice.folders = false;
    choice.multiple = false;
    choice.showHidden = true;
    const auto chosen = platform::FileChooser::shared().choose(choice);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen->first();
}

void SettingsPart::importFromSuperTab5() {
    QuillomarController& c = ctl();
    auto& dialogs = platform::DialogService::shared();
    c.dismiss();
    c.bringToFront();
    auto statePath = findSuperTabStateFile();
    if (!statePath)
        statePath = askForSuperTabStateFile();
    if (!statePath) {
        c.show();
        return;
    }
    const auto found = supertab::readFiles(
        *statePath, [] { return TilesPart::dockItemPaths(); }, &tiles::isSeparatorEntry,
        [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); });
    if (!found) {
        dialogs.runAlert({QStringLiteral("That doesn’t look like SuperTab 5’s settings"),
                          QStringLiteral("The file couldn’t be read as SuperTab rows. Nothing was "
                                         "changed."),
                          {QStringLiteral("OK")}});
        c.show();
        return;
    }
    const supertab::Import& import = *found;
    const int rowCount = static_cast<int>(import.rows.size());

    QString hotkeyNote = QStringLiteral("Hotkey unchanged.");
    std::optional<QString> newHotkey;
    if (import.commandTab) {
        hotkeyNote = QStringLiteral("SuperTab used Command-Tab, which this app doesn’t offer yet, "
                                    "so your hotkey is unchanged.");
    } else if (import.hotkey) {
        for (const hotkeys::Choice& choice : QuillomarController::hotkeyChoices())
            if (choice.id == *import.hotkey) {
                newHotkey = choice.id;
                hotkeyNote =
                    filled(QStringLiteral("Hotkey set to {0}, as in SuperTab."), {choice.name});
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
        c.show();
        return;
    }

    // Replacing can be undone; adding only appends.
    const bool replacing = answer == replaceRows;
    c.rememberForUndo(QStringLiteral("Import from SuperTab"));
    auto& store = platform::SettingsStore::standard();
    {
        platform::SettingsStore::Batch batch(store);
        if (replacing) {
            c.customTabs = import.rows;
            c.runningPosition = std::min(import.runningPosition.value_or(rowCount), rowCount);
        } else {
            c.customTabs.insert(c.customTabs.end(), import.rows.begin(), import.rows.end());
        }
        if (import.runningColor)
            store.set(QuillomarController::runningColorKey, *import.runningColor);
        if (newHotkey) {
            store.set(QuillomarController::hotkeyKey, *newHotkey);
            c.hotkey = *newHotkey;
        }
        if (matchLook) {
            store.set(PanelMetrics::rowCardsKey, true);
            store.set(solidCardsKey, true);
        }
        c.saveTabs();
    }
    if (newHotkey)
        c.reloadHotkeys();
    const QString fit = c.fitSpacingToScreen();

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
    c.show();
}
