// Website icons and thumbnails: a website tile's picture once its site is in
// memory, reading the icon links of a page of the size that is scanned, and a
// 24-megapixel JPEG's thumbnail read at the tile's size. The tiles part is
// measured on its own, the rest of the program a fake.

#include "platform/Services.h"
#include "platform/linux/FileThumbnails.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/SiteIcons.h"
#include "tiles/TilesPart.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_WebLinkIconInMemory(benchmark::State& state) {
    test::FakeTilesNeeds needs;
    TilesPart tiles(needs, needs, needs, platform::services::current());
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    tiles.linkIcons.insert(QStringLiteral("site.example"), QIcon(QPixmap::fromImage(picture)));
    const QString address = QStringLiteral("https://www.site.example/news/today?x=1");
    for (auto _ : state)
        benchmark::DoNotOptimize(tiles.webLinkIcon(address));
}
BENCHMARK(BM_WebLinkIconInMemory);

// A page of the scanned size: a head with a dozen icon links and other tags,
// then a long body of markup.
QString bigPage() {
    QString html = QStringLiteral("<!doctype html><html><head><title>News</title>");
    for (int i = 0; i < 12; ++i)
        html += QStringLiteral("<link rel=\"icon\" type=\"image/png\" sizes=\"%1x%1\" "
                               "href=\"/static/icons/favicon-%1.png?v=3&amp;t=1\">\n")
                    .arg(16 + 8 * i);
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<link rel=\"preload\" as=\"script\" href=\"/js/chunk-%1.js\">\n")
                    .arg(i);
    html += QStringLiteral("</head><body>");
    while (html.size() < int(siteicons::maxPageBytes))
        html += QStringLiteral("<div class=\"story\"><a href=\"/article/12345\">A headline of "
                               "today</a><p>Some words of the story go here.</p></div>\n");
    return html.left(int(siteicons::maxPageBytes));
}

void BM_IconLinksOfAFullPage(benchmark::State& state) {
    const QString html = bigPage();
    const QUrl base(QStringLiteral("https://site.example/"));
    for (auto _ : state)
        benchmark::DoNotOptimize(TilesPart::iconLinks(html, base));
}
BENCHMARK(BM_IconLinksOfAFullPage)->Unit(benchmark::kMillisecond);

void BM_ThumbnailOf24MegapixelJpeg(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/photo.jpg");
    {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(photo.rect(), gradient);
        painter.end();
        photo.save(path, "jpg", 90);
    }
    const QString cache = dir.path() + QStringLiteral("/cache");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::xdg::contentThumbnail(path, 256, cache));
}
BENCHMARK(BM_ThumbnailOf24MegapixelJpeg)->Unit(benchmark::kMillisecond);

} // namespace
