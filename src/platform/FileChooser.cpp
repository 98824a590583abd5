#include "platform/FileChooser.h"

#include "app/language/Languages.h"

#include <QFileDialog>

namespace platform {

namespace {

FileChooser* g_installed = nullptr;

// The plain Qt open panel. Qt's panel picks either files or folders, not
// both; applications are files here, so a panel that wants both offers files.
class QtFileChooser final : public FileChooser {
public:
    std::optional<QStringList> choose(const FileChoice& choice) override {
        QFileDialog dialog(nullptr, L(choice.message), choice.startFolder);
        dialog.setLabelText(QFileDialog::Accept, L(choice.prompt));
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
};

} // namespace

FileChooser& FileChooser::shared() {
    if (g_installed)
        return *g_installed;
    static QtFileChooser chooser;
    return chooser;
}

void FileChooser::setShared(FileChooser* chooser) {
    g_installed = chooser;
}

} // namespace platform
