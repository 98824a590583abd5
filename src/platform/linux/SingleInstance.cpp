#include "platform/SingleInstance.h"

#include "platform/linux/LocalListener.h"
#include "platform/linux/PeerCredentials.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <csignal>
#include <memory>
#include <utility>

namespace platform {

namespace {
constexpr char magic[] = {'Q', 'L', 'M', 'R'};
constexpr qsizetype versionAt = sizeof magic;
constexpr qsizetype kindAt = versionAt + 1;
constexpr qsizetype lengthAt = kindAt + 1;
static_assert(lengthAt + 4 == SingleInstance::headerSize);
// A launch that connects and then stalls is dropped after this long.
constexpr int stalledConnectionMs = 10000;

// The fields of a message from version 3 on.
enum Tag : char { pathTag = 1, treeTag = 2 };
constexpr qsizetype fieldHeader = 5;

using Kind = SingleInstance::Kind;

bool isKnownKind(char byte) {
    return byte >= char(Kind::Files) && byte <= char(Kind::Quit);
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

QByteArray header(char version, Kind kind, qsizetype payload) {
    QByteArray message(magic, sizeof magic);
    message += version;
    message += char(kind);
    char length[4];
    qToBigEndian(static_cast<quint32>(payload), length);
    message.append(length, sizeof length);
    return message;
}

// A path or tree as it travels: UTF-8, absolute (a tree may be empty), no NUL.
std::optional<QByteArray> travelling(const QString& path, bool mayBeEmpty) {
    const QByteArray bytes = path.toUtf8();
    if ((bytes.isEmpty() && !mayBeEmpty) || (!bytes.isEmpty() && !bytes.startsWith('/')) ||
        bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// A path or tree as it arrived; nothing when it is not one.
std::optional<QString> arrived(QByteArrayView bytes, bool mayBeEmpty) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8(bytes);
    if (utf8.hasError() || bytes.contains('\0') ||
        (!path.startsWith(u'/') && !(mayBeEmpty && path.isEmpty())))
        return std::nullopt;
    return path;
}

using Decoded = SingleInstance::Decoded;
const Decoded invalid{Decoded::Status::Invalid, {}, {}, {}, 0, false, 0};

// Version 2: each path ended by a NUL byte; a copy message's tree first.
Decoded decodeOlder(Kind kind, const QByteArray& payload) {
    if (!payload.isEmpty() && !payload.endsWith('\0'))
        return invalid;
    // A copy message names its image's tree first, even when it has none.
    if (kind == Kind::AnotherCopy && payload.isEmpty())
        return invalid;
    Decoded decoded{Decoded::Status::Complete, kind, {}, {}, SingleInstance::olderVersion, true, 0};
    qsizetype from = 0;
    bool first = true;
    while (from < payload.size()) {
        const qsizetype end = payload.indexOf('\0', from);
        const bool isTree = first && kind == Kind::AnotherCopy;
        first = false;
        const auto path = arrived(QByteArrayView(payload).sliced(from, end - from), isTree);
        if (!path)
            return invalid;
        if (isTree)
            decoded.imageTree = *path;
        else
            decoded.paths << *path;
        from = end + 1;
    }
    return decoded;
}

// Version 3 and later: fields; those of no use here are skipped, counted.
Decoded decodeFields(char version, char kindByte, const QByteArray& payload) {
    const bool known = isKnownKind(kindByte);
    Decoded decoded{Decoded::Status::Complete, Kind(kindByte), {}, {}, version, known, 0};
    bool hasTree = false;
    qsizetype at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < fieldHeader)
            return invalid;
        const char tag = payload[at];
        const quint32 length = qFromBigEndian<quint32>(payload.constData() + at + 1);
        at += fieldHeader;
        if (length > quint32(payload.size() - at))
            return invalid;
        const QByteArrayView value = QByteArrayView(payload).sliced(at, qsizetype(length));
        at += qsizetype(length);
        const bool path = tag == pathTag;
        const bool tree = tag == treeTag && decoded.kind == Kind::AnotherCopy;
        if (!known || (!path && !tree)) {
            ++decoded.skippedFields;
            continue;
        }
        const auto text = arrived(value, false);
        // One tree, named before the paths, as every copy writes it.
        if (!text || (tree && (hasTree || !decoded.paths.isEmpty())))
            return invalid;
        if (tree) {
            hasTree = true;
            decoded.imageTree = *text;
        } else {
            decoded.paths << *text;
        }
    }
    return decoded;
}

} // namespace

// The listener's side, on its own thread: it owns the listening socket and
// every connection.
class SingleInstance::Reception : public QObject {
public:
    explicit Reception(SingleInstance& owner) : m_owner(owner) {}
    ~Reception() override {
        // Connections first, while the counts they update still exist; the
        // listener is gone for them already.
        m_owner.m_listener = nullptr;
        delete std::exchange(m_listener, nullptr);
    }
    bool listen(QString* error) {
        // No instance answered, so a socket file still there was left by one
        // that ended without removing it; the listener replaces it.
        m_listener = new LocalListener(this);
        connect(m_listener, &LocalListener::newConnection, this,
                [this](QLocalSocket* socket) { m_owner.accept(socket, this); });
        m_owner.m_listener = m_listener;
        if (!m_listener->listen(m_owner.m_socketPath)) {
            *error = m_listener->errorString();
            return false;
        }
        return true;
    }
    void setPaused(bool paused) {
        if (m_listener)
            m_listener->setPaused(paused);
    }

private:
    SingleInstance& m_owner;
    LocalListener* m_listener = nullptr;
};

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
    if (!m_thread)
        return;
    // The listener and its connections end on their own thread, which then ends.
    QMetaObject::invokeMethod(
        m_reception, [reception = m_reception] { delete reception; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool SingleInstance::isListening() const {
    const LocalListener* listener = m_listener;
    return listener && listener->isListening();
}

std::optional<QByteArray> SingleInstance::encode(const QStringList& paths, Kind kind,
                                                 const QString& imageTree) {
    QByteArray payload;
    const auto field = [&payload](Tag tag, const QByteArray& bytes) {
        payload += char(tag);
        char length[4];
        qToBigEndian(static_cast<quint32>(bytes.size()), length);
        payload.append(length, sizeof length);
        payload += bytes;
        return payload.size() <= maxPayload;
    };
    if (kind == Kind::AnotherCopy) {
        const auto tree = travelling(imageTree, true);
        if (!tree || (!tree->isEmpty() && !field(treeTag, *tree)))
            return std::nullopt;
    }
    for (const QString& path : paths) {
        const auto bytes = travelling(path, false);
        if (!bytes || !field(pathTag, *bytes))
            return std::nullopt;
    }
    return header(currentVersion, kind, payload.size()) + payload;
}

std::optional<QByteArray> SingleInstance::encodeForOlderCopies(const QStringList& paths, Kind kind,
                                                               const QString& imageTree) {
    if (kind != Kind::AnotherCopy)
        kind = Kind::Files;
    QByteArray payload;
    if (kind == Kind::AnotherCopy) {
        const auto tree = travelling(imageTree, true);
        if (!tree || tree->size() >= maxPayload)
            return std::nullopt;
        payload = *tree + '\0';
    }
    for (const QString& path : paths) {
        const auto bytes = travelling(path, false);
        if (!bytes)
            return std::nullopt;
        payload += *bytes;
        payload += '\0';
        if (payload.size() > maxPayload)
            return std::nullopt;
    }
    return header(olderVersion, kind, payload.size()) + payload;
}

SingleInstance::Decoded SingleInstance::decode(const QByteArray& bytes) {
    // A wrong start is refused as soon as it arrives, before the rest.
    if (!QByteArrayView(magic, sizeof magic).startsWith(bytes.left(sizeof magic)))
        return invalid;
    if (bytes.size() <= versionAt)
        return {};
    const char version = bytes[versionAt];
    if (version < olderVersion)
        return invalid;
    if (version == olderVersion && bytes.size() > kindAt && bytes[kindAt] != char(Kind::Files) &&
        bytes[kindAt] != char(Kind::AnotherCopy))
        return invalid;
    if (bytes.size() < headerSize)
        return {};
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + lengthAt);
    if (length > maxPayload)
        return invalid;
    const qsizetype total = headerSize + static_cast<qsizetype>(length);
    if (bytes.size() < total)
        return {};
    if (bytes.size() > total)
        return invalid;
    const QByteArray payload = bytes.mid(headerSize);
    if (version == olderVersion)
        return decodeOlder(Kind(bytes[kindAt]), payload);
    return decodeFields(version, bytes[kindAt], payload);
}

namespace {

enum class Attempt { NoServer, Acknowledged, GivenWay, Unanswered, ClosedUnanswered, Refused };
using MessageFor = std::function<QByteArray(qint64 runningPid)>;

// What became of one hand-over: its message written to whoever listens at
// `socketPath` (after checking that it is a process of this user), then at
// most `timeoutMs` for the one-byte answer.
struct HandOver {
    Attempt attempt = Attempt::NoServer;
    qint64 peerPid = 0;
    QString error;
};

HandOver handOver(const QString& socketPath, const MessageFor& message, int timeoutMs,
                  const SingleInstance::PeerOf& peerOf,
                  const std::function<bool(const SingleInstance::Peer&)>& mayWrite = {}) {
    QLocalSocket socket;
    QEventLoop loop;
    HandOver result;
    bool done = false;
    bool answered = false;
    const auto finish = [&](Attempt attempt) {
        if (done)
            return;
        done = true;
        result.attempt = attempt;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        // Never hand file names to a process of another user.
        const auto peer = peerOf(socket.socketDescriptor());
        if (!peer || peer->userId != currentUserId()) {
            socket.abort();
            finish(Attempt::Refused);
            return;
        }
        result.peerPid = peer->processId;
        if (mayWrite && !mayWrite(*peer)) {
            socket.abort();
            finish(Attempt::Refused);
            return;
        }
        socket.write(message(peer->processId));
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        const QByteArray reply = socket.read(1);
        if (reply.isEmpty())
            return;
        answered = true;
        // An answer of a newer copy that this one does not know still means
        // that copy took the message: this launch ends, one copy runs.
        finish(reply == QByteArray(1, SingleInstance::givingWay) ? Attempt::GivenWay
                                                                 : Attempt::Acknowledged);
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop,
                     [&](QLocalSocket::LocalSocketError error) {
                         switch (error) {
                         case QLocalSocket::ServerNotFoundError:
                         case QLocalSocket::ConnectionRefusedError:
                             finish(Attempt::NoServer);
                             break;
                         case QLocalSocket::SocketAccessError:
                             result.error = socket.errorString();
                             finish(Attempt::Refused);
                             break;
                         case QLocalSocket::PeerClosedError:
                             // Closed without a word: a copy that could not
                             // read the message.
                             finish(answered ? Attempt::Unanswered : Attempt::ClosedUnanswered);
                             break;
                         default:
                             finish(Attempt::Unanswered);
                             break;
                         }
                     });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { finish(Attempt::Unanswered); });
    socket.connectToServer(socketPath);
    if (!done) {
        timer.start(std::max(timeoutMs, 0));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return result;
}

} // namespace

SingleInstance::Claim SingleInstance::claim(const QStringList& paths, int timeoutMs) {
    return claim(Kind::Files, paths, timeoutMs);
}

SingleInstance::Claim SingleInstance::claim(Kind request, const QStringList& paths, int timeoutMs) {
    const auto message = encode(paths, request);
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
    QDeadlineTimer deadline(timeoutMs);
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
    const auto messageFor = [&](bool older) {
        return [&, older](qint64 runningPid) {
            const QString runningExecutable = m_executableOf(runningPid);
            const bool asCopy = mayAsk && !runningExecutable.isEmpty() &&
                                resolved(runningExecutable) != resolved(m_copy.executable);
            if (!older)
                return asCopy ? *copyMessage : *message;
            return (asCopy ? encodeForOlderCopies(paths, Kind::AnotherCopy, m_copy.imageTree)
                           : encodeForOlderCopies(paths, request))
                .value_or(QByteArray());
        };
    };
    HandOver result = handOver(m_socketPath, messageFor(false), timeoutMs, m_peerOf);
    if (result.attempt == Attempt::ClosedUnanswered) {
        // An older copy refuses what it cannot read: it is asked again in
        // its own words.
        result = handOver(m_socketPath, messageFor(true), int(deadline.remainingTime()), m_peerOf);
    }
    m_runningPid = result.peerPid;
    switch (result.attempt) {
    case Attempt::Acknowledged:
        return Claim::HandedOver;
    case Attempt::GivenWay:
        return Claim::AnotherCopy;
    case Attempt::Unanswered:
    case Attempt::ClosedUnanswered:
        m_error = QStringLiteral("The running copy of the program did not answer.");
        return Claim::Failed;
    case Attempt::Refused:
        m_error = result.error.isEmpty()
                      ? QStringLiteral("The program's socket belongs to another user.")
                      : result.error;
        return Claim::Failed;
    case Attempt::NoServer:
        break;
    }
    listen();
    return Claim::Running;
}

std::optional<qint64> SingleInstance::askToQuit(const QString& socketPath, int timeoutMs,
                                                const PeerOf& peerOf) {
    if (socketPath.isEmpty())
        return std::nullopt;
    const QByteArray message = *encode({}, Kind::Quit);
    // The copy listening may be this very process: it is not asked.
    const auto notThisProcess = [](const Peer& peer) {
        return peer.processId != QCoreApplication::applicationPid();
    };
    const HandOver result = handOver(
        socketPath, [&](qint64) { return message; }, timeoutMs, peerOf, notThisProcess);
    if (result.attempt != Attempt::GivenWay || result.peerPid <= 0)
        return std::nullopt;
    return result.peerPid;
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

bool SingleInstance::listen() {
    if (m_thread)
        return isListening();
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("Quillomar.handover"));
    m_reception = new Reception(*this);
    m_reception->moveToThread(m_thread.get());
    m_thread->start();
    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        m_reception, [&] { listening = m_reception->listen(&error); },
        Qt::BlockingQueuedConnection);
    if (!listening)
        m_error = error;
    return listening;
}

void SingleInstance::accept(QLocalSocket* socket, QObject* reception) {
    auto* const place = static_cast<Reception*>(reception);
    // Counted until the socket is gone, however it ends; at the limit, later
    // launches wait in the system's queue.
    if (++m_connections >= maxConnections)
        place->setPaused(true);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QObject::destroyed, place, [this, place, received] {
        m_buffered -= received->size();
        place->setPaused(--m_connections >= maxConnections);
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
    connect(socket, &QLocalSocket::readyRead, place, [this, socket, received, stalled] {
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
            // Answered on receipt, here on the listener's thread, and acted
            // on after on the main thread: however busy that is, and however
            // long what the message leads to takes (a picker, an alert), the
            // launch waits only for its message to arrive.
            socket->write(QByteArray(1, *reply));
            socket->flush();
            socket->disconnectFromServer();
            QMetaObject::invokeMethod(
                this, [this, decoded, reply = *reply] { deliver(decoded, reply); },
                Qt::QueuedConnection);
            return;
        }
        }
    });
}

