#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace platform {

// A listening local socket that stays reachable. QLocalServer closes for good
// and removes its socket file when one accept() fails (say, the process is out
// of descriptors), so every later launch would start a second copy; this one
// pauses and tries again instead, and listens again should its socket break.
// It lives on one thread; isListening() may be asked from any.
class LocalListener : public QObject {
    Q_OBJECT
public:
    explicit LocalListener(QObject* parent = nullptr);
    // Stops listening and removes the socket file, unless another process has
    // put its own in its place meanwhile.
    ~LocalListener() override;

    // Listens at `path` (replacing whatever is there), a socket file only its
    // user may open. False with errorString() when it cannot.
    bool listen(const QString& path);
    bool isListening() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }

    // While paused, connections wait in the system's queue, not accepted.
    void setPaused(bool paused);

    // How long accepting rests after the process ran out of descriptors.
    static constexpr int retryMs = 200;

signals:
    // An accepted connection, owned by the receiver (parented to the listener).
    void newConnection(QLocalSocket* socket);

private:
    bool open();
    void close(bool removeFile);
    void acceptPending();
    void updateNotifier();

    QString m_path;
    QString m_error;
    // Read from other threads by isListening().
    std::atomic<int> m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_retry;
    bool m_paused = false;
};

} // namespace platform
