// Launch groups: their entry form (the edits are in LaunchGroupEdits.cpp).

#include "tiles/LaunchGroups.h"

#include "language/Languages.h"
#include "model/JsonText.h"
#include "model/TileKinds.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>

namespace {

// Standard Base64 exactly: the alphabet, "=" padding only at the end, a
// length that is a multiple of four, no line breaks or other characters.
bool isStrictBase64(QStringView text) {
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'=') {
            ++padding;
            continue;
        }
        const bool inAlphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (!inAlphabet || padding > 0)
            return false;
    }
    return padding <= 2;
}

std::optional<tiles::LaunchGroup> groupFromJson(const QByteArray& bytes) {
    const auto value = jsontext::read(bytes);
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonObject object = value->toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue paths = object.value(QLatin1String("paths"));
    if (!id.isString() || !name.isString() || !paths.isArray())
        return std::nullopt;
    tiles::LaunchGroup group{id.toString(), name.toString(), {}};
    for (const QJsonValue& path : paths.toArray()) {
        if (!path.isString())
            return std::nullopt;
        group.paths << path.toString();
    }
    return group;
}

} // namespace

std::optional<QString> tiles::encodeGroup(const LaunchGroup& group) {
    // A lone surrogate is not text: other readers of the entry refuse it.
    const auto valid = [](const QString& s) { return QStringView(s).isValidUtf16(); };
    if (!valid(group.id) || !valid(group.name) ||
        !std::all_of(group.paths.begin(), group.paths.end(), valid))
        return std::nullopt;
    const QJsonObject object{{QStringLiteral("id"), group.id},
                             {QStringLiteral("name"), group.name},
                             {QStringLiteral("paths"), QJsonArray::fromStringList(group.paths)}};
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Written as other writers of these entries do: every "/" escaped. A "/"
    // occurs only inside strings in compact JSON, so this changes no meaning.
    json.replace('/', "\\/");
    const QString entry = tiles::groupPrefix + QString::fromLatin1(json.toBase64());
    // Whatever would not read back the same is refused, so that the caller
    // keeps what is stored.
    if (tiles::decodeGroup(entry) != group)
        return std::nullopt;
    return entry;
}

std::optional<tiles::LaunchGroup> tiles::decodeGroup(const QString& entry) {
    if (!tiles::isGroupEntry(entry))
        return std::nullopt;
    const QStringView payload = QStringView(entry).mid(tiles::groupPrefix.size());
    if (!isStrictBase64(payload))
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return groupFromJson(*decoded);
}
