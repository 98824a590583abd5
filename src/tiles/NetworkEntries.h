#pragma once

#include "platform/Mounts.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

// Entries on network file systems. Looking at one can hang for minutes when
// its server is gone, so a rebuild never looks at it on the main thread: it
// counts as present until a look made off the main thread says otherwise, and
// the rows are rebuilt when an answer differs from what they assumed.
class NetworkEntries {
public:
    // Runs a look somewhere else than the main thread.
    using Runner = std::function<void(std::function<void()>)>;
    using Exists = std::function<bool(const QString& path)>;

    NetworkEntries();

    // Takes a new snapshot of the mounts; each rebuild does.
    void refreshMounts();

    bool isRemote(const QString& path) const { return m_mounts.isOnNetworkMount(path); }
    // The last answer for the path; true while none has come.
    bool presumedPresent(const QString& path) const { return m_known.value(path, true); }
    // Asks for a look unless one is under way. Its answer comes back on the
    // main thread through `receiver`; `changed` runs when it differs from
    // what was presumed.
    void check(const QString& path, QObject* receiver, std::function<void()> changed);
    bool isChecking(const QString& path) const { return m_pending.contains(path); }

    // Seams for tests: the mounts, where the looks run and how they look.
    std::function<platform::mounts::MountTable()> mountTable;
    Runner runner;
    Exists exists;

private:
    platform::mounts::MountTable m_mounts;
    QHash<QString, bool> m_known;
    QSet<QString> m_pending;
};
