#include "platform/FileChooser.h"

#include <QtGlobal>

namespace platform {

namespace {

FileChooser* g_installed = nullptr;

// Answers as if cancelled, so that a release build that asks before main
// installed a chooser changes nothing.
class NoChooser final : public FileChooser {
public:
    std::optional<QStringList> choose(const FileChoice&) override {
        qWarning("Quillomar: no open panel installed; the choice is cancelled.");
        return std::nullopt;
    }
};

} // namespace

FileChooser& FileChooser::shared() {
    Q_ASSERT_X(g_installed, "FileChooser::shared", "no file chooser installed");
    if (g_installed)
        return *g_installed;
    static NoChooser none;
    return none;
}

void FileChooser::setShared(FileChooser* chooser) {
    g_installed = chooser;
}

} // namespace platform