void SingleInstance::deliver(const Decoded& decoded, char reply) {
    if (reply == givingWay) {
        if (decoded.imageTree.isEmpty())
            emit quitRequested();
        else
            emit imageCopyStarted(decoded.imageTree);
        return;
    }
    if (!decoded.known)
        return;
    switch (decoded.kind) {
    case Kind::Files:
    case Kind::AnotherCopy:
        if (!decoded.paths.isEmpty())
            emit filesOpened(decoded.paths);
        break;
    case Kind::Toggle:
    case Kind::Show:
    case Kind::Hide:
        emit panelAsked(decoded.kind);
        break;
    case Kind::Quit:
        break;
    }
}

std::optional<char> SingleInstance::answer(const QLocalSocket& socket,
                                           const Decoded& decoded) const {
    const bool asksOfCopies = !decoded.known || decoded.kind == Kind::AnotherCopy;
    if (decoded.kind == Kind::Quit && decoded.known)
        return givingWay;
    if (!asksOfCopies || m_copy.executable.isEmpty())
        return acknowledgement;
    // What the other copy is, from the kernel's records, not from its word.
    const auto peer = m_peerOf(socket.socketDescriptor());
    const QString executable = peer ? m_executableOf(peer->processId) : QString();
    if (!decoded.known) {
        // A newer copy's message this one cannot read: a copy of another
        // executable (or of this one, replaced since this copy started) takes
        // over, the same one again is sent on its way; either way one runs.
        // The kernel names this copy's own file "… (deleted)" once replaced.
        QString own = m_executableOf(QCoreApplication::applicationPid());
        if (own.isEmpty())
            own = m_copy.executable;
        const bool sameFile = resolved(executable) == resolved(own);
        return sameFile || executable.isEmpty() ? acknowledgement : givingWay;
    }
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
