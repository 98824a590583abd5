#include "platform/Preferences.h"

#include <QHashFunctions>
#include <cmath>

namespace platform {

namespace preferences {

namespace {
bool isNumberType(int type) {
    return type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Int ||
           type == QMetaType::Double;
}
} // namespace

bool isLenientScalar(const SettingsStore& store, const QString& key) {
    const auto value = store.object(key);
    if (!value)
        return false;
    const int type = value->typeId();
    return isNumberType(type) || type == QMetaType::Bool || type == QMetaType::QString;
}

bool isNumber(const SettingsStore& store, const QString& key) {
    const auto value = store.object(key);
    return value && isNumberType(value->typeId());
}

} // namespace preferences

namespace {
// Large data (the rows, the workspaces: thousands of paths each) is
// remembered by its length and two hashes rather than as a second copy, which
// would keep it whole while the store keeps it packed.

struct DataDigest {
    qsizetype size = 0;
    size_t first = 0, second = 0;
    friend bool operator==(const DataDigest&, const DataDigest&) = default;
};

QVariant remembered(const QVariant& value) {
    if (value.typeId() != QMetaType::QByteArray)
        return value;
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() < SettingsStore::packedFrom)
        return value;
    return QVariant::fromValue(DataDigest{bytes.size(),
                                          qHashBits(bytes.constData(), bytes.size(), 0x5bd1e995),
                                          qHashBits(bytes.constData(), bytes.size(), 0x27d4eb2f)});
}

QVariantMap remembered(QVariantMap values) {
    for (auto it = values.begin(); it != values.end(); ++it)
        *it = remembered(*it);
    return values;
}

// Equal in type and value: a truth that becomes the number 1 has changed,
// and a stored NaN written again has not.
bool same(const QVariant& a, const QVariant& b) {
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return true;
    return a == b;
}
} // namespace

Preferences& Preferences::of(SettingsStore& store) {
    if (auto* made = store.findChild<Preferences*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new Preferences(store);
}

Preferences::Preferences(SettingsStore& store)
    : QObject(&store), m_store(store), m_seen(remembered(store.values())) {
    connect(&store, &SettingsStore::changed, this, &Preferences::storeChanged);
}

void Preferences::storeChanged(const QString& key) {
    if (!key.isEmpty()) {
        std::optional<QVariant> now = m_store.object(key);
        if (now)
            now = remembered(*now);
        const auto before = m_seen.constFind(key);
        const bool had = before != m_seen.cend();
        if (had == now.has_value() && (!had || same(*before, *now)))
            return;
        if (now)
            m_seen.insert(key, *now);
        else
            m_seen.remove(key);
        emit changed(key);
        return;
    }
    // The whole store was replaced: tell each key that differs, in key order.
    const QVariantMap now = remembered(m_store.values());
    QStringList differing;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_seen.constFind(it.key());
        if (before == m_seen.cend() || !same(*before, it.value()))
            differing << it.key();
    }
    for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
        if (!now.contains(it.key()))
            differing << it.key();
    }
    differing.sort();
    m_seen = now;
    for (const QString& k : differing)
        emit changed(k);
}

} // namespace platform
