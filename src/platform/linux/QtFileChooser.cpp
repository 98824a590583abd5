#include "platform/linux/QtFileChooser.h"

#include "platform/Places.h"
#include "platform/linux/ApplicationChooser.h"
#include "platform/linux/SessionApplications.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace platform::xdg {

QtFileChooser::QtFileChooser(Translate translate) : m_translate(std::move(translate)) {}

// A panel that opens in the applications folder offers the installed
// applications as the user knows them, by name and icon, with a way on to
// the files; the chosen entries are what the folder would have given.
// Qt's panel picks either files or folders, not both; applications are files
// here, so a panel that wants both offers files.
std::optional<QStringList> QtFileChooser::choose(const FileChoice& choice) {
    FileChoice files = choice;
    const QString& applications = Places::current().applicationsFolder;
    if (choice.files && !applications.isEmpty() &&
        QDir::cleanPath(choice.startFolder) == QDir::cleanPath(applications)) {
        SessionApplications installed;
        ApplicationChooser chooser(
            installed.installedEntries(),
            m_translate(choice.title.isEmpty() ? choice.message : choice.title),
            m_translate(choice.prompt), choice.multiple, m_translate);
        if (chooser.exec() == QDialog::Accepted)
            return chooser.chosen();
        if (!chooser.wantsFiles())
            return std::nullopt;
        files.startFolder = QDir::homePath();
    }
    return chooseFiles(files);
}

// Qt's folder panel picks one folder. Its own (not the desktop's) panel lists
// folders in views that can select several, and then hands them all over.
void QtFileChooser::allowSeveralFolders(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>(
             QRegularExpression(QStringLiteral("^(listView|treeView)$"))))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

std::optional<QStringList> QtFileChooser::chooseFiles(const FileChoice& choice) {
    QFileDialog dialog(nullptr, m_translate(choice.title.isEmpty() ? choice.message : choice.title),
                       choice.startFolder);
    dialog.setLabelText(QFileDialog::Accept, m_translate(choice.prompt));
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    if (choice.files)
        dialog.setFileMode(choice.multiple ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::Directory);
    if (!choice.files && choice.multiple)
        allowSeveralFolders(dialog);
    if (choice.showHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> QtFileChooser::chooseSaveFile(const SaveChoice& choice) {
    QFileDialog dialog(nullptr, m_translate(choice.title), choice.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.selectFile(choice.proposedName);
    if (!choice.message.isEmpty())
        dialog.setToolTip(m_translate(choice.message));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace platform::xdg
