// The running instance under pressure: a failed accept, many connections at
// once, senders that flood it; and where its socket lives.
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::SingleInstance;
using Claim = SingleInstance::Claim;

// Runs the event loop until `done`, with a generous cap so that a fault fails
// the test instead of hanging it.
bool until(const std::function<bool()>& done) {
    QDeadlineTimer cap(30000);
    while (!done()) {
        if (cap.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A raw client socket, connected without waiting for the server to accept.
int connectTo(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    return fd;
}

QByteArray header(quint32 length) {
    QByteArray bytes("QLMR\x02\x01", 6);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char(length >> shift);
    return bytes;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

struct SingleInstanceLimits : ::testing::Test {
    QString socketPath = test::env().home + QStringLiteral("/quillomar.socket");
    std::unique_ptr<SingleInstance> running;
    QList<QStringList> received;
    std::vector<int> clients;

    void SetUp() override {
        running = std::make_unique<SingleInstance>(socketPath);
        QObject::connect(running.get(), &SingleInstance::filesOpened,
                         [this](const QStringList& paths) { received << paths; });
        ASSERT_EQ(running->claim({}), Claim::Running);
    }
    void TearDown() override {
        for (int fd : clients)
            ::close(fd);
    }
    // A later launch still reaches the running one, and nobody else listens.
    void expectHandOver() {
        SingleInstance later(socketPath);
        EXPECT_EQ(later.claim({QStringLiteral("/r.quillomar")}), Claim::HandedOver)
            << later.errorString().toStdString();
        EXPECT_FALSE(later.isListening());
        EXPECT_TRUE(test::waitFor(
            [&] { return received.contains(QStringList{QStringLiteral("/r.quillomar")}); }));
        EXPECT_TRUE(running->isListening());
    }
};

TEST_F(SingleInstanceLimits, aFailedAcceptLeavesItListening) {
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    clients.push_back(client);
    // Every descriptor taken, then a connection arrives: accept() fails.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    int highest = 0;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
        highest = std::max(highest, name.toInt());
    rlimit tight = old;
    tight.rlim_cur = rlim_t(highest + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> filler;
    const auto release = [&] {
        for (int fd : filler)
            ::close(fd);
        filler.clear();
        ::setrlimit(RLIMIT_NOFILE, &old);
    };
    const auto releaseAtTheEnd = qScopeGuard(release);
    for (int fd; (fd = ::dup(client)) >= 0;)
        filler.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The waiting connection is seen at the first look.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(socketPath));
    release();

    // A later launch still hands its files over instead of becoming a second copy.
    expectHandOver();
}

// This process's socket listening at `path`: its descriptor and, since a new
// socket may reuse the number, its inode. A descriptor of -1 when none.
struct Listening {
    int fd = -1;
    ino_t inode = 0;
};
Listening listeningSocketAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files)) {
        const int fd = entry.toInt();
        sockaddr_un address{};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t size = sizeof listening;
        struct stat st {};
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sun_family == AF_UNIX && name == address.sun_path &&
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
            ::fstat(fd, &st) == 0)
            return {fd, st.st_ino};
    }
    return {};
}

// Interrupts the wait of the listener's thread, so that it looks at its
// descriptor again: a descriptor swapped under a waiting poll() wakes no one,
// where a socket that breaks by itself does.
void wakeListenerThread() {
    struct sigaction nothing {};
    nothing.sa_handler = [](int) {};
    ::sigaction(SIGUSR2, &nothing, nullptr);
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Quillomar.hand"))
            ::syscall(SYS_tgkill, ::getpid(), task.toInt(), SIGUSR2);
    }
}

// Puts a socket that listens to nothing in place of the descriptor, so that
// accept() on it fails for good (EINVAL).
void breakListening(int fd) {
    const int stray = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(stray, 0);
    ASSERT_EQ(::dup3(stray, fd, O_CLOEXEC), fd) << std::strerror(errno);
    ::close(stray);
    wakeListenerThread();
}

// A listening socket whose accept() fails for good is replaced by a new one
// under the same name, unless another copy has meanwhile put its own socket
// there.
TEST_F(SingleInstanceLimits, aBrokenSocketIsListenedOnAgain) {
    const Listening broken = listeningSocketAt(socketPath);
    ASSERT_GE(broken.fd, 0);
    breakListening(broken.fd);
    ASSERT_TRUE(until([&] {
        const Listening now = listeningSocketAt(socketPath);
        return now.fd >= 0 && now.inode != broken.inode;
    })) << "no new socket listens";
    expectHandOver();

    // Another copy took the name; breaking ours leaves theirs alone.
    const Listening ours = listeningSocketAt(socketPath);
    SingleInstance other(socketPath);
    ASSERT_TRUE(QFile::remove(socketPath));
    ASSERT_EQ(other.claim({}), Claim::Running);
    ASSERT_TRUE(other.isListening());
    breakListening(ours.fd);
    ASSERT_TRUE(until([&] { return !running->isListening(); }));
    SingleInstance later(socketPath);
    ASSERT_EQ(later.claim({}), Claim::HandedOver) << later.errorString().toStdString();
    running.reset();
    EXPECT_TRUE(QFileInfo::exists(socketPath)) << "the other copy's socket was removed";
}

