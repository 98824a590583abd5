#pragma once

#include "platform/Drives.h"

#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>

namespace test {

// Drives the test describes; records ejections and desktop settings. Its
// answers may be asked from a worker thread. A test's own is installed while
// it lives; the environment's (no volumes) goes in the record itself.
class FakeDrives final : public platform::Drives {
public:
    explicit FakeDrives(bool install = true) : m_installs(install) {
        if (m_installs)
            platform::Drives::setShared(this);
    }
    ~FakeDrives() override {
        if (m_installs)
            platform::Drives::setShared(nullptr);
    }

    std::optional<std::vector<platform::Volume>> volumes = std::vector<platform::Volume>{};
    bool ejectSucceeds = true;
    std::optional<bool> showsExternal;
    std::vector<std::pair<QString, bool>> preferencesSet;

    QStringList ejected() const {
        QMutexLocker lock(&m_mutex);
        return m_ejected;
    }
    // Tells every watcher that the mounts changed.
    void announceChange() {
        for (const auto& w : m_watchers)
            if (w.first)
                w.second();
    }

    std::optional<std::vector<platform::Volume>> mountedVolumes() override {
        QMutexLocker lock(&m_mutex);
        return volumes;
    }
    bool unmountAndEject(const QString& path) override {
        QMutexLocker lock(&m_mutex);
        m_ejected << path;
        return ejectSucceeds;
    }
    void watch(const QObject* context, std::function<void()> changed) override {
        m_watchers.emplace_back(context, std::move(changed));
    }
    std::optional<bool> showsExternalDisksOnDesktop() override { return showsExternal; }
    bool setDesktopPreference(const QString& key, bool value) override {
        preferencesSet.emplace_back(key, value);
        return true;
    }

private:
    bool m_installs;
    mutable QMutex m_mutex;
    QStringList m_ejected;
    std::vector<std::pair<QPointer<const QObject>, std::function<void()>>> m_watchers;
};

} // namespace test
