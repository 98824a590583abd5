#include "platform/Memory.h"

#include <QMutex>
#include <QSet>

namespace platform {

namespace {

QMutex& copiesLock() {
    static QMutex mutex;
    return mutex;
}

QSet<QString>& kept() {
    static QSet<QString> texts;
    return texts;
}

} // namespace

QString sharedCopy(const QString& text) {
    if (text.isEmpty())
        return text;
    QMutexLocker locker(&copiesLock());
    if (const auto known = kept().constFind(text); known != kept().constEnd())
        return *known;
    return *kept().insert(text);
}

void dropUnsharedCopies() {
    QMutexLocker locker(&copiesLock());
    // A copy held by nobody else cannot gain a holder meanwhile: only
    // sharedCopy hands it out, under the same lock.
    kept().removeIf([](const QString& text) { return text.isDetached(); });
    kept().squeeze();
}

} // namespace platform
