#include "platform/linux/QtFileChooser.h"

#include <QFileDialog>

namespace platform::xdg {

QtFileChooser::QtFileChooser(Translate translate) : m_translate(std::move(translate)) {}

// Qt's panel picks either files or folders, not both; applications are files
// here, so a panel that wants both offers files.
std::optional<QStringList> QtFileChooser::choose(const FileChoice& choice) {
    QFileDialog dialog(nullptr, m_translate(choice.message), choice.startFolder);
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

} // namespace platform::xdg
