#pragma once

#include "platform/FileFacts.h"

#include <QString>
#include <QUrl>
#include <optional>

// Website tiles' names and the addresses inside web shortcut files.
namespace tiles {

// The host without a leading "www.", in the letter case written; the
// whole address when it has no host.
QString webLinkName(const QString& address);
// `webLinkName` of an address already parsed: `hasHost` tells whether the
// parser found a host in it.
QString webLinkName(const QString& address, bool hasHost);
// The web address inside a web shortcut file, or nothing.
std::optional<QString> webShortcutAddress(const QString& path);
// The same for a file as a look just found it (nothing: none there), read
// once for each change of it and kept, on any thread: the rows' look on the
// workers reads it so that the tiles made again find it kept.
std::optional<QString> webShortcutAddress(const QString& path,
                                          const std::optional<platform::files::Status>& known);
std::optional<QString> webAddress(const QUrl& shortcut);

} // namespace tiles
