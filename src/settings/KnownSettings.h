#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The settings this version of the program reads, with the type each one
// has. A settings file, sync file or preset written by a newer version may
// hold settings this version does not know, or known ones in a form it does
// not read: only the known ones, of their own type, are taken from it.
namespace settingsfile {

// The version that files written by this program carry.
inline constexpr int writtenVersion = 1;

// Whether a file's version value says a newer version wrote it: anything but
// a number up to the version this one writes (older versions wrote 1).
bool fromNewerVersion(const QVariant& version);

// Whether this version reads `key` and `value` has the type it reads there.
bool isKnown(const QString& key);
bool isWellTyped(const QString& key, const QVariant& value);

// The values of `settings` this version knows, each of its own type; the keys
// it knows whose value is of another type are listed in `illTyped`.
QVariantMap knownSettings(const QVariantMap& settings, QStringList* illTyped = nullptr);

} // namespace settingsfile
