/*
 * Keeps a tally per path in one settings dictionary. Reading and updating pass the stored values
 * through the same filter, so both agree on what is a count. An update raises one count, trims the
 * lowest when there are too many, and merges the result into the raw dictionary before storing it.
 */
#include "tiles/UseCounts.h"

#include "platform/Preferences.h"
#include "platform/SettingsStore.h"

#include <QVariantMap>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace useCounts {

namespace {

std::optional<qint64> countOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    // Above the qint64 maximum the cast could not keep the value, so it is skipped.
    case QMetaType::ULongLong: {
        const quint64 count = value.toULongLong();
        return count > quint64(std::numeric_limits<qint64>::max()) ? std::nullopt
                                                                   : std::optional(qint64(count));
    }
    default:
        return std::nullopt;
    }
}

const platform::Preference<QVariantMap>& countsPreference() {
    static const platform::Preference<QVariantMap> preference{settingsKey, {}};
    return preference;
}

QHash<QString, qint64> countsIn(const std::optional<QVariantMap>& stored) {
    QHash<QString, qint64> counts;
    if (!stored)
        return counts;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it)
        if (const auto count = countOf(it.value()))
            counts.insert(it.key(), *count);
    return counts;
}

} // namespace

QHash<QString, qint64> read(const platform::Services& services) {
    return countsIn(countsPreference().stored(platform::SettingsStore::of(services)));
}

void recordUse(const platform::Services& services, const QString& path) {
    if (path.isEmpty())
        return;
    platform::SettingsStore& store = platform::SettingsStore::of(services);
    // The raw dictionary stays beside the parsed counts: storing the counts alone would drop the
    // values countsIn skips.
    QVariantMap stored = store.dictionary(settingsKey).value_or(QVariantMap());
    // Counted on what the same store holds.
    QHash<QString, qint64> counts = countsIn(countsPreference().stored(store));
    // A path without a count starts at 0 and becomes 1.
    qint64& count = counts[path];
    if (count < std::numeric_limits<qint64>::max())
        ++count;
    if (counts.size() > limit) {
        std::vector<std::pair<QString, qint64>> order;
        order.reserve(size_t(counts.size()));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            order.emplace_back(it.key(), it.value());
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        // With 201 counts, indexes 150 to 200 go, 51 in all, possibly including the path just
        // counted. They leave both containers, because the merge below only inserts.
        for (size_t i = kept; i < order.size(); ++i) {
            counts.remove(order[i].first);
            stored.remove(order[i].first);
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        stored.insert(it.key(), it.value());
    store.set(settingsKey, stored);
}

} // namespace useCounts
