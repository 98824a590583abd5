#include "platform/HttpClient.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QtEndian>

namespace platform {

namespace {

// Fetches nothing (each request fails on a later turn of the event loop), for
// a release build that asks before the services are installed.
class NoHttpClient final : public HttpClient {
public:
    void get(const QUrl&, const HttpLimits&, Done done) override {
        // The queued call runs from the application object's event loop after get has returned, so
        // a caller can finish its own set-up before done runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); },
            Qt::QueuedConnection);
    }
    void lookUpKind(const QString&, KindDone done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); },
            Qt::QueuedConnection);
    }
};

bool within(const QHostAddress& address, const char* subnet) {
    return address.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(subnet)));
}

} // namespace

AddressKind addressKind(const QHostAddress& given) {
    QHostAddress address = given;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const quint32 v4 = address.toIPv4Address(&mapped);
        if (mapped)
            address = QHostAddress(v4);
        else if (within(address, "64:ff9b::/96")) // NAT64: an IPv4 address inside
            address = QHostAddress(qFromBigEndian<quint32>(address.toIPv6Address().c + 12));
    }
    if (address.isNull())
        return AddressKind::Other;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        if (within(address, "0.0.0.0/8"))
            return AddressKind::Unspecified;
        if (within(address, "127.0.0.0/8"))
            return AddressKind::Loopback;
        if (within(address, "10.0.0.0/8") || within(address, "172.16.0.0/12") ||
            within(address, "192.168.0.0/16") || within(address, "100.64.0.0/10"))
            return AddressKind::Private;
        if (within(address, "169.254.0.0/16"))
            return AddressKind::LinkLocal;
        if (within(address, "224.0.0.0/3")) // multicast, reserved, broadcast
            return AddressKind::Other;
        // Public is the default for IPv4, so a range that is not public needs its test above this
        // line.
        return AddressKind::Public;
    }
    if (address == QHostAddress(QHostAddress::AnyIPv6))
        return AddressKind::Unspecified;
    if (address.isLoopback())
        return AddressKind::Loopback;
    if (within(address, "fc00::/7") || within(address, "fec0::/10"))
        return AddressKind::Private;
    if (within(address, "fe80::/10"))
        return AddressKind::LinkLocal;
    if (within(address, "2000::/3")) // the global unicast space
        return AddressKind::Public;
    // For IPv6 the default is the reverse: what no range above names is not Public. Multicast such
    // as ff02::1 ends here.
    return AddressKind::Other;
}

std::optional<AddressKind> commonKind(const QList<QHostAddress>& addresses) {
    if (addresses.isEmpty())
        return std::nullopt;
    const AddressKind kind = addressKind(addresses.first());
    for (const QHostAddress& address : addresses)
        if (addressKind(address) != kind)
            return std::nullopt;
    return kind;
}

HttpClient& HttpClient::of(const Services& record) {
    if (HttpClient* client = record.http)
        return *client;
    services::missing("web client");
    static NoHttpClient none;
    return none;
}

HttpClient& HttpClient::shared() {
    return of(services::current());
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
