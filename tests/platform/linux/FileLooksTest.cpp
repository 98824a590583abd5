/*
 * Checks the file facts used for rows: path cleaning, looks taken singly or in bulk, and the
 * reporting of file access on the main thread. Qt's own cleaning is the reference for the first,
 * and the single look is the reference for the bulk one. The last test runs each call unwatched,
 * then on a worker and on the main thread within a watched moment, with a callback collecting the
 * reports.
 */
#include "platform/FileFacts.h"
#include "platform/MainThreadCheck.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QScopeGuard>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace files = platform::files;

namespace {

TEST(FileLooks, cleanPathAnswersAsQtDoes) {
    // Beside the usual dots and doubled slashes there are names that only resemble them: `..b`,
    // `c..` and `...` are ordinary components and must stay, while `a/./b/../c` shrinks to `a/c`.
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
            // The file's size equals its index, so a look returned in the wrong place shows up as
            // a wrong size.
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
        // An assertion, as the status of both looks is dereferenced below when the single one
        // exists.
        ASSERT_EQ(many.exists(), one.exists()) << qPrintable(paths[i]);
        // Checked against the index too, so that both functions being wrong in the same way is
        // noticed.
        EXPECT_EQ(many.exists(), i % 4 != 2) << qPrintable(paths[i]);
        EXPECT_EQ(many.isDirectory(), one.isDirectory()) << qPrintable(paths[i]);
        EXPECT_EQ(many.volume, one.volume) << qPrintable(paths[i]);
        if (one.exists()) {
            EXPECT_EQ(many.status->size, one.status->size) << qPrintable(paths[i]);
            EXPECT_EQ(many.status->modifiedMs, one.status->modifiedMs) << qPrintable(paths[i]);
            EXPECT_EQ(many.status->isRegular, one.status->isRegular) << qPrintable(paths[i]);
        }
    }
    // Index 3 is the root folder, a volume, and index 4 is `file4` with its four bytes.
    EXPECT_TRUE(looks[3].volume);
    EXPECT_EQ(looks[4].status->size, 4);
    EXPECT_TRUE(files::lookAll({}).empty());
}

// Looking at or reading a file on the main thread while the panel shows,
// hides or takes a key is reported by the test build's watch; the same on a
// worker, or outside those moments, is not.
TEST(FileLooks, aLookOrReadOnTheMainThreadWhileWatchedIsReported) {
    const QString file = test::writeFile(QStringLiteral("watched.txt"), "w");
    QStringList waited;
    platform::mainthread::setOnWait([&waited](const char* what) { waited << what; });
    // Removes the callback even when an assertion returns early. It is declared after the list, so
    // it runs before the list is destroyed.
    const auto off = qScopeGuard([] { platform::mainthread::setOnWait({}); });
    const struct {
        const char* what;
        std::function<void()> call;
        QString reported;
    } cases[] = {
        {"status", [&] { files::status(file); }, QStringLiteral("files::status")},
        {"look", [&] { files::look(file); }, QStringLiteral("files::look")},
        {"lookAll",
         [&] {
             files::lookAll({file, file});
         },
         QStringLiteral("files::lookAll")},
        {"readPlainFile", [&] { files::readPlainFile(file, 10); },
         QStringLiteral("files::readPlainFile")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        waited.clear();
        c.call();
        EXPECT_EQ(waited, QStringList{}) << "outside a watched moment";
        {
            const platform::mainthread::Watched showing("show");
            std::thread worker(c.call);
            // Joining before the list is read keeps the two threads from touching it at the same
            // time, and ends the worker's call before the main thread makes its own.
            worker.join();
            EXPECT_EQ(waited, QStringList{}) << "on a worker";
            c.call();
        }
        // `first()` needs a list that is not empty. Only the first report is compared, so further
        // ones from the same call are allowed.
        ASSERT_FALSE(waited.isEmpty());
        EXPECT_EQ(waited.first(), c.reported);
    }
}

} // namespace
