// Copies of different versions meet: each reads what the other sends, or at
// least answers it, so that one copy runs; and a development copy asks the
// copy of its own session to quit.
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using platform::SingleInstance;
using Claim = SingleInstance::Claim;
using Kind = SingleInstance::Kind;
using Status = SingleInstance::Decoded::Status;

const QString installed = QStringLiteral("/home/u/.local/bin/quillomar");
const QString development = QStringLiteral("/home/u/src/build/quillomar");

QByteArray lengthBytes(quint32 value) {
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char(value >> shift);
    return bytes;
}

QByteArray versioned(char version, char kind, const QByteArray& payload) {
    return QByteArray("QLMR", 4) + version + kind + lengthBytes(quint32(payload.size())) + payload;
}

QByteArray field(char tag, const QByteArray& value) {
    return tag + lengthBytes(quint32(value.size())) + value;
}

// Sends raw bytes to the socket; the one-byte answer, empty when the
// connection closed without one.
QByteArray exchange(const QString& socketPath, const QByteArray& bytes) {
    QLocalSocket client;
    client.connectToServer(socketPath);
    EXPECT_TRUE(client.waitForConnected(30000));
    client.write(bytes);
    client.flush();
    test::waitFor(
        [&] {
            return client.bytesAvailable() > 0 || client.state() == QLocalSocket::UnconnectedState;
        },
        30000);
    return client.read(1);
}

struct Versions : ::testing::Test {
    QString socketPath = test::env().home + QStringLiteral("/quillomar.socket");
    std::unique_ptr<SingleInstance> running;
    QList<QStringList> received;
    int quitAsks = 0;
    QString peerExecutable = installed;

    // The installed copy runs; the launches it meets run `peerExecutable`.
    void startRunning() {
        running = std::make_unique<SingleInstance>(
            socketPath, SingleInstance::Copy{installed, {}, false, {}, true});
        running->setPeerFacts(
            [](qintptr) {
                return SingleInstance::Peer{::getuid(), 4243};
            },
            [this](qint64 pid) { return pid == 4243 ? peerExecutable : QString(); });
        QObject::connect(running.get(), &SingleInstance::filesOpened,
                         [this](const QStringList& paths) { received << paths; });
        QObject::connect(running.get(), &SingleInstance::quitRequested, [this] { ++quitAsks; });
        ASSERT_EQ(running->claim({}), Claim::Running);
    }
};

// A newer copy's message: kinds and fields this copy does not know are
// answered, never dropped with the connection.
TEST_F(Versions, aNewerMessageIsAnsweredSoThatOneCopyRuns) {
    const QByteArray path = field(1, "/r.quillomar");
    const QByteArray unknownField = field(9, "whatever comes later");
    struct Row {
        const char* what;
        QByteArray bytes;
        QString sender;
        char answer;
        QList<QStringList> files;
        int quits;
    } const rows[] = {
        {"an unknown kind from another executable: this copy gives way",
         versioned(7, 0x40, unknownField + path),
         development,
         SingleInstance::givingWay,
         {},
         1},
        {"an unknown kind from the same executable: acknowledged, nothing done",
         versioned(7, 0x40, unknownField + path),
         installed,
         SingleInstance::acknowledgement,
         {},
         0},
        {"a known kind with an unknown field: the rest is read",
         versioned(7, char(Kind::Files), unknownField + path),
         installed,
         SingleInstance::acknowledgement,
         {{QStringLiteral("/r.quillomar")}},
         0},
        {"this version's files, an unknown field among them",
         versioned(3, char(Kind::Files), path + unknownField),
         development,
         SingleInstance::acknowledgement,
         {{QStringLiteral("/r.quillomar")}},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        received.clear();
        quitAsks = 0;
        peerExecutable = row.sender;
        startRunning();
        EXPECT_EQ(exchange(socketPath, row.bytes), QByteArray(1, row.answer));
        test::waitFor([&] { return !received.isEmpty() || quitAsks > 0; }, 500);
        EXPECT_EQ(received, row.files);
        EXPECT_EQ(quitAsks, row.quits);
        running.reset();
    }
}

// What older copies send (version 2) is read as before.
TEST_F(Versions, anOlderCopysMessageIsRead) {
    startRunning();
    const QByteArray files =
        versioned(2, char(Kind::Files), QByteArray("/a.quillomar\0/b c\0", 18));
    EXPECT_EQ(exchange(socketPath, files), QByteArray(1, SingleInstance::acknowledgement));
    EXPECT_TRUE(test::waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received,
              (QList<QStringList>{{QStringLiteral("/a.quillomar"), QStringLiteral("/b c")}}));
    // An older development copy says it is one; this copy gives way.
    peerExecutable = development;
    const QByteArray copy = versioned(2, char(Kind::AnotherCopy), QByteArray("\0", 1));
    EXPECT_EQ(exchange(socketPath, copy), QByteArray(1, SingleInstance::givingWay));
    EXPECT_TRUE(test::waitFor([&] { return quitAsks == 1; }));
}

// An older running copy refuses what it cannot read (it closes without a
// word); the launch asks again in its words and is taken, so only one copy
// runs.
TEST_F(Versions, anOlderRunningCopyIsAskedAgainInItsOwnWords) {
    struct Row {
        const char* what;
        Kind request;
        QStringList files;
    } const rows[] = {
        {"files", Kind::Files, {QStringLiteral("/r.quillomar")}},
        {"a second start", Kind::Toggle, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QLocalServer older;
        ASSERT_TRUE(older.listen(socketPath));
        QList<QByteArray> got;
        QObject::connect(&older, &QLocalServer::newConnection, [&] {
            QLocalSocket* socket = older.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                const QByteArray bytes = socket->readAll();
                got << bytes;
                // It knows version 2 alone, as its decoder did.
                if (bytes.size() > 4 && bytes[4] == 2)
                    socket->write(QByteArray(1, SingleInstance::acknowledgement));
                socket->disconnectFromServer();
            });
        });
        SingleInstance later(socketPath);
        EXPECT_EQ(later.claim(row.request, row.files), Claim::HandedOver)
            << later.errorString().toStdString();
        EXPECT_FALSE(later.isListening());
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[0][4], SingleInstance::currentVersion);
        const auto decoded = SingleInstance::decode(got[1]);
        EXPECT_EQ(decoded.status, Status::Complete);
        EXPECT_EQ(decoded.version, SingleInstance::olderVersion);
        EXPECT_EQ(decoded.kind, Kind::Files);
        EXPECT_EQ(decoded.paths, row.files);
        older.close();
        QFile::remove(socketPath);
    }
}

