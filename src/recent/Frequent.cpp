// The frequently used row, kept from the use counts, and the master switch
// of the smart features.
#include "base/FeatureKeys.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "recent/RecentPart.h"
#include "tiles/UseCounts.h"

#include <QFileInfo>
#include <algorithm>

bool RecentPart::showsFrequentRow(const platform::Services& services) {
    return platform::SettingsStore::of(services).boolIfBool(showFrequentKey).value_or(false);
}

QStringList RecentPart::frequentPaths() {
    const QHash<QString, qint64> counts = useCounts::read(m_services);
    std::vector<std::pair<QString, qint64>> order;
    order.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        order.emplace_back(it.key(), it.value());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList paths;
    for (const auto& [path, count] : order) {
        if (paths.size() >= frequentLimit)
            break;
        // Web addresses and other entries that are no path never show.
        if (!path.startsWith(u'/'))
            continue;
        // An item of a network mount is looked at elsewhere, as the rows' own
        // entries are: looking here may hang the rebuild.
        if (const std::optional<bool> shows = m_needs.showsNetworkEntry(path)) {
            if (*shows)
                paths << path;
            continue;
        }
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            paths << path;
    }
    return paths;
}

void RecentPart::toggleFrequentRow() {
    platform::SettingsStore::of(m_services).set(showFrequentKey, !showsFrequentRow(m_services));
    std::weak_ptr<bool> alive = m_alive;
    platform::mainQueue(m_services, [this, alive] {
        if (const auto live = alive.lock(); live && *live)
            m_needs.rebuildRows();
    });
}

void RecentPart::forgetFrequent(const std::optional<QString>& path) {
    if (!path)
        return;
    platform::SettingsStore& store = platform::SettingsStore::of(m_services);
    QVariantMap counts = store.dictionary(useCounts::settingsKey).value_or(QVariantMap());
    counts.remove(*path);
    store.set(useCounts::settingsKey, counts);
    m_needs.rebuildRows();
}

void RecentPart::clearFrequent() {
    platform::SettingsStore::of(m_services).set(useCounts::settingsKey, QVariantMap());
    m_needs.rebuildRows();
}

void RecentPart::toggleSmartFeatures() {
    platform::SettingsStore& store = platform::SettingsStore::of(m_services);
    if (!store.object(featurekeys::voice)) {
        // The voice setting reads as on while the switch was never stored
        // but was once stored: keep what it reads as before the switch changes.
        const bool voice = store.boolIfBool(featurekeys::voice)
                               .value_or(store.object(featurekeys::smartFeatures).has_value());
        store.set(featurekeys::voice, voice);
    }
    store.set(featurekeys::smartFeatures, !featurekeys::smartFeaturesOn(store));
    std::weak_ptr<bool> alive = m_alive;
    platform::mainQueue(m_services, [this, alive] {
        const auto live = alive.lock();
        if (!live || !*live)
            return;
        m_needs.rebuildRows();
        if (m_needs.voiceInUse())
            m_needs.askVoicePermission(true);
    });
}
