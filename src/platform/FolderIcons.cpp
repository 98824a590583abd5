/*
 * Finds the folder icon service that a record of services holds, or a do-nothing object in its
 * place, so that callers get a reference either way.
 */
#include "platform/FolderIcons.h"

#include "platform/Services.h"

namespace platform {

namespace {
// What a record without folder icons answers: nothing can be set.
class NoFolderIcons final : public FolderIcons {
public:
    bool setIcon(const QString&, const QString&) override { return false; }
    // Counts as success: this object sets no icon, so none is left to remove.
    bool removeIcon(const QString&) override { return true; }
    std::optional<QString> iconOf(const QString&) override { return std::nullopt; }
};
} // namespace

FolderIcons& FolderIcons::of(const Services& record) {
    if (FolderIcons* icons = record.folderIcons)
        return *icons;
    services::missing("folder icons");
    static NoFolderIcons unset;
    return unset;
}

FolderIcons& FolderIcons::shared() {
    return of(services::current());
}

void FolderIcons::setShared(FolderIcons* icons) {
    services::current().folderIcons = icons ? icons : services::asInstalled().folderIcons;
}

} // namespace platform
