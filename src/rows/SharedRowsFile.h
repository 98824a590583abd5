#pragma once

#include "model/CustomTab.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The shared-rows file: a property list (written as XML, read in any form)
// whose dictionary holds the marker, the sender's name and home folder, and
// the rows' JSON as data. It comes from other people, so reading is strict
// and bounded: one fault refuses the whole file.
namespace sharedrows {

inline const QString marker = QStringLiteral("QuillomarSharedRows");

// Only a regular file this large is read.
constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
// A file with more rows, more entries in one row, or a longer text, is refused.
constexpr int maxRows = 1000;
constexpr int maxEntries = 5000;
constexpr int maxText = 4096;

struct SharedFile {
    std::vector<CustomTab> rows;
    std::optional<QString> sharedBy;
    std::optional<QString> exportedHome;
};

std::optional<SharedFile> parse(const QByteArray& bytes);
std::optional<SharedFile> readFile(const QString& path);
// The XML property list of the rows; nothing (and `error`) when it cannot be made.
std::optional<QByteArray> encode(const std::vector<CustomTab>& rows, const QString& sharedBy,
                                 const QString& exportedHome, QString* error = nullptr);
// The name proposed for saving: the one row's name or "N Rows", then
// " (<app>)." and the extension; made safe to be a file name.
QString proposedFileName(const std::vector<CustomTab>& rows, const QString& appName,
                         const QString& extension);

} // namespace sharedrows
