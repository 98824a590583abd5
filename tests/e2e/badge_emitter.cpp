// Says on the session bus, as a mail program would, that an application has
// a count: one launcher-entry update, then it stays connected until ended.
//
//     badge_emitter application://mailer.desktop 7
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: badge_emitter APPLICATION-URI COUNT\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "badge_emitter: no session bus\n");
        return 1;
    }
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/1"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << args[1]
           << QVariantMap{{QStringLiteral("count"), args[2].toLongLong()},
                          {QStringLiteral("count-visible"), true}};
    if (!bus.send(update))
        return 1;
    bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")); // flushed
    std::printf("sent\n");
    std::fflush(stdout);
    return app.exec();
}
