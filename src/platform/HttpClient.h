#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

// What one request may cost.
struct HttpLimits {
    qint64 maxBytes = 1024 * 1024;
    // Whether a longer body is cut at maxBytes (pages: the rest is not read)
    // or fails (pictures).
    bool cutLongBodies = false;
    double idleSeconds = 8;   // without any data
    double totalSeconds = 15; // in all, redirects included
    int maxRedirects = 5;
};

struct HttpReply {
    QByteArray body; // never empty
    QUrl finalUrl;   // after redirects
};

// GET requests to web sites, over https only. Asked and answered on the main
// thread; tests install their own.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Called once, later, on the main thread: the body and final address of a
    // 2xx answer with a body, or nothing.
    using Done = std::function<void(std::optional<HttpReply>)>;
    // Fetches `url` ("http://" is asked as "https://"; other schemes are
    // refused). Returns at once; never calls `done` from within.
    virtual void get(const QUrl& url, const HttpLimits& limits, Done done) = 0;

    // The installed services' client (see Services.h).
    static HttpClient& shared();
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(HttpClient* client);

    // The address asked for `url`: https with the same host, port, path and
    // query; nothing for other schemes or without a host.
    static std::optional<QUrl> httpsForm(const QUrl& url);
    // "Quillomar/" and the program's version.
    static QByteArray userAgent();
};

} // namespace platform
