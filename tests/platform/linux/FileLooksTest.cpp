#include "platform/FileFacts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace files = platform::files;

namespace {

TEST(FileLooks, cleanPathAnswersAsQtDoes) {
    const char* const paths[] = {"",
                                 "/",
                                 "//",
                                 "/a/b.desktop",
                                 "/home/u/.local/share/x",
                                 "/a/.hidden/..b/c..",
                                 "/a/b/",
                                 "/a//b",
                                 "/a/./b",
                                 "/a/../b",
                                 "/a/b/..",
                                 "/a/b/.",
                                 "/..",
                                 ".",
                                 "..",
                                 "./a",
                                 "../a/b",
                                 "a/b",
                                 "a/./b/../c",
                                 "/a/.../b"};
    for (const char* path : paths) {
        const QString text = QString::fromUtf8(path);
        EXPECT_EQ(files::cleanPath(text), QDir::cleanPath(text)) << path;
    }
}

// Enough entries to be shared among threads, of every kind a row holds.
TEST(FileLooks, lookAllGivesEachItemsOwnLookInOrder) {
    const QString home = test::env().home;
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("folder")));
    QStringList paths;
    for (int i = 0; i < 100; ++i) {
        switch (i % 4) {
        case 0:
            paths << test::writeFile(QStringLiteral("file%1").arg(i), QByteArray(i, 'x'));
            break;
        case 1:
            paths << home + QStringLiteral("/folder");
            break;
        case 2:
            paths << home + QStringLiteral("/missing%1").arg(i);
            break;
        default:
            paths << QStringLiteral("/");
            break;
        }
    }
    const std::vector<files::Look> looks = files::lookAll(paths);
    ASSERT_EQ(looks.size(), size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const files::Look one = files::look(paths[i]);
        const files::Look& many = looks[size_t(i)];
        ASSERT_EQ(many.exists(), one.exists()) << qPrintable(paths[i]);
        EXPECT_EQ(many.exists(), i % 4 != 2) << qPrintable(paths[i]);
        EXPECT_EQ(many.isDirectory(), one.isDirectory()) << qPrintable(paths[i]);
        EXPECT_EQ(many.volume, one.volume) << qPrintable(paths[i]);
        if (one.exists()) {
            EXPECT_EQ(many.status->size, one.status->size) << qPrintable(paths[i]);
            EXPECT_EQ(many.status->modifiedMs, one.status->modifiedMs) << qPrintable(paths[i]);
            EXPECT_EQ(many.status->isRegular, one.status->isRegular) << qPrintable(paths[i]);
        }
    }
    EXPECT_TRUE(looks[3].volume);
    EXPECT_EQ(looks[4].status->size, 4);
    EXPECT_TRUE(files::lookAll({}).empty());
}

} // namespace
