// The update check's whole HTTP exchange with the maker's server, as any
// server on the way could answer it: the bytes after the request are the
// server's raw answer (status line, headers, body, redirects to itself),
// over TLS on the loopback, read by the program's own client and the update
// check (`InstallPart::fetchUpdateInfo`). Beyond "no crash, no sanitizer
// report": the check answers exactly once, and what it reads is an https
// download with a host, from at most the file's size of body.
#include "install/InstallPart.h"
#include "language/Languages.h"
#include "platform/Services.h"
#include "support/Fuzz.h"
// The loopback authority and its key, as the tests use them.
#include "support/LoopbackServer.cpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

struct World {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QSslServer server;
    QByteArray answer;
    std::unique_ptr<platform::xdg::NetworkHttpClient> client;

    World() {
        AppLanguage::setRunLanguage(QStringLiteral("en"));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(test::loopbackAuthority());
        ssl.setPrivateKey(QSslKey(QByteArray(test::keyPem), QSsl::Rsa));
        server.setSslConfiguration(ssl);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                auto head = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    *head += socket->readAll();
                    if (head->contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                        socket->setProperty("answered", true);
                        socket->write(answer);
                        socket->disconnectFromHost();
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server.listen(QHostAddress::LocalHost);
        platform::xdg::NetworkHttpClient::Options options;
        const quint16 port = server.serverPort();
        options.route = [port](const QUrl& url) {
            QUrl routed(url);
            routed.setHost(QStringLiteral("127.0.0.1"));
            routed.setPort(port);
            return routed;
        };
        options.resolve = [](const QString&) {
            return QList<QHostAddress>{QHostAddress(QStringLiteral("203.0.113.7"))};
        };
        options.authorities = {test::loopbackAuthority()};
        client = std::make_unique<platform::xdg::NetworkHttpClient>(options);
    }
};

World& world() {
    static World* w = new World;
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    w.answer = fuzz::bytes(data, size);
    platform::Services record;
    record.http = w.client.get();
    // Short limits, so that a run that waits for data ends soon.
    platform::HttpLimits limits = InstallPart::updateLimits();
    limits.idleSeconds = 1;
    limits.totalSeconds = 2;
    int answers = 0;
    std::optional<UpdateInfo> info;
    QEventLoop loop;
    InstallPart::fetchUpdateInfo(
        record,
        [&](std::optional<UpdateInfo> got) {
            ++answers;
            info = std::move(got);
            loop.quit();
        },
        limits);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (answers == 0)
        loop.exec();
    fuzz::check(answers == 1, "the check did not answer once");
    // A late second answer would come now.
    QCoreApplication::processEvents();
    fuzz::check(answers == 1, "the check answered twice");
    if (!info)
        return 0;
    fuzz::check(info->download.scheme() == QLatin1String("https") &&
                    !info->download.host().isEmpty(),
                "a download that is not https with a host");
    fuzz::check(!info->version.isEmpty(), "an update without a version");
    return 0;
}
