/*
 * Turns the workspace list into one JSON array in the settings and back. Reading passes the stored
 * bytes through decode and hands back the raw value when they cannot be used, so the caller can
 * keep it; saving replaces the whole list, with encode supplying the bytes.
 */
#include "workspaces/WorkspaceStore.h"

#include "model/JsonText.h"
#include "model/KeptEncoding.h"
#include "model/SameRows.h"
#include "platform/SettingsStore.h"

#include <algorithm>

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
    // Reached by a value of another type as well as by bytes that fail to decode.
    result.unreadable = *stored;
    return result;
}

// An empty list gives [], which decodes to a list and not to a failure.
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
    // One per thread, so saves on different threads share no state here.
    static thread_local KeptEncoding<std::vector<Workspace>> kept;
    const auto same = [](const std::vector<Workspace>& a, const std::vector<Workspace>& b) {
        // Order and length count too, so a mere reorder makes the lists differ. A new stored field
        // of Workspace has to be compared here as well.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Workspace& x, const Workspace& y) {
                              return x.id == y.id && x.name == y.name &&
                                     x.runningPosition == y.runningPosition && x.color == y.color &&
                                     x.runningApps == y.runningApps && sameRows(x.tabs, y.tabs);
                          });
    };
    return store.set(key, kept.bytes(store, key, workspaces, same, &WorkspaceStore::encode));
}
