// A downloaded page's icon links: any text gives absolute addresses only, no
// more of them than the page has link tags, and every attribute read from a
// tag is a piece of that tag.
#include "support/Fuzz.h"
#include "tiles/SiteIcons.h"
#include "tiles/TilesPart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, std::min<size_t>(size, 64 * 1024));
    const QString text = siteicons::pageText(bytes);
    const QUrl base(QStringLiteral("https://site.example/dir/page"));
    const QList<QUrl> links = TilesPart::iconLinks(text, base);
    fuzz::check(links.size() <= text.count(QLatin1String("<link"), Qt::CaseInsensitive),
                "more links than link tags");
    for (const QUrl& url : links)
        fuzz::check(url.isValid() && !url.isRelative(), "a relative or invalid icon address");
    for (const char* name : {"rel", "href", "sizes"}) {
        if (const auto value = TilesPart::attribute(QString::fromLatin1(name), text))
            fuzz::check(text.contains(*value, Qt::CaseInsensitive) || value->isEmpty(),
                        "an attribute value that is not in the tag");
    }
    return 0;
}
