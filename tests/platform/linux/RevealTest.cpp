/*
 * Runs platform::revealFile and platform::revealFiles against a fake file manager on a private
 * D-Bus session bus, and checks which of two ways an item was shown: a ShowItems call that reached
 * the file manager, or its folder opened through a launcher. The bus is started once and its
 * address put in the environment before the code under test first asks Qt for the session bus. For
 * each test a second connection to that bus takes the file manager's name. The tests then call,
 * wait with test::waitFor, and compare what the file manager and the launcher recorded.
 */
#include "platform/Reveal.h"

#include "support/FakeLauncher.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A file manager on the test's own session bus: records what it is asked to
// show, or answers with an error.
class FakeFileManager final : public QDBusVirtualObject {
public:
    QStringList shown;
    int calls = 0;
    bool fails = false;
    bool silent = false; // takes the call and never answers

    // False leaves the message to Qt, which answers it with an error. Only a request that is
    // granted reaches shown and calls, so both stay untouched while silent or fails is set.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("ShowItems") || message.arguments().size() != 2)
            return false;
        // True without a reply: Qt takes the message as handled and sends nothing itself, so the
        // caller is left to its own time out.
        if (silent)
            return true;
        if (fails) {
            connection.send(message.createErrorReply(QDBusError::Failed, "no window"));
            return true;
        }
        // The URIs are appended, so two requests would look like one longer list here; calls is
        // what tells them apart.
        shown << message.arguments()[0].toStringList();
        ++calls;
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

class Reveal : public ::testing::Test {
protected:
    // One private bus for the test program, made before anything uses the
    // session bus and kept until the application goes: Qt keeps its session
    // connection for the whole process, so a bus made again for a repeated
    // run would never be reached.
    static void SetUpTestSuite() {
        if (daemon)
            return;
        daemon = new QProcess;
        // The address comes on standard output (descriptor 1), where it is read below. Without a
        // fork the daemon stays this program's child, so that kill() reaches it.
        daemon->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon->waitForStarted());
        // Waits for a whole line: readLine() on a half-written one would give a cut address.
        ASSERT_TRUE(test::waitFor([] { return daemon->canReadLine(); }));
        address = QString::fromUtf8(daemon->readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // Runs when the application object is destroyed. The pointer is cleared so that a later
        // SetUpTestSuite would start a new daemon.
        qAddPostRoutine([] {
            daemon->kill();
            daemon->waitForFinished();
            delete daemon;
            daemon = nullptr;
        });
    }

    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        // A connection of its own makes the file manager another client of the bus, so requests
        // travel through the daemon as they would between two programs.
        fm = QDBusConnection::connectToBus(address, QStringLiteral("fm"));
        // The object comes before the name: whoever sees the name owned finds something there to
        // answer.
        ASSERT_TRUE(
            fm.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
        ASSERT_TRUE(fm.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    void TearDown() override {
        fm.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        fm.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        // Frees the name "fm"; connectToBus would otherwise hand the old connection to the next
        // test.
        QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
    }

    static inline QProcess* daemon = nullptr;
    static inline QString address;
    // QDBusConnection has no default constructor, so this is a placeholder until SetUp assigns the
    // real connection.
    QDBusConnection fm{QString()};
    FakeFileManager manager;
    test::FakeLauncher& launcher = *test::env().launcher;
    std::vector<QUrl>& opened = launcher.opened;
};

TEST_F(Reveal, theFileManagerShowsTheItemWithoutAWait) {
    const QString path = test::writeFile(QStringLiteral("docs/a, b.txt"), "a");
    platform::revealFile(launcher, path);
    EXPECT_TRUE(manager.shown.isEmpty()); // asked, not waited for
    ASSERT_TRUE(test::waitFor([&] { return !manager.shown.isEmpty(); }));
    // The URI is compared in encoded form: "a, b.txt" must arrive as "a,%20b.txt", as one item in
    // spite of its comma.
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opened.empty());
}

TEST_F(Reveal, severalItemsAreShownByOneRequest) {
    const QStringList paths{test::writeFile(QStringLiteral("docs/a.txt"), "a"),
                            test::writeFile(QStringLiteral("docs/b.txt"), "b"),
                            test::writeFile(QStringLiteral("other/c.txt"), "c")};
    platform::revealFiles(launcher, paths);
    ASSERT_TRUE(test::waitFor([&] { return manager.calls > 0; }));
    QStringList uris;
    for (const QString& path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    EXPECT_EQ(manager.shown, uris);
    EXPECT_EQ(manager.calls, 1);
    EXPECT_TRUE(opened.empty());

    // Refused: each folder opens once.
    manager.fails = true;
    platform::revealFiles(launcher, paths);
    ASSERT_TRUE(test::waitFor([&] { return opened.size() >= 2; }));
    // Three files lie in two folders: a.txt and b.txt share docs, c.txt is in other. The folders
    // come in the order of the paths.
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(QFileInfo(paths[0]).absolutePath()),
                                         QUrl::fromLocalFile(QFileInfo(paths[2]).absolutePath())}));
}

TEST_F(Reveal, withoutAnAnsweringFileManagerTheFolderOpens) {
    const QString path = test::writeFile(QStringLiteral("docs/a.txt"), "a");
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());

    manager.fails = true;
    platform::revealFile(launcher, path);
    ASSERT_TRUE(test::waitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QUrl>{folder});

    // Emptied so that the second wait cannot be met by the folder the first half opened.
    opened.clear();
    fm.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    platform::revealFile(launcher, path);
    ASSERT_TRUE(test::waitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QUrl>{folder});
    EXPECT_TRUE(manager.shown.isEmpty());
}

TEST_F(Reveal, aFileManagerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
    const QString path = test::writeFile(QStringLiteral("docs/a.txt"), "a");
    manager.silent = true;
    platform::revealFile(launcher, path);
    EXPECT_TRUE(opened.empty()); // returned at once, still asking
    // This wait has to outlast the time the reveal gives the file manager, or it ends before the
    // folder opens.
    ASSERT_TRUE(test::waitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QFileInfo(path).absolutePath())});
}

TEST_F(Reveal, aGoneItemOpensItsNearestExistingFolder) {
    const QString docs = QFileInfo(test::writeFile(QStringLiteral("docs/keep"), "")).absolutePath();
    platform::revealFile(launcher, docs + QStringLiteral("/gone/deeper/file.txt"));
    // No wait here: the folder is open by the time revealFile returns. Neither gone nor deeper
    // exists, so the search climbs from file.txt up to docs.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(docs)});
    EXPECT_TRUE(manager.shown.isEmpty());
}

TEST_F(Reveal, theFolderOpensThroughTheLauncherGiven) {
    const QString path = test::writeFile(QStringLiteral("docs/a.txt"), "a");
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    test::FakeLauncher own;
    // Both cases end in the same folder, since a.txt.gone would lie beside a.txt; they differ in
    // the way that leads there.
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"gone", path + QStringLiteral(".gone")},
        {"refused by the file manager", path},
    };
    manager.fails = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        own.opened.clear();
        platform::revealFile(own, c.path);
        ASSERT_TRUE(test::waitFor([&] { return !own.opened.empty(); }));
        EXPECT_EQ(own.opened, std::vector<QUrl>{folder});
        // The shared launcher must stay unused, even when the folder opens late, after the file
        // manager's refusal.
        EXPECT_TRUE(opened.empty());
    }
}

} // namespace
