#include "platform/FileChooser.h"

#include "platform/Services.h"

#include <QtGlobal>

namespace platform {

namespace {

// Answers as if cancelled, so that a release build that asks before a
// chooser is installed changes nothing.
class NoChooser final : public FileChooser {
public:
    std::optional<QStringList> choose(const FileChoice&) override {
        qWarning("Quillomar: no open panel installed; the choice is cancelled.");
        return std::nullopt;
    }
};

} // namespace

FileChooser& FileChooser::of(const Services& record) {
    if (FileChooser* chooser = record.fileChooser)
        return *chooser;
    services::missing("file chooser");
    static NoChooser none;
    return none;
}

FileChooser& FileChooser::shared() {
    return of(services::current());
}

void FileChooser::setShared(FileChooser* chooser) {
    services::current().fileChooser = chooser ? chooser : services::asInstalled().fileChooser;
}

} // namespace platform
