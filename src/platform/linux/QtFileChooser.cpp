#include "platform/linux/QtFileChooser.h"

#include <QFileDialog>

namespace platform::xdg {

QtFileChooser::QtFileChooser(Translate translate) : m_translate(std::move(translate)) {}

// Qt's panel picks either files or folders, not both; applications are files
// here, so a panel that wants both offers files.
std::optional<QStringList> QtFileChooser::choose(const FileChoice& choice) {
    QFileDialog dialog(nullptr, m_translate(choice.title.isEmpty() ? choice.message : choice.title),
                       choice.startFolder);
    dialog.setLabelText(QFileDialog::Accept, m_translate(choice.prompt));
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    if (choice.files)
        dialog.setFileMode(choice.multiple ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::Directory);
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
