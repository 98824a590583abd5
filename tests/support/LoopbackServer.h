#pragma once

#include "platform/linux/NetworkHttpClient.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <memory>

namespace test {

// A small HTTP server on 127.0.0.1 for the tests' web sites: answers by host
// and path from a table (404 for anything else) and records what it was asked.
// With `tls` it speaks HTTPS with the certificate of loopbackAuthority().
class LoopbackServer final : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // How the body is sent: whole, as an endless stream, or one byte at
        // a time every `trickleMs`.
        enum class Mode { Whole, Endless, Trickle } mode = Mode::Whole;
        int trickleMs = 50;
    };
    struct Request {
        QString target;  // host and path with query: "site.test/a?b"
        QByteArray head; // the request line and headers as sent
    };

    explicit LoopbackServer(bool tls = false);
    ~LoopbackServer() override;

    quint16 port() const;
    // Answers GET requests for `target` ("host/path?query").
    void serve(const QString& target, Response response);
    void serve(const QString& target, const QByteArray& body) {
        serve(target, Response{200, body, {}});
    }
    // A redirect to `location`.
    void redirect(const QString& target, const QByteArray& location, int status = 302);

    // What was asked, in order.
    QList<Request> requests;
    QStringList targets() const;

    // What the client's look-ups answer: a name missing here has one public
    // address (of the documentation range), an address is itself.
    QHash<QString, QList<QHostAddress>> names;

    // A client whose every request goes to this server once its address has
    // passed, its Host kept.
    std::unique_ptr<platform::xdg::NetworkHttpClient> client();

private:
    void answer(class QTcpSocket* socket);
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls;
    QHash<QString, Response> m_table;
};

// The certificate authority that signed the loopback server's certificate.
QSslCertificate loopbackAuthority();

} // namespace test
