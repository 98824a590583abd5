/*
 * Runs real programs through platform::runTool and checks what it reports: whether the tool
 * started, its exit status, and whether its time ran out. Most of the work goes to /bin/sh, whose
 * scripts leave files in the test's home folder, and the later tests read those back to see what
 * the tool was given and what became of its child.
 */
#include "platform/Process.h"

#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct ToolCase {
    const char* name;
    QString path;
    QStringList arguments;
    double timeoutSeconds;
    bool started;
    // Empty unless the tool ended by itself with a status: not when it never started, was stopped
    // for time, or died by a signal.
    std::optional<int> exitStatus;
    bool timedOut;
};

TEST(RunTool, reportsWhetherTheToolStartedAndHowItEnded) {
    const QString sh = QStringLiteral("/bin/sh");
    const QString c = QStringLiteral("-c");
    const ToolCase cases[] = {
        {"exits 0", sh, {c, QStringLiteral("exit 0")}, 30, true, 0, false},
        {"exits 3", sh, {c, QStringLiteral("exit 3")}, 30, true, 3, false},
        {"missing", QStringLiteral("/nonexistent/quillomar-tool"), {}, 30, false, {}, false},
        {"not executable", QStringLiteral("/etc/hostname"), {}, 30, false, {}, false},
        {"runs too long", sh, {c, QStringLiteral("sleep 600")}, 0.2, true, {}, true},
        {"killed by a signal", sh, {c, QStringLiteral("kill -9 $$")}, 30, true, {}, false},
    };
    for (const ToolCase& t : cases) {
        SCOPED_TRACE(t.name);
        const platform::ToolResult result =
            platform::runTool(t.path, t.arguments, t.timeoutSeconds);
        EXPECT_EQ(result.started, t.started);
        EXPECT_EQ(result.exitStatus, t.exitStatus);
        EXPECT_EQ(result.timedOut, t.timedOut);
        // An empty status is not equal to 0, so a tool that was killed or never started counts as
        // failed here too.
        EXPECT_EQ(result.succeeded(), t.exitStatus == 0);
    }
}

TEST(RunTool, eachArgumentArrivesAsItStandsWithoutAShell) {
    // The script writes its arguments one a line; none may be split, joined
    // or expanded.
    const QString out = test::env().home + QStringLiteral("/args.txt");
    const QStringList arguments = {QStringLiteral("a b"), QStringLiteral("$HOME;echo x"),
                                   QStringLiteral("*"), QStringLiteral("'q\"")};
    // After -c and the script, sh takes the next argument as $0 and the rest as $@. So the output
    // path comes first, and printf, which repeats its format for each argument, writes just the
    // four under test.
    const auto result = platform::runTool(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$@\" > \"$0\""), out} +
            arguments,
        10);
    ASSERT_TRUE(result.succeeded());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), arguments.join(u'\n') + u'\n');
}

bool isGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A killed child not yet reaped by its new parent is a zombie: gone too.
    const QByteArray line = stat.readAll();
    // The state follows the program's name, which stands in parentheses and may itself hold one,
    // hence the search from the end. In "42 (sleep) Z 1", two past the last parenthesis is the Z.
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

TEST(RunTool, givingUpEndsWhatTheToolStartedToo) {
    const QString pidFile = test::env().home + QStringLiteral("/child.pid");
    // The shell notes the pid of its background sleep and then waits, so it is still running when
    // the 0.3 seconds are over.
    const auto result = platform::runTool(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $! > \"$0\"; wait"), pidFile}, 0.3);
    EXPECT_TRUE(result.timedOut);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 child = file.readAll().trimmed().toLongLong();
    // Text that is no number reads as 0, and kill with 0 would signal the test's own process
    // group.
    ASSERT_GT(child, 0);
    // The kill is sent before runTool returns; its delivery is waited for
    // here, with a cap far beyond it.
    QDeadlineTimer cap(30000);
    while (!isGone(child) && !cap.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(isGone(child));
    // Keeps a failed test from leaving the sleep behind for ten minutes.
    if (!isGone(child))
        ::kill(static_cast<pid_t>(child), SIGKILL);
}

} // namespace
