// Other applications' counts from launcher entries: what an update may say,
// the limits on what the program keeps, and the listener on a private bus.
#include "platform/linux/LauncherEntries.h"

#include "platform/Places.h"
#include "platform/linux/DesktopIcons.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace platform::launcher;

// labels() reports the id inside this address, without the scheme: launcherApp(1) is listed as
// "app1.desktop".
QString launcherApp(int i) {
    return QStringLiteral("application://app%1.desktop").arg(i);
}

TEST(LauncherEntryUpdates, onlyApplicationAddressesNameAnEntry) {
    const struct {
        QString uri;
        std::optional<QString> id;
    } cases[] = {
        {"application://org.gnome.Evolution.desktop", "org.gnome.Evolution.desktop"},
        {"application://kde-kmail2.desktop", "kde-kmail2.desktop"},
        {"application://", {}},
        {"application://.desktop", {}},
        {"application://mail", {}},
        {"file:///usr/share/applications/mail.desktop", {}},
        {"application://../mail.desktop", {}},
        {"application://a..b.desktop", {}},
        {"application://sub/mail.desktop", {}},
        {"application://.hidden.desktop", {}},
        {"application://ma\nil.desktop", {}},
        {"application://" + QString(300, u'x') + ".desktop", {}},
        {"APPLICATION://mail.desktop", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(desktopId(test.uri), test.id) << test.uri.toStdString();
}

// Each case takes one property map through changeFrom into a book. No label in the table means the
// application is not listed, while an empty one means it is listed without a number, as an urgent
// entry is. A property of the wrong type counts as absent: a count of 5.0 or "5" shows nothing
// even when "count-visible" is true.
TEST(LauncherEntryUpdates, onlyPropertiesOfTheirOwnTypeChangeTheLabel) {
    // One more than this still fits a qulonglong but not a qint64, so that case would turn
    // negative if it were converted without a range check.
    const qint64 largest = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        QVariantMap properties;
        std::optional<QString> label;
    } cases[] = {
        {"a visible count", {{"count", qint64(3)}, {"count-visible", true}}, "3"},
        {"a count of another integer type", {{"count", 4u}, {"count-visible", true}}, "4"},
        {"an invisible count", {{"count", qint64(3)}, {"count-visible", false}}, {}},
        {"zero", {{"count", qint64(0)}, {"count-visible", true}}, {}},
        {"negative", {{"count", qint64(-2)}, {"count-visible", true}}, {}},
        {"the largest", {{"count", largest}, {"count-visible", true}}, QString::number(largest)},
        {"past the largest", {{"count", qulonglong(largest) + 1}, {"count-visible", true}}, {}},
        {"a string count", {{"count", "5"}, {"count-visible", true}}, {}},
        {"a double count", {{"count", 5.0}, {"count-visible", true}}, {}},
        {"a visibility that is a number", {{"count", qint64(5)}, {"count-visible", 1}}, {}},
        {"urgent without a count", {{"urgent", true}}, ""},
        {"urgent with a count",
         {{"count", qint64(2)}, {"count-visible", true}, {"urgent", true}},
         "2"},
        {"urgent as a string", {{"urgent", "true"}}, {}},
    };
    for (const auto& test : cases) {
        // A new book for each case: updates to one application merge, so an earlier case's count
        // or visibility would carry over into the next.
        EntryBook book;
        // The update is accepted even when none of its properties can be used; true does not mean
        // that a label will show.
        ASSERT_TRUE(book.update(":1.1", launcherApp(1), changeFrom(test.properties), 0))
            << test.name;
        const auto labels = book.labels();
        // This asks whether a label is expected, not whether it has text, so the urgent case with
        // its "" is compared here too.
        if (test.label) {
            ASSERT_EQ(labels.size(), 1u) << test.name;
            EXPECT_EQ(labels[0].second, *test.label) << test.name;
        } else {
            EXPECT_TRUE(labels.empty()) << test.name;
        }
    }
}

// An update changes just the fields it sets: the count 7 and the visibility arrive apart and
// together show "7". An entry belongs to the sender that last updated it, and goes when that
// sender leaves.
TEST(LauncherEntryUpdates, updatesMergeAndASenderThatLeavesTakesItsEntries) {
    EntryBook book;
    book.update(":1.1", launcherApp(1), {.count = 7}, 0);
    book.update(":1.1", launcherApp(1), {.countVisible = true}, 0);
    book.update(":1.2", launcherApp(2), {.urgent = true}, 0);
    using L = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(book.labels(), (L{{"app1.desktop", "7"}, {"app2.desktop", ""}}));
    // Another client now speaks for the first application.
    book.update(":1.2", launcherApp(1), {.count = 8}, 0);
    // The first application now belongs to :1.2, so this removes nothing. Its label is "8"
    // although :1.2 never set the visibility: a new holder takes over the state already there.
    book.senderLeft(":1.1");
    EXPECT_EQ(book.labels(), (L{{"app1.desktop", "8"}, {"app2.desktop", ""}}));
    book.senderLeft(":1.2");
    EXPECT_TRUE(book.labels().empty());
    EXPECT_EQ(book.senders(), 0);
}

TEST(LauncherEntryUpdates, floodsAndCrowdsAreHeldWithinTheLimits) {
    EntryBook book;
    // A flood of counts from one client: 150 in 0.15 s ends showing the last.
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(
            book.update(":1.1", launcherApp(1), {.count = i, .countVisible = true}, i / 1000.0));
    EXPECT_EQ(book.labels()[0].second, QStringLiteral("150"));

    // Two clients that take one application from each other spend their
    // budgets; then only the one holding it changes it, and its last count shows.
    int turns = 0;
    // Odd turns are :6.1 and even ones :6.2, all at the same moment, so no budget refills during
    // the loop.
    for (int i = 0; i < 500; ++i)
        turns += book.update(i % 2 ? ":6.1" : ":6.2", launcherApp(7000),
                             {.count = i, .countVisible = true}, 10.0);
    // Each client sends 250 updates. The first 100 of each are paid from its burst, which makes
    // 200; of the 150 left to each, those of the holder pass and those of the other are refused.
    // The 150 is thus 250 less a burst of 100 and must change if the burst does.
    EXPECT_EQ(turns, 2 * int(EntryBook::burst) + 150);
    EXPECT_EQ(book.labels().back(), (std::pair<QString, QString>{"app7000.desktop", "499"}));
    // The refused client takes the application back as soon as the time for one more update has
    // passed. It sends no visibility, so the "5" below also shows that the earlier one was kept.
    EXPECT_TRUE(
        book.update(":6.2", launcherApp(7000), {.count = 5}, 10.0 + 1 / EntryBook::perSecond));
    EXPECT_EQ(book.labels().back().second, QStringLiteral("5"));

    // One sender speaks for a bounded number of applications.
    for (int i = 0; i < 50; ++i)
        book.update(":1.2", launcherApp(100 + i), {.urgent = true}, 20.0);
    // Fifty updates are fewer than one burst, so it is the cap on applications, not the budget,
    // that stops this sender.
    EXPECT_EQ(book.heldBy(":1.2"), EntryBook::maxPerSender);

    // Many senders: never more applications or senders than the limits.
    for (int s = 0; s < 2000; ++s)
        book.update(QStringLiteral(":2.%1").arg(s), launcherApp(1000 + s), {.urgent = true}, 30.0);
    // The applications reach their limit exactly, but the senders need not reach theirs, since
    // :1.2 alone holds several entries.
    EXPECT_EQ(book.size(), EntryBook::maxApplications);
    EXPECT_LE(book.senders(), EntryBook::maxSenders);
    // Room comes back as senders leave.
    book.senderLeft(":2.0");
    // Sender :2.0 was the first of the crowd and so got a place. Leaving frees that place for a
    // new sender with a new application; one that had been refused would free nothing.
    EXPECT_TRUE(book.update(":3.0", launcherApp(9999), {.urgent = true}, 40.0));
}

TEST(LauncherEntryUpdates, anIdIsLookedUpOnlyInsideTheApplicationsFolders) {
    const QString home = test::env().home;
    test::env().places.applicationFolders = {home + QStringLiteral("/share/apps")};
    test::writeFile(QStringLiteral("share/apps/kde/notes.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes\n");
    // This file exists so that the second lookup has something to hit: read with dashes as
    // folders, its id is kde/../../../outside/evil.desktop, which from share/apps leads to just
    // this file. No result therefore means a refusal, not a missing file.
    test::writeFile(QStringLiteral("outside/evil.desktop"), "[Desktop Entry]\n");
    // A dash may stand for a folder; ".." must never climb out that way.
    EXPECT_EQ(platform::xdg::findEntry(QStringLiteral("kde-notes.desktop")),
              home + QStringLiteral("/share/apps/kde/notes.desktop"));
    EXPECT_EQ(platform::xdg::findEntry(QStringLiteral("kde-..-..-..-outside-evil.desktop")),
              std::nullopt);
}

// A session bus of the test's own.
class PrivateBus {
public:
    // On an early return the address stays empty, which the fixture takes as a reason to skip.
    // With --nofork the daemon stays this process's own child, so the destructor can end it;
    // --print-address makes it write the address as a line on its output.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_daemon.start(daemon, {"--session", "--nofork", "--print-address"});
        if (!m_daemon.waitForStarted())
            return;
        test::waitFor([&] { return m_daemon.canReadLine(); });
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString address;

private:
    QProcess m_daemon;
};

// Runs the listener and a sender as two connections to one private bus. The bus is declared first
// so that it is destroyed last, after the connections that use it.
struct Listener : ::testing::Test {
    PrivateBus bus;
    QDBusConnection listenerBus{QString()};
    QDBusConnection senderBus{QString()};
    QString listenerName, senderName;
    std::unique_ptr<platform::xdg::LauncherEntries> entries;

    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, with no entries made and
        // both names empty.
        if (bus.address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon here";
        // Names of this test's own: a connection of an earlier test's bus
        // must never be found again under its name.
        static int made = 0;
        ++made;
        listenerName = QStringLiteral("listener%1").arg(made);
        senderName = QStringLiteral("sender%1").arg(made);
        listenerBus = QDBusConnection::connectToBus(bus.address, listenerName);
        senderBus = QDBusConnection::connectToBus(bus.address, senderName);
        ASSERT_TRUE(listenerBus.isConnected() && senderBus.isConnected());
        entries = std::make_unique<platform::xdg::LauncherEntries>(listenerBus);
        ASSERT_TRUE(entries->listening());
        // The bus takes a connection's requests in order: once it answers
        // this call, it routes the signals the listener asked for.
        ASSERT_TRUE(
            listenerBus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
        // Entries are found in the test's applications folder.
        const QString apps = test::env().home + QStringLiteral("/apps");
        // Set before any signal is sent. The notes entry lies in a subfolder, so its id has to be
        // found through the dash in "kde-notes.desktop".
        test::env().places.applicationFolders = {apps};
        for (const char* name : {"mail.desktop", "chat.desktop", "kde/notes.desktop"})
            test::writeFile(QStringLiteral("apps/") + QString::fromLatin1(name),
                            "[Desktop Entry]\nType=Application\nName=X\nExec=true\n");
    }
    void TearDown() override {
        // The listener goes first because it was given the connection; then the fixture's own
        // handles, then the ones Qt keeps by name.
        entries.reset();
        // A connection closes once nothing holds it.
        listenerBus = senderBus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(senderName);
        QDBusConnection::disconnectFromBus(listenerName);
    }
    void send(const QString& uri, const QVariant& properties) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/1"),
                                       platform::xdg::LauncherEntries::interfaceName,
                                       platform::xdg::LauncherEntries::signalName);
        // The map goes out as a D-Bus dictionary after the string. A true result from send() means
        // the message was queued, not that the listener has it.
        signal << uri << properties;
        ASSERT_TRUE(senderBus.send(signal));
    }
    // Paths are given relative to the test's home, and "none" marks an item without a label, so
    // that it differs from an urgent item's empty one.
    std::vector<std::pair<QString, QString>> shown() {
        std::vector<std::pair<QString, QString>> out;
        for (const platform::BadgeItem& item : entries->items())
            out.emplace_back(QDir(test::env().home).relativeFilePath(item.path.value_or("")),
                             item.label.value_or("none"));
        return out;
    }
};

TEST_F(Listener, keepsEachApplicationsLatestStateUntilItsSenderLeaves) {
    using S = std::vector<std::pair<QString, QString>>;
    send("application://mail.desktop", QVariantMap{{"count", qint64(3)}, {"count-visible", true}});
    send("application://kde-notes.desktop", QVariantMap{{"urgent", true}});
    // Malformed: another signature, a string count, an id that climbs out, an
    // application with no entry here.
    QDBusMessage other =
        QDBusMessage::createSignal("/x", platform::xdg::LauncherEntries::interfaceName, "Update");
    other << QStringLiteral("application://mail.desktop") << QStringLiteral("9");
    senderBus.send(other);
    // Were the string taken as a count, mail would show "9" below instead of keeping its "3".
    send("application://mail.desktop", QVariantMap{{"count", "9"}});
    send("application://..-..-mail.desktop", QVariantMap{{"urgent", true}});
    send("application://absent.desktop", QVariantMap{{"urgent", true}});
    // A valid update comes last as a marker: when it makes the third item, the bad ones before it
    // have been handled, so their absence is proven rather than merely early.
    send("application://chat.desktop", QVariantMap{{"count", qint64(1)}, {"count-visible", true}});
    // Messages of one sender arrive in order: once the last shows, all came.
    ASSERT_TRUE(test::waitFor([&] { return shown().size() == 3; }));
    EXPECT_EQ(shown(), (S{{"apps/mail.desktop", "3"},
                          {"apps/kde/notes.desktop", ""},
                          {"apps/chat.desktop", "1"}}));

    // The connection closes once nothing holds it.
    senderBus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(senderName);
    // No update is sent to clear the entries; the sender's disconnection alone must empty the
    // list, and it reaches the listener some time later, hence the wait.
    EXPECT_TRUE(test::waitFor([&] { return shown().empty(); }));
}

TEST(LauncherEntriesWithoutBus, hearNothingAndAnswerNothing) {
    // No connection was opened under this name, so the object is built on one that is not
    // connected.
    platform::xdg::LauncherEntries entries{QDBusConnection(QStringLiteral("none"))};
    EXPECT_FALSE(entries.listening());
    EXPECT_TRUE(entries.items().empty());
}

} // namespace
