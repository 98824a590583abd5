// Copies of the program telling each other apart: a launch of another
// executable says so instead of handing its files over, and the running copy
// believes only what the kernel tells of it.
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using platform::SingleInstance;
using Claim = SingleInstance::Claim;

const QString installed = QStringLiteral("/home/u/.local/bin/quillomar");
// Both copies are constructed with this name and makeImage() writes its entry under it, so the
// image row fails if the two drift apart.
const QString entryName = QStringLiteral("com.corvanelabs.quillomar.desktop");

// An image's tree under the test's home: its executable, and our desktop
// entry at its top, deeper down, or nowhere.
enum class Entry { AtTop, Deeper, None };
// Returns the absolute path of the tree, while writeFile() gets the same place relative to the
// home; the two spellings must stay in step. There is no trailing slash, and the test compares the
// announced tree with this exact string.
QString makeImage(const QString& name, Entry entry) {
    const QString tree = test::env().home + QStringLiteral("/mnt/") + name;
    test::writeFile(QStringLiteral("mnt/") + name + QStringLiteral("/usr/bin/quillomar"), "elf");
    // A comment line comes before the group header, so recognising the entry cannot depend on the
    // header being the first line.
    const QByteArray contents = "# made by the build\n[Desktop Entry]\nType=Application\n";
    if (entry == Entry::AtTop)
        test::writeFile(QStringLiteral("mnt/") + name + u'/' + entryName, contents);
    if (entry == Entry::Deeper)
        test::writeFile(QStringLiteral("mnt/") + name + QStringLiteral("/usr/share/applications/") +
                            entryName,
                        contents);
    return tree;
}

// One row of the table: what each side is told about the launch, then from `expected` on what must
// come of it. At most one of the last three flags is set in a row, and none where the claim is
// Failed.
struct Launch {
    const char* what;
    QString executable; // what the kernel says the launch runs
    QString imageTree;  // what the launch says it runs from
    bool development;
    // Decides the outcome for an image with our entry: AnotherCopy when true, HandedOver when
    // false. A development build gets AnotherCopy either way.
    bool runningStepsAside;
    // Changes only the running copy's view; the launch itself is always told that the other end is
    // the same user.
    uint runningSeesUser; // the user the running copy sees at the other end
    Claim expected;
    bool filesArrive;
    bool imageAnnounced;
    bool quitAsked;
};

