#pragma once

// What every fuzz target shares: the input as Qt types, a check that stops
// the run (libFuzzer keeps the input that broke it), and a type-exact
// comparison of property-list values.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken promise: reported, then the run stops with the input kept.
inline void check(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Same type and value all the way down; reals bit for bit (NaN, -0.0);
// dates to the millisecond, or to the second where a format keeps no more.
inline bool identical(const QVariant& a, const QVariant& b, bool wholeSeconds = false) {
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!identical(x[i], y[i], wholeSeconds))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!identical(it.value(), y.value(it.key()), wholeSeconds))
                return false;
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QDateTime: {
        qint64 x = a.toDateTime().toMSecsSinceEpoch(), y = b.toDateTime().toMSecsSinceEpoch();
        if (wholeSeconds) {
            // Down to the second, before 1970 too.
            x = x >= 0 ? x / 1000 : -((-x + 999) / 1000);
            y = y >= 0 ? y / 1000 : -((-y + 999) / 1000);
        }
        return x == y && b.toDateTime().timeSpec() == Qt::UTC;
    }
    default:
        return a == b;
    }
}

} // namespace fuzz
