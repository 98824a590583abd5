#pragma once

#include <QString>
#include <optional>

namespace platform {

struct Services;

// The custom icons that the file managers show on folders. A folder points at
// a picture file the program keeps; nothing is copied into the folder. Main
// thread. Tests install a fake.
class FolderIcons {
public:
    virtual ~FolderIcons() = default;
    // Shows the PNG at `iconFile` as the folder's icon; true when the file
    // managers' records read it back.
    virtual bool setIcon(const QString& folder, const QString& iconFile) = 0;
    // Gives the folder its normal icon back; true when no custom icon of ours
    // is left.
    virtual bool removeIcon(const QString& folder) = 0;
    // The picture file the folder's icon points at now; nothing when none.
    virtual std::optional<QString> iconOf(const QString& folder) = 0;

    // The installed services' (see Services.h).
    static FolderIcons& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static FolderIcons& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(FolderIcons* icons);
};

} // namespace platform
