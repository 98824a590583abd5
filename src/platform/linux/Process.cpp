#include "platform/Process.h"

#include <QProcess>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <unistd.h>

namespace platform {

ToolResult runTool(const QString& path, const QStringList& arguments, double timeoutSeconds) {
    ToolResult result;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Its own process group, so that giving up also ends what the tool started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    const int timeoutMs =
        timeoutSeconds > 0 ? static_cast<int>(std::ceil(std::min(timeoutSeconds, 2e6) * 1000)) : -1;
    process.start();
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        result.timedOut = true;
        if (::kill(-static_cast<pid_t>(process.processId()), SIGKILL) != 0)
            process.kill();
        process.waitForFinished(-1);
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitStatus = process.exitCode();
    return result;
}

} // namespace platform
