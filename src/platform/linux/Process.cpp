/*
 * Runs command line tools to their end within a time limit, and tells which processes run given
 * executables and which desktop session a process belongs to. Both runners block the calling
 * thread, and put the tool in a process group of its own so that a timeout can kill the whole
 * group. For sessions, sessionOf() reads two files under /proc and hands their bytes to
 * sessionFrom(), whose results sameSession() compares. The functions share no state; what they
 * find goes back in the returned value.
 */
#include "platform/Process.h"

#include "platform/MainThreadCheck.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <unistd.h>

namespace platform {

// A tool that cannot be started leaves `started` false, one that ran too long has `timedOut` set,
// and `exitStatus` is filled in only when the tool exited by itself.
ToolResult runTool(const QString& path, const QStringList& arguments, double timeoutSeconds) {
    mainthread::waits("runTool");
    ToolResult result;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Its own process group, so that giving up also ends what the tool started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // Rounded up so that a tiny limit does not become 0: 0.0004 s gives 1 ms. The cap of 2e6 s
    // gives 2e9 ms, which still fits a 32-bit int. Zero or less becomes -1, which Qt takes as no
    // limit.
    const int timeoutMs =
        timeoutSeconds > 0 ? static_cast<int>(std::ceil(std::min(timeoutSeconds, 2e6) * 1000)) : -1;
    process.start();
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    // waitForFinished() also returns false for a process that has already ended, so the state has
    // to confirm that it still runs.
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        result.timedOut = true;
        // A negative pid means the whole group, whose id is the tool's pid after setpgid(0, 0). If
        // that fails, at least the tool itself is killed.
        if (::kill(-static_cast<pid_t>(process.processId()), SIGKILL) != 0)
            process.kill();
        process.waitForFinished(-1);
        return result;
    }
    // After a crash exitCode() means nothing, so the field keeps its default.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitStatus = process.exitCode();
    return result;
}

// Keeps at most `maxBytes` of standard output and drops standard error. On a timeout the output
// taken so far is still returned.
CapturedTool runToolCapturing(const QString& path, const QStringList& arguments,
                              double timeoutSeconds, qint64 maxBytes) {
    mainthread::waits("runToolCapturing");
    CapturedTool captured;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // One deadline covers the whole run, so steady output does not extend it.
    QDeadlineTimer deadline =
        timeoutSeconds > 0 ? QDeadlineTimer(qint64(std::ceil(std::min(timeoutSeconds, 2e6) * 1000)))
                           : QDeadlineTimer(QDeadlineTimer::Forever);
    process.start();
    if (!process.waitForStarted(-1))
        return captured;
    captured.result.started = true;
    // Empties the buffer of QProcess even when there is no room left, so memory stays bounded.
    // With `maxBytes` 10, 8 bytes held and a chunk of 5, two bytes are kept and `truncated` is
    // set; a chunk of exactly 2 would not set it.
    const auto take = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        const qint64 room = std::max<qint64>(0, maxBytes - captured.output.size());
        captured.output.append(chunk.left(qsizetype(std::min<qint64>(room, chunk.size()))));
        captured.truncated = captured.truncated || chunk.size() > room;
    };
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            captured.result.timedOut = true;
            if (::kill(-static_cast<pid_t>(process.processId()), SIGKILL) != 0)
                process.kill();
            process.waitForFinished(-1);
            return captured;
        }
        const qint64 left = deadline.remainingTime();
        // Without a limit remainingTime() is -1. Short waits bring the loop back to the deadline
        // check.
        const int slice = left < 0 ? 100 : int(std::min<qint64>(left, 100));
        // A tool that closed its output but runs on is waited for, not polled.
        if (!process.waitForReadyRead(slice))
            process.waitForFinished(slice);
        take();
    }
    // Takes what arrived as the tool ended; a very short run may never have entered the loop.
    take();
    if (process.exitStatus() == QProcess::NormalExit)
        captured.result.exitStatus = process.exitCode();
    return captured;
}

std::vector<qint64> processesRunning(const QStringList& executables) {
    QStringList wanted;
    for (const QString& path : executables) {
        // The links in /proc name the resolved file, so a path through a symbolic link would not
        // match. A path that cannot be resolved is compared as given.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        wanted << (resolved.isEmpty() ? path : resolved);
    }
    std::vector<qint64> found;
    // Only this user's processes show where their executable is.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString exe =
            QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"));
        if (!exe.isEmpty() && wanted.contains(exe))
            found.push_back(pid);
    }
    return found;
}

std::optional<ProcessSession> sessionFrom(const QByteArray& status, const QByteArray& variables) {
    std::optional<ProcessSession> session;
    for (const QByteArray& line : status.split('\n')) {
        // "Uid:" then the real, effective, saved and file-system ids.
        if (!line.startsWith("Uid:"))
            continue;
        // "Uid:\t1000\t1001" becomes "1000 1001", and the first, the real id, is taken. A line
        // without ids yields an empty value, which fails toUInt().
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint id = ids.value(0).toUInt(&ok);
        if (!ok)
            return std::nullopt;
        session = ProcessSession{id, {}, {}};
        break;
    }
    if (!session)
        return std::nullopt;
    QString wayland;
    for (const QByteArray& entry : variables.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        // Skips the empty entry after the last zero and entries without a name. Only the first "="
        // splits, so "A=b=c" has the value "b=c".
        if (equals <= 0)
            continue;
        const QByteArray name = entry.left(equals);
        const QString value = QString::fromLocal8Bit(entry.mid(equals + 1));
        if (name == "XDG_RUNTIME_DIR")
            session->runtimeFolder = value.isEmpty() ? QString() : QDir::cleanPath(value);
        else if (name == "DISPLAY")
            session->display = value;
        else if (name == "WAYLAND_DISPLAY")
            wayland = value;
    }
    // Decided after the loop because the variables come in any order. DISPLAY wins, and the prefix
    // keeps a Wayland name apart from an X one.
    if (session->display.isEmpty() && !wayland.isEmpty())
        session->display = QStringLiteral("wayland:") + wayland;
    return session;
}

std::optional<ProcessSession> sessionOf(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    const QString folder = QStringLiteral("/proc/%1/").arg(pid);
    QFile status(folder + QStringLiteral("status"));
    QFile environment(folder + QStringLiteral("environ"));
    // Another user's environment cannot be read: not of this session.
    if (!status.open(QIODevice::ReadOnly) || !environment.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray statusBytes = status.read(64 * 1024);
    const QByteArray environBytes = environment.read(1024 * 1024);
    // A failed read must not pass for an empty environment, which would give a session without
    // folder or display.
    if (environment.error() != QFileDevice::NoError)
        return std::nullopt;
    return sessionFrom(statusBytes, environBytes);
}

// Two known runtime folders decide alone, even if the displays differ. Displays count only when a
// folder is missing, and two empty ones are no match.
bool sameSession(const ProcessSession& a, const ProcessSession& b) {
    if (a.userId != b.userId)
        return false;
    if (!a.runtimeFolder.isEmpty() && !b.runtimeFolder.isEmpty())
        return a.runtimeFolder == b.runtimeFolder;
    return !a.display.isEmpty() && a.display == b.display;
}

} // namespace platform
