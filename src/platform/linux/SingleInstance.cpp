#include "platform/SingleInstance.h"

#include "platform/linux/LocalListener.h"
#include "platform/linux/PeerCredentials.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>
#include <csignal>
#include <memory>
#include <utility>

namespace platform {

namespace {
constexpr char magic[] = {'Q', 'L', 'M', 'R'};
constexpr char version = 2;
constexpr qsizetype kindAt = sizeof magic + 1;
constexpr qsizetype lengthAt = kindAt + 1;
static_assert(lengthAt + 4 == SingleInstance::headerSize);
// A launch that connects and then stalls is dropped after this long.
constexpr int stalledConnectionMs = 10000;

bool isKind(char byte) {
    return byte == char(SingleInstance::Kind::Files) ||
           byte == char(SingleInstance::Kind::AnotherCopy);
}

// The file a path names, links followed, for telling copies apart.
QString resolved(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// Whether a file starts as a desktop entry does: comments, then its group.
bool isDesktopEntry(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    for (int lines = 0; lines < 64 && !file.atEnd(); ++lines) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        return line == "[Desktop Entry]";
    }
    return false;
}
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::SingleInstance(QString socketPath, Copy copy, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_copy(std::move(copy)) {}

void SingleInstance::setPeerFacts(PeerOf peer, ExecutableOf executable) {
    m_peerOf = std::move(peer);
    m_executableOf = std::move(executable);
}

std::optional<SingleInstance::Peer> SingleInstance::kernelPeer(qintptr socketDescriptor) {
    const auto ids = peerIds(socketDescriptor);
    if (!ids)
        return std::nullopt;
    return Peer{ids->userId, ids->processId};
}

QString SingleInstance::kernelExecutable(qint64 processId) {
    if (processId <= 0)
        return {};
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(processId));
}

bool SingleInstance::isOurs(const QLocalSocket& socket) const {
    const auto peer = m_peerOf(socket.socketDescriptor());
    return peer && peer->userId == currentUserId();
}

SingleInstance::~SingleInstance() {
    // Connections first, while the counts they update still exist; the
    // listener is gone for them already.
    delete std::exchange(m_listener, nullptr);
}

bool SingleInstance::isListening() const {
    return m_listener && m_listener->isListening();
}

std::optional<QByteArray> SingleInstance::encode(const QStringList& paths, Kind kind,
                                                 const QString& imageTree) {
    QByteArray payload;
    if (kind == Kind::AnotherCopy) {
        const QByteArray tree = imageTree.toUtf8();
        if ((!tree.isEmpty() && !tree.startsWith('/')) || tree.contains('\0') ||
            tree.size() >= maxPayload)
            return std::nullopt;
        payload = tree + '\0';
    }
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
    message += char(kind);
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
    const Decoded invalid{Status::Invalid, {}, {}, {}};
    if (!expected.startsWith(start))
        return invalid;
    if (bytes.size() > kindAt && !isKind(bytes[kindAt]))
        return invalid;
    if (bytes.size() < headerSize)
        return {};
    const Kind kind = Kind(bytes[kindAt]);
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + lengthAt);
    if (length > maxPayload)
        return invalid;
    const qsizetype total = headerSize + static_cast<qsizetype>(length);
    if (bytes.size() < total)
        return {};
    if (bytes.size() > total)
        return invalid;
    const QByteArray payload = bytes.mid(headerSize);
    if (!payload.isEmpty() && !payload.endsWith('\0'))
        return invalid;
    // A copy message names its image's tree first, even when it has none.
    if (kind == Kind::AnotherCopy && payload.isEmpty())
        return invalid;
    Decoded decoded{Status::Complete, kind, {}, {}};
    qsizetype from = 0;
    bool first = true;
    while (from < payload.size()) {
        const qsizetype end = payload.indexOf('\0', from);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = utf8(QByteArrayView(payload).sliced(from, end - from));
        const bool isTree = first && kind == Kind::AnotherCopy;
        first = false;
        if (utf8.hasError() || (!path.startsWith(u'/') && !(isTree && path.isEmpty())))
            return invalid;
        if (isTree)
            decoded.imageTree = path;
        else
            decoded.paths << path;
        from = end + 1;
    }
    return decoded;
}

SingleInstance::Claim SingleInstance::claim(const QStringList& paths, int timeoutMs) {
    const auto message = encode(paths);
    const auto copyMessage = encode(paths, Kind::AnotherCopy, m_copy.imageTree);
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
    // Only a development copy or one from an image asks the running copy to
    // give way; an installed copy of another place is a plain second launch.
    const bool mayAsk = !m_copy.executable.isEmpty() && copyMessage &&
                        (m_copy.development || !m_copy.imageTree.isEmpty());
    const auto messageFor = [&](const QString& runningExecutable) {
        if (!mayAsk || runningExecutable.isEmpty() ||
            resolved(runningExecutable) == resolved(m_copy.executable))
            return *message;
        return *copyMessage;
    };
    switch (handOver(messageFor, timeoutMs)) {
    case Attempt::Acknowledged:
        return Claim::HandedOver;
    case Attempt::GivenWay:
        return Claim::AnotherCopy;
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

void SingleInstance::runWhenFree(int pollMs) {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll, pollMs] {
        if (m_runningPid > 0 && ::kill(static_cast<pid_t>(m_runningPid), 0) == 0)
            return;
        poll->stop();
        poll->deleteLater();
        m_runningPid = 0;
        // Yet another copy that took the place meanwhile and gives way too
        // is waited for in turn; otherwise this copy goes on, listening or
        // reachable by no one.
        if (claim({}) == Claim::AnotherCopy)
            runWhenFree(pollMs);
        else
            emit settled();
    });
    poll->start(pollMs);
}

SingleInstance::Attempt SingleInstance::handOver(const MessageFor& message, int timeoutMs) {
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
        const auto peer = m_peerOf(socket.socketDescriptor());
        if (!peer || peer->userId != currentUserId()) {
            socket.abort();
            finish(Attempt::Refused);
            return;
        }
        m_runningPid = peer->processId;
        socket.write(message(m_executableOf(peer->processId)));
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        const QByteArray reply = socket.read(1);
        if (reply == QByteArray(1, acknowledgement))
            finish(Attempt::Acknowledged);
        else if (reply == QByteArray(1, givingWay))
            finish(Attempt::GivenWay);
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
        case Decoded::Status::Complete: {
            stalled->stop();
            const auto reply = answer(*socket, decoded);
            if (!reply) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            // Answered on receipt, acted on after: what the files lead to (a
            // picker, an alert) may take long, and the launch that handed
            // them over waits only for them to arrive.
            socket->write(QByteArray(1, *reply));
            socket->flush();
            socket->disconnectFromServer();
            if (*reply == givingWay) {
                QMetaObject::invokeMethod(
                    this,
                    [this, tree = decoded.imageTree] {
                        if (tree.isEmpty())
                            emit quitRequested();
                        else
                            emit imageCopyStarted(tree);
                    },
                    Qt::QueuedConnection);
            } else if (!decoded.paths.isEmpty()) {
                QMetaObject::invokeMethod(
                    this, [this, paths = decoded.paths] { emit filesOpened(paths); },
                    Qt::QueuedConnection);
            }
            return;
        }
        }
    });
}

