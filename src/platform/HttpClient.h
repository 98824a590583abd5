#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

struct Services;

// What an address reaches. A request may be held to one kind, so that what a
// web page names never leads from a public site into the local network.
enum class AddressKind {
    Public,
    Loopback,
    Private,     // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7, fec0::/10
    LinkLocal,   // 169.254/16, fe80::/10
    Unspecified, // 0/8, ::
    Other,       // multicast, broadcast, reserved: never a web site
};

// The kind of one address (an IPv4 address mapped into IPv6 counts as itself).
AddressKind addressKind(const QHostAddress& address);
// The one kind every address has; nothing for none or for several kinds.
std::optional<AddressKind> commonKind(const QList<QHostAddress>& addresses);

// What one request may cost.
struct HttpLimits {
    qint64 maxBytes = 1024 * 1024;
    // Whether a longer body is cut at maxBytes (pages: the rest is not read)
    // or fails (pictures).
    bool cutLongBodies = false;
    double idleSeconds = 8;   // without any data
    double totalSeconds = 15; // in all, redirects included
    int maxRedirects = 5;
    // When set, every connection of the request, its redirects' included,
    // goes only to addresses of this kind.
    std::optional<AddressKind> reach;
};

struct HttpReply {
    QByteArray body; // never empty
    QUrl finalUrl;   // after redirects
};

// GET requests to web sites, over https only. Asked and answered on the main
// thread; tests install their own. Every host is looked up first, refused when
// its addresses are of several kinds (or not of the request's reach), and the
// connection goes to the address checked, never to a second look-up.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Called once, later, on the main thread: the body and final address of a
    // 2xx answer with a body, or nothing.
    using Done = std::function<void(std::optional<HttpReply>)>;
    // Fetches `url` ("http://" is asked as "https://"; other schemes are
    // refused). Returns at once; never calls `done` from within.
    virtual void get(const QUrl& url, const HttpLimits& limits, Done done) = 0;

    // Called once, later, on the main thread: the one kind of address `host`
    // names, or nothing when it names none or several kinds.
    using KindDone = std::function<void(std::optional<AddressKind>)>;
    // Looks `host` (a name or an address) up off the main thread.
    virtual void lookUpKind(const QString& host, KindDone done) = 0;

    // The installed services' client (see Services.h).
    static HttpClient& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static HttpClient& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(HttpClient* client);

    // The address asked for `url`: https with the same host, port, path and
    // query; nothing for other schemes or without a host.
    static std::optional<QUrl> httpsForm(const QUrl& url);
    // "Quillomar/" and the program's version.
    static QByteArray userAgent();
};

} // namespace platform
