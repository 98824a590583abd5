#include "platform/Dock.h"

#include "platform/FileFacts.h"
#include "platform/Services.h"
#include "platform/plist/Plist.h"

#include <QUrl>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// What a record without a source answers: nothing can be read.
class NoDock final : public DockSource {
public:
    std::optional<DockLists> read() override { return std::nullopt; }
    std::optional<QString> fileManager() override { return std::nullopt; }
    QString unreadableText() const override { return {}; }
};

// Checks the exact type at each level, because QVariant would otherwise convert, say, a number to
// a string. A missing or mistyped field only leaves that optional empty, so the item keeps its
// place in the list.
std::vector<DockItem> itemsOf(const QVariant& list) {
    if (list.typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList values = list.toList();
    std::vector<DockItem> items;
    items.reserve(size_t(values.size()));
    for (const QVariant& value : values) {
        // One entry that is not a dictionary discards the whole list, including the items already
        // gathered.
        if (value.typeId() != QMetaType::QVariantMap)
            return {};
        const QVariantMap item = value.toMap();
        DockItem out;
        if (const QVariant type = item.value(QStringLiteral("tile-type"));
            type.typeId() == QMetaType::QString)
            out.tileType = type.toString();
        const QVariant data = item.value(QStringLiteral("tile-data"));
        if (data.typeId() == QMetaType::QVariantMap) {
            const QVariant file = data.toMap().value(QStringLiteral("file-data"));
            if (file.typeId() == QMetaType::QVariantMap) {
                const QVariant url = file.toMap().value(QStringLiteral("_CFURLString"));
                if (url.typeId() == QMetaType::QString)
                    out.location = url.toString();
            }
        }
        items.push_back(std::move(out));
    }
    return items;
}

} // namespace

DockSource& DockSource::of(const Services& record) {
    if (DockSource* source = record.dock)
        return *source;
    services::missing("dock source");
    static NoDock unset;
    return unset;
}

DockSource& DockSource::shared() {
    return of(services::current());
}

void DockSource::setShared(DockSource* source) {
    services::current().dock = source ? source : services::asInstalled().dock;
}

namespace dock {

// The two lists are judged apart: a malformed "persistent-apps" comes back empty while
// "persistent-others" is still read.
DockLists listsFrom(const QVariant& preferences) {
    if (preferences.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = preferences.toMap();
    return {itemsOf(map.value(QStringLiteral("persistent-apps"))),
            itemsOf(map.value(QStringLiteral("persistent-others")))};
}

std::optional<QString> locationPath(const QString& location) {
    // Tested before any URL parsing, so that a percent sign in a plain path stays a character of
    // the name and is not decoded.
    if (location.startsWith(u'/'))
        return files::withoutTrailingSlashes(location);
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    return files::withoutTrailingSlashes(path);
}

std::optional<QStringList> parseStringArray(QByteArrayView bytes) {
    const QString text = QString::fromUtf8(bytes).trimmed();
    if (text == QLatin1String("@as []"))
        return QStringList();
    if (!text.startsWith(u'[') || !text.endsWith(u']'))
        return std::nullopt;
    QStringList strings;
    qsizetype i = 1;
    // The index of the closing bracket, which bounds every read below. In "['a', 'b']" it is 9; a
    // "]" inside quotes is an ordinary character, as only the last one ends the array.
    const qsizetype end = text.size() - 1;
    const auto skipBlanks = [&] {
        while (i < end && text[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i == end)
        return strings; // "[]"
    while (true) {
        skipBlanks();
        // Each round must start with a quoted string, so a trailing comma as in "['a',]" refuses
        // the whole text.
        if (i >= end || (text[i] != u'\'' && text[i] != u'"'))
            return std::nullopt;
        const QChar quote = text[i++];
        QString value;
        while (true) {
            if (i >= end)
                return std::nullopt;
            const QChar ch = text[i++];
            if (ch == quote)
                break;
            if (ch == u'\\') {
                if (i >= end)
                    return std::nullopt;
                const QChar escaped = text[i++];
                // Only a backslash and the two quotes may be escaped; any other escape, such as
                // "\n", makes the whole text unreadable instead of yielding an altered string.
                if (escaped != u'\\' && escaped != u'\'' && escaped != u'"')
                    return std::nullopt;
                value.append(escaped);
                continue;
            }
            value.append(ch);
        }
        strings.append(value);
        skipBlanks();
        if (i == end)
            return strings;
        // The index is below `end` here, because the blanks stop there at the latest and that case
        // has just returned.
        if (text[i] != u',')
            return std::nullopt;
        ++i;
    }
}

} // namespace dock

std::optional<DockLists> DockPreferencesFile::read() {
    plist::ParseOptions options;
    // Bounds the parse to 8 MiB of file and 16 MiB once expanded.
    options.maxBytes = 8 * 1024 * 1024;
    options.maxExpandedBytes = 16 * 1024 * 1024;
    const auto parsed = plist::parseFile(m_path, options);
    if (!parsed.value)
        return std::nullopt;
    // A file that parses but holds no dictionary gives two empty lists, not nothing; only a failed
    // parse counts as unreadable.
    return dock::listsFrom(*parsed.value);
}

// A fixed path, given without looking whether anything exists there.
std::optional<QString> DockPreferencesFile::fileManager() {
    return QStringLiteral("/System/Library/CoreServices/Finder.app");
}

QString DockPreferencesFile::unreadableText() const {
    return QStringLiteral(
        "macOS didn’t share the list of Dock items. You can still add apps with the + tile.");
}

} // namespace platform
