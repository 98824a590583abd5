#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLocalSocket;
class QThread;

namespace platform {

class LocalListener;

// Keeps one running copy of the program per user. The first launch listens on
// a local socket that only its user can reach; a later launch of the same
// executable hands the files it was given (or its wish to show or hide the
// panel) to that copy and ends. A launch of another copy (a development
// build, a new version in its image) says so instead: the running copy then
// gives way to it. Connections are read and answered on a thread of their
// own, so a busy main thread never leaves a launch without its answer; what
// they ask for is delivered to the main thread after.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Running,     // this process is the one instance (see isListening())
        HandedOver,  // another instance runs and acknowledged the files
        AnotherCopy, // another copy runs and gives way: see runWhenFree()
        Failed,      // another instance may run but did not take the files; see errorString()
    };

    // What this copy of the program is.
    struct Copy {
        QString executable;       // its executable file
        QString imageTree;        // the unpacked image's tree it runs from (APPDIR); empty: none
        bool development = false; // neither installed nor run from an image
        // Our desktop entry's file name: an image's tree holds it at its top.
        QString desktopEntry;
        // Whether this copy steps aside for a new version started from its image.
        bool stepsAsideForImages = false;
    };

    // What the kernel tells of the process at the other end of a connection;
    // tests put in other processes.
    struct Peer {
        uint userId = 0;
        qint64 processId = 0;
    };
    using PeerOf = std::function<std::optional<Peer>(qintptr socketDescriptor)>;
    using ExecutableOf = std::function<QString(qint64 processId)>;

    explicit SingleInstance(QString socketPath = standardSocketPath(), QObject* parent = nullptr);
    SingleInstance(QString socketPath, Copy copy, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's socket, in the user's runtime folder (XDG_RUNTIME_DIR); where
    // there is none, in a folder of the user's home that only the user can
    // enter, so that no other user can take or block the name. Empty when no
    // such folder can be made.
    static QString standardSocketPath();

    // Hands `paths` (absolute) to the running instance and waits at most
    // `timeoutMs` for its acknowledgement, running a local event loop; when no
    // instance runs (no socket, or one left behind by a crash) this process
    // becomes the running instance and listens. A running copy that closes
    // without an answer (an older one refusing a newer message) is asked
    // again in the older copies' version; an answer byte of a newer copy
    // counts as taken.
    Claim claim(const QStringList& paths, int timeoutMs = 5000);
    // The same with what this launch asks of the running instance (see Kind
    // below): its files, or to toggle, show or hide its panel.
    enum class Kind : char {
        Files = 1,       // open these files
        AnotherCopy = 2, // another executable of the program starts: give way?
        Toggle = 3,      // show the panel, or hide it when it shows (a second start)
        Show = 4,
        Hide = 5,
        Quit = 6, // a development copy asks every other copy to quit
    };
    Claim claim(Kind request, const QStringList& paths, int timeoutMs = 5000);
    // After Claim::AnotherCopy: claims the place again once the running copy
    // has ended (checked every `pollMs`), then emits settled().
    void runWhenFree(int pollMs = 100);

    // Where the facts about a peer come from (the kernel's, by default).
    void setPeerFacts(PeerOf peer, ExecutableOf executable);
    // The process at the other end (peer credentials) and a process's
    // executable (/proc/<pid>/exe): the kernel's own records.
    static std::optional<Peer> kernelPeer(qintptr socketDescriptor);
    static QString kernelExecutable(qint64 processId);

    // Whether later launches can reach this instance. A process that could
    // not make its socket still runs, alone.
    bool isListening() const;
    QString socketPath() const { return m_socketPath; }
    QString errorString() const { return m_error; }

    // The hand-over message: a magic word, a version byte, the kind of
    // message and the length of the payload (32-bit big-endian); every
    // version keeps this header, so that any copy can tell where a message
    // ends. From version 3 on the payload is a list of fields, each a tag
    // byte, its length (32-bit big-endian) and its bytes: a path (UTF-8,
    // absolute, in order) or the tree of the image a copy runs from. A reader
    // skips the fields it does not know and answers a kind it does not know
    // (it gives way to another executable, else acknowledges), so that copies
    // of different versions still leave one copy running. Version 2, what
    // older copies send and read, has the same header and kinds 1 and 2, its
    // payload each path ended by a NUL byte, a copy message's first the tree.
    static constexpr char currentVersion = 3;
    static constexpr char olderVersion = 2;
    static constexpr qsizetype headerSize = 10;
    static constexpr qsizetype maxPayload = 4 * 1024 * 1024;
    // The running copy took the files: the launch ends.
    static constexpr char acknowledgement = '\x06';
    // The running copy gives way: the other copy runs.
    static constexpr char givingWay = '\x11';

    // Hand-overs are a few bytes from a launch that ends at once: a few
    // connections at a time, and a bound on the bytes held across them, keep
    // stalled or flooding senders from taking the program's memory.
    static constexpr int maxConnections = 4;
    static constexpr qsizetype maxBuffered = 2 * (maxPayload + headerSize);
    // Connections open and bytes held now (for tests).
    int openConnections() const { return m_connections; }
    qsizetype bufferedBytes() const { return m_buffered; }

    // The message for `paths`; nothing when a path is not absolute, holds a
    // NUL or the whole is over maxPayload. A copy message also carries
    // `imageTree`, empty or absolute.
    static std::optional<QByteArray> encode(const QStringList& paths, Kind kind = Kind::Files,
                                            const QString& imageTree = {});
    // The same in the older copies' version: a copy message, or a files
    // message for every other kind (a plain second start for them).
    static std::optional<QByteArray> encodeForOlderCopies(const QStringList& paths, Kind kind,
                                                          const QString& imageTree = {});

    struct Decoded {
        enum class Status { Incomplete, Complete, Invalid };
        Status status = Status::Incomplete;
        Kind kind = Kind::Files; // a kind of a newer version when !known
        QStringList paths;
        QString imageTree;
        char version = 0;
        bool known = true;     // this copy knows the kind
        int skippedFields = 0; // fields of a newer version, or of no use to the kind
    };
    // Reads a message from the bytes received so far.
    static Decoded decode(const QByteArray& bytes);

    // A development copy's request to every other copy of its session to
    // quit, over the socket at `socketPath`: the process id of the copy that
    // gives way, or none (no copy listens, the one listening is this
    // process, or it did not answer). Blocks the calling thread up to
    // `timeoutMs`: call it from a worker.
    static std::optional<qint64> askToQuit(const QString& socketPath, int timeoutMs,
                                           const PeerOf& peerOf = kernelPeer);

signals:
    // Files that a later launch handed over: absolute paths, in their order;
    // emitted from the event loop just after their receipt was acknowledged.
    void filesOpened(const QStringList& paths);
    // A new version started from its image (the tree holds our desktop
    // entry at its top) and waits for this copy to step aside.
    void imageCopyStarted(const QString& imageTree);
    // A development copy started and asks this one to quit.
    void quitRequested();
    // A later launch asks to toggle, show or hide the panel.
    void panelAsked(platform::SingleInstance::Kind request);
    // runWhenFree() has claimed the place again: see isListening().
    void settled();

private:
    class Reception;
    bool listen();
    // On the listener's thread, from here on.
    void accept(QLocalSocket* socket, QObject* reception);
    bool isOurs(const QLocalSocket& socket) const;
    // The answer to a complete message: acknowledgement, givingWay or none
    // (the message is ignored).
    std::optional<char> answer(const QLocalSocket& socket, const Decoded& decoded) const;
    bool isOurImage(const QString& imageTree, const QString& executable) const;
    // Back on the main thread: what the answered message asks for.
    void deliver(const Decoded& decoded, char reply);

    QString m_socketPath;
    Copy m_copy;
    PeerOf m_peerOf = kernelPeer;
    ExecutableOf m_executableOf = kernelExecutable;
    qint64 m_runningPid = 0;
    std::unique_ptr<QThread> m_thread;
    Reception* m_reception = nullptr;
    std::atomic<LocalListener*> m_listener = nullptr;
    QString m_error;
    std::atomic<int> m_connections = 0;
    std::atomic<qsizetype> m_buffered = 0;
};

} // namespace platform
