// Web shortcut files (.webloc, .inetloc as property lists; .url as text):
// the first byte chooses the kind, the rest is the file. An address read is
// always an http or https address with a host.
#include "support/Fuzz.h"
#include "tiles/TilesPart.h"
#include "tiles/Websites.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    if (size == 0)
        return 0;
    static const char* const extensions[] = {"webloc", "inetloc", "url"};
    const QString path =
        folder.path() + QStringLiteral("/shortcut.") + QLatin1String(extensions[data[0] % 3]);
    {
        QFile file(path);
        const QByteArray contents = fuzz::bytes(data + 1, size - 1);
        fuzz::check(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size(),
                    "cannot write the input");
    }
    const auto address = tiles::webAddress(QUrl::fromLocalFile(path));
    QFile::remove(path);
    if (address) {
        const QUrl url(*address);
        fuzz::check(tiles::isWebLinkEntry(*address), "an address that is no web link");
        fuzz::check(url.isValid() && !url.host().isEmpty(), "an address without a host");
    }
    return 0;
}
