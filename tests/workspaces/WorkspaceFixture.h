#pragma once

#include "platform/Services.h"
#include "support/TestEnvironment.h"
#include "workspaces/FakeWorkspacesNeeds.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace test {

inline std::vector<CustomTab> rowsNamed(std::initializer_list<const char*> names) {
    std::vector<CustomTab> tabs;
    for (const char* n : names)
        tabs.push_back(CustomTab{QString::fromUtf8(n), {}});
    return tabs;
}

// `count` empty rows named `prefix` and their number: "live0", "live1"…
inline std::vector<CustomTab> numberedRows(int count, const char* prefix) {
    std::vector<CustomTab> tabs;
    for (int i = 0; i < count; ++i)
        tabs.push_back(CustomTab{QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i), {}});
    return tabs;
}

inline QStringList names(const std::vector<CustomTab>& tabs) {
    QStringList out;
    for (const CustomTab& t : tabs)
        out << t.name;
    return out;
}

// A workspaces part on a fake of its needs, loaded from a stored list of
// workspaces A (active), B and C; `live` holds the live rows it is given.
struct WorkspaceFixture : ::testing::Test {
    FakeWorkspacesNeeds live;
    WorkspacesPart part{live, live, live, platform::services::current()};
    QObject context;
    int workspaceWrites = 0;
    int fileWrites = 0;

    static Workspace make(const QString& id, std::initializer_list<const char*> rows,
                          qint64 position = 0, std::optional<QString> color = std::nullopt,
                          std::optional<RunningAppsLook> look = std::nullopt) {
        return Workspace{id, QStringLiteral("Name ") + id, rowsNamed(rows), position, color, look};
    }

    void store(const std::vector<Workspace>& list, const QString& active = QStringLiteral("A")) {
        WorkspaceStore::save(platform::SettingsStore::standard(), list);
        env().settings->set(WorkspaceStore::activeKey, active);
        part.loadWorkspaces();
    }

    WorkspaceFixture() {
        // Once, however often a case sets up again; gone with the fixture.
        QObject::connect(env().settings.get(), &platform::SettingsStore::changed, &context,
                         [this](const QString& key) {
                             if (key == WorkspaceStore::key)
                                 ++workspaceWrites;
                         });
    }
    void SetUp() override {
        store(
            {make("A", {"a1", "a2"}, 1), make("B", {"b1", "b2", "b3"}, 99), make("C", {"c1"}, -4)});
        workspaceWrites = 0;
        live.saves.clear();
        live.stored = 0;
    }

    QStringList order() const {
        QStringList ids;
        for (const Workspace& w : part.workspaces)
            ids << w.id;
        return ids;
    }
    QStringList storedOrder() const {
        QStringList ids;
        for (const Workspace& w : WorkspaceStore::load(platform::SettingsStore::standard()))
            ids << w.id;
        return ids;
    }
};

} // namespace test
