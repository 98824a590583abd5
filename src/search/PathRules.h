#pragma once

#include <QString>

namespace platform {
struct Places;
}

// Which found paths are worth showing, on the path text alone.
namespace pathrules {

// The coarse test for every raw hit: no hidden items, no insides of
// packages, no folders of the system, as `places` name them. On the path
// text alone.
bool isUsefulSpotlightResult(const platform::Places& places, const QString& path);
// The finer test applied when system files are hidden. On the path text alone.
bool isSystemItem(const platform::Places& places, const QString& path);

} // namespace pathrules
