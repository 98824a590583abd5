#pragma once

#include "platform/SettingsStore.h"
#include "workspaces/Workspace.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Loads and saves the workspace list, stored whole as JSON data under "workspaces".
class WorkspaceStore {
public:
    WorkspaceStore() = delete;

    static inline const QString key = QStringLiteral("workspaces");
    static inline const QString activeKey = QStringLiteral("activeWorkspace");
    static inline const QString focusNotification = QStringLiteral("QuillomarFocusWorkspace");
    // Where an unreadable stored list is kept unchanged.
    static inline const QString unreadableKey = QStringLiteral("workspacesUnreadable");

    struct ReadResult {
        std::vector<Workspace> workspaces;
        // The stored value when something was stored but could not be read.
        std::optional<QVariant> unreadable;
    };
    // Reads the list; nothing stored, or anything unreadable in it, gives an
    // empty list. Only reads the settings.
    static ReadResult read(const platform::SettingsStore& store);
    static std::vector<Workspace> load(const platform::SettingsStore& store) {
        return read(store).workspaces;
    }

    static QByteArray encode(const std::vector<Workspace>& workspaces);
    static std::optional<std::vector<Workspace>> decode(const QByteArray& data);

    // Stores the whole list; false when the settings could not be written.
    static bool save(platform::SettingsStore& store, const std::vector<Workspace>& workspaces);
};
