#pragma once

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
std::optional<QString> webAddress(const QUrl& shortcut);

} // namespace tiles
