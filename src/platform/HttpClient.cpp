#include "platform/HttpClient.h"

#include "platform/Services.h"

#include <QCoreApplication>

namespace platform {

namespace {

// Fetches nothing (each request fails on a later turn of the event loop), for
// a release build that asks before the services are installed.
class NoHttpClient final : public HttpClient {
public:
    void get(const QUrl&, const HttpLimits&, Done done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); },
            Qt::QueuedConnection);
    }
};

} // namespace

HttpClient& HttpClient::shared() {
    if (HttpClient* client = services::current().http)
        return *client;
    services::missing("web client");
    static NoHttpClient none;
    return none;
}

void HttpClient::setShared(HttpClient* client) {
    services::current().http = client ? client : services::asInstalled().http;
}

std::optional<QUrl> HttpClient::httpsForm(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    QUrl https(url);
    https.setScheme(QStringLiteral("https"));
    if (scheme == QLatin1String("http") && https.port() == 80)
        https.setPort(-1);
    https.setFragment(QString());
    https.setUserInfo(QString());
    return https;
}

QByteArray HttpClient::userAgent() {
    return QByteArrayLiteral("Quillomar/") + QByteArrayLiteral(QUILLOMAR_VERSION);
}

} // namespace platform
