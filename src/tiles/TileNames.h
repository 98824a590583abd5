#pragma once

#include "platform/FileFacts.h"
#include "platform/SettingsStore.h"

#include <QString>

// The names tiles and rows show, answered without any part.
namespace tiles {

// The name a path's tile shows.
QString shortName(const QString& path);
// The same from facts already read.
QString shortName(const QString& path, const platform::files::Look& facts);
// A file's tile name, read from the path alone: its last component without
// the extension (the whole component when that would leave nothing).
QString fileName(const QString& path);
// The setting "runningAppsName" when set and not empty, else "Running Apps".
QString runningRowName(const platform::SettingsStore& store);

} // namespace tiles
