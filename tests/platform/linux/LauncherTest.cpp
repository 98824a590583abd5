/*
 * Starts real programs through the system launcher and checks what reaches them. A started program
 * is detached, so a shell script writes down its environment, pid, folder and argument, and the
 * test polls for that file. The other tests cover requests that must fail: programs that cannot
 * run, and addresses the opener must refuse.
 */
#include "platform/linux/ProcessLauncher.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The program's own launcher (the fixture installs a recording one).
platform::Launcher& systemLauncher() {
    static const std::unique_ptr<platform::Launcher> launcher = platform::makeSystemLauncher();
    return *launcher;
}

// Waits until the started program has written `path` (it renames a finished
// file into place, so a file there is whole).
QByteArray waitForFile(const QString& path) {
    // If the program never writes, this gives up after 20 seconds and returns an empty array;
    // splitting that yields one part, so the caller's check for five fails instead of the test
    // hanging.
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(2);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SystemLauncher, startsDetachedInItsFolderWithTheEntryAndItsOwnPid) {
    const QString folder = test::env().home + QStringLiteral("/work place");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString out = test::env().home + QStringLiteral("/seen");
    platform::LaunchRequest request;
    request.program = QStringLiteral("sh");
    // After -c and the script, sh takes the next argument as $0, here the output path, and the one
    // after as $1, the text to be echoed back.
    request.arguments = {QStringLiteral("-c"),
                         QStringLiteral("printf '%s|%s|%s|%s|%s' \"$GIO_LAUNCHED_DESKTOP_FILE\" "
                                        "\"$GIO_LAUNCHED_DESKTOP_FILE_PID\" $$ \"$PWD\" \"$1\" "
                                        "> \"$0.part\" && mv \"$0.part\" \"$0\""),
                         out, QStringLiteral("$HOME; `id`")};
    request.workingFolder = folder;
    request.desktopEntry = QStringLiteral("/usr/share/applications/x y.desktop");
    const auto pid = systemLauncher().startDetached(request);
    ASSERT_TRUE(pid.has_value());
    const QList<QByteArray> seen = waitForFile(out).split('|');
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], "/usr/share/applications/x y.desktop");
    // The pid returned, the one in the variable and the shell's own $$ must agree, so the variable
    // has to name the started program itself and not a process in between.
    EXPECT_EQ(seen[1], QByteArray::number(*pid));
    EXPECT_EQ(seen[2], QByteArray::number(*pid));
    EXPECT_EQ(seen[3], QFile::encodeName(folder));
    // The text arrives unexpanded: arguments are handed over as they are, with no shell reading
    // them on the way.
    EXPECT_EQ(seen[4], "$HOME; `id`");
}

TEST(SystemLauncher, aProgramThatCannotStartIsReported) {
    platform::LaunchRequest missing;
    missing.program = QStringLiteral("quillomar-test-no-such-program");
    EXPECT_FALSE(systemLauncher().startDetached(missing));
    platform::LaunchRequest notExecutable;
    notExecutable.program = test::writeFile(QStringLiteral("plain.txt"), "text\n");
    EXPECT_FALSE(systemLauncher().startDetached(notExecutable));
    platform::LaunchRequest noFolder;
    noFolder.program = QStringLiteral("true");
    // The program itself exists here, so the folder alone must make the start fail.
    noFolder.workingFolder = QStringLiteral("/no/such/folder");
    EXPECT_FALSE(systemLauncher().startDetached(noFolder));
}

TEST(SystemLauncher, theOpenerGetsOnlyWholePathsAndWebAddresses) {
    // A bare word beginning with a dash could be read by an opener as an option.
    EXPECT_FALSE(systemLauncher().open(QUrl(QStringLiteral("-rf"))));
    EXPECT_FALSE(systemLauncher().open(QUrl(QStringLiteral("javascript:x"))));
    EXPECT_FALSE(systemLauncher().open(QUrl::fromLocalFile(QStringLiteral("rel"))));
}

} // namespace
