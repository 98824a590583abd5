#pragma once

#include "platform/SettingsStore.h"

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <optional>

// The folder colour store: "coloredFolders", a dictionary from a folder's
// absolute path to {"color": "RRGGBB", "sheet": whether its icon shows the
// band of a full folder}.
namespace folderColorStore {

// "RRGGBB" of a colour's sRGB components, each rounded half away from zero.
QString colorText(const QColor& color);
// A stored colour text read as an unsigned 32-bit hexadecimal number;
// nothing for anything else ("zz", "-1", "1FFFFFFFF", "").
std::optional<quint32> parseColor(const QString& text);
QColor colorOf(quint32 value);

// The store as kept; empty when the stored value has another shape (which
// stays stored until the next change replaces it).
QVariantMap read(const platform::SettingsStore& settings);
// Replaces the whole store; false when the settings could not be written.
bool write(platform::SettingsStore& settings, const QVariantMap& store);
QVariantMap entry(const QString& color, bool sheet);

// Whether a stored key can name a folder: absolute and clean.
bool isFolderPath(const QString& path);

} // namespace folderColorStore
