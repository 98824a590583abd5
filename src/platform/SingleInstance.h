#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalSocket;

namespace platform {

class LocalListener;

// Keeps one running copy of the program per user. The first launch listens on
// a local socket that only its user can reach; a later launch hands the files
// it was given to that copy and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Running,    // this process is the one instance (see isListening())
        HandedOver, // another instance runs and acknowledged the files
        Failed,     // another instance may run but did not take the files; see errorString()
    };

    explicit SingleInstance(QString socketPath = standardSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's socket, in the user's runtime folder (XDG_RUNTIME_DIR); where
    // there is none, in a folder of the user's home that only the user can
    // enter, so that no other user can take or block the name. Empty when no
    // such folder can be made.
    static QString standardSocketPath();

    // Hands `paths` (absolute) to the running instance and waits at most
    // `timeoutMs` for its acknowledgement, running a local event loop; when no
    // instance runs (no socket, or one left behind by a crash) this process
    // becomes the running instance and listens.
    Claim claim(const QStringList& paths, int timeoutMs = 5000);

    // Whether later launches can reach this instance. A process that could
    // not make its socket still runs, alone.
    bool isListening() const;
    QString socketPath() const { return m_socketPath; }
    QString errorString() const { return m_error; }

    // The hand-over message: a magic word, a version byte and the length of
    // the payload (32-bit big-endian), then each path as UTF-8 ended by a NUL
    // byte (the one byte no path can hold).
    static constexpr qsizetype maxPayload = 4 * 1024 * 1024;
    static constexpr char acknowledgement = '\x06';

    // Hand-overs are a few bytes from a launch that ends at once: a few
    // connections at a time, and a bound on the bytes held across them, keep
    // stalled or flooding senders from taking the program's memory.
    static constexpr int maxConnections = 4;
    static constexpr qsizetype maxBuffered = 2 * (maxPayload + 9);
    // Connections open and bytes held now (for tests).
    int openConnections() const { return m_connections; }
    qsizetype bufferedBytes() const { return m_buffered; }

    // The message for `paths`; nothing when a path is not absolute, holds a
    // NUL or the whole is over maxPayload.
    static std::optional<QByteArray> encode(const QStringList& paths);

    struct Decoded {
        enum class Status { Incomplete, Complete, Invalid };
        Status status = Status::Incomplete;
        QStringList paths;
    };
    // Reads a message from the bytes received so far.
    static Decoded decode(const QByteArray& bytes);

signals:
    // Files that a later launch handed over: absolute paths, in their order;
    // emitted from the event loop just after their receipt was acknowledged.
    void filesOpened(const QStringList& paths);

private:
    enum class Attempt { NoServer, Acknowledged, Unanswered, Refused };
    Attempt handOver(const QByteArray& message, int timeoutMs);
    bool listen();
    void accept(QLocalSocket* socket);

    QString m_socketPath;
    LocalListener* m_listener = nullptr;
    QString m_error;
    int m_connections = 0;
    qsizetype m_buffered = 0;
};

} // namespace platform
