/*
 * Checks that readRegularFile gives back a whole regular file or nothing, never a cut one. The
 * first test goes through sizes around the limit and things that are not files; the second shows
 * that a file too large is refused without memory being taken for it.
 */
#include "platform/OutsideFiles.h"

#include "support/ChildLimits.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace outside = platform::outside;

namespace {

TEST(OutsideFiles, AFileIsReadWholeWithinItsLimitAndNeverInPart) {
    const QString ten = test::writeFile(QStringLiteral("ten"), "0123456789");
    const QString pipe = test::env().home + QStringLiteral("/pipe");
    // The pipe has no writer, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* what;
        QString path;
        qint64 limit;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"under the limit", ten, 20, QByteArray("0123456789")},
        {"at the limit", ten, 10, QByteArray("0123456789")},
        {"one byte over", ten, 9, std::nullopt},
        {"a pipe", pipe, 20, std::nullopt},
        {"a folder", test::env().home, 20, std::nullopt},
        {"nothing there", test::env().home + QStringLiteral("/none"), 20, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outside::readRegularFile(c.path, c.limit), c.bytes) << c.what;
}

// A file the size says is too large costs nothing: with no room for even the
// limit's worth of memory, it is still refused and nothing fails.
TEST(OutsideFiles, AFileOverTheLimitIsRefusedByItsSizeBeforeAnyRead) {
    const QString path = test::env().home + QStringLiteral("/Bookmarks");
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(200) * 1024 * 1024)); // sparse: takes no disk
    big.close();
    constexpr qint64 limit = 32 * 1024 * 1024;
    const rlim_t room = test::addressSpaceNow() + 8 * 1024 * 1024;
    // Fails here if the address space could not be measured: a result of 0 would leave the child 8
    // MB in all.
    ASSERT_GT(room, rlim_t(8 * 1024 * 1024));
    // The limit binds only the child process. It has 8 MB to spare, so a buffer of 32 MB could not
    // be had.
    const int answer = test::inChildWithLimit(
        RLIMIT_AS, room, [&] { return outside::readRegularFile(path, limit) ? 1 : 0; });
    EXPECT_EQ(answer, 0);
}

} // namespace
