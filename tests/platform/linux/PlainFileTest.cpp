/*
 * Checks that only plain files are read, up to a cap, and that pipes, folders and devices are
 * refused at once with a reason. The settings store is then tried with a pipe where its file
 * should be, and must report the same reason.
 */
#include "platform/FileFacts.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace files = platform::files;

namespace {

QString fifo(const QString& name) {
    const QString path = test::env().home + u'/' + name;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// A pipe with no writer would hold a blocking open() forever: each case
// returns at once or the test hangs.
TEST(PlainFile, ReadsAtMostTheAskedBytesOfPlainFilesOnly) {
    const QString six = test::writeFile(QStringLiteral("six"), "abcdef");
    const QString empty = test::writeFile(QStringLiteral("empty"), "");
    const struct {
        const char* name;
        QString path;
        qint64 max;
        std::optional<QByteArray> bytes;
        bool truncated;
        // A part of the message, looked for only when the read is refused.
        const char* error;
    } cases[] = {
        {"smaller than the cap", six, 10, "abcdef", false, ""},
        {"exactly the cap", six, 6, "abcdef", false, ""},
        {"one byte over", six, 5, "abcde", true, ""},
        {"no byte asked", six, 0, "", true, ""},
        {"empty file", empty, 4, "", false, ""},
        {"a pipe", fifo(QStringLiteral("pipe")), 10, std::nullopt, false, "not a plain file"},
        {"a folder", test::env().home, 10, std::nullopt, false, "not a plain file"},
        {"a device", QStringLiteral("/dev/zero"), 10, std::nullopt, false, "not a plain file"},
        {"nothing there", test::env().home + QStringLiteral("/gone"), 10, std::nullopt, false,
         "cannot open"},
    };
    // Truncated means that bytes were left unread: 5 of 6 is truncated, and so is 0 of 6, while an
    // empty file is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto file = files::readPlainFile(c.path, c.max, &error);
        ASSERT_EQ(file.has_value(), c.bytes.has_value()) << error.toStdString();
        if (file) {
            EXPECT_EQ(file->bytes, *c.bytes);
            EXPECT_EQ(file->truncated, c.truncated);
            EXPECT_TRUE(file->status.isRegular);
            // The size is that of the whole file, even when fewer bytes were read: 6 for the case
            // that returns 5.
            EXPECT_EQ(file->status.size, QFileInfo(c.path).size());
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
}

TEST(PlainFile, APipeInPlaceOfTheSettingsIsKeptAsideWithoutWaiting) {
    // The folder must be there first, since mkfifo does not make it.
    QDir(test::env().home).mkpath(QStringLiteral("settings"));
    const QString path = fifo(QStringLiteral("settings/settings.plist"));
    platform::SettingsStore store(path);
    const auto result = store.load();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String("not a plain file")))
        << result.error.toStdString();
    // The pipe was moved and not deleted: the settings path is free again, and keptAs names where
    // the pipe went.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo(result.keptAs).exists());
}

} // namespace
