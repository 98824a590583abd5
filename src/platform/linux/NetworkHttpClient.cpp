/*
 * Fetches https addresses over connections pinned to an IP address that was checked beforehand.
 * get creates a Transfer, which looks the host up, refuses addresses of the wrong kind, tries the
 * rest in turn and gathers the body up to its cap. A redirect starts again at the lookup, so the
 * new host passes the same check. A transfer ends in finish, which queues the answer and deletes
 * the object. Transfers are children of the client, so destroying the client also drops answers
 * not yet delivered.
 */
#include "platform/linux/NetworkHttpClient.h"

#include "platform/linux/NoCookies.h"

#include <QHostInfo>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace platform::xdg {

QNetworkRequest bareRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", HttpClient::userAgent());
    // Qt would otherwise follow redirects itself and connect to a host that was not checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    return request;
}

namespace {

// Rounds to whole milliseconds between 1 and an hour: 2.5 gives 2500, while 0.0002 rounds to 0 and
// is raised to 1.
int milliseconds(double seconds) {
    return int(std::clamp(std::lround(seconds * 1000.0), 1L, 3'600'000L));
}

} // namespace

// One request with its redirects; deletes itself when it has answered.
class NetworkHttpClient::Transfer final : public QObject {
public:
    // The total time starts here and is not restarted, so it covers lookups, every address tried
    // and all redirects.
    Transfer(NetworkHttpClient& client, const HttpLimits& limits, Done done)
        : QObject(&client), m_client(client), m_limits(limits), m_done(std::move(done)) {
        m_total.setSingleShot(true);
        m_idle.setSingleShot(true);
        connect(&m_total, &QTimer::timeout, this, [this] { finish(false); });
        connect(&m_idle, &QTimer::timeout, this, [this] { finish(false); });
        m_total.start(milliseconds(limits.totalSeconds));
    }

    // Looks the host up first; the request goes out once its addresses pass.
    void send(const QUrl& url) {
        // m_url keeps the site's name throughout; the address goes only into the copy made in
        // connectNext.
        m_url = url;
        m_body.clear();
        m_client.lookUp(url.host(QUrl::FullyEncoded), this,
                        [this](QList<QHostAddress> addresses) { checked(std::move(addresses)); });
    }

    // Refused unless every address is of one kind, the request's reach when
    // it has one; then the addresses are tried in turn, IPv4 first.
    void checked(QList<QHostAddress> addresses) {
        const auto kind = commonKind(addresses);
        if (!kind || *kind == AddressKind::Other || (m_limits.reach && *kind != *m_limits.reach)) {
            finish(false);
            return;
        }
        // Stable, so the resolver's order is kept within IPv4 and within the rest.
        std::stable_partition(addresses.begin(), addresses.end(), [](const QHostAddress& a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        m_addresses = std::move(addresses);
        connectNext();
    }

    // Needs at least one address left, as takeFirst does not check.
    void connectNext() {
        const QHostAddress address = m_addresses.takeFirst();
        QUrl pinned(m_url);
        // With the address in the URL there is no second lookup that could give a different answer
        // from the one checked.
        pinned.setHost(address.toString());
        const auto& route = m_client.m_options.route;
        QNetworkRequest request = bareRequest(route ? route(pinned) : pinned);
        QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
        // QUrl gives an IPv6 host without brackets, but the header needs them to tell its colons
        // from the port's. port() is -1 when the URL names none, and nothing is added then.
        if (host.contains(':'))
            host = '[' + host + ']';
        if (m_url.port() > 0)
            host += ':' + QByteArray::number(m_url.port());
        request.setRawHeader("Host", host);
        // The URL now holds an address, so TLS has to be told which name the certificate must
        // match.
        if (!route)
            request.setPeerVerifyName(m_url.host(QUrl::FullyEncoded));
        // HTTP/2 would name the address instead of the site to the server.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        if (!m_client.m_options.authorities.isEmpty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(m_client.m_options.authorities);
            request.setSslConfiguration(ssl);
        }
        m_reply = m_client.m_manager.get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::read);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::ended);
        // Restarted for each address, yet running out ends the whole transfer; only an error
        // reported by the reply moves on to the next address.
        m_idle.start(milliseconds(m_limits.idleSeconds));
    }

    // Answered (later) as a failure.
    void refuse() { finish(false); }

