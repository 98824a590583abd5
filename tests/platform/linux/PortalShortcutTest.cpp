// The desktop's shortcut through the portal, against a small portal of the
// tests' own (tests/fixtures/portal/fake_portal.py) on a private session bus:
// the session, the suggested keys, the dialog's answer, the pressed key, and
// the tray looked for on the bus.
#include "platform/linux/PortalShortcut.h"

#include "platform/linux/SessionShortcuts.h"
#include "support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using platform::KeyCombination;
using platform::xdg::SessionShortcuts;
using Binding = platform::DesktopShortcuts::Binding;
using Route = platform::DesktopShortcuts::Route;
namespace f = platform::modifierFlags;
namespace k = platform::keyCodes;

const QString fakePortal = QStringLiteral(QUILLOMAR_FIXTURES "/portal/fake_portal.py");

// A private session bus, and on it, when asked, the fake portal.
struct PortalBus : ::testing::Test {
    QProcess daemon, portal;
    QString name;
    // QDBusConnection has no default constructor, so an unconnected one stands here until SetUp.
    QDBusConnection bus{QString()};

    void SetUp() override {
        // With --nofork the daemon stays our child process, so TearDown can kill it. It prints its
        // address on standard output, and that line is awaited below.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is needed";
        ASSERT_TRUE(test::waitFor([&] { return daemon.canReadLine(); }));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        static int made = 0;
        // Qt keeps connections by name for the whole process, so each test takes a new name and
        // cannot get the connection of an earlier one.
        name = QStringLiteral("portal-test%1").arg(++made);
        bus = QDBusConnection::connectToBus(address, name);
        ASSERT_TRUE(bus.isConnected());
        m_address = address;
    }
    void startPortal(const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this the script would join the user's own session bus and not the private one.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        portal.setProcessEnvironment(environment);
        portal.start(QStringLiteral("/usr/bin/python3"), QStringList{fakePortal} + arguments);
        ASSERT_TRUE(portal.waitForStarted());
        ASSERT_TRUE(test::waitFor([&] { return portal.canReadLine(); }))
            << portal.readAllStandardError().toStdString();
        // Tests call the portal right after this, so it returns only once the script has said that
        // it is ready.
        ASSERT_EQ(portal.readLine().trimmed(), "ready");
    }
    // Steers the fake portal through an extra interface on the portal's own service and object.
    // The call blocks until the reply, so an answer set here is in place before the next bind.
    QDBusMessage control(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                           QStringLiteral("org.example.FakePortal"), method);
        call.setArguments(arguments);
        return bus.call(call);
    }
    void TearDown() override {
        // Not every test starts the portal, and TearDown also runs when SetUp failed halfway.
        if (portal.state() != QProcess::NotRunning) {
            portal.kill();
            portal.waitForFinished();
        }
        // Our own reference goes first: Qt closes a connection only when no QDBusConnection object
        // refers to it any more.
        bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished();
    }
    // Binds through the composite filling; its answer.
    std::optional<Binding> bind(SessionShortcuts& shortcuts,
                                const std::vector<KeyCombination>& candidates) {
        std::optional<Binding> answer;
        shortcuts.bind(candidates, {QStringLiteral("quillomar"), QStringLiteral("--toggle")},
                       QStringLiteral("Show or hide Quillomar"),
                       [&](const Binding& b) { answer = b; });
        // The answer comes later through the callback. If none comes in time the result is empty,
        // so the tests check it before they look inside.
        test::waitFor([&] { return answer.has_value(); });
        return answer;
    }

private:
    QString m_address;
};

