/*
 * Runs the two menu actions for rows files, sharing the user's own rows and adding rows received
 * from someone, and opens such files by URL. Both actions queue their work on the main queue under
 * the owner object, then put the panel away before a dialog appears. Sharing goes from the row
 * picker to the save dialog, then encodes and writes the file. Adding ends in openSharedRows,
 * which reads each file and hands its rows to pickAndAddRows.
 */
#include "platform/Beep.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "platform/Scheduler.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "rows/SharedRowsFile.h"

void RowEditingPart::shareRowsChosen() {
    // Once the menu has closed.
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        m_panel.putPanelAway();
        m_panel.bringProgramForward();
        // With no stored rows there is nothing to tick, so a beep stands in for the picker. The
        // panel was put away above, so this exit, like the others in this action, has to show it
        // again.
        if (m_rows.storedRows().empty()) {
            platform::beep();
            m_panel.showPanel();
            return;
        }
        const QString app = m_needs.appName();
        const auto picked = RowPicker::run(
            QStringLiteral("Share Rows"),
            QStringLiteral("Tick the rows (or items) to share. You’ll get a small file to send by "
                           "AirDrop, email or Messages. The other person double-clicks it to add "
                           "the rows to their ") +
                app + u'.',
            m_rows.storedRows(), &RowEditingPart::examineOwn,
            [this](const RowPicker::Found& found) { return pickerLabelOf(m_services, found); },
            std::nullopt, QStringLiteral("Share…"));
        // Ending the picker without a result and ticking nothing are treated alike: no save dialog
        // follows.
        if (!picked || picked->rows.empty()) {
            m_panel.showPanel();
            return;
        }
        const platform::Places& places = platform::Places::of(m_services);
        const auto path =
            platform::FileChooser::of(m_services)
                .chooseSaveFile(
                    {QStringLiteral("Share Rows"),
                     QStringLiteral("Save the file, then send it by AirDrop, email or Messages."),
                     sharedrows::proposedFileName(picked->rows, app, sharedRowsExtension),
                     places.desktopFolder});
        if (!path || path->isEmpty()) {
            m_panel.showPanel();
            return;
        }
        // Both steps below report into this one text. The save is not attempted when encoding gave
        // nothing, so the alert shows the message of the step that failed.
        QString error;
        const auto bytes =
            sharedrows::encode(picked->rows, places.userFullName, places.home, &error);
        // A whole new file replaces the old one, or nothing changes.
        const bool written = bytes && platform::files::saveWhole(*path, *bytes, false, &error);
        if (written)
            platform::revealFile(platform::Launcher::of(m_services), *path);
        else
            platform::DialogService::of(m_services)
                .simpleAlert(QStringLiteral("Couldn’t save the file"), error);
        m_panel.showPanel();
    });
}

void RowEditingPart::addSharedRowsChosen() {
    // Once the menu has closed.
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        m_panel.putPanelAway();
        m_panel.bringProgramForward();
        platform::FileChoice choice;
        choice.title = QStringLiteral("Add Shared Rows");
        choice.message = QStringLiteral("Choose a ") + m_needs.appName() +
                         QStringLiteral(" rows file someone sent you.");
        choice.startFolder = platform::Places::of(m_services).downloadsFolder;
        choice.folders = false;
        choice.multiple = false;
        const auto chosen = platform::FileChooser::of(m_services).choose(choice);
        // The path becomes a local-file URL so that a chosen file takes the same way in as files
        // handed to openSharedRows directly.
        if (chosen && !chosen->isEmpty())
            openSharedRows({QUrl::fromLocalFile(chosen->constFirst())});
        else
            m_panel.showPanel();
    });
}

// Takes the files one after another. An unreadable one is reported and skipped, and those after it
// still get their turn.
void RowEditingPart::openSharedRows(const QList<QUrl>& files) {
    for (const QUrl& url : files) {
        m_panel.putPanelAway();
        m_panel.bringProgramForward();
        // A URL that is not a local file is refused like a malformed one, without trying to read
        // it.
        const auto file =
            url.isLocalFile() ? sharedrows::readFile(url.toLocalFile()) : std::nullopt;
        if (!file) {
            platform::DialogService::of(m_services)
                .simpleAlert(QStringLiteral("That isn’t a ") + m_needs.appName() +
                                 QStringLiteral(" rows file"),
                             QStringLiteral("Nothing was changed."));
            continue;
        }
        // The sender's name is optional in the file: the title reads "Add Rows from Sam" with it
        // and plain "Add Rows" without.
        const QString from =
            file->sharedBy ? QStringLiteral(" from ") + *file->sharedBy : QString();
        pickAndAddRows(file->rows, file->exportedHome, QStringLiteral("Add Rows") + from,
                       QStringLiteral("Tick the rows you want, or open a row and tick just some "
                                      "of its items. They’re added to your rows; nothing is "
                                      "replaced."));
    }
}
