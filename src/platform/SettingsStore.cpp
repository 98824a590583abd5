#include "platform/SettingsStore.h"

#include "platform/Places.h"

namespace platform {

namespace {
SettingsStore* g_installed = nullptr;
}

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {}

SettingsStore::~SettingsStore() {
    if (g_installed == this)
        g_installed = nullptr;
}

SettingsStore& SettingsStore::standard() {
    if (g_installed)
        return *g_installed;
    static SettingsStore memoryOnly;
    return memoryOnly;
}

void SettingsStore::setStandard(SettingsStore* store) {
    g_installed = store;
}

QString SettingsStore::defaultPath() {
    return Places::current().settingsFile;
}

SettingsStore::LoadResult SettingsStore::load() {
    return {};
}

SettingsStore::LoadResult SettingsStore::openStandard() {
    // Lives for the whole process.
    static SettingsStore* store = nullptr;
    if (!store)
        store = new SettingsStore(defaultPath());
    setStandard(store);
    return store->load();
}

std::optional<QVariant> SettingsStore::object(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<bool> SettingsStore::boolIfBool(const QString& key) const {
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::Bool)
        return std::nullopt;
    return value->toBool();
}

bool SettingsStore::boolValue(const QString& key) const {
    const auto value = object(key);
    if (!value)
        return false;
    switch (value->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value->toDouble() != 0;
    case QMetaType::QString: {
        const QString s = value->toString().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    default:
        return false;
    }
}

qint64 SettingsStore::integer(const QString& key) const {
    const auto value = object(key);
    if (!value)
        return 0;
    switch (value->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        return value->toLongLong();
    case QMetaType::Double:
        return static_cast<qint64>(value->toDouble());
    case QMetaType::QString:
        return value->toString().toLongLong();
    default:
        return 0;
    }
}

double SettingsStore::doubleValue(const QString& key) const {
    const auto value = object(key);
    if (!value)
        return 0;
    switch (value->typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString:
        return value->toDouble();
    default:
        return 0;
    }
}

std::optional<QString> SettingsStore::string(const QString& key) const {
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

std::optional<QByteArray> SettingsStore::data(const QString& key) const {
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value->toByteArray();
}

std::optional<QVariantList> SettingsStore::array(const QString& key) const {
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

std::optional<QVariantMap> SettingsStore::dictionary(const QString& key) const {
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

std::optional<QDateTime> SettingsStore::date(const QString& key) const {
    const auto value = object(key);
    if (!value || value->typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return value->toDateTime();
}

bool SettingsStore::set(const QString& key, const QVariant& value) {
    m_values.insert(key, value);
    const bool saved = persist();
    emit changed(key);
    return saved;
}

bool SettingsStore::remove(const QString& key) {
    if (!m_values.remove(key))
        return true;
    const bool saved = persist();
    emit changed(key);
    return saved;
}

bool SettingsStore::replaceAll(const QVariantMap& values) {
    m_values = values;
    const bool saved = persist();
    emit changed(QString());
    return saved;
}

bool SettingsStore::persist() {
    m_lastError.clear();
    return true;
}

} // namespace platform
