#pragma once

#include "platform/FolderIcons.h"

namespace platform::xdg {

// Folder icons as the file managers of this desktop read them: GIO's
// "metadata::custom-icon" (Nautilus, Nemo, Caja; kept by gvfs's metadata
// daemon, so nothing is written into the folder) and, on a Plasma desktop,
// the "Icon" key of the folder's ".directory" file (Dolphin), written only in
// folders the user owns.
class GioFolderIcons final : public FolderIcons {
public:
    // `kdeFiles`: also keep ".directory" files (a Plasma desktop).
    explicit GioFolderIcons(bool kdeFiles);
    // Whether XDG_CURRENT_DESKTOP names a Plasma desktop.
    static bool isPlasmaDesktop();

    bool setIcon(const QString& folder, const QString& iconFile) override;
    bool removeIcon(const QString& folder) override;
    std::optional<QString> iconOf(const QString& folder) override;

private:
    bool m_kdeFiles;
};

// The GIO half alone (tests run it against a private session bus).
namespace gio {
bool setCustomIcon(const QString& folder, const QString& iconFile);
bool removeCustomIcon(const QString& folder);
std::optional<QString> customIcon(const QString& folder);
// The picture that metadata value names (any program may set it): a local
// file's absolute path, else the address as written; nothing for none.
std::optional<QString> iconFromMetadata(const char* uri);
} // namespace gio

} // namespace platform::xdg
