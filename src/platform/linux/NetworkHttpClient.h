#pragma once

#include "platform/HttpClient.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <functional>

class QNetworkRequest;

namespace platform::xdg {

// A request to `url` that sends and keeps nothing of earlier ones: our
// User-Agent, redirects left to the caller, no cookies, no cache.
QNetworkRequest bareRequest(const QUrl& url);

// Requests over one QNetworkAccessManager on the main thread: https only,
// redirects followed by hand (to https only, a few at most), bodies read up
// to their cap, every request ended after a time without data and a time in
// all. No cookies are sent or kept, nothing is cached and no proxy is used.
// Each host is looked up (off the main thread) and checked before anything
// is sent, and the connection goes to the checked address itself, the site's
// name kept for the Host header and the certificate.
class NetworkHttpClient final : public QObject, public HttpClient {
public:
    struct Options {
        // Where a request really goes, given the address checked (tests send
        // every request to a server on the loopback); the request keeps its
        // own Host, and the certificate is checked for the routed host.
        std::function<QUrl(const QUrl&)> route;
        // Looks names up in place of the system's resolver (tests).
        std::function<QList<QHostAddress>(const QString&)> resolve;
        // Further certificate authorities to trust (tests).
        QList<QSslCertificate> authorities;
    };

    NetworkHttpClient();
    explicit NetworkHttpClient(Options options);
    ~NetworkHttpClient() override;

    void get(const QUrl& url, const HttpLimits& limits, Done done) override;
    void lookUpKind(const QString& host, KindDone done) override;

private:
    class Transfer;
    // The addresses of `host` (a name or an address), answered later on the
    // main thread unless `context` is gone by then.
    void lookUp(const QString& host, QObject* context,
                std::function<void(QList<QHostAddress>)> done);
    QNetworkAccessManager m_manager;
    Options m_options;
};

} // namespace platform::xdg
