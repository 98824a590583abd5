#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

// What became of a tool run by runTool.
struct ToolResult {
    bool started = false;          // the tool could be started at all
    std::optional<int> exitStatus; // its exit status when it ended by itself
    bool timedOut = false;         // it ran too long and was killed
    bool succeeded() const { return started && exitStatus == 0; }
};

// Runs the tool at `path` with `arguments` (each one argument as it stands; no
// shell is involved) and blocks the calling thread until it ends, or kills it
// with whatever it started once `timeoutSeconds` have passed (0 or less: no
// limit). The tool shares the program's environment, working folder and
// standard streams.
ToolResult runTool(const QString& path, const QStringList& arguments, double timeoutSeconds);

// What a tool run by runToolCapturing wrote.
struct CapturedTool {
    ToolResult result;
    QByteArray output;      // its standard output, at most the asked bytes
    bool truncated = false; // it wrote more than that
};
// Runs a tool as runTool does, but keeps its standard output (at most
// `maxBytes`; the rest is read and dropped so the tool never blocks) and
// drops its standard error.
CapturedTool runToolCapturing(const QString& path, const QStringList& arguments,
                              double timeoutSeconds, qint64 maxBytes);

// The processes of this user whose executable is one of `executables`
// (compared after resolving links), by process id.
std::vector<qint64> processesRunning(const QStringList& executables);

// Where a process runs: its user and its login session, as its environment
// at start names it.
struct ProcessSession {
    uint userId = 0;
    QString runtimeFolder; // XDG_RUNTIME_DIR; empty when unset
    QString display;       // DISPLAY, else "wayland:" and WAYLAND_DISPLAY; empty when neither
};
// The session of a process; nothing when it cannot be read (another user's
// process, or one that has ended).
std::optional<ProcessSession> sessionOf(qint64 pid);
// Reads a process's status and environment files (/proc/<pid>/status and
// environ); nothing when the status holds no user.
std::optional<ProcessSession> sessionFrom(const QByteArray& status, const QByteArray& variables);
// Whether two processes run in one session of one user: the same user, and
// the same runtime folder; where either has none, the same display.
bool sameSession(const ProcessSession& a, const ProcessSession& b);

} // namespace platform
