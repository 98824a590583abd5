#include "controller/QuillomarController.h"
#include "platform/Beep.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "platform/Scheduler.h"
#include "rows/RowEditingPart.h"
#include "rows/SharedRowsFile.h"

namespace {

// Menu actions wait for the menu to close first.
template <typename Action> void afterMenu(QuillomarController& c, Action action) {
    QuillomarController* self = &c;
    platform::mainQueue(self, [self, action] { action(*self); });
}

} // namespace

void RowEditingPart::shareRowsChosen() {
    afterMenu(ctl(), [](QuillomarController& c) {
        c.dismiss();
        c.bringToFront();
        if (c.customTabs.empty()) {
            platform::beep();
            c.show();
            return;
        }
        const QString app = QuillomarController::appName();
        const auto picked = RowPicker::run(
            QStringLiteral("Share Rows"),
            QStringLiteral("Tick the rows (or items) to share. You’ll get a small file to send by "
                           "AirDrop, email or Messages. The other person double-clicks it to add "
                           "the rows to their ") +
                app + u'.',
            c.customTabs, &RowEditingPart::pickerLabel, std::nullopt, QStringLiteral("Share…"));
        if (!picked || picked->rows.empty()) {
            c.show();
            return;
        }
        const platform::Places& places = platform::Places::current();
        const auto path = platform::FileChooser::shared().chooseSaveFile(
            {QStringLiteral("Share Rows"),
             QStringLiteral("Save the file, then send it by AirDrop, email or Messages."),
             sharedrows::proposedFileName(picked->rows, app, sharedRowsExtension),
             places.desktopFolder});
        if (!path || path->isEmpty()) {
            c.show();
            return;
        }
        QString error;
        const auto bytes =
            sharedrows::encode(picked->rows, places.userFullName, places.home, &error);
        // A whole new file replaces the old one, or nothing changes.
        const bool written = bytes && platform::files::saveWhole(*path, *bytes, false, &error);
        if (written)
            platform::revealFile(*path);
        else
            c.simpleAlert(QStringLiteral("Couldn’t save the file"), error);
        c.show();
    });
}

void RowEditingPart::addSharedRowsChosen() {
    afterMenu(ctl(), [](QuillomarController& c) {
        c.dismiss();
        c.bringToFront();
        platform::FileChoice choice;
        choice.title = QStringLiteral("Add Shared Rows");
        choice.message = QStringLiteral("Choose a ") + QuillomarController::appName() +
                         QStringLiteral(" rows file someone sent you.");
        choice.startFolder = platform::Places::current().downloadsFolder;
        choice.folders = false;
        choice.multiple = false;
        const auto chosen = platform::FileChooser::shared().choose(choice);
        if (chosen && !chosen->isEmpty())
            c.openSharedRows({QUrl::fromLocalFile(chosen->constFirst())});
        else
            c.show();
    });
}

void RowEditingPart::openSharedRows(const QList<QUrl>& files) {
    auto& c = ctl();
    for (const QUrl& url : files) {
        c.dismiss();
        c.bringToFront();
        const auto file =
            url.isLocalFile() ? sharedrows::readFile(url.toLocalFile()) : std::nullopt;
        if (!file) {
            c.simpleAlert(QStringLiteral("That isn’t a ") + QuillomarController::appName() +
                              QStringLiteral(" rows file"),
                          QStringLiteral("Nothing was changed."));
            continue;
        }
        const QString from =
            file->sharedBy ? QStringLiteral(" from ") + *file->sharedBy : QString();
        c.pickAndAddRows(file->rows, file->exportedHome, QStringLiteral("Add Rows") + from,
                         QStringLiteral("Tick the rows you want, or open a row and tick just some "
                                        "of its items. They’re added to your rows; nothing is "
                                        "replaced."));
    }
}