std::optional<char> SingleInstance::answer(const QLocalSocket& socket, const Decoded& decoded) {
    if (decoded.kind == Kind::Files || m_copy.executable.isEmpty())
        return acknowledgement;
    // What the other copy is, from the kernel's records, not from its word.
    const auto peer = m_peerOf(socket.socketDescriptor());
    const QString executable = peer ? m_executableOf(peer->processId) : QString();
    if (executable.isEmpty())
        return std::nullopt;
    if (resolved(executable) == resolved(m_copy.executable))
        return acknowledgement;
    // A development copy: this one quits for it.
    if (decoded.imageTree.isEmpty())
        return givingWay;
    if (!isOurImage(decoded.imageTree, executable))
        return std::nullopt;
    return m_copy.stepsAsideForImages ? givingWay : acknowledgement;
}

bool SingleInstance::isOurImage(const QString& imageTree, const QString& executable) const {
    if (m_copy.desktopEntry.isEmpty())
        return false;
    const QString tree = QFileInfo(imageTree).canonicalFilePath();
    if (tree.isEmpty() || tree == QStringLiteral("/") ||
        !resolved(executable).startsWith(tree + u'/'))
        return false;
    return isDesktopEntry(tree + u'/' + m_copy.desktopEntry);
}

} // namespace platform
