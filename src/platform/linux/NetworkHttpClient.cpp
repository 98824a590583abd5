#include "platform/linux/NetworkHttpClient.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <cmath>

namespace platform::xdg {

namespace {

// Keeps nothing and gives nothing.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

int milliseconds(double seconds) {
    return int(std::clamp(std::lround(seconds * 1000.0), 1L, 3'600'000L));
}

} // namespace

// One request with its redirects; deletes itself when it has answered.
class NetworkHttpClient::Transfer final : public QObject {
public:
    Transfer(NetworkHttpClient& client, const HttpLimits& limits, Done done)
        : QObject(&client), m_client(client), m_limits(limits), m_done(std::move(done)) {
        m_total.setSingleShot(true);
        m_idle.setSingleShot(true);
        connect(&m_total, &QTimer::timeout, this, [this] { finish(false); });
        connect(&m_idle, &QTimer::timeout, this, [this] { finish(false); });
        m_total.start(milliseconds(limits.totalSeconds));
    }

    void send(const QUrl& url) {
        m_url = url;
        m_body.clear();
        QNetworkRequest request(m_client.m_options.route ? m_client.m_options.route(url) : url);
        if (m_client.m_options.route) {
            QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
            if (url.port() > 0)
                host += ':' + QByteArray::number(url.port());
            request.setRawHeader("Host", host);
        }
        request.setRawHeader("User-Agent", userAgent());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
        if (!m_client.m_options.authorities.isEmpty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(m_client.m_options.authorities);
            request.setSslConfiguration(ssl);
        }
        m_reply = m_client.m_manager.get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::read);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::ended);
        m_idle.start(milliseconds(m_limits.idleSeconds));
    }

    // Answered (later) as a failure.
    void refuse() { finish(false); }

private:
    int status() const {
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void read() {
        m_idle.start(milliseconds(m_limits.idleSeconds));
        // Redirects and failures carry bodies nobody reads.
        const int code = status();
        if (code != 0 && (code < 200 || code > 299)) {
            m_reply->skip(m_reply->bytesAvailable());
            return;
        }
        const qint64 room = m_limits.maxBytes - m_body.size();
        m_body += m_reply->read(std::max<qint64>(0, room) + 1);
        if (m_body.size() <= m_limits.maxBytes)
            return;
        if (!m_limits.cutLongBodies) {
            finish(false);
            return;
        }
        m_body.truncate(m_limits.maxBytes);
        finish(true);
    }

    void ended() {
        if (!m_reply)
            return;
        const int code = status();
        if (code >= 300 && code <= 399 && code != 304) {
            redirect();
            return;
        }
        if (m_reply->error() != QNetworkReply::NoError) {
            finish(false);
            return;
        }
        read();
        if (m_reply)
            finish(code >= 200 && code <= 299);
    }

    void redirect() {
        const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        const QUrl next = m_url.resolved(target);
        // Only on to another https address, and not for ever.
        if (!target.isValid() || next.scheme() != QLatin1String("https") || next.host().isEmpty() ||
            ++m_redirects > m_limits.maxRedirects) {
            finish(false);
            return;
        }
        dropReply();
        send(next);
    }

    void dropReply() {
        if (!m_reply)
            return;
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    void finish(bool success) {
        if (!m_done)
            return;
        dropReply();
        m_total.stop();
        m_idle.stop();
        std::optional<HttpReply> reply;
        if (success && !m_body.isEmpty())
            reply = HttpReply{m_body, m_url};
        Done done = std::move(m_done);
        m_done = nullptr;
        // Answers never come from within a call into the client.
        QMetaObject::invokeMethod(
            &m_client, [done = std::move(done), reply = std::move(reply)] { done(reply); },
            Qt::QueuedConnection);
        deleteLater();
    }

    NetworkHttpClient& m_client;
    HttpLimits m_limits;
    Done m_done;
    QUrl m_url;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_total;
    QTimer m_idle;
    int m_redirects = 0;
};

NetworkHttpClient::NetworkHttpClient() : NetworkHttpClient(Options{}) {}

NetworkHttpClient::NetworkHttpClient(Options options) : m_options(std::move(options)) {
    m_manager.setCookieJar(new NoCookies(&m_manager));
    m_manager.setCache(nullptr);
    m_manager.setAutoDeleteReplies(false);
}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::get(const QUrl& url, const HttpLimits& limits, Done done) {
    auto* transfer = new Transfer(*this, limits, std::move(done));
    if (const auto https = httpsForm(url))
        transfer->send(*https);
    else
        transfer->refuse();
}

} // namespace platform::xdg
