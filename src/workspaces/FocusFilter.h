#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Workspace;

// What the system's Focus settings would be offered: one entity a stored
// workspace, a query that lists them, and a filter that asks for one
// workspace by notification while a Focus is on. Where the system has no
// Focus filters (Places::focusSettingsAddress empty) nothing offers them, and
// anything that later posts the notification is still answered.
struct WorkspaceEntity {
    QString id;
    QString name;

    static QString typeDisplayName() { return QStringLiteral("Quillomar Workspace"); }
    // Shown as stored, not translated.
    QString displayTitle() const { return name; }
    bool operator==(const WorkspaceEntity&) const = default;
};

// Reads the list stored in the store it is given, never the controller's;
// may be asked from any thread (the read itself happens on the main thread,
// where the store lives).
class WorkspaceQuery {
public:
    explicit WorkspaceQuery(const platform::SettingsStore& store) : m_store(store) {}

    // The stored workspaces among `ids`, in stored order.
    std::vector<WorkspaceEntity> entities(const QStringList& ids) const;
    // Every stored workspace, in stored order.
    std::vector<WorkspaceEntity> suggestedEntities() const;

private:
    std::vector<Workspace> storedList() const;

    const platform::SettingsStore& m_store;
};

struct QuillomarFocusFilter {
    std::optional<WorkspaceEntity> workspace;

    static QString title() { return QStringLiteral("Set Quillomar Workspace"); }
    static QString description() {
        return QStringLiteral("Show a chosen Quillomar workspace while this Focus is on.");
    }
    static QString parameterTitle() { return QStringLiteral("Workspace"); }
    QString displayTitle() const {
        return workspace ? workspace->name : QStringLiteral("First workspace");
    }
    // Posts WorkspaceStore::focusNotification on the main thread, with the
    // chosen workspace's id as text, or with no object.
    void perform() const;
};
