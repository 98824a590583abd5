#pragma once

#include "platform/FolderIcons.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace test {

// Folder icons kept in memory: records every set and removal; folders the
// test names refuse.
class FakeFolderIcons final : public platform::FolderIcons {
public:
    QHash<QString, QString> icons; // folder → picture file
    QSet<QString> refusing;        // folders whose icon cannot be set or removed
    QStringList calls;             // "set <folder>" and "remove <folder>", in order

    bool setIcon(const QString& folder, const QString& iconFile) override {
        calls << QStringLiteral("set ") + folder;
        if (refusing.contains(folder))
            return false;
        icons.insert(folder, iconFile);
        return true;
    }
    bool removeIcon(const QString& folder) override {
        calls << QStringLiteral("remove ") + folder;
        if (refusing.contains(folder))
            return false;
        icons.remove(folder);
        return true;
    }
    std::optional<QString> iconOf(const QString& folder) override {
        if (const auto found = icons.constFind(folder); found != icons.constEnd())
            return *found;
        return std::nullopt;
    }
};

} // namespace test
