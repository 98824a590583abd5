#include "workspaces/WorkspaceStore.h"

#include "platform/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>

WorkspaceStore::ReadResult WorkspaceStore::read() {
    ReadResult result;
    const auto stored = platform::SettingsStore::standard().object(key);
    if (!stored)
        return result;
    if (stored->typeId() == QMetaType::QByteArray) {
        if (auto list = decode(stored->toByteArray())) {
            result.workspaces = std::move(*list);
            return result;
        }
    }
    result.unreadable = *stored;
    return result;
}

QByteArray WorkspaceStore::encode(const std::vector<Workspace>& workspaces) {
    QByteArray out = "[";
    for (size_t i = 0; i < workspaces.size(); ++i) {
        if (i)
            out += ',';
        workspaces[i].appendJson(out);
    }
    out += ']';
    return out;
}

std::optional<std::vector<Workspace>> WorkspaceStore::decode(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    std::vector<Workspace> list;
    list.reserve(static_cast<size_t>(array.size()));
    for (const QJsonValue& element : array) {
        auto workspace = Workspace::fromJson(element);
        if (!workspace)
            return std::nullopt;
        list.push_back(std::move(*workspace));
    }
    return list;
}

bool WorkspaceStore::save(const std::vector<Workspace>& workspaces) {
    return platform::SettingsStore::standard().set(key, encode(workspaces));
}
