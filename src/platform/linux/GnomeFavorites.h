#pragma once

#include "platform/Dock.h"

namespace platform::xdg {

// The desktop's favourite applications stand in for the Dock: GNOME's
// "favorite-apps", asked of gsettings, each id resolved in the applications
// folders. The file manager is the default application for folders. No
// gsettings or no GNOME schema: nothing can be read.
class GnomeFavorites final : public DockSource {
public:
    explicit GnomeFavorites(QString gsettings = QStringLiteral("/usr/bin/gsettings"))
        : m_gsettings(std::move(gsettings)) {}
    std::optional<DockLists> read() override;
    std::optional<QString> fileManager() override;
    QString unreadableText() const override;

private:
    QString m_gsettings;
};

} // namespace platform::xdg
