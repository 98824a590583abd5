#pragma once

#include <QNetworkCookieJar>

namespace platform::xdg {

// A cookie jar that keeps nothing and gives nothing: no request of ours
// carries a cookie from one answer to the next.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

} // namespace platform::xdg
