/*
 * Exercises the claim on a socket path over real local sockets: the first claim listens and
 * reports Running, a later one sends its files or panel request and reports HandedOver, and one
 * that gets no acknowledgement, or holds a path that cannot be sent, reports Failed. The
 * acknowledgement comes from a listener thread, while the signals are handled in the running
 * instance's own thread. The tests therefore check the result of claim() first and wait for
 * delivery before comparing what arrived. The last three tests use no socket and feed bytes
 * straight to encode and decode.
 */
#include "platform/SingleInstance.h"

#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::SingleInstance;
using Claim = SingleInstance::Claim;
using Status = SingleInstance::Decoded::Status;

// Waits for `signal` of `sender`, with a generous cap so that a fault fails
// the test instead of hanging it.
template <typename Object, typename Signal> bool waitFor(Object* sender, Signal signal) {
    QEventLoop loop;
    bool arrived = false;
    // The loop is the context object of both connections, so a signal or timeout that comes after
    // this function returns cannot touch its dead locals. A signal emitted before the call is
    // missed.
    QObject::connect(sender, signal, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    // The timeout quits the loop without setting `arrived`, so the result tells the two endings
    // apart.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived;
}

// Builds the ten bytes before a payload: four fixed letters, version 2, kind 1, then the length
// with its highest byte first. A length of 300 ends in 00 00 01 2C. The explicit size 6 leaves out
// the literal's closing NUL.
QByteArray frameHeader(quint32 length) {
    QByteArray bytes("QLMR\x02\x01", 6);
    bytes += char(length >> 24);
    bytes += char(length >> 16);
    bytes += char(length >> 8);
    bytes += char(length);
    return bytes;
}

// The length counts payload bytes alone, without the header. A version 2 payload is a run of
// paths, each ended by a NUL.
QByteArray message(const QByteArray& payload) {
    return frameHeader(static_cast<quint32>(payload.size())) + payload;
}

struct SingleInstanceTest : ::testing::Test {
    QString socketPath = test::env().home + QStringLiteral("/quillomar.socket");

    // The running instance, recording what it receives.
    std::unique_ptr<SingleInstance> running;
    // One entry for each filesOpened signal, so the files of one launch stay grouped and separate
    // launches can be told apart.
    QList<QStringList> received;

    void startRunning() {
        running = std::make_unique<SingleInstance>(socketPath);
        // Connected before the claim, so nothing that arrives once the socket listens can go
        // unrecorded.
        QObject::connect(running.get(), &SingleInstance::filesOpened,
                         [this](const QStringList& paths) { received << paths; });
        ASSERT_EQ(running->claim({}), Claim::Running);
        ASSERT_TRUE(running->isListening()) << running->errorString().toStdString();
    }
};

TEST_F(SingleInstanceTest, aLaterLaunchHandsItsFilesToTheRunningOne) {
    startRunning();
    // The rows cover spaces, non-ASCII letters, a repeated path that must not be merged, and a
    // newline and tab, which must not act as separators.
    const QList<QStringList> launches = {
        {QStringLiteral("/home/u/Rows.quillomar")},
        {QStringLiteral("/home/u/with space/\u00e9t\u00e9 \u65e5\u672c.quillomarpreset"),
         QStringLiteral("/b/two.quillomar"), QStringLiteral("/b/two.quillomar")},
        {QStringLiteral("/odd\nname/with\ttabs.quillomar")},
    };
    for (const QStringList& files : launches) {
        SingleInstance later(socketPath);
        EXPECT_EQ(later.claim(files), Claim::HandedOver) << later.errorString().toStdString();
        EXPECT_FALSE(later.isListening());
    }
    // Each launch's files arrive, in order, once their receipt was acknowledged.
    EXPECT_TRUE(test::waitFor([&] { return received.size() == launches.size(); }));
    EXPECT_EQ(received, launches);
}

// What the files lead to may take long (a picker on a large file): the
// launch that handed them over is answered on their receipt, not after.
TEST_F(SingleInstanceTest, theHandOverIsAcknowledgedBeforeTheFilesAreOpened) {
    QThread thread;
    thread.start();
    QObject inThread;
    inThread.moveToThread(&thread);
    std::unique_ptr<SingleInstance> busy;
    QSemaphore opened, released;
    // The blocking call makes the instance belong to the other thread and has it listening before
    // the launch below starts. It also keeps the captured references valid while the lambda runs.
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            busy = std::make_unique<SingleInstance>(socketPath);
            QObject::connect(busy.get(), &SingleInstance::filesOpened, [&](const QStringList&) {
                opened.release();
                released.tryAcquire(1, 20000); // busy until the launch has its answer
            });
            ASSERT_EQ(busy->claim({}), Claim::Running);
        },
        Qt::BlockingQueuedConnection);
    SingleInstance later(socketPath);
    // The launch waits 2 seconds but the handler may block for 20, so an acknowledgement sent only
    // after the handler returned would come too late and the claim would fail.
    EXPECT_EQ(later.claim({QStringLiteral("/big.quillomar")}, 2000), Claim::HandedOver)
        << later.errorString().toStdString();
    released.release();
    EXPECT_TRUE(opened.tryAcquire(1, 20000));
    // The instance is destroyed in the thread it lives in, while that thread still has an event
    // loop. This call also waits for the filesOpened handler to finish.
    QMetaObject::invokeMethod(
        &inThread, [&] { busy.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// The running copy's main thread is busy (a long rebuild, a disk that does
// not answer) for longer than a launch waits: the launch is still answered,
// and what it handed over arrives once the main thread is free.
TEST_F(SingleInstanceTest, aBusyMainThreadStillAnswersTheHandOver) {
    startRunning();
    std::optional<Claim> claimed;
    QSemaphore answered;
    QThread launch;
    QObject inLaunch;
    inLaunch.moveToThread(&launch);
    launch.start();
    // Queued, since inLaunch lives in the other thread: the call returns at once and the claim
    // runs alongside this blocked thread. The semaphore then guards `claimed` and the captured
    // locals.
    QMetaObject::invokeMethod(&inLaunch, [&] {
        SingleInstance later(socketPath);
        claimed = later.claim({QStringLiteral("/busy.quillomar")}, 1000);
        answered.release();
    });
    // Busy: no event of this thread is handled until the launch has its
    // answer (or, when none comes, has given up after its second).
    ASSERT_TRUE(answered.tryAcquire(1, 30000));
    launch.quit();
    launch.wait();
    EXPECT_EQ(claimed, Claim::HandedOver);
    // This thread has handled no events yet, so the files are acknowledged but not delivered. The
    // wait below lets them in.
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(test::waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QStringList>{{QStringLiteral("/busy.quillomar")}});
}

// A start with no files, and --toggle, --show and --hide, ask for the panel.
TEST_F(SingleInstanceTest, aLaterLaunchAsksForThePanel) {
    startRunning();
    QList<SingleInstance::Kind> asked;
    QObject::connect(running.get(), &SingleInstance::panelAsked,
                     [&](SingleInstance::Kind kind) { asked << kind; });
    // Toggle appears twice to show that repeated requests are neither merged nor dropped. Each
    // claim returns before the next begins, which fixes the expected order.
    const QList<SingleInstance::Kind> requests = {
        SingleInstance::Kind::Toggle, SingleInstance::Kind::Show, SingleInstance::Kind::Hide,
        SingleInstance::Kind::Toggle};
    for (const SingleInstance::Kind request : requests) {
        SingleInstance later(socketPath);
        EXPECT_EQ(later.claim(request, {}), Claim::HandedOver) << later.errorString().toStdString();
    }
    EXPECT_TRUE(test::waitFor([&] { return asked.size() == requests.size(); }));
    EXPECT_EQ(asked, requests);
    EXPECT_TRUE(received.isEmpty());
}

// An empty list still counts as a hand-over, so the launch learns that another copy runs even when
// it has nothing to open.
TEST_F(SingleInstanceTest, aLaterLaunchWithoutFilesDeliversNothing) {
    startRunning();
    SingleInstance later(socketPath);
    EXPECT_EQ(later.claim({}), Claim::HandedOver);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, aSocketLeftBehindIsTakenOver) {
    struct Case {
        const char* name;
        bool socketFile;
    };
    for (const Case& c : {Case{"socket of an ended process", true}, Case{"plain file", false}}) {
        SCOPED_TRACE(c.name);
        if (c.socketFile) {
            // Binding creates the socket file and closing the descriptor does not remove it, so
            // the path exists but nobody listens there, as after a crash.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = socketPath.toUtf8();
            // The extra byte copies the terminating NUL; the path and that NUL must fit in
            // sun_path.
            std::memcpy(address.sun_path, path.constData(), path.size() + 1);
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else {
            QFile file(socketPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::exists(socketPath));
        startRunning();
        SingleInstance later(socketPath);
        EXPECT_EQ(later.claim({QStringLiteral("/r.quillomar")}), Claim::HandedOver);
        // Delivered from the listener's thread to this one after the answer.
        EXPECT_TRUE(test::waitFor([&] { return !received.isEmpty(); }));
        EXPECT_EQ(received, QList<QStringList>{{QStringLiteral("/r.quillomar")}});
        // Ending the running copy frees the path for the next case. Without the clear, that case's
        // wait would pass on the files of this one.
        running.reset();
        received.clear();
    }
}

// A claim that carries files also becomes Running when no copy answers; the files are then this
// process's own to open.
TEST_F(SingleInstanceTest, theNameIsFreeAgainWhenTheRunningOneEnds) {
    startRunning();
    running.reset();
    SingleInstance next(socketPath);
    EXPECT_EQ(next.claim({QStringLiteral("/r.quillomar")}), Claim::Running);
    EXPECT_TRUE(next.isListening());
}

// Unlike a leftover file, this path has a live listener, so the claim must neither take it over
// nor report success. Silence until the 300 ms limit and an early close both end in Failed with an
// error text.
TEST_F(SingleInstanceTest, aHandOverThatIsNotAcknowledgedFails) {
    struct Case {
        const char* name;
        bool closesAtOnce;
    };
    for (const Case& c : {Case{"closes without answer", true}, Case{"never answers", false}}) {
        SCOPED_TRACE(c.name);
        QLocalServer mute;
        ASSERT_TRUE(mute.listen(socketPath));
        QObject::connect(&mute, &QLocalServer::newConnection, [&] {
            QLocalSocket* socket = mute.nextPendingConnection();
            if (c.closesAtOnce)
                socket->disconnectFromServer();
        });
        SingleInstance later(socketPath);
        EXPECT_EQ(later.claim({QStringLiteral("/r.quillomar")}, 300), Claim::Failed);
        EXPECT_FALSE(later.isListening());
        EXPECT_FALSE(later.errorString().isEmpty());
    }
}

// A relative path depends on the working directory of the process that reads it. The claim fails
// before any socket is created, even though no other copy runs.
TEST_F(SingleInstanceTest, relativePathsAreNotHandedOver) {
    SingleInstance launch(socketPath);
    EXPECT_EQ(launch.claim({QStringLiteral("rows/r.quillomar")}), Claim::Failed);
    EXPECT_FALSE(QFile::exists(socketPath));
}

TEST_F(SingleInstanceTest, theRunningOneDropsMalformedMessagesAndKeepsListening) {
    startRunning();
    // Among these are a foreign protocol, a relative path, an empty second path, a path without
    // its closing NUL, a length one above the limit with no payload sent, and extra bytes after a
    // complete message.
    const QList<QByteArray> bad = {
        QByteArray("GET / HTTP/1.0\r\n\r\n"),
        message(QByteArray("relative/r.quillomar", 20) + '\0'),
        message(QByteArray("/a\0\0", 4)),
        message(QByteArray("/bad\xff\xfe.quillomar\0", 16)),
        message(QByteArray("/no-end")),
        frameHeader(SingleInstance::maxPayload + 1),
        message(QByteArray("/a\0", 3)) + "more",
    };
    for (const QByteArray& bytes : bad) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QLocalSocket client;
        client.connectToServer(socketPath);
        ASSERT_TRUE(client.waitForConnected(30000));
        client.write(bytes);
        // The client never closes by itself, so this signal means the running copy ended the
        // connection. The empty read below shows that it sent no acknowledgement first.
        ASSERT_TRUE(waitFor(&client, &QLocalSocket::disconnected));
        EXPECT_TRUE(client.readAll().isEmpty());
    }
    EXPECT_TRUE(received.isEmpty());
    SingleInstance later(socketPath);
    EXPECT_EQ(later.claim({QStringLiteral("/r.quillomar")}), Claim::HandedOver);
    EXPECT_TRUE(test::waitFor([&] { return !received.isEmpty(); }));
    // Exact equality also proves that none of the malformed messages delivered a path late.
    EXPECT_EQ(received, QList<QStringList>{{QStringLiteral("/r.quillomar")}});
}

TEST(SingleInstanceMessage, everyPrefixOfAMessageIsIncompleteAndTheWholeDecodes) {
    const QStringList paths = {QStringLiteral("/a/b.quillomar"),
                               QStringLiteral("/\u00e9.quillomar")};
    const auto bytes = SingleInstance::encode(paths);
    ASSERT_TRUE(bytes);
    // Starts at zero bytes and also cuts inside the two-byte é. Incomplete, as opposed to Invalid,
    // tells a reader to keep the bytes and wait for more.
    for (qsizetype n = 0; n < bytes->size(); ++n)
        EXPECT_EQ(SingleInstance::decode(bytes->left(n)).status, Status::Incomplete) << n;
    const auto decoded = SingleInstance::decode(*bytes);
    EXPECT_EQ(decoded.status, Status::Complete);
    EXPECT_EQ(decoded.paths, paths);
}

// One bad path refuses the whole list, so no launch is handed over in part. The size 11 keeps the
// NUL inside the string, and the slash makes `huge` one byte longer than maxPayload.
TEST(SingleInstanceMessage, encodingRefusesWhatCannotTravel) {
    EXPECT_FALSE(SingleInstance::encode({QStringLiteral("/ok"), QStringLiteral("not/absolute")}));
    EXPECT_FALSE(SingleInstance::encode({QStringLiteral("")}));
    EXPECT_FALSE(SingleInstance::encode({QString::fromUtf8("/nul\0inside", 11)}));
    const QString huge = u'/' + QString(SingleInstance::maxPayload, u'x');
    EXPECT_FALSE(SingleInstance::encode({huge}));
}

// Each part is judged as soon as it is there: one wrong letter, an unsupported version in the
// fifth byte, or a length over the limit with no payload yet. A reader need not wait for bytes
// that may never come.
TEST(SingleInstanceMessage, aWrongStartIsRefusedBeforeTheRestArrives) {
    EXPECT_EQ(SingleInstance::decode("X").status, Status::Invalid);
    EXPECT_EQ(SingleInstance::decode(QByteArray("QLMR\x01", 5)).status, Status::Invalid);
    EXPECT_EQ(SingleInstance::decode(frameHeader(SingleInstance::maxPayload + 1)).status,
              Status::Invalid);
}

} // namespace
