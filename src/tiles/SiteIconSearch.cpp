#include "tiles/SiteIconSearch.h"

#include "platform/HttpClient.h"
#include "tiles/TilesPart.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

platform::HttpLimits pageLimits() {
    platform::HttpLimits limits;
    limits.maxBytes = siteicons::maxPageBytes;
    limits.cutLongBodies = true;
    return limits;
}

platform::HttpLimits imageLimits() {
    platform::HttpLimits limits;
    limits.maxBytes = siteicons::maxIconBytes;
    return limits;
}

} // namespace

SiteIconSearch::SiteIconSearch(QString host, QString page, QString key, QString faviconService,
                               Done done)
    : m_host(std::move(host)), m_page(std::move(page)), m_key(std::move(key)),
      m_service(std::move(faviconService)), m_done(std::move(done)) {}

void SiteIconSearch::start() {
    m_root = QUrl(QStringLiteral("https://") + m_host + u'/');
    if (!m_root.isValid() || m_root.host().isEmpty()) {
        // Without a root nothing is asked, not even the service.
        QMetaObject::invokeMethod(
            this, [this] { finish(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QUrl page(m_page);
    if (page.path().isEmpty())
        page.setPath(QStringLiteral("/"));
    if (page.isValid() && !page.host().isEmpty() && page != m_root)
        m_pages << page;
    m_pages << m_root;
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
    platform::HttpClient::shared().get(
        url, pageLimits(),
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
    const QUrl otherRoot(QStringLiteral("https://") + other + u'/');
    if (!otherRoot.isValid() || otherRoot.host().isEmpty()) {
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
        platform::HttpClient::shared().get(
            candidate, imageLimits(), [self](std::optional<platform::HttpReply> reply) {
                if (!self)
                    return;
                if (!reply) {
                    self->scanNext();
                    return;
                }
                self->decodeThen(reply->body, [self](std::optional<siteicons::SiteIcon> icon) {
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
    if (!m_service.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        finish(std::nullopt);
        return;
    }
    QUrl service(m_service + QStringLiteral("?domain=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(m_key)) + QStringLiteral("&sz=256"));
    QPointer<SiteIconSearch> self(this);
    platform::HttpClient::shared().get(
        service, imageLimits(), [self](std::optional<platform::HttpReply> reply) {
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
    QThreadPool::globalInstance()->start([bytes, next = std::move(next)]() mutable {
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
