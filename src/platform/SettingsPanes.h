#pragma once

#include <QUrl>

namespace platform {

// Opens a settings pane's address as the places in force say: here its
// scheme names the settings program, started with the panel as its one
// argument (never through a handler of the scheme); on macOS the address goes
// to the opener. False when the address is no pane of theirs or nothing could
// be started.
bool openSettingsPane(const QUrl& address);

} // namespace platform
