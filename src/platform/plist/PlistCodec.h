#pragma once

// Internals shared by the property-list coders (Plist.cpp, PlistBinary.cpp, PlistXml.cpp).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace platform::plist::detail {

constexpr int kMaxDepth = 512;
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kEpoch2001Ms = 978307200000LL;

// A failure with the path of the value it happened at, built while unwinding.
struct Failure {
    QString what;
    QStringList where;

    void under(const QString& key) { where.prepend(u'.' + key); }
    void under(qsizetype index) { where.prepend(QStringLiteral("[%1]").arg(index)); }
    QString text() const {
        QString path = where.join(QString());
        if (path.startsWith(u'.'))
            path.remove(0, 1);
        return path.isEmpty() ? what : QStringLiteral("%1 (at %2)").arg(what, path);
    }
};

// XML has one word for every NaN, so sign and payload cannot survive a round trip
// through it; every NaN is kept as the one quiet NaN, whichever format it came from.
inline double canonicalReal(double value) {
    return std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
}

inline bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline QString shortened(QStringView text) {
    return text.size() <= 40 ? text.toString() : text.left(40).toString() + QStringLiteral("…");
}

// The writers take the canonical form only (see plist::canonical).
QByteArray writeBinary(const QVariant& root);
std::optional<QVariant> readBinary(const QByteArray& bytes, quint64 maxExpanded, QString& error);
std::optional<QByteArray> writeXml(const QVariant& root, Failure& failure);
std::optional<QVariant> readXml(const QByteArray& bytes, QString& error);

} // namespace platform::plist::detail
