#pragma once

#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

// How a stored value is taken as a preference's type.
enum class Reading {
    // Only a value stored with the declared type counts (a number for a
    // double: integers and reals alike).
    exact,
    // As the system's defaults read truths and numbers: any number, a truth
    // or a text of a number counts (see SettingsStore::boolValue/integer/
    // doubleValue).
    lenient,
};

// One setting: its key, its type and the value it has when nothing usable is
// stored, declared together. Reading never changes the store: a value of
// another type (or one `accepts` turns down, or a number that is not
// finite) reads as the default and stays stored as it is. Writers may go
// through `set` or straight to the store; both reach the same key. Every
// read and write names its store: a part's is the one its record holds.
//
// T is one of bool, qint64, double, QString, QByteArray, QDateTime,
// QVariantList or QVariantMap: the forms the store keeps.
template <typename T> class Preference {
public:
    using Accepts = bool (*)(const T&);

    Preference(QString key, T fallback, Reading reading = Reading::exact, Accepts accepts = nullptr)
        : m_key(std::move(key)), m_default(std::move(fallback)), m_reading(reading),
          m_accepts(accepts) {}

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }

    // The stored value when it is usable; nothing otherwise.
    std::optional<T> stored(const SettingsStore& store) const {
        std::optional<T> value = read(store);
        if (value && m_accepts && !m_accepts(*value))
            return std::nullopt;
        return value;
    }

    T value(const SettingsStore& store) const { return stored(store).value_or(m_default); }

    // False when the file was not written.
    bool set(SettingsStore& store, const T& value) const {
        return store.set(m_key, QVariant(value));
    }

private:
    std::optional<T> read(const SettingsStore& store) const;

    QString m_key;
    T m_default;
    Reading m_reading;
    Accepts m_accepts;
};

namespace preferences {
// Whether a stored value may be read as a number or a truth by the lenient
// readers (numbers, truths, texts).
bool isLenientScalar(const SettingsStore& store, const QString& key);
// Whether the stored value is a number (integer or real).
bool isNumber(const SettingsStore& store, const QString& key);
} // namespace preferences

template <> inline std::optional<bool> Preference<bool>::read(const SettingsStore& store) const {
    if (m_reading == Reading::exact)
        return store.boolIfBool(m_key);
    if (!preferences::isLenientScalar(store, m_key))
        return std::nullopt;
    return store.boolValue(m_key);
}

template <>
inline std::optional<qint64> Preference<qint64>::read(const SettingsStore& store) const {
    const bool usable = m_reading == Reading::exact ? preferences::isNumber(store, m_key)
                                                    : preferences::isLenientScalar(store, m_key);
    if (!usable)
        return std::nullopt;
    return store.integer(m_key);
}

template <>
inline std::optional<double> Preference<double>::read(const SettingsStore& store) const {
    const bool usable = m_reading == Reading::exact ? preferences::isNumber(store, m_key)
                                                    : preferences::isLenientScalar(store, m_key);
    if (!usable)
        return std::nullopt;
    const double value = store.doubleValue(m_key);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

template <>
inline std::optional<QString> Preference<QString>::read(const SettingsStore& store) const {
    return store.string(m_key);
}

template <>
inline std::optional<QByteArray> Preference<QByteArray>::read(const SettingsStore& store) const {
    return store.data(m_key);
}

template <>
inline std::optional<QDateTime> Preference<QDateTime>::read(const SettingsStore& store) const {
    return store.date(m_key);
}

template <>
inline std::optional<QVariantList>
Preference<QVariantList>::read(const SettingsStore& store) const {
    return store.array(m_key);
}

template <>
inline std::optional<QVariantMap> Preference<QVariantMap>::read(const SettingsStore& store) const {
    return store.dictionary(m_key);
}

// Word of the settings that really changed: `changed(key)` once for each key
// whose stored value is another than before, whoever wrote it (a menu, a
// settings file, sync, an undo). Writing a value equal to the stored one
// tells nothing; replacing the whole store tells each key that differs.
// There is one per store, made when first asked for and living as long as
// the store. Main thread.
class Preferences : public QObject {
    Q_OBJECT
public:
    static Preferences& of(SettingsStore& store);
    // The standard store's.
    static Preferences& standard() { return of(SettingsStore::standard()); }

signals:
    void changed(const QString& key);

private:
    explicit Preferences(SettingsStore& store);
    void storeChanged(const QString& key);

    SettingsStore& m_store;
    QVariantMap m_seen; // the values last told of, large data by a digest
};

} // namespace platform
