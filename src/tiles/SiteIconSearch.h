#pragma once

#include "platform/HttpClient.h"
#include "tiles/SiteIcons.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The background search for one site's icon, as a state machine on the main
// thread: pages for icon links, the two conventional files at the root, the
// other host's root page, at most six candidate pictures, then the favicon
// service. Downloads go through the platform's HTTP client one after another;
// pictures are decoded on the thread pool. Answers once and deletes itself.
//
// The row's own site may be on any address; everything a page or a redirect
// names is fetched only on the kind of address the site's own name has (a
// public site never leads into the local network), and the public service
// hears only of public sites with names it could know.
class SiteIconSearch final : public QObject {
public:
    using Done = std::function<void(std::optional<siteicons::SiteIcon>)>;

    // `faviconService`: the service's endpoint (https), empty for none.
    SiteIconSearch(QString host, QString page, QString key, QString faviconService,
                   platform::HttpClient& http, Done done);
    void start();

    // Candidates of this size or more end the scan at once.
    static constexpr int goodEnough = 120;
    static constexpr int maxCandidates = 6;

private:
    void siteKind(std::optional<platform::AddressKind> kind);
    platform::HttpLimits limits(qint64 maxBytes, bool cutLongBodies) const;
    void nextPage();
    void fetchPage(const QUrl& url, std::function<void(QList<QUrl>)> next);
    void pagesDone();
    void scanNext();
    void candidateDecoded(const std::optional<siteicons::SiteIcon>& icon);
    void askService();
    void decodeThen(const QByteArray& bytes,
                    std::function<void(std::optional<siteicons::SiteIcon>)> next);
    void finish(std::optional<siteicons::SiteIcon> icon);

    QString m_host;
    QString m_page;
    QString m_key;
    QString m_service;
    platform::HttpClient& m_http;
    Done m_done;
    std::optional<platform::AddressKind> m_kind;
    QUrl m_root;
    QList<QUrl> m_pages;
    QList<QUrl> m_candidates;
    int m_next = 0;
    QSet<QString> m_seen;
    std::optional<siteicons::SiteIcon> m_best;
};
