/*
 * Starts programs that outlive and do not belong to this process, and opens files and web
 * addresses by starting xdg-open the same way. startDetached() prepares all strings, forks twice
 * and reads the outcome from a pipe: the middle process sends the pid, and the last one sends an
 * errno only if it could not become the program. The call therefore returns once the exec has
 * succeeded or failed, without waiting for the program to end.
 */
#include "platform/linux/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

const char pidKey[] = "GIO_LAUNCHED_DESKTOP_FILE_PID=";

// An end of file before `size` bytes counts as failure; startDetached() relies on this to notice
// that no errno came.
bool readAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

void writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
}

// Writes `value` in decimal over the start of `out`, ending it with a zero;
// only stack and the given buffer, as the child may use after fork.
void putNumber(char* out, long value) {
    char digits[24];
    int count = 0;
    // The loop runs at least once, so 0 gives "0". For 407 the digits come as 7, 0, 4 and are
    // turned round below. `value` must not be negative, and `out` needs room for 23 digits and the
    // zero.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 23);
    for (int k = 0; k < count; ++k)
        out[k] = digits[count - 1 - k];
    out[count] = '\0';
}

class SystemLauncher final : public Launcher {
public:
    std::optional<qint64> startDetached(const LaunchRequest& request) override {
        QString program = request.program;
        // Only a bare name is looked up in the PATH. Something like "./tool" is left alone and
        // then refused as not absolute.
        if (!program.contains(u'/'))
            program = QStandardPaths::findExecutable(program);
        if (program.isEmpty() || !QDir::isAbsolutePath(program))
            return std::nullopt;

        // Everything the child needs is made here, before fork: after it the
        // child only writes into these buffers and calls exec.
        const QByteArray path = QFile::encodeName(program);
        std::vector<QByteArray> arguments{path};
        for (const QString& argument : request.arguments)
            arguments.push_back(argument.toLocal8Bit());
        std::vector<char*> argv;
        // These pointers lead into the arrays held by `arguments`, which must stay unchanged and
        // alive until execve(). The same goes for `environment` and `envp`.
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        std::vector<QByteArray> environment;
        for (char** e = environ; e && *e; ++e) {
            const QByteArray entry(*e);
            // The prefix also matches the _PID variable, so values inherited from this process's
            // own launch are not passed on.
            if (!entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE"))
                environment.push_back(entry);
        }
        qsizetype pidSlot = -1;
        if (!request.desktopEntry.isEmpty()) {
            environment.push_back("GIO_LAUNCHED_DESKTOP_FILE=" +
                                  QFile::encodeName(request.desktopEntry));
            pidSlot = static_cast<qsizetype>(environment.size());
            // The pid is not known yet, so 24 characters are reserved: the most that putNumber()
            // writes, its ending zero included.
            environment.push_back(QByteArray(pidKey) + QByteArray(24, '0'));
        }
        std::vector<char*> envp;
        for (QByteArray& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        // sizeof counts the ending zero of the key, hence the -1: this is the first byte after
        // "=". It lies in the buffer `envp` points to, so the child's write reaches the program.
        char* pidDigits =
            pidSlot >= 0 ? environment[static_cast<size_t>(pidSlot)].data() + sizeof(pidKey) - 1
                         : nullptr;
        const QByteArray folder = QFile::encodeName(request.workingFolder);

        int report[2];
        // Close-on-exec is what makes success visible: exec closes the last write end. Otherwise
        // the parent would read on while the program held it open.
        if (::pipe2(report, O_CLOEXEC) != 0)
            return std::nullopt;
        const pid_t middle = ::fork();
        if (middle < 0) {
            ::close(report[0]);
            ::close(report[1]);
            return std::nullopt;
        }
        if (middle == 0) {
            // The middle process starts the program and leaves at once, so
            // that the program is nobody's child here and leaves no zombie.
            ::setsid();
            // The program joins the new session without leading it, so it has no controlling
            // terminal and does not gain one by opening a terminal.
            const pid_t child = ::fork();
            if (child != 0) {
                // A failed fork sends -1, which the parent refuses.
                const long started = child;
                writeAll(report[1], &started, sizeof started);
                ::_exit(child < 0 ? 1 : 0);
            }
            if (pidDigits)
                putNumber(pidDigits, static_cast<long>(::getpid()));
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
                // Saved before writing, which may itself change errno.
                const int error = errno;
                writeAll(report[1], &error, sizeof error);
                ::_exit(127);
            }
            ::execve(path.constData(), argv.data(), envp.data());
            const int error = errno;
            writeAll(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::close(report[1]);
        long started = -1;
        // The parent's own write end has to be closed by now, or the second read would never meet
        // the end of the pipe.
        const bool gotPid = readAll(report[0], &started, sizeof started);
        // A successful exec closes the pipe without a word; a failure sends
        // its errno.
        int error = 0;
        // The amount of data decides: a pid alone is success, a further int is failure. This holds
        // even if the errno was written before the pid.
        const bool failed = gotPid && readAll(report[0], &error, sizeof error);
        ::close(report[0]);
        int status = 0;
        // Collects the middle process, which exits right after its report, and tries again when a
        // signal interrupts the wait.
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        if (!gotPid || started <= 0 || failed)
            return std::nullopt;
        return static_cast<qint64>(started);
    }

    // True means that xdg-open was started, not that it managed to open the target.
    bool open(const QUrl& target) override {
        // Always an absolute path or a whole address: nothing that an opener
        // could read as one of its options.
        QString argument;
        if (target.isLocalFile()) {
            argument = target.toLocalFile();
            if (!QDir::isAbsolutePath(argument))
                return false;
        } else {
            // Any other scheme, or none, is refused, so "mailto:" addresses do not get through.
            const QString scheme = target.scheme().toLower();
            if (scheme != u"http" && scheme != u"https")
                return false;
            argument = QString::fromUtf8(target.toEncoded());
        }
        LaunchRequest request;
        request.program = QStringLiteral("xdg-open");
        request.arguments = {argument};
        request.workingFolder = QDir::homePath();
        return startDetached(request).has_value();
    }
};

} // namespace

std::unique_ptr<Launcher> makeSystemLauncher() {
    return std::make_unique<SystemLauncher>();
}

} // namespace platform
