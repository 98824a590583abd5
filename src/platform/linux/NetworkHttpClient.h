#pragma once

#include "platform/HttpClient.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <functional>

namespace platform::xdg {

// Requests over one QNetworkAccessManager on the main thread: https only,
// redirects followed by hand (to https only, a few at most), bodies read up
// to their cap, every request ended after a time without data and a time in
// all. No cookies are sent or kept and nothing is cached.
class NetworkHttpClient final : public QObject, public HttpClient {
public:
    struct Options {
        // Where a request really goes (tests send every request to a server
        // on the loopback); the request keeps its own Host.
        std::function<QUrl(const QUrl&)> route;
        // Further certificate authorities to trust (tests).
        QList<QSslCertificate> authorities;
    };

    NetworkHttpClient();
    explicit NetworkHttpClient(Options options);
    ~NetworkHttpClient() override;

    void get(const QUrl& url, const HttpLimits& limits, Done done) override;

private:
    class Transfer;
    QNetworkAccessManager m_manager;
    Options m_options;
};

} // namespace platform::xdg