TEST(SingleInstanceCopies, eachKindOfLaunchMeetsTheRunningCopyAsItShould) {
    // The rows share one socket name. Both copies are destroyed at the end of each turn of the
    // loop, which frees the name for the next row's running copy.
    const QString socketPath = test::env().home + QStringLiteral("/quillomar.socket");
    const uint me = ::getuid();
    const QString withEntry = makeImage(QStringLiteral(".mount_new"), Entry::AtTop);
    const QString withoutEntry = makeImage(QStringLiteral(".mount_bare"), Entry::None);
    const QString deeperEntry = makeImage(QStringLiteral(".mount_deep"), Entry::Deeper);
    const QString imageExe = withEntry + QStringLiteral("/usr/bin/quillomar");
    const QString development = QStringLiteral("/home/u/src/build/quillomar");
    const QString bareExe = withoutEntry + QStringLiteral("/usr/bin/quillomar");
    const QString deepExe = deeperEntry + QStringLiteral("/usr/bin/quillomar");
    const QString elsewhere = QStringLiteral("/opt/quillomar/bin/quillomar");
    // clang-format off
    const Launch launches[] = {
        // what                            kernel's exe  tree          dev    steps  user    claim               files  image  quit
        {"the same executable again",      installed,    {},           false, true,  me,     Claim::HandedOver,  true,  false, false},
        {"a development build",            development,  {},           true,  true,  me,     Claim::AnotherCopy, false, false, true},
        {"a development build, the running one not installed",
                                           development,  {},           true,  false, me,     Claim::AnotherCopy, false, false, true},
        {"an installed copy elsewhere",    elsewhere,    {},           false, true,  me,     Claim::HandedOver,  true,  false, false},
        {"another user's process",         development,  {},           true,  true,  me + 1, Claim::Failed,      false, false, false},
        {"an image with our entry",        imageExe,     withEntry,    false, true,  me,     Claim::AnotherCopy, false, true,  false},
        {"an image, the running copy not installed",
                                           imageExe,     withEntry,    false, false, me,     Claim::HandedOver,  true,  false, false},
        {"an image without our entry",     bareExe,      withoutEntry, false, true,  me,     Claim::Failed,      false, false, false},
        {"our entry only deeper down",     deepExe,      deeperEntry,  false, true,  me,     Claim::Failed,      false, false, false},
        {"an image it does not run from",  development,  withEntry,    false, true,  me,     Claim::Failed,      false, false, false},
    };
    // clang-format on
    const QStringList files = {QStringLiteral("/home/u/Rows.quillomar")};
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.what);
        // The fields are the executable, the image tree, the development flag, the entry name and
        // whether this copy steps aside.
        SingleInstance running(socketPath,
                               {installed, {}, false, entryName, launch.runningStepsAside});
        // Set before claim(), so no connection is judged by the real process. The executable
        // lookup answers only for 4243, the process the first lookup names; asking about another
        // one gives an empty path.
        running.setPeerFacts(
            [&](qintptr) {
                return SingleInstance::Peer{launch.runningSeesUser, 4243};
            },
            [&](qint64 pid) { return pid == 4243 ? launch.executable : QString(); });
        QList<QStringList> received;
        QStringList announced;
        int quitAsks = 0;
        QObject::connect(&running, &SingleInstance::quitRequested, [&] { ++quitAsks; });
        QObject::connect(&running, &SingleInstance::filesOpened,
                         [&](const QStringList& paths) { received << paths; });
        QObject::connect(&running, &SingleInstance::imageCopyStarted,
                         [&](const QString& tree) { announced << tree; });
        ASSERT_EQ(running.claim({}), Claim::Running);

        // Here the launch describes itself, while the running copy hears of the executable from
        // its own lookup. In the last row the two disagree: the tree has a valid entry, but the
        // executable lies outside it, so the claim fails.
        SingleInstance later(socketPath, {launch.executable, launch.imageTree, launch.development,
                                          entryName, false});
        // The opposite view uses another number, 4242, so a mix-up of the two processes would find
        // no executable.
        later.setPeerFacts(
            [&](qintptr) {
                return SingleInstance::Peer{me, 4242};
            },
            [&](qint64 pid) { return pid == 4242 ? installed : QString(); });
        EXPECT_EQ(later.claim(files, 5000), launch.expected) << later.errorString().toStdString();
        // Holds for the Failed rows too: a refused launch must not take the place for itself.
        EXPECT_FALSE(later.isListening());
        // What is delivered is queued after the answer: one turn of the loop.
        test::waitFor([&] { return !received.isEmpty() || !announced.isEmpty() || quitAsks > 0; },
                      500);
        // In the Failed rows the wait above runs to its limit, which gives a wrongly sent signal
        // time to show. Comparing whole lists also catches files delivered twice.
        EXPECT_EQ(received, launch.filesArrive ? QList<QStringList>{files} : QList<QStringList>{});
        EXPECT_EQ(announced, launch.imageAnnounced ? QStringList{withEntry} : QStringList{});
        EXPECT_EQ(quitAsks, launch.quitAsked ? 1 : 0);
        // Being asked to quit or told of an image is only a signal; the running copy goes on
        // listening until its owner acts.
        EXPECT_TRUE(running.isListening());
    }
}

TEST(SingleInstanceCopies, aCopyThatWasGivenWayRunsOnceTheRunningOneHasEnded) {
    const QString socketPath = test::env().home + QStringLiteral("/quillomar.socket");
    const uint me = ::getuid();
    // The running copy's process, as the launch sees it: a real one that ends
    // when told.
    QProcess runningProcess;
    runningProcess.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(runningProcess.waitForStarted());
    // Read while the process runs, since QProcess reports 0 once it has ended.
    const qint64 pid = runningProcess.processId();

    // Held by pointer so that it can be destroyed halfway through while `later` lives on.
    auto running = std::make_unique<SingleInstance>(
        socketPath, SingleInstance::Copy{installed, {}, false, entryName, true});
    running->setPeerFacts(
        [&](qintptr) {
            return SingleInstance::Peer{me, 1};
        },
        [](qint64) { return QStringLiteral("/home/u/src/build/quillomar"); });
    ASSERT_EQ(running->claim({}), Claim::Running);

    SingleInstance later(
        socketPath, {QStringLiteral("/home/u/src/build/quillomar"), {}, true, entryName, false});
    // The launch is given the number of the real sleeping process, so the end of that process, not
    // of this object, is what frees the place.
    later.setPeerFacts(
        [&](qintptr) {
            return SingleInstance::Peer{me, pid};
        },
        [&](qint64) { return installed; });
    ASSERT_EQ(later.claim({}), Claim::AnotherCopy);
    bool settled = false;
    // Connected before the waiting starts, so the signal cannot be missed.
    QObject::connect(&later, &SingleInstance::settled, [&] { settled = true; });
    later.runWhenFree(10);
    // Its socket gone but its process alive, the running copy still holds
    // the place: many checks pass and none claims it.
    running.reset();
    // The condition is never true, so the loop turns for the full 200, room for about 20 checks at
    // an interval of 10.
    test::waitFor([] { return false; }, 200);
    EXPECT_FALSE(settled);
    EXPECT_FALSE(later.isListening());

    runningProcess.kill();
    // Reaps the child. Until then a killed process remains as a zombie under its number and could
    // still pass for alive.
    runningProcess.waitForFinished();
    EXPECT_TRUE(test::waitFor([&] { return settled; }));
    EXPECT_TRUE(later.isListening()) << later.errorString().toStdString();
}

