#include "platform/SingleInstance.h"

#include "platform/linux/LocalListener.h"
#include "platform/linux/PeerCredentials.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>
#include <memory>
#include <utility>

namespace platform {

namespace {
constexpr char magic[] = {'Q', 'L', 'M', 'R'};
constexpr char version = 1;
constexpr qsizetype headerSize = sizeof magic + 1 + 4;
// A launch that connects and then stalls is dropped after this long.
constexpr int stalledConnectionMs = 10000;

bool isOurs(const QLocalSocket& socket) {
    const auto uid = peerUserId(socket.socketDescriptor());
    return uid && *uid == currentUserId();
}
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    // Connections first, while the counts they update still exist; the
    // listener is gone for them already.
    delete std::exchange(m_listener, nullptr);
}

bool SingleInstance::isListening() const {
    return m_listener && m_listener->isListening();
}

std::optional<QByteArray> SingleInstance::encode(const QStringList& paths) {
    QByteArray payload;
    for (const QString& path : paths) {
        const QByteArray bytes = path.toUtf8();
        if (!path.startsWith(u'/') || bytes.contains('\0'))
            return std::nullopt;
        payload += bytes;
        payload += '\0';
        if (payload.size() > maxPayload)
            return std::nullopt;
    }
    QByteArray message(magic, sizeof magic);
    message += version;
    char length[4];
    qToBigEndian(static_cast<quint32>(payload.size()), length);
    message.append(length, sizeof length);
    return message + payload;
}

SingleInstance::Decoded SingleInstance::decode(const QByteArray& bytes) {
    using Status = Decoded::Status;
    // A wrong start is refused as soon as it arrives, before the rest.
    const QByteArray start = bytes.left(sizeof magic + 1);
    const QByteArray expected = QByteArray(magic, sizeof magic) + version;
    if (!expected.startsWith(start))
        return {Status::Invalid, {}};
    if (bytes.size() < headerSize)
        return {Status::Incomplete, {}};
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + sizeof magic + 1);
    if (length > maxPayload)
        return {Status::Invalid, {}};
    const qsizetype total = headerSize + static_cast<qsizetype>(length);
    if (bytes.size() < total)
        return {Status::Incomplete, {}};
    if (bytes.size() > total)
        return {Status::Invalid, {}};
    const QByteArray payload = bytes.mid(headerSize);
    if (!payload.isEmpty() && !payload.endsWith('\0'))
        return {Status::Invalid, {}};
    Decoded decoded{Status::Complete, {}};
    qsizetype from = 0;
    while (from < payload.size()) {
        const qsizetype end = payload.indexOf('\0', from);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = utf8(QByteArrayView(payload).sliced(from, end - from));
        if (utf8.hasError() || !path.startsWith(u'/'))
            return {Status::Invalid, {}};
        decoded.paths << path;
        from = end + 1;
    }
    return decoded;
}

SingleInstance::Claim SingleInstance::claim(const QStringList& paths, int timeoutMs) {
    const auto message = encode(paths);
    if (!message) {
        m_error = QStringLiteral("The files to open must be given by absolute paths.");
        return Claim::Failed;
    }
    if (m_socketPath.isEmpty()) {
        // No private folder for the socket: this copy runs, reachable by no one.
        m_error = QStringLiteral("No folder private to the user could be made for the program's "
                                 "socket.");
        return Claim::Running;
    }
    // Launches that start together decide one after the other, so that only
    // one of them ever takes over a socket left behind.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(timeoutMs)) {
        m_error = QStringLiteral("Another launch of the program did not finish starting.");
        return Claim::Failed;
    }
    switch (handOver(*message, timeoutMs)) {
    case Attempt::Acknowledged:
        return Claim::HandedOver;
    case Attempt::Unanswered:
        m_error = QStringLiteral("The running copy of the program did not answer.");
        return Claim::Failed;
    case Attempt::Refused:
        if (m_error.isEmpty())
            m_error = QStringLiteral("The program's socket belongs to another user.");
        return Claim::Failed;
    case Attempt::NoServer:
        break;
    }
    listen();
    return Claim::Running;
}

SingleInstance::Attempt SingleInstance::handOver(const QByteArray& message, int timeoutMs) {
    QLocalSocket socket;
    QEventLoop loop;
    std::optional<Attempt> result;
    const auto finish = [&](Attempt attempt) {
        if (result)
            return;
        result = attempt;
        loop.quit();
    };
    connect(&socket, &QLocalSocket::connected, &loop, [&] {
        // Never hand file names to a process of another user.
        if (!isOurs(socket)) {
            socket.abort();
            finish(Attempt::Refused);
            return;
        }
        socket.write(message);
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (socket.read(1) == QByteArray(1, acknowledgement))
            finish(Attempt::Acknowledged);
        else
            finish(Attempt::Unanswered);
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop,
            [&](QLocalSocket::LocalSocketError error) {
                switch (error) {
                case QLocalSocket::ServerNotFoundError:
                case QLocalSocket::ConnectionRefusedError:
                    finish(Attempt::NoServer);
                    break;
                case QLocalSocket::SocketAccessError:
                    m_error = socket.errorString();
                    finish(Attempt::Refused);
                    break;
                default:
                    finish(Attempt::Unanswered);
                    break;
                }
            });
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&] { finish(Attempt::Unanswered); });
    socket.connectToServer(m_socketPath);
    if (!result) {
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return *result;
}

bool SingleInstance::listen() {
    // No instance answered, so a socket file still there was left by one that
    // ended without removing it; the listener replaces it.
    m_listener = new LocalListener(this);
    connect(m_listener, &LocalListener::newConnection, this, &SingleInstance::accept);
    if (!m_listener->listen(m_socketPath)) {
        m_error = m_listener->errorString();
        return false;
    }
    return true;
}

void SingleInstance::accept(QLocalSocket* socket) {
    // Counted until the socket is gone, however it ends; at the limit, later
    // launches wait in the system's queue.
    if (++m_connections >= maxConnections)
        m_listener->setPaused(true);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QObject::destroyed, this, [this, received] {
        m_buffered -= received->size();
        --m_connections;
        if (m_listener)
            m_listener->setPaused(m_connections >= maxConnections);
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!isOurs(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Qt's own buffer stays small; what arrives is counted in `received`.
    socket->setReadBufferSize(64 * 1024);
    auto* stalled = new QTimer(socket);
    stalled->setSingleShot(true);
    connect(stalled, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    stalled->start(stalledConnectionMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, stalled] {
        const QByteArray more = socket->readAll();
        if (m_buffered + more.size() > maxBuffered) {
            // Others hold the room: this sender is dropped and its launch fails.
            stalled->stop();
            socket->abort();
            socket->deleteLater();
            return;
        }
        received->append(more);
        m_buffered += more.size();
        const Decoded decoded = decode(*received);
        switch (decoded.status) {
        case Decoded::Status::Incomplete:
            return;
        case Decoded::Status::Invalid:
            stalled->stop();
            socket->abort();
            socket->deleteLater();
            return;
        case Decoded::Status::Complete:
            stalled->stop();
            // Acknowledged on receipt, delivered after: what the files lead to
            // (a picker, an alert) may take long, and the launch that handed
            // them over waits only for the files to arrive.
            socket->write(QByteArray(1, acknowledgement));
            socket->flush();
            socket->disconnectFromServer();
            if (!decoded.paths.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, paths = decoded.paths] { emit filesOpened(paths); },
                    Qt::QueuedConnection);
            return;
        }
    });
}

} // namespace platform
