#include "workspaces/WorkspaceStore.h"

#include "model/JsonText.h"
#include "platform/SettingsStore.h"

WorkspaceStore::ReadResult WorkspaceStore::read(const platform::SettingsStore& store) {
    ReadResult result;
    const auto stored = store.object(key);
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
    const auto value = jsontext::read(data);
    return value ? jsontext::readArray<Workspace>(*value, &Workspace::fromJson) : std::nullopt;
}

bool WorkspaceStore::save(platform::SettingsStore& store,
                          const std::vector<Workspace>& workspaces) {
    return store.set(key, encode(workspaces));
}
