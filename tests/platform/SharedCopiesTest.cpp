#include "platform/Memory.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A text of its own allocation that no other test has handed in.
QString freshText(const QString& tag) {
    static const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QStringLiteral("/apps/%1-%2.desktop").arg(run, tag);
}

TEST(SharedCopies, equalTextsGetOneCopyWhileAnybodyHoldsIt) {
    QString first = freshText(QStringLiteral("a"));
    QString kept = platform::sharedCopy(first);
    EXPECT_TRUE(kept.isSharedWith(first)); // the first one asked for is kept

    const QString equal = freshText(QStringLiteral("a"));
    ASSERT_FALSE(equal.isSharedWith(first));
    EXPECT_TRUE(platform::sharedCopy(equal).isSharedWith(first));
    EXPECT_FALSE(platform::sharedCopy(freshText(QStringLiteral("b"))).isSharedWith(first));

    // Still held outside: returning memory keeps it.
    platform::returnFreedMemory();
    EXPECT_TRUE(platform::sharedCopy(equal).isSharedWith(first));

    // Held by nobody else: it goes, and the next equal text is kept instead.
    first = kept = QString();
    platform::returnFreedMemory();
    EXPECT_TRUE(platform::sharedCopy(equal).isSharedWith(equal));
}

} // namespace
