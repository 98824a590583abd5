// Launch groups: their entry form, and the edits that make and change them.

#include "tiles/LaunchGroups.h"

#include "language/Languages.h"
#include "model/JsonText.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "tiles/TilesPart.h"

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

// ---- Edits ------------------------------------------------------------------

std::optional<QStringList> TilesPart::chooseItemsForGroup(const QString& name) {
    platform::FileChoice choice;
    choice.prompt = QStringLiteral("Add");
    choice.message = QStringLiteral("Choose the apps, files and folders “") + name +
                     QStringLiteral("” should open.");
    choice.startFolder = platform::Places::current().applicationsFolder;
    return platform::FileChooser::of(m_services).choose(choice);
}

void TilesPart::tellGroupNotSaved() {
    platform::DialogService::of(m_services)
        .simpleAlert(
            QStringLiteral("The launch group couldn’t be saved"),
            QStringLiteral(
                "Its name or one of its items holds text that can’t be stored. The row was "
                "left as it was."));
}

void TilesPart::newLaunchGroup(int row, std::optional<int> beforeCol) {
    const auto custom = storedRow(row);
    if (!custom)
        return;
    // What the edit aims at, by value, to find it again after the dialogs.
    const QString rowName = m_needs.storedRows()[size_t(*custom)].name;
    const QString before = entryAt(row, beforeCol).value_or(QString());
    const auto name = m_needs.askName(QStringLiteral("Name for the new Launch Group"),
                                      L(QStringLiteral("Launch Group")));
    if (!name) {
        showAgain();
        return;
    }
    const auto chosen = chooseItemsForGroup(*name);
    if (!chosen || chosen->isEmpty()) {
        showAgain();
        return;
    }
    const LaunchGroup group{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), *name,
                            *chosen};
    const auto entry = tiles::encodeGroup(group);
    if (!entry) {
        tellGroupNotSaved();
        showAgain();
        return;
    }
    // The row is found again by value; when it is gone nothing is written,
    // and when the tile it went before is gone it goes at the end.
    if (const auto target = findRowAgain(*custom, rowName, QString())) {
        QStringList& paths = m_needs.rowsToChange()[size_t(*target)].paths;
        const qsizetype at = before.isEmpty() ? -1 : paths.indexOf(before);
        paths.insert(at < 0 ? paths.size() : at, *entry);
        m_needs.storeRows();
    }
    showAgain();
}

std::optional<TilesPart::GroupPlace> TilesPart::groupAt(int row, int col) const {
    const auto custom = storedRow(row);
    if (!custom)
        return std::nullopt;
    const auto& items = m_needs.shownRows()[size_t(row)].items;
    if (col < 0 || col >= int(items.size()) || !items[size_t(col)].pinnedPath)
        return std::nullopt;
    const QString entry = *items[size_t(col)].pinnedPath;
    const auto group = tiles::decodeGroup(entry);
    if (!group)
        return std::nullopt;
    return GroupPlace{*custom, entry, *group, m_needs.storedRows()[size_t(*custom)].name};
}

bool TilesPart::replaceGroup(int custom, const QString& old, const LaunchGroup& group) {
    auto& tabs = m_needs.rowsToChange();
    if (custom < 0 || custom >= int(tabs.size()))
        return false;
    QStringList& paths = tabs[size_t(custom)].paths;
    const auto at = paths.indexOf(old);
    if (at < 0)
        return false;
    const auto entry = tiles::encodeGroup(group);
    if (!entry) {
        tellGroupNotSaved();
        return false;
    }
    paths[at] = *entry;
    m_needs.storeRows();
    return true;
}

void TilesPart::renameLaunchGroup(int row, int col) {
    auto place = groupAt(row, col);
    if (!place)
        return;
    if (const auto name =
            m_needs.askName(QStringLiteral("Rename Launch Group"), place->group.name)) {
        place->group.name = *name;
        if (const auto custom = findRowAgain(place->custom, place->rowName, place->entry))
            replaceGroup(*custom, place->entry, place->group);
    }
    showAgain();
}

void TilesPart::addToLaunchGroup(int row, int col) {
    auto place = groupAt(row, col);
    if (!place)
        return;
    if (const auto chosen = chooseItemsForGroup(place->group.name)) {
        for (const QString& path : *chosen)
            if (!place->group.paths.contains(path))
                place->group.paths << path;
        if (const auto custom = findRowAgain(place->custom, place->rowName, place->entry))
            replaceGroup(*custom, place->entry, place->group);
    }
    showAgain();
}

void TilesPart::removeFromLaunchGroup(int row, int col, int index) {
    auto place = groupAt(row, col);
    if (!place || index < 0 || index >= place->group.paths.size())
        return;
    place->group.paths.removeAt(index);
    if (!tiles::encodeGroup(place->group)) {
        tellGroupNotSaved();
        return;
    }
    m_needs.rememberRowEdit(QStringLiteral("Remove from Launch Group"));
    replaceGroup(place->custom, place->entry, place->group);
    m_needs.rebuildRows();
}