TEST_F(SingleInstanceLimits, holdsAFewConnectionsAtOnce) {
    // Ten launches that connect and stall, then a real one.
    for (int i = 0; i < 10; ++i) {
        clients.push_back(connectTo(socketPath));
        ASSERT_EQ(::send(clients.back(), "QL", 2, MSG_NOSIGNAL), 2);
    }
    ASSERT_TRUE(
        until([&] { return running->openConnections() == SingleInstance::maxConnections; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(running->openConnections(), SingleInstance::maxConnections);

    // As they end, the waiting ones are taken, and then the real one.
    for (int fd : clients)
        ::close(fd);
    clients.clear();
    ASSERT_TRUE(until([&] { return running->openConnections() == 0; }));
    expectHandOver();
}

TEST_F(SingleInstanceLimits, boundsTheBytesHeldAcrossConnections) {
    // Four senders announce the largest message and send most of it, together
    // more than the bound.
    const QByteArray chunk(64 * 1024, 'x');
    const qsizetype each = SingleInstance::maxPayload * 3 / 4;
    std::vector<qsizetype> sent;
    std::vector<bool> dropped;
    for (int i = 0; i < SingleInstance::maxConnections; ++i) {
        clients.push_back(connectTo(socketPath));
        ASSERT_EQ(
            ::send(clients.back(), header(SingleInstance::maxPayload).constData(), 9, MSG_NOSIGNAL),
            9);
        sent.push_back(0);
        dropped.push_back(false);
    }
    qsizetype most = 0;
    const bool settled = until([&] {
        bool busy = false;
        for (size_t i = 0; i < clients.size(); ++i) {
            if (dropped[i] || sent[i] >= each)
                continue;
            busy = true;
            const ssize_t n =
                ::send(clients[i], chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (n > 0)
                sent[i] += n;
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                dropped[i] = true;
        }
        most = std::max(most, running->bufferedBytes());
        return !busy;
    });
    ASSERT_TRUE(settled);
    EXPECT_LE(most, SingleInstance::maxBuffered);
    EXPECT_GE(std::count(dropped.begin(), dropped.end(), true), 1);
    EXPECT_TRUE(received.isEmpty());

    for (int fd : clients)
        ::close(fd);
    clients.clear();
    ASSERT_TRUE(until([&] { return running->openConnections() == 0; }));
    EXPECT_EQ(running->bufferedBytes(), 0);
    expectHandOver();
}

TEST_F(SingleInstanceLimits, endsCleanlyWithConnectionsOpen) {
    for (int i = 0; i < 3; ++i) {
        clients.push_back(connectTo(socketPath));
        ASSERT_EQ(::send(clients.back(), "QL", 2, MSG_NOSIGNAL), 2);
    }
    ASSERT_TRUE(until([&] { return running->openConnections() == 3; }));
    running.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath));
}

// Without XDG_RUNTIME_DIR, the socket lives in a folder of the user's home
// that only the user may enter: in the shared temporary folder, another
// user could take the name first.
TEST(SingleInstanceSocket, theFallbackFolderIsTheUsersAlone) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&] {
        for (const auto& [name, value] :
             {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"XDG_STATE_HOME", state}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    });
    const QString home = test::env().home;
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = home + QStringLiteral("/.local/state/Quillomar/runtime");
    EXPECT_EQ(SingleInstance::standardSocketPath(), folder + QStringLiteral("/quillomar.socket"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(home + QStringLiteral("/.local/state/Quillomar")), 0700u);

    // A folder of the user's left open to others is closed again.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    EXPECT_EQ(SingleInstance::standardSocketPath(), folder + QStringLiteral("/quillomar.socket"));
    EXPECT_EQ(modeOf(folder), 0700u);

    // A link in the folder's place could lead anywhere: no socket then.
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/state")));
    QDir(home).mkpath(QStringLiteral("state/Quillomar"));
    QDir(home).mkpath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/elsewhere"),
                            home + QStringLiteral("/state/Quillomar/runtime")));
    EXPECT_EQ(SingleInstance::standardSocketPath(), QString());
    // That copy runs alone, and makes no lock file wherever it was started.
    SingleInstance alone{QString()};
    EXPECT_EQ(alone.claim({}), Claim::Running);
    EXPECT_FALSE(alone.isListening());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(".lock")));

    // The runtime folder, when there is one, holds it.
    const QString run = home + QStringLiteral("/run");
    QDir(home).mkpath(QStringLiteral("run"));
    ASSERT_TRUE(QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    EXPECT_EQ(SingleInstance::standardSocketPath(), run + QStringLiteral("/quillomar.socket"));
}

} // namespace
