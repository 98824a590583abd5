#include "platform/HttpClient.h"

#include "platform/linux/NetworkHttpClient.h"

namespace platform {

namespace {
HttpClient* g_installed = nullptr;
}

HttpClient& HttpClient::shared() {
    if (g_installed)
        return *g_installed;
    static xdg::NetworkHttpClient client;
    return client;
}

void HttpClient::setShared(HttpClient* client) {
    g_installed = client;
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