// Uses the real kernel lookups. Both ends of the connection belong to this process, so the right
// answer is known for each: our own user and process.
TEST(SingleInstanceCopies, theKernelTellsWhoIsAtTheOtherEnd) {
    QLocalServer server;
    ASSERT_TRUE(server.listen(test::env().home + QStringLiteral("/peer.socket")));
    QLocalSocket client;
    client.connectToServer(server.fullServerName());
    ASSERT_TRUE(client.waitForConnected(10000));
    // No event loop runs here, so the server has to be made to accept. The client may count as
    // connected earlier, while still in the queue.
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QLocalSocket* accepted = server.nextPendingConnection();
    for (QLocalSocket* end : {accepted, &client}) {
        const auto peer = SingleInstance::kernelPeer(end->socketDescriptor());
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->userId, ::getuid());
        EXPECT_EQ(peer->processId, ::getpid());
    }
    // The expected path is resolved through links, so the lookup must give the real file.
    EXPECT_EQ(SingleInstance::kernelExecutable(::getpid()),
              QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    // No such descriptor and no such process: both lookups answer with nothing instead of a
    // made-up value.
    EXPECT_FALSE(SingleInstance::kernelPeer(-1));
    EXPECT_TRUE(SingleInstance::kernelExecutable(0).isEmpty());
}

TEST(SingleInstanceCopies, aCopyMessageCarriesItsTreeAndFiles) {
    using Status = SingleInstance::Decoded::Status;
    // The cases cover an empty tree without files, one file, and a tree with letters of two bytes
    // each in UTF-8, where counting characters instead of bytes would cut the path.
    const struct {
        QString tree;
        QStringList files;
    } cases[] = {
        {{}, {}},
        {QStringLiteral("/tmp/.mount_Q1"), {QStringLiteral("/a.quillomar")}},
        {QStringLiteral("/t/\u00e9t\u00e9"), {QStringLiteral("/a"), QStringLiteral("/b c")}},
    };
    for (const auto& c : cases) {
        const auto bytes =
            SingleInstance::encode(c.files, SingleInstance::Kind::AnotherCopy, c.tree);
        // Must stop the test on failure, as the next line dereferences the result.
        ASSERT_TRUE(bytes);
        const auto decoded = SingleInstance::decode(*bytes);
        EXPECT_EQ(decoded.status, Status::Complete);
        EXPECT_EQ(decoded.kind, SingleInstance::Kind::AnotherCopy);
        EXPECT_EQ(decoded.imageTree, c.tree);
        EXPECT_EQ(decoded.paths, c.files);
    }
    // A tree may be empty, as in the first case, but not relative.
    EXPECT_FALSE(SingleInstance::encode({}, SingleInstance::Kind::AnotherCopy,
                                        QStringLiteral("relative/tree")));
    // An unknown kind, and a copy message without even its tree, are refused.
    EXPECT_EQ(SingleInstance::decode(QByteArray("QLMR\x02\x03", 6)).status, Status::Invalid);
    // The size is given because the text contains zero bytes and would otherwise end after six.
    // The ten bytes are the mark, the version and kind bytes, and a length of 0; even an empty
    // tree takes up some payload, so this is not the first case above.
    EXPECT_EQ(SingleInstance::decode(QByteArray("QLMR\x02\x02\0\0\0\0", 10)).status,
              Status::Invalid);
}

} // namespace
