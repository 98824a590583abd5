/*
 * Turns rows into the bytes of a shared-rows file and back, and proposes a name for saving one.
 * Reading narrows step by step: file size, property list, marker and rows data, row count, then
 * the bounds of each decoded row. A failure at any of these steps gives no result at all, while a
 * faulty sender name or home is merely dropped. Encoding writes the same four keys that parsing
 * looks at.
 */
#include "rows/SharedRowsFile.h"

#include "model/JsonText.h"
#include "platform/OutsideFiles.h"
#include "platform/plist/Plist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>
#include <algorithm>

namespace sharedrows {

namespace {

// The length is counted in UTF-16 units, as QString does: 4096 pass, 4097 do not.
bool shortEnough(const QString& text) {
    return text.size() <= maxText;
}

// An absent text is within bounds, so optional fields need no check of their own before the call.
bool shortEnough(const std::optional<QString>& text) {
    return !text || shortEnough(*text);
}

bool shortEnough(const QStringList& list) {
    return std::all_of(list.begin(), list.end(), [](const QString& t) { return shortEnough(t); });
}

// Within the bounds a received row may have.
bool bounded(const CustomTab& tab) {
    // The number of paths is compared first, so an oversized list is refused before its texts are
    // gone through.
    if (tab.paths.size() > maxEntries || !shortEnough(tab.name) || !shortEnough(tab.paths))
        return false;
    for (const auto* text : {&tab.folderPath, &tab.color, &tab.pairID, &tab.driveIconSize,
                             &tab.recentIconSize, &tab.recentOnlyApp})
        if (!shortEnough(*text))
            return false;
    if (tab.recentHidden &&
        (tab.recentHidden->size() > maxEntries || !shortEnough(*tab.recentHidden)))
        return false;
    if (tab.linkNames) {
        if (tab.linkNames->size() > maxEntries)
            return false;
        for (auto it = tab.linkNames->cbegin(); it != tab.linkNames->cend(); ++it)
            if (!shortEnough(it.key()) || !shortEnough(it.value()))
                return false;
    }
    return true;
}

// The sender's name and home are optional: one of another type, too long, or
// holding characters the file's own format cannot carry is left out, so that
// whatever is accepted can be shared again.
std::optional<QString> textOf(const QVariantMap& map, const QString& key) {
    // A missing key yields an invalid QVariant, which fails the type test and so gives nothing,
    // just like a value of another type.
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString || !shortEnough(value.toString()) ||
        !platform::plist::xmlCanCarry(value.toString()))
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<SharedFile> parse(const QByteArray& bytes) {
    // Checked before the parser sees the bytes, since callers may pass bytes that did not come
    // through readFile.
    if (bytes.size() > maxFileBytes)
        return std::nullopt;
    const auto plist = platform::plist::parse(bytes, {.maxBytes = maxFileBytes});
    if (!plist.value || plist.value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = plist.value->toMap();
    const QVariant rows = map.value(QStringLiteral("rows"));
    // Only the presence of the marker counts; its value is not looked at. The rows must be a data
    // value, not a string or an array.
    if (!map.contains(marker) || rows.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // The count is checked on the array before any row is made.
    const auto json = jsontext::read(rows.toByteArray());
    if (!json || !json->isArray() || json->toArray().size() > maxRows)
        return std::nullopt;
    // One row out of bounds refuses them all, so a file is not taken in part.
    auto tabs = CustomTab::fromJsonArray(*json);
    if (!tabs || !std::all_of(tabs->begin(), tabs->end(), bounded))
        return std::nullopt;
    return SharedFile{std::move(*tabs), textOf(map, QStringLiteral("sharedBy")),
                      textOf(map, QStringLiteral("exportedHome"))};
}

std::optional<SharedFile> readFile(const QString& path) {
    const auto bytes = platform::outside::readRegularFile(path, maxFileBytes);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::optional<QByteArray> encode(const std::vector<CustomTab>& rows, const QString& sharedBy,
                                 const QString& exportedHome, QString* error) {
    const QVariantMap map{{marker, qint64(1)},
                          {QStringLiteral("sharedBy"), sharedBy},
                          {QStringLiteral("exportedHome"), exportedHome},
                          {QStringLiteral("rows"), CustomTab::encodeList(rows)}};
    return platform::plist::encode(map, platform::plist::Format::Xml, error);
}

QString proposedFileName(const std::vector<CustomTab>& rows, const QString& appName,
                         const QString& extension) {
    QString base = rows.size() == 1 ? rows.front().name
                                    : QString::number(rows.size()) + QStringLiteral(" Rows");
    // A row's name may hold anything; a file name may not.
    for (QChar& c : base)
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'-';
    // Leading dots would make the file hidden. All of them go, so "..notes" becomes "notes".
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    QString name = base + QStringLiteral(" (") + appName + QStringLiteral(").") + extension;
    // Only the base is shortened, so that the extension survives. With app "App" and extension
    // "rows" the tail " (App).rows" has 11 characters, which leaves 189 for the base.
    if (name.size() > 200) {
        const QString tail = QStringLiteral(" (") + appName + QStringLiteral(").") + extension;
        name = base.left(std::max<qsizetype>(0, 200 - tail.size())) + tail;
    }
    // This cuts something only when the tail alone is longer than 200.
    return name.left(200);
}

} // namespace sharedrows