TEST(SingleInstanceMessages, everyKindTravelsAndOlderCopiesGetTheirOwnWords) {
    const QStringList files = {QStringLiteral("/a/b.quillomar"), QStringLiteral("/\u00e9 c")};
    for (const Kind kind :
         {Kind::Files, Kind::AnotherCopy, Kind::Toggle, Kind::Show, Kind::Hide, Kind::Quit}) {
        SCOPED_TRACE(int(kind));
        const QString tree =
            kind == Kind::AnotherCopy ? QStringLiteral("/tmp/.mount_x") : QString();
        const auto bytes = SingleInstance::encode(files, kind, tree);
        ASSERT_TRUE(bytes);
        const auto decoded = SingleInstance::decode(*bytes);
        EXPECT_EQ(decoded.status, Status::Complete);
        EXPECT_EQ(decoded.kind, kind);
        EXPECT_TRUE(decoded.known);
        EXPECT_EQ(decoded.paths, files);
        EXPECT_EQ(decoded.imageTree, tree);
        const auto older = SingleInstance::encodeForOlderCopies(files, kind, tree);
        ASSERT_TRUE(older);
        const auto read = SingleInstance::decode(*older);
        EXPECT_EQ(read.version, SingleInstance::olderVersion);
        EXPECT_EQ(read.kind, kind == Kind::AnotherCopy ? kind : Kind::Files);
        EXPECT_EQ(read.paths, files);
        EXPECT_EQ(read.imageTree, tree);
    }
    // Broken fields are refused, whatever the version.
    for (const QByteArray& bad :
         {versioned(3, 1, QByteArray("\x01\0\0\0\x09/short", 10)),
          versioned(3, 1, QByteArray("\x01\0\0", 3)), versioned(3, 1, field(1, "relative")),
          versioned(9, 0x40, QByteArray("\x09\0\0\0\x05xy", 7)),
          versioned(3, 2, field(2, "/t") + field(2, "/u")),
          versioned(3, 2, field(1, "/p") + field(2, "/t")), versioned(1, 1, {})})
        EXPECT_EQ(SingleInstance::decode(bad).status, Status::Invalid) << bad.toHex().data();
}

// A development copy asks the copy of its session, over the socket, to quit.
TEST_F(Versions, aDevelopmentCopyAsksTheRunningCopyToQuit) {
    // No copy listens yet: nobody gives way.
    EXPECT_FALSE(SingleInstance::askToQuit(socketPath, 5000));
    startRunning();
    const auto fakePeer = [](qintptr) {
        return std::optional(SingleInstance::Peer{::getuid(), 4243});
    };
    EXPECT_EQ(SingleInstance::askToQuit(socketPath, 5000, fakePeer), 4243);
    EXPECT_TRUE(test::waitFor([&] { return quitAsks == 1; }));
    // The copy listening is this very process (the kernel says so): it is
    // not asked, and its peers are told none gave way.
    EXPECT_FALSE(SingleInstance::askToQuit(socketPath, 5000));
    EXPECT_EQ(quitAsks, 1);
}

} // namespace
