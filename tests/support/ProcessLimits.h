#pragma once

#include <QFile>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// Runs `work` in a child process under a limit of `resource` (setrlimit),
// such as RLIMIT_AS: memory past `limit` bytes of address space cannot be
// had. The child has only the calling thread: `work` must need no other. Returns what `work`
// answered, or -1 when the child did not end normally (a crash, an abort); 98 when `work` threw.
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

// Runs `work` in this process with no file allowed to grow past `limit`
// bytes, as on a disk that fills up: a write past it fails (SIGXFSZ ignored)
// with the error a full disk gives its writer. Only the soft limit is
// lowered, and put back after. In this process rather than a child, since a
// child has none of the threads the work may hand things to. `work` should
// only do and answer, and check nothing, while the limit holds.
inline int withFileSizeLimit(rlim_t limit, const std::function<int()>& work) {
    struct rlimit old {};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0)
        return -1;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit cap { limit, old.rlim_max };
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) {
        std::signal(SIGXFSZ, previous);
        return -1;
    }
    int answer = 98;
    try {
        answer = work();
    } catch (...) {
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return answer;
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
