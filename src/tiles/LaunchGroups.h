#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tiles {

// One tile that opens several items; stored in its entry as JSON.
struct LaunchGroup {
    QString id;
    QString name;
    QStringList paths;
    bool operator==(const LaunchGroup&) const = default;
};

// The group's entry; nothing when it cannot be written so that it reads
// back exactly (then callers keep the old entry).
std::optional<QString> encodeGroup(const LaunchGroup& group);
std::optional<LaunchGroup> decodeGroup(const QString& entry);

} // namespace tiles
