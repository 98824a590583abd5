#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <QUrl>
#include <optional>

// The page that searches the web for typed text.
namespace websearch {

// The setting naming the page, and its value when none is stored.
inline const QString endpointKey = QStringLiteral("webSearchEndpoint");
inline const QString defaultEndpoint = QStringLiteral("https://duckduckgo.com/");

// The page that searches the web for the query; nothing when the stored
// page is not an https address.
std::optional<QUrl> address(const QString& query, const platform::SettingsStore& settings);

} // namespace websearch
