// What a drag from another program carries: the first byte chooses the kind
// ("text/uri-list", "text/x-moz-url", "_NETSCAPE_URL" or plain text), the rest
// is its bytes. The entries made from it are absolute clean paths or http(s)
// addresses with a host, one line each.
#include "rows/DragData.h"
#include "rows/RowEditingPart.h"
#include "support/Fuzz.h"

#include <QDir>
#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    QMimeData mime;
    switch (data[0] % 4) {
    case 0:
        mime.setData(dragdata::uriListType, bytes);
        break;
    case 1:
        mime.setData(dragdata::mozUrlType, bytes);
        break;
    case 2:
        mime.setData(dragdata::netscapeUrlType, bytes);
        break;
    default:
        mime.setText(QString::fromUtf8(bytes));
        break;
    }
    for (const QUrl& url : dragdata::urls(mime)) {
        fuzz::check(url.isValid() && !url.isRelative(), "a relative or invalid address");
        const QString path = dragdata::localPath(url);
        fuzz::check(path.isEmpty() || (path.startsWith(u'/') && !path.contains(QChar(0))),
                    "a local path that is not absolute");
    }
    for (const QString& entry : RowEditingPart::droppedEntries(mime)) {
        fuzz::check(!entry.isEmpty() && !entry.contains(u'\n'), "an empty or broken entry");
        if (entry.startsWith(u'/')) {
            fuzz::check(entry == QDir::cleanPath(entry), "a path that is not clean");
            continue;
        }
        const QUrl url(entry);
        const QString scheme = url.scheme().toLower();
        fuzz::check(scheme == u"http" || scheme == u"https", "an entry that is no web address");
        fuzz::check(!url.host().isEmpty(), "a web address without a host");
    }
    return 0;
}