private:
    // Gives 0 as long as no HTTP status has arrived. m_reply must be set.
    int status() const {
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void read() {
        m_answered = true;
        m_idle.start(milliseconds(m_limits.idleSeconds));
        // Redirects and failures carry bodies nobody reads.
        const int code = status();
        if (code != 0 && (code < 200 || code > 299)) {
            m_reply->skip(m_reply->bytesAvailable());
            return;
        }
        const qint64 room = m_limits.maxBytes - m_body.size();
        // Asks for one byte more than fits, to tell a full body from one that is too long: with a
        // cap of 100 and 90 bytes held it reads up to 11, and only a total of 101 is over.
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
        // 304 names no new place to go, so it is left to fail below as a status outside 200 to
        // 299.
        if (code >= 300 && code <= 399 && code != 304) {
            redirect();
            return;
        }
        if (m_reply->error() != QNetworkReply::NoError) {
            // An address that answered nothing at all gives way to the next.
            if (code == 0 && m_body.isEmpty() && !m_addresses.isEmpty() && !m_answered) {
                dropReply();
                connectNext();
                return;
            }
            finish(false);
            return;
        }
        // Fetches what arrived since the last readyRead. It may itself call finish, which clears
        // m_reply, hence the test after it.
        read();
        if (m_reply)
            finish(code >= 200 && code <= 299);
    }

    void redirect() {
        const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // Resolved against the named URL, not the reply's own, which holds the address; a relative
        // target thus stays on the site's name.
        const QUrl next = m_url.resolved(target);
        // Only on to another https address, and not for ever.
        if (!target.isValid() || next.scheme() != QLatin1String("https") || next.host().isEmpty() ||
            ++m_redirects > m_limits.maxRedirects) {
            finish(false);
            return;
        }
        dropReply();
        // The new host starts afresh, so its addresses may again give way to one another.
        m_answered = false;
        send(next);
    }

    void dropReply() {
        if (!m_reply)
            return;
        // Disconnected before the abort, because abort emits finished at once and would lead back
        // into ended. Deletion is deferred since this can run inside one of the reply's own
        // signals.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    // An empty m_done marks a transfer that has finished, so a late timer or signal cannot answer
    // twice. A successful reply with an empty body is still reported as no reply.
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
        // A moved-from std::function is not guaranteed to be empty, and the test above relies on
        // that.
        m_done = nullptr;
        // Answers never come from within a call into the client.
        QMetaObject::invokeMethod(
            &m_client, [done = std::move(done), reply = std::move(reply)] { done(reply); },
            Qt::QueuedConnection);
        // Deferred, as the call may come from one of this object's own timers. The queued answer
        // hangs on the client and so survives the deletion.
        deleteLater();
    }

    NetworkHttpClient& m_client;
    HttpLimits m_limits;
    Done m_done;
    QUrl m_url;
    QList<QHostAddress> m_addresses; // checked, not yet tried
    bool m_answered = false;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_total;
    QTimer m_idle;
    int m_redirects = 0;
};

NetworkHttpClient::NetworkHttpClient() : NetworkHttpClient(Options{}) {}

NetworkHttpClient::NetworkHttpClient(Options options) : m_options(std::move(options)) {
    // A proxy would connect to the name again, past the check.
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_manager.setCookieJar(new NoCookies(&m_manager));
    m_manager.setCache(nullptr);
    // dropReply is the one place that deletes replies.
    m_manager.setAutoDeleteReplies(false);
}

NetworkHttpClient::~NetworkHttpClient() = default;

// A URL with no https form is also answered through the transfer, so the caller hears of the
// failure later and not during this call.
void NetworkHttpClient::get(const QUrl& url, const HttpLimits& limits, Done done) {
    auto* transfer = new Transfer(*this, limits, std::move(done));
    if (const auto https = httpsForm(url))
        transfer->send(*https);
    else
        transfer->refuse();
}

// toAce gives an empty string for what is not a host name, such as an IPv6 address; the text is
// then passed on unchanged.
void NetworkHttpClient::lookUpKind(const QString& host, KindDone done) {
    lookUp(
        QUrl::toAce(host).isEmpty() ? host : QString::fromLatin1(QUrl::toAce(host)), this,
        [done = std::move(done)](QList<QHostAddress> addresses) { done(commonKind(addresses)); });
}

// A literal address wins over the resolver from the options, and an empty name gives an empty
// list. These answers are queued too, so done does not run before lookUp returns.
void NetworkHttpClient::lookUp(const QString& host, QObject* context,
                               std::function<void(QList<QHostAddress>)> done) {
    QString name = host;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    const QHostAddress literal(name);
    if (!literal.isNull() || m_options.resolve || name.isEmpty()) {
        QList<QHostAddress> addresses;
        if (!literal.isNull())
            addresses << literal;
        else if (!name.isEmpty())
            addresses = m_options.resolve(name);
        QMetaObject::invokeMethod(
            context, [done = std::move(done), addresses] { done(addresses); },
            Qt::QueuedConnection);
        return;
    }
    // Qt looks names up on threads of its own and answers on the context's.
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo& info) {
        // A failed lookup arrives as an empty list; there is no separate error.
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
    });
}

} // namespace platform::xdg