TEST_F(PortalBus, bindsThroughThePortalAndHearsItsKey) {
    startPortal();
    // GNOME too, on a key file of the test's: the portal comes first.
    SessionShortcuts shortcuts(
        {.bus = bus, .gnome = true, .gnomeKeyfile = QDir::tempPath() + QStringLiteral("/unused")});
    int pressed = 0;
    shortcuts.onActivated = [&] { ++pressed; };
    // Candidates are given in order of preference. The command flag becomes CTRL in the portal's
    // words and the option flag ALT, so the first one reads CTRL+space.
    const auto first = bind(shortcuts, {{f::command, k::space}, {f::option, k::space}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->route, Route::portal);
    EXPECT_EQ(first->state, Binding::State::bound);
    EXPECT_EQ(first->described, "CTRL+space");

    // The user kept other keys in the portal's dialog: its words are told.
    control(QStringLiteral("Answer"), {0u, QStringLiteral("Ctrl+Alt+K")});
    // Alt+Tab is suggested, but the answer set above names other keys, and it is the answer that
    // must be shown. Its 0 is the portal's code for success.
    const auto second = bind(shortcuts, {{f::option, k::tab}});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->state, Binding::State::bound);
    EXPECT_EQ(second->described, "Ctrl+Alt+K");
    // Each binding suggested the first candidate, in the portal's own words.
    const QDBusReply<QStringList> suggested = control(QStringLiteral("PreferredTriggers"));
    ASSERT_TRUE(suggested.isValid());
    // One entry for each of the two bindings. Option+space, the second candidate of the first
    // binding, is not passed on.
    EXPECT_EQ(suggested.value(), (QStringList{"CTRL+space", "ALT+Tab"}));

    control(QStringLiteral("Press"), {QStringLiteral("toggle")});
    EXPECT_TRUE(test::waitFor([&] { return pressed == 1; }));
    // Another shortcut's key is not ours.
    control(QStringLiteral("Press"), {QStringLiteral("other")});
    control(QStringLiteral("Press"), {QStringLiteral("toggle")});
    // That nothing happens cannot be waited for, so a press of toggle follows the foreign one.
    // Signals from one sender arrive in order: once toggle is counted, the other has been handled
    // too.
    EXPECT_TRUE(test::waitFor([&] { return pressed == 2; }));
    EXPECT_EQ(pressed, 2);
}

TEST_F(PortalBus, aCancelledDialogBindsNothing) {
    // The answer has to be set before the binding asks for it. A code of 1 means that the user
    // cancelled the dialog.
    startPortal();
    control(QStringLiteral("Answer"), {1u, QString()});
    SessionShortcuts shortcuts({.bus = bus});
    const auto answer = bind(shortcuts, {{f::command, k::space}});
    ASSERT_TRUE(answer);
    // The route stays portal although nothing was bound. This tells a refusal by the user from a
    // desktop with no way to bind, which gives Route::none in the next test.
    EXPECT_EQ(answer->route, Route::portal);
    EXPECT_EQ(answer->state, Binding::State::failed);
}

TEST_F(PortalBus, withoutThePortalOrGnomeNothingIsBound) {
    // The bus itself works, but nobody on it owns the portal's name, and the GNOME route is
    // switched off by hand.
    SessionShortcuts shortcuts({.bus = bus, .gnome = false});
    const auto answer = bind(shortcuts, {{f::command, k::space}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->route, Route::none);
    EXPECT_EQ(answer->state, Binding::State::failed);
}

TEST_F(PortalBus, aTrayIsAStatusNotifierWatcherOnTheBus) {
    SessionShortcuts without({.bus = bus});
    // An optional keeps "no answer yet" apart from "no tray": the search must report false, not
    // stay silent.
    std::optional<bool> none;
    without.findTray([&](bool found) { none = found; });
    ASSERT_TRUE(test::waitFor([&] { return none.has_value(); }));
    EXPECT_FALSE(*none);

    startPortal({QStringLiteral("--tray")});
    // A second object asks after the tray has appeared, so the result cannot depend on anything
    // the first one remembered.
    SessionShortcuts with({.bus = bus});
    std::optional<bool> found;
    with.findTray([&](bool f) { found = f; });
    ASSERT_TRUE(test::waitFor([&] { return found.has_value(); }));
    EXPECT_TRUE(*found);
}

} // namespace
