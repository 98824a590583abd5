#pragma once

#include "platform/FileChooser.h"

#include <functional>

class QFileDialog;

namespace platform::xdg {

// The plain Qt open panel. Its texts come in English and go through
// `translate`, the program's own translation, which main hands in.
class QtFileChooser final : public FileChooser {
public:
    using Translate = std::function<QString(const QString& english)>;
    explicit QtFileChooser(Translate translate);
    std::optional<QStringList> choose(const FileChoice& choice) override;
    std::optional<QString> chooseSaveFile(const SaveChoice& choice) override;

private:
    std::optional<QStringList> chooseFiles(const FileChoice& choice);
    static void allowSeveralFolders(QFileDialog& dialog);

    Translate m_translate;
};

} // namespace platform::xdg
