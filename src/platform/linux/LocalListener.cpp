#include "platform/linux/LocalListener.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

LocalListener::LocalListener(QObject* parent) : QObject(parent) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &LocalListener::updateNotifier);
}

LocalListener::~LocalListener() {
    close(true);
}

bool LocalListener::listen(const QString& path) {
    close(true);
    m_path = path;
    return open();
}

bool LocalListener::open() {
    const QByteArray name = QFile::encodeName(m_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) {
        m_error = QStringLiteral("the socket's path is empty or too long: %1").arg(m_path);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = systemError("socket");
        return false;
    }
    // Whatever is left under the name belongs to no running copy: the caller
    // found no one answering there.
    ::unlink(name.constData());
    struct stat st {};
    // The file is the user's alone before anyone can connect.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(name.constData(), 0600) != 0 || ::listen(fd, 16) != 0 ||
        ::lstat(name.constData(), &st) != 0) {
        m_error = systemError("listen");
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    m_error.clear();
    updateNotifier();
    return true;
}

void LocalListener::close(bool removeFile) {
    m_retry.stop();
    if (m_notifier) {
        // Possibly inside its own signal: disabled now, deleted later.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    // Only our own socket file: a later copy may have made its own there.
    struct stat st {};
    const QByteArray name = QFile::encodeName(m_path);
    if (removeFile && ::lstat(name.constData(), &st) == 0 && st.st_dev == m_device &&
        st.st_ino == m_inode)
        ::unlink(name.constData());
}

void LocalListener::setPaused(bool paused) {
    m_paused = paused;
    updateNotifier();
}

void LocalListener::updateNotifier() {
    if (m_notifier)
        m_notifier->setEnabled(!m_paused && !m_retry.isActive());
}

void LocalListener::acceptPending() {
    while (m_fd >= 0 && !m_paused) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            auto* socket = new QLocalSocket(this);
            if (!socket->setSocketDescriptor(qintptr(fd))) {
                ::close(fd);
                delete socket;
                continue;
            }
            emit newConnection(socket);
            continue;
        }
        switch (errno) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return;
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
            continue;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            // The connection stays queued; rest, then take it.
            m_retry.start();
            updateNotifier();
            return;
        default: {
            // The socket itself is broken: listen again under the same name,
            // unless another copy has meanwhile made its own socket there.
            struct stat st {};
            const QByteArray name = QFile::encodeName(m_path);
            const bool stillOurs = ::lstat(name.constData(), &st) != 0 ||
                                   (st.st_dev == m_device && st.st_ino == m_inode);
            m_error = systemError("accept");
            close(false);
            if (stillOurs)
                open();
            return;
        }
        }
    }
}

} // namespace platform
