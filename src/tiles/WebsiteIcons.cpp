// Website tiles' pictures: the site's own icon on a white plate, from memory,
// from the Link Icons folder, or searched for once in the background while
// the tile shows the browser's icon.

#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/ImageLimits.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/Workers.h"
#include "tiles/SiteIconSearch.h"
#include "tiles/SiteIcons.h"
#include "tiles/TilesPart.h"
#include "tiles/Websites.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <algorithm>

namespace {

// The tile picture is small; anything much larger in the folder is not one.
constexpr qint64 maxStoredBytes = 4 * 1024 * 1024;
// Addresses remembered with their site, so that a rebuild parses none again.
constexpr int maxRememberedAddresses = 20'000;
constexpr int reserveRememberedFrom = 1'024;

// The picture stored under `name` in the Link Icons folder `folder`, when it decodes.
std::optional<QImage> readStored(const QString& folder, const QString& name) {
    // A folder that is a link, or another user's, holds nothing of ours.
    if (folder.isEmpty() || !QFileInfo::exists(folder) ||
        !platform::files::ensurePrivateFolder(folder))
        return std::nullopt;
    const QString path = folder + u'/' + name;
    const auto status = platform::files::status(path);
    if (!status || !status->isRegular || status->size > maxStoredBytes)
        return std::nullopt;
    QImageReader reader(path);
    const int side = platform::images::maxIconSide;
    QImage image = platform::images::readScaled(reader, 256, side, qint64(side) * side);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Writes the tile picture into the Link Icons folder `folder` when the key
// can name a file, never outside the folder.
void store(const QString& folder, const QString& key, const QByteArray& png) {
    const auto name = siteicons::fileNameFor(key);
    if (!name || folder.isEmpty())
        return;
    const QString path = QDir::cleanPath(folder + u'/' + *name);
    // The files name the hosts of the user's website rows: they are the
    // user's alone, and never written through a link or into another's folder.
    if (!path.startsWith(QDir::cleanPath(folder) + u'/') ||
        !platform::files::ensurePrivateFolder(folder))
        return;
    platform::files::saveWhole(path, png, true); // a failure only costs a search in a later run
}

} // namespace

// ---- Pure parts ------------------------------------------------------------------------------

QString TilesPart::iconKey(const QString& host) {
    const QString lower = host.toLower();
    return lower.startsWith(QLatin1String("www.")) ? lower.mid(4) : lower;
}

namespace {

QRegularExpression attributePattern(const QString& name) {
    return QRegularExpression(QStringLiteral("[\\s<]") + QRegularExpression::escape(name) +
                                  QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

std::optional<QString> TilesPart::attribute(const QString& name, const QString& tag) {
    // The link reader's three are made once; any other on each call.
    static const QRegularExpression rel = attributePattern(QStringLiteral("rel"));
    static const QRegularExpression href = attributePattern(QStringLiteral("href"));
    static const QRegularExpression sizes = attributePattern(QStringLiteral("sizes"));
    const QRegularExpression pattern = name == QLatin1String("rel")     ? rel
                                       : name == QLatin1String("href")  ? href
                                       : name == QLatin1String("sizes") ? sizes
                                                                        : attributePattern(name);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return std::nullopt;
}

QList<QUrl> TilesPart::iconLinks(const QString& html, const QUrl& base) {
    static const QRegularExpression linkTag(QStringLiteral("<link\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    struct Link {
        QUrl url;
        int size;
    };
    std::vector<Link> links;
    for (auto it = linkTag.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured();
        const auto rel = attribute(QStringLiteral("rel"), tag);
        if (!rel)
            continue;
        const QString kind = rel->toLower();
        if (!kind.contains(QLatin1String("icon")) || kind.contains(QLatin1String("mask")))
            continue;
        const auto href = attribute(QStringLiteral("href"), tag);
        if (!href)
            continue;
        QString target = *href;
        target.replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QUrl url = base.resolved(QUrl(target));
        if (!url.isValid() || url.isRelative())
            continue;
        int size = kind.contains(QLatin1String("apple-touch-icon")) ? 180 : 32;
        if (const auto sizes = attribute(QStringLiteral("sizes"), tag)) {
            const QStringList pieces = sizes->toLower().split(u'x', Qt::SkipEmptyParts);
            bool whole = false;
            const int first = pieces.isEmpty() ? 0 : pieces.first().toInt(&whole, 10);
            if (whole && !pieces.first().startsWith(u'+') && !pieces.first().startsWith(u'-'))
                size = first;
        }
        if (url.path().section(u'/', -1).section(u'.', -1).toLower() == QLatin1String("svg") &&
            url.path().contains(u'.'))
            size = std::max(size, 100);
        links.push_back({url, size});
    }
    // Equal sizes keep the page's order.
    std::stable_sort(links.begin(), links.end(),
                     [](const Link& a, const Link& b) { return a.size > b.size; });
    QList<QUrl> urls;
    urls.reserve(qsizetype(links.size()));
    for (const Link& link : links)
        urls << link.url;
    return urls;
}

int TilesPart::pixelSize(const QImage& image) {
    return std::max(0, image.width());
}

std::optional<QByteArray> TilesPart::linkTileData(const QImage& icon, int pixelSize) {
    if (icon.isNull())
        return std::nullopt;
    constexpr int side = 256;
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        if (!painter.isActive())
            return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF plate(24, 24, 208, 208);
        const qreal radius = 0.225 * plate.width();
        QPainterPath shape;
        shape.addRoundedRect(plate, radius, radius);
        painter.fillPath(shape, Qt::white);
        const qreal inset = pixelSize < 96 ? 0.24 * plate.width() : 0.0;
        const QRectF area = plate.adjusted(inset, inset, -inset, -inset);
        QSizeF fitted = QSizeF(icon.size()).scaled(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted);
        painter.setClipPath(shape);
        painter.drawImage(target, icon);
        painter.setClipping(false);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !canvas.convertToFormat(QImage::Format_ARGB32).save(&buffer, "png"))
        return std::nullopt;
    return png;
}

QString TilesPart::linkIconFolder(const platform::Services& services) {
    return platform::Places::of(services).linkIconsFolder;
}

// ---- The controller's side ---------------------------------------------------------------------

const TilesPart::SiteOf& TilesPart::siteOf(const QString& address) {
    auto found = m_siteOfAddress.constFind(address);
    if (found != m_siteOfAddress.constEnd())
        return *found;
    if (m_siteOfAddress.size() >= maxRememberedAddresses)
        m_siteOfAddress.clear();
    // Growing step by step would move every remembered address again and
    // again; past a few the room for all is made once.
    if (m_siteOfAddress.size() == reserveRememberedFrom)
        m_siteOfAddress.reserve(maxRememberedAddresses);
    const QUrl url(address);
    const QString host = url.isValid() ? url.host().toLower() : QString();
    // Named from the same parse: a second one would cost as much again.
    return *m_siteOfAddress.insert(address, SiteOf{host, host.isEmpty() ? host : iconKey(host),
                                                   tiles::webLinkName(address, !host.isEmpty())});
}

QIcon TilesPart::webLinkIcon(const QString& address) {
    return siteIcon(siteOf(address), address);
}

QIcon TilesPart::siteIcon(const SiteOf& site, const QString& address) {
    if (site.key.isEmpty())
        return platform::Icons::of(m_services).browserIcon();
    if (m_lastSiteIcon && m_lastSiteIcon->first == site.key)
        return m_lastSiteIcon->second;
    const QString key = site.key; // `site` may move meanwhile
    QIcon icon = findSiteIcon(site, address);
    m_lastSiteIcon.emplace(key, icon);
    return icon;
}

QIcon TilesPart::findSiteIcon(const SiteOf& site, const QString& address) {
    const auto known = linkIcons.constFind(site.key);
    if (known != linkIcons.constEnd())
        return *known;
    // Its search was asked for when it was first found missing, unless that
    // search failed and has been let go since.
    if (m_linkIconsMissing.contains(site.key)) {
        if (!linkIconsAsked.contains(site.key)) {
            const QString host = site.host;
            fetchLinkIcon(host, address);
        }
        return platform::Icons::of(m_services).browserIcon();
    }
    // Files of the key's name are written; the full host's are also read.
    for (const QString& name : {site.key, site.host}) {
        const auto file = siteicons::fileNameFor(name);
        if (!file)
            continue;
        if (const auto image = readStored(linkIconFolder(m_services), *file)) {
            const QIcon icon(QPixmap::fromImage(*image));
            linkIcons.insert(site.key, icon);
            return icon;
        }
    }
    m_linkIconsMissing.insert(site.key);
    const QString host = site.host; // `site` may move when the search remembers addresses
    fetchLinkIcon(host, address);
    return platform::Icons::of(m_services).browserIcon();
}

void TilesPart::fetchLinkIcon(const QString& host, const QString& page) {
    const QString key = iconKey(host);
    if (key.isEmpty() || linkIconsAsked.contains(key))
        return;
    linkIconsAsked.insert(key);
    m_waitingSearches.push_back({host, page, key});
    startSearches();
}

void TilesPart::startSearches() {
    while (m_runningSearches < maxSiteSearches && !m_waitingSearches.empty()) {
        const WaitingSearch next = m_waitingSearches.front();
        m_waitingSearches.pop_front();
        ++m_runningSearches;
        QPointer<QObject> alive(m_needs.owner());
        const QString key = next.key;
        auto* search = new SiteIconSearch(
            next.host, next.page, key, faviconService, platform::HttpClient::of(m_services),
            [alive, this, key](std::optional<siteicons::SiteIcon> icon) {
                if (alive)
                    siteIconFound(key, std::move(icon));
            });
        search->setParent(m_needs.owner());
        search->start();
    }
}

void TilesPart::siteIconFound(const QString& key, std::optional<siteicons::SiteIcon> icon) {
    --m_runningSearches;
    startSearches();
    if (!icon) {
        linkIconFailed(key);
        return;
    }
    // Drawn, stored and read back off the main thread.
    QPointer<QObject> alive(m_needs.owner());
    platform::workers().start(
        [alive, self = this, key, icon = std::move(*icon), folder = linkIconFolder(m_services)] {
            std::optional<QImage> picture;
            if (const auto png = linkTileData(icon.image, icon.pixelSize)) {
                QImage decoded = QImage::fromData(*png, "png");
                if (!decoded.isNull()) {
                    store(folder, key, *png);
                    picture = std::move(decoded);
                }
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, self, key, picture = std::move(picture)] {
                    if (!alive)
                        return;
                    if (picture)
                        self->linkIconArrived(key, *picture);
                    else
                        self->linkIconFailed(key);
                },
                Qt::QueuedConnection);
        });
}

void TilesPart::linkIconFailed(const QString& key) {
    // Searchable again after a while, when a rebuild meets the site.
    platform::after(m_services, linkIconRetrySeconds, m_needs.owner(), [this, key] {
        linkIconsAsked.remove(key);
        m_lastSiteIcon.reset();
    });
}

void TilesPart::linkIconArrived(const QString& key, const QImage& picture) {
    const QIcon icon(QPixmap::fromImage(picture));
    linkIcons.insert(key, icon);
    m_lastSiteIcon.reset();
    bool patched = false;
    for (SwitcherRow& row : m_needs.shownRowsToChange()) {
        for (SwitcherItem& item : row.items) {
            if (!item.pinnedPath)
                continue;
            std::optional<QString> address;
            if (tiles::isWebLinkEntry(*item.pinnedPath))
                address = *item.pinnedPath;
            else
                address = tiles::webShortcutAddress(*item.pinnedPath);
            if (!address || siteOf(*address).key != key)
                continue;
            item.icon = icon;
            patched = true;
        }
    }
    if (patched)
        m_needs.redrawRows();
}
