#pragma once

#include <QFile>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// Runs `work` in a child process under a limit of `resource` (setrlimit):
// RLIMIT_FSIZE makes a write past `limit` bytes fail (SIGXFSZ ignored) with
// the error a full disk gives its writer; RLIMIT_AS makes memory past `limit`
// bytes of address space unobtainable. Returns what `work` answered, or -1
// when the child did not end normally (a crash, an abort); 98 when `work`
// threw.
inline int inChildWithLimit(int resource, rlim_t limit, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit cap { limit, limit };
        if (::setrlimit(resource, &cap) != 0)
            ::_exit(99);
        // Nothing may leave the child but its exit: an exception caught by
        // the test runner would go on running the other tests in it.
        int answer = 98;
        try {
            answer = work();
        } catch (...) {
        }
        ::_exit(answer);
    }
    if (child < 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int inChildWithFileSizeLimit(rlim_t limit, const std::function<int()>& work) {
    return inChildWithLimit(RLIMIT_FSIZE, limit, work);
}

// The address space this process takes now, in bytes.
inline rlim_t addressSpaceNow() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) *
           rlim_t(::sysconf(_SC_PAGESIZE));
}

} // namespace test
