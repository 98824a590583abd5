#include "tiles/SiteIconSearch.h"

#include "platform/HttpClient.h"
#include "platform/Workers.h"
#include "tiles/TilesPart.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QThreadPool>

namespace {

// The site's root: https, the row's host and port.
QUrl rootOf(const QString& host, int port) {
    QUrl root;
    root.setScheme(QStringLiteral("https"));
    root.setHost(host);
    root.setPort(port);
    root.setPath(QStringLiteral("/"));
    return root;
}

} // namespace

SiteIconSearch::SiteIconSearch(QString host, QString page, QString key, QString faviconService,
                               platform::HttpClient& http, Done done)
    : m_host(std::move(host)), m_page(std::move(page)), m_key(std::move(key)),
      m_service(std::move(faviconService)), m_http(http), m_done(std::move(done)) {}

platform::HttpLimits SiteIconSearch::limits(qint64 maxBytes, bool cutLongBodies) const {
    platform::HttpLimits limits;
    limits.maxBytes = maxBytes;
    limits.cutLongBodies = cutLongBodies;
    limits.reach = m_kind;
    return limits;
}

void SiteIconSearch::start() {
    // The root keeps the port of the row's address.
    const auto page = platform::HttpClient::httpsForm(QUrl(m_page));
    const bool samePlace = page && page->host().compare(m_host, Qt::CaseInsensitive) == 0;
    m_root = rootOf(m_host, samePlace ? page->port() : -1);
    if (!m_root.isValid() || m_root.host().isEmpty()) {
        // Without a root nothing is asked, not even the service.
        QMetaObject::invokeMethod(
            this, [this] { finish(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QUrl first(m_page);
    if (first.path().isEmpty())
        first.setPath(QStringLiteral("/"));
    if (first.isValid() && !first.host().isEmpty() && first != m_root)
        m_pages << first;
    m_pages << m_root;
    // The site's own name sets the kind of address everything else must have.
    QPointer<SiteIconSearch> self(this);
    m_http.lookUpKind(m_root.host(), [self](std::optional<platform::AddressKind> kind) {
        if (self)
            self->siteKind(kind);
    });
}

void SiteIconSearch::siteKind(std::optional<platform::AddressKind> kind) {
    // A name that does not resolve, or resolves to several kinds of address,
    // is asked nothing, and neither is the service about it.
    if (!kind) {
        finish(std::nullopt);
        return;
    }
    m_kind = kind;
    nextPage();
}

// The pages in turn, until one gives icon links. The search owns the walk's
// state; a reply after it is gone finds no one (fetchPage checks).
void SiteIconSearch::nextPage() {
    if (m_pages.isEmpty() || !m_candidates.isEmpty()) {
        pagesDone();
        return;
    }
    fetchPage(m_pages.takeFirst(), [this](QList<QUrl> links) {
        m_candidates << links;
        nextPage();
    });
}

void SiteIconSearch::fetchPage(const QUrl& url, std::function<void(QList<QUrl>)> next) {
    QPointer<SiteIconSearch> self(this);
    m_http.get(url, limits(siteicons::maxPageBytes, true),
               [self, next = std::move(next)](std::optional<platform::HttpReply> reply) {
                   if (!self)
                       return;
                   if (!reply) {
                       next({});
                       return;
                   }
                   next(TilesPart::iconLinks(siteicons::pageText(reply->body), reply->finalUrl));
               });
}

void SiteIconSearch::pagesDone() {
    m_candidates << m_root.resolved(QUrl(QStringLiteral("apple-touch-icon.png")))
                 << m_root.resolved(QUrl(QStringLiteral("favicon.ico")));
    if (m_candidates.size() > 2) {
        scanNext();
        return;
    }
    const QString other = m_host.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                              ? m_host.mid(4)
                              : QStringLiteral("www.") + m_host;
    const QUrl otherRoot = rootOf(other, m_root.port());
    // An address has no other host ("www.10.0.0.1" would only be looked up).
    if (!QHostAddress(m_host).isNull() || !otherRoot.isValid() || otherRoot.host().isEmpty()) {
        scanNext();
        return;
    }
    fetchPage(otherRoot, [this](QList<QUrl> links) {
        m_candidates = links + m_candidates;
        scanNext();
    });
}

void SiteIconSearch::scanNext() {
    while (m_next < m_candidates.size()) {
        const QUrl candidate = m_candidates.at(m_next++);
        const QString address = candidate.toString(QUrl::FullyEncoded);
        if (m_seen.contains(address))
            continue;
        m_seen.insert(address);
        if (m_seen.size() > maxCandidates)
            break;
        QPointer<SiteIconSearch> self(this);
        m_http.get(candidate, limits(siteicons::maxIconBytes, false),
                   [self](std::optional<platform::HttpReply> reply) {
                       if (!self)
                           return;
                       if (!reply) {
                           self->scanNext();
                           return;
                       }
                       self->decodeThen(reply->body,
                                        [self](std::optional<siteicons::SiteIcon> icon) {
                                            if (self)
                                                self->candidateDecoded(icon);
                                        });
                   });
        return;
    }
    if (m_best) {
        finish(std::move(m_best));
        return;
    }
    askService();
}

void SiteIconSearch::candidateDecoded(const std::optional<siteicons::SiteIcon>& icon) {
    if (icon && icon->pixelSize >= goodEnough) {
        finish(icon);
        return;
    }
    // A later picture of the same size does not replace an earlier one.
    if (icon && icon->pixelSize > (m_best ? m_best->pixelSize : 0))
        m_best = icon;
    scanNext();
}

void SiteIconSearch::askService() {
    // Only about a public site, by a name the public could know.
    if (!m_service.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
        m_kind != platform::AddressKind::Public || !siteicons::mayAskService(m_key)) {
        finish(std::nullopt);
        return;
    }
    platform::HttpLimits serviceLimits = limits(siteicons::maxIconBytes, false);
    serviceLimits.reach = platform::AddressKind::Public;
    QUrl service(m_service + QStringLiteral("?domain=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(m_key)) + QStringLiteral("&sz=256"));
    QPointer<SiteIconSearch> self(this);
    m_http.get(service, serviceLimits, [self](std::optional<platform::HttpReply> reply) {
        if (!self)
            return;
        if (!reply) {
            self->finish(std::nullopt);
            return;
        }
        self->decodeThen(reply->body, [self](std::optional<siteicons::SiteIcon> icon) {
            if (self)
                self->finish(icon);
        });
    });
}

void SiteIconSearch::decodeThen(const QByteArray& bytes,
                                std::function<void(std::optional<siteicons::SiteIcon>)> next) {
    platform::workers().start([bytes, next = std::move(next)]() mutable {
        auto icon = siteicons::decode(bytes);
        // `next` checks on the main thread whether the search is still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [icon = std::move(icon), next = std::move(next)] { next(icon); }, Qt::QueuedConnection);
    });
}

void SiteIconSearch::finish(std::optional<siteicons::SiteIcon> icon) {
    if (!m_done)
        return;
    Done done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    done(std::move(icon));
}
