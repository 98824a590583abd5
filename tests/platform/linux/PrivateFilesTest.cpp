#include "platform/FileFacts.h"
#include "support/ProcessLimits.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files = platform::files;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

mode_t privateModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// A disk that fills up during the save: the write of a file smaller than
// Qt's write buffer fails only when the buffer is flushed at the very end,
// one larger than it fails on the way. Either way the old file stays whole,
// nothing is left beside it and the failure is said.
TEST(SaveWhole, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
    const QByteArray old = "the rows saved before";
    const struct {
        const char* name;
        qsizetype size;
        rlim_t room;
        bool saved;
    } cases[] = {
        {"smaller than the buffer, no room", 300, 100, false},
        {"smaller than the buffer, room", 300, 4096, true},
        {"larger than the buffer, no room", 64 * 1024, 40 * 1024, false},
        {"larger than the buffer, almost room", 64 * 1024, 64 * 1024 - 1, false},
        {"larger than the buffer, room", 64 * 1024, 128 * 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::writeFile(QStringLiteral("full/settings.plist"), old);
        const QByteArray fresh(c.size, 'n');
        const int answer = test::withFileSizeLimit(c.room, [&] {
            QString error;
            const bool saved = files::saveWhole(path, fresh, true, &error);
            if (saved != c.saved)
                return 1;
            return saved || !error.isEmpty() ? 0 : 2;
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(contents(path), c.saved ? fresh : old);
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                  QStringList{QStringLiteral("settings.plist")});
        if (c.saved) {
            EXPECT_EQ(privateModeOf(path), 0600u);
        }
    }
}

TEST(SaveWhole, ANewFileIsPrivateOnlyWhenAsked) {
    const QString folder = test::env().home + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(files::saveWhole(folder + QStringLiteral("/mine"), "a", true));
    ASSERT_TRUE(files::saveWhole(folder + QStringLiteral("/shared"), "b", false));
    EXPECT_EQ(privateModeOf(folder + QStringLiteral("/mine")), 0600u);
    EXPECT_NE(privateModeOf(folder + QStringLiteral("/shared")) & 0044, 0u);
    QString error;
    EXPECT_FALSE(files::saveWhole(folder + QStringLiteral("/none/x"), "c", false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PrivateFolder, IsMadeOrTightenedAndNeverFollowsALink) {
    const QString home = test::env().home;
    // A new folder, and the folders above it, only the user may enter.
    const QString fresh = home + QStringLiteral("/cache/Quillomar/Link Icons");
    EXPECT_TRUE(files::ensurePrivateFolder(fresh));
    EXPECT_EQ(privateModeOf(fresh), 0700u);
    EXPECT_EQ(privateModeOf(home + QStringLiteral("/cache/Quillomar")), 0700u);

    // A folder an earlier run left open to all, with its files.
    const QString open = home + QStringLiteral("/open");
    const QString file = test::writeFile(QStringLiteral("open/example.com.png"), "png");
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    EXPECT_TRUE(files::ensurePrivateFolder(open));
    EXPECT_EQ(privateModeOf(open), 0700u);
    EXPECT_EQ(privateModeOf(file), 0600u);

    // A link to a folder elsewhere is refused, and what it points to untouched.
    const QString elsewhere = home + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    const QString link = home + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EXPECT_FALSE(files::ensurePrivateFolder(link));
    EXPECT_EQ(privateModeOf(elsewhere), 0755u);
    // A link that leads nowhere is not made into a folder.
    const QString dangling = home + QStringLiteral("/dangling");
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/nothing"), dangling));
    EXPECT_FALSE(files::ensurePrivateFolder(dangling));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/nothing")));
    // A plain file in the way.
    EXPECT_FALSE(files::ensurePrivateFolder(file));
}

TEST(PrivateFolder, RefusesAnotherUsersFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is root's own when the tests run as root";
    // The system's folders belong to root: never taken, never changed.
    const QString theirs = QStringLiteral("/usr/share");
    const mode_t before = privateModeOf(theirs);
    EXPECT_FALSE(files::ensurePrivateFolder(theirs));
    EXPECT_EQ(privateModeOf(theirs), before);
}

} // namespace
