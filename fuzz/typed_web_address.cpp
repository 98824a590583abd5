// Text typed or pasted into the website dialog, as UTF-8 or as raw UTF-16
// units (the first byte picks): an entry made of it is the text itself with
// at most "https://" put in front, begins with http:// or https://, holds no
// blank or control character, and parses to an address with a host.
#include "rows/RowEditingPart.h"
#include "support/Fuzz.h"
#include "tiles/TilesPart.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray raw = fuzz::bytes(data + 1, size - 1);
    const QString typed =
        data[0] % 2 ? QString::fromUtf8(raw)
                    : QString(reinterpret_cast<const QChar*>(raw.constData()), raw.size() / 2);
    const std::optional<QString> entry = RowEditingPart::webLinkEntry(typed);
    if (!entry)
        return 0;
    fuzz::check(*entry == typed || *entry == QStringLiteral("https://") + typed,
                "the entry is not the typed text");
    fuzz::check(tiles::isWebLinkEntry(*entry), "an entry that is no web link");
    for (const QChar ch : *entry)
        fuzz::check(!ch.isSpace() && ch.category() != QChar::Other_Control,
                    "an entry with a blank or a control character");
    const QUrl url(*entry);
    fuzz::check(url.isValid() && !url.host().isEmpty(), "an entry without a host");
    return 0;
}
