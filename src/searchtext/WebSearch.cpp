#include "searchtext/WebSearch.h"

#include "platform/Preferences.h"

std::optional<QUrl> websearch::address(const QString& query,
                                       const platform::SettingsStore& settings) {
    static const platform::Preference<QString> webSearch{endpointKey, defaultEndpoint};
    const QString endpoint = webSearch.value(settings);
    QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty())
        return std::nullopt;
    // Every character but the unreserved ones is escaped: a "+" left as it is
    // would reach the site as a blank.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                 QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}
