// Website tiles: their names and web shortcut files (the edit is in WebsiteEdits.cpp).

#include "tiles/Websites.h"

#include "model/TileKinds.h"
#include "platform/DesktopEntries.h"
#include "platform/DialogService.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/plist/Plist.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

// Shortcut files hold one address and a few keys; reading more is pointless
// and a huge file must not be read at every rebuild.
constexpr qint64 maxShortcutBytes = 64 * 1024;

enum class ShortcutKind { None, PropertyList, Text };

ShortcutKind shortcutKind(const QString& path) {
    const QString extension = platform::pathExtension(path).toLower();
    if (extension == QLatin1String("webloc") || extension == QLatin1String("inetloc"))
        return ShortcutKind::PropertyList;
    if (extension == QLatin1String("url"))
        return ShortcutKind::Text;
    return ShortcutKind::None;
}

// The host as written in the address (the URL parser lower-cases it).
QString writtenHost(const QString& address) {
    const auto scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return QString();
    QStringView authority = QStringView(address).mid(scheme + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority[i];
        if (c == u'/' || c == u'?' || c == u'#') {
            authority.truncate(i);
            break;
        }
    }
    if (const auto at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) {
        const auto close = authority.indexOf(u']');
        return close < 0 ? QString() : authority.mid(1, close - 1).toString();
    }
    if (const auto colon = authority.indexOf(u':'); colon >= 0)
        authority.truncate(colon);
    return authority.toString();
}

bool hasHost(const QString& address) {
    const QUrl url(address);
    return url.isValid() && !url.host().isEmpty();
}

std::optional<QString> addressInText(const QByteArray& bytes, bool truncated) {
    // Any line break: \v is every vertical space, Unicode separators included.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\v"));
    // Invalid UTF-8 is replaced, not rejected.
    QStringList lines = QString::fromUtf8(bytes).split(lineBreak);
    if (truncated) // the last line may have been cut short
        lines.removeLast();
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("url="), Qt::CaseInsensitive))
            continue;
        QStringView rest = QStringView(line).mid(4);
        while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
            rest = rest.mid(1);
        while (!rest.isEmpty() && (rest.back() == u' ' || rest.back() == u'\t'))
            rest.chop(1);
        return rest.toString();
    }
    return std::nullopt;
}

std::optional<QString> addressInPropertyList(const QByteArray& bytes) {
    platform::plist::ParseOptions options;
    options.maxBytes = maxShortcutBytes;
    options.maxExpandedBytes = 16 * maxShortcutBytes;
    const auto parsed = platform::plist::parse(bytes, options);
    if (!parsed.value || parsed.value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant url = parsed.value->toMap().value(QStringLiteral("URL"));
    if (url.typeId() != QMetaType::QString)
        return std::nullopt;
    return url.toString();
}

// The address a shortcut file holds, when it is a web address with a host.
std::optional<QString> addressIn(ShortcutKind kind, const platform::files::PlainFile& file) {
    std::optional<QString> address;
    if (kind == ShortcutKind::Text)
        address = addressInText(file.bytes, file.truncated);
    else if (!file.truncated) // a property list cut short does not parse
        address = addressInPropertyList(file.bytes);
    if (!address || !tiles::isWebLinkEntry(*address) || !hasHost(*address))
        return std::nullopt;
    return address;
}

// The addresses read for the rows' tiles, each with the file as it was read:
// read again only when a look finds the file changed.
struct KeptAddress {
    platform::files::Status read;
    std::optional<QString> address;
};
constexpr qsizetype maxKept = 4096;
QMutex& keptLock() {
    static QMutex lock;
    return lock;
}
QHash<QString, KeptAddress>& keptAddresses() {
    static QHash<QString, KeptAddress> kept;
    return kept;
}

} // namespace

QString tiles::webLinkName(const QString& address) {
    return webLinkName(address, hasHost(address));
}

QString tiles::webLinkName(const QString& address, bool hasHost) {
    if (!hasHost)
        return address;
    const QString host = writtenHost(address);
    if (host.isEmpty())
        return address;
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return host.mid(4);
    return host;
}

std::optional<QString> tiles::webShortcutAddress(const QString& path) {
    if (shortcutKind(path) == ShortcutKind::None)
        return std::nullopt;
    return webAddress(QUrl::fromLocalFile(path));
}

std::optional<QString>
tiles::webShortcutAddress(const QString& path,
                          const std::optional<platform::files::Status>& known) {
    const ShortcutKind kind = shortcutKind(path);
    // What the look found is what a read would find: nothing there, or no
    // plain file, holds no address.
    if (kind == ShortcutKind::None || !known || !known->isRegular)
        return std::nullopt;
    {
        const QMutexLocker lock(&keptLock());
        const auto it = keptAddresses().constFind(path);
        if (it != keptAddresses().constEnd() && it->read == *known)
            return it->address;
    }
    const auto file = platform::files::readPlainFile(path, maxShortcutBytes);
    if (!file)
        return std::nullopt;
    std::optional<QString> address = addressIn(kind, *file);
    const QMutexLocker lock(&keptLock());
    if (keptAddresses().size() >= maxKept)
        keptAddresses().clear();
    keptAddresses().insert(path, KeptAddress{file->status, address});
    return address;
}

std::optional<QString> tiles::webAddress(const QUrl& shortcut) {
    if (!shortcut.isLocalFile())
        return std::nullopt;
    const QString path = shortcut.toLocalFile();
    const ShortcutKind kind = shortcutKind(path);
    if (kind == ShortcutKind::None)
        return std::nullopt;
    // Only plain files: a pipe or device under such a name would block or
    // never end.
    const auto file = platform::files::readPlainFile(path, maxShortcutBytes);
    if (!file)
        return std::nullopt;
    return addressIn(kind, *file);
}
