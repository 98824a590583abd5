#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// Careful access to files that other programs or other people wrote: only a
// plain file is read (a pipe would block, a device never end), and only up
// to a size the caller names.
namespace platform::outside {

// The whole file when it is a regular file of at most `maxBytes` bytes.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// Copies a regular file of at most `maxBytes` bytes to a new file `to`
// (which must not exist) that only this user may read. False on any failure;
// a partial copy is removed.
bool copyRegularFile(const QString& from, const QString& to, qint64 maxBytes);

// A fresh folder "<prefix>XXXXXX" inside Places' private temporary folder,
// removed when dropped. Leftovers of an earlier run with the same prefix
// (a crash) are removed first. Nothing when there is no private folder, or
// it is not this user's alone.
std::unique_ptr<QTemporaryDir> privateFolder(const QString& prefix);

} // namespace platform::outside
