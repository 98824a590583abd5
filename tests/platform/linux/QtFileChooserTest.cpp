/*
 * Opens the real folder panel through QtFileChooser and answers it from a timer. The call to
 * choose does not return until the panel closes, so the timer has to be started before it and does
 * its work inside the panel's own event loop. It picks the folders and confirms, and the test then
 * checks the returned paths and the selection mode noted on the way.
 */
#include "platform/linux/QtFileChooser.h"

#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>

using test::env;

namespace {

// Plays the user in the open panel once it is up: selects `names` (as with
// Ctrl+click) in its list once the folder is listed, then confirms.
void selectWhenShown(const QStringList& names, QAbstractItemView::SelectionMode* mode) {
    // The timer has no parent, so each way of finishing must delete it. It also writes through the
    // mode pointer, which therefore has to outlive the panel.
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, names, mode, deadline] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (deadline.hasExpired())
                poll->deleteLater();
            return;
        }
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        auto* model = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
        const QString folder = dialog->directory().absolutePath();
        // QFileSystemModel lists a folder in the background. Until there are at least as many rows
        // as names, there may be nothing to select.
        if (!model || model->rowCount(model->index(folder)) < names.size()) {
            if (deadline.hasExpired()) {
                // Closing the panel lets choose return, so the test fails instead of hanging.
                dialog->reject();
                poll->deleteLater();
            }
            return;
        }
        *mode = list->selectionMode();
        for (const QString& name : names)
            list->selectionModel()->select(model->index(folder + u'/' + name),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // QFileDialog's accept is protected, but as a slot it can be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
        poll->deleteLater();
    });
    poll->start(20);
}

} // namespace

TEST(QtFileChooser, choosesSeveralFoldersWhenAskedForFolders) {
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        QDir(env().home).mkpath(QString::fromLatin1(name));
    platform::xdg::QtFileChooser chooser([](const QString& english) { return english; });
    // Starts as a mode the test does not expect, so a panel that was never reached shows up as a
    // failure.
    auto mode = QAbstractItemView::NoSelection;
    selectWhenShown({QStringLiteral("Alpha"), QStringLiteral("Gamma")}, &mode);
    platform::FileChoice choice;
    choice.prompt = QStringLiteral("Choose");
    choice.startFolder = env().home;
    choice.files = false;
    const std::optional<QStringList> chosen = chooser.choose(choice);
    EXPECT_EQ(mode, QAbstractItemView::ExtendedSelection);
    ASSERT_TRUE(chosen);
    QStringList sorted = *chosen;
    // The order in which the panel hands back the paths does not matter.
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{env().home + QStringLiteral("/Alpha"),
                                   env().home + QStringLiteral("/Gamma")}));
}
