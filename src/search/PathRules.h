#pragma once

#include <QString>

// Which found paths are worth showing, on the path text alone.
namespace pathrules {

// The coarse test for every raw hit: no hidden items, no insides of
// packages, no folders of the system. On the path text alone.
bool isUsefulSpotlightResult(const QString& path);
// The finer test applied when system files are hidden. On the path text alone.
bool isSystemItem(const QString& path);

} // namespace pathrules
