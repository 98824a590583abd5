/*
 * Turns custom tabs into JSON and back. Writing goes from encodeList through toJsonArray to toJson
 * for each tab, and reading goes from decodeList through fromJsonArray to fromJson. A tab needs a
 * name and a list of paths; the other fields are optional, and an absent one stays absent in both
 * directions instead of turning into a default. Reading is all or nothing: one value of the wrong
 * type refuses its tab, and one refused tab refuses the list. Keys that are not known here are
 * ignored, so they are gone after the next write. Decoding leaves an old folder path as it is
 * until migrateFolderPath is called.
 */
#include "app/CustomTab.h"

#include <QJsonDocument>

#include <cmath>

namespace {

// Each reader gives nothing for a missing or null key, the value for the
// right type, and sets `ok` to false for any other type.
struct Reader {
    // Held by reference, so the object must outlive the reader.
    const QJsonObject& object;
    // Once false it stays false, so a caller can read many fields in a row and test it once at the
    // end.
    bool ok = true;

    // Folds a missing key into null, so that the readers below have a single case for "not given".
    QJsonValue present(const char* key) const {
        const QJsonValue v = object.value(QLatin1String(key));
        return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    }

    std::optional<bool> boolean(const char* key) {
        const QJsonValue v = present(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isBool()) {
            ok = false;
            return std::nullopt;
        }
        return v.toBool();
    }

    std::optional<QString> string(const char* key) {
        const QJsonValue v = present(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isString()) {
            ok = false;
            return std::nullopt;
        }
        return v.toString();
    }

    std::optional<double> number(const char* key) {
        const QJsonValue v = present(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isDouble()) {
            ok = false;
            return std::nullopt;
        }
        return v.toDouble();
    }

    // One element that is not a string fails the whole list. An empty array gives an empty list,
    // which is not the same as nothing.
    std::optional<QStringList> strings(const char* key) {
        const QJsonValue v = present(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isArray()) {
            ok = false;
            return std::nullopt;
        }
        const QJsonArray array = v.toArray();
        QStringList list;
        list.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (!element.isString()) {
                ok = false;
                return std::nullopt;
            }
            list.append(element.toString());
        }
        return list;
    }

    // As with strings, one member of another type fails the whole map; nothing is skipped or
    // converted.
    std::optional<QMap<QString, QString>> stringMap(const char* key) {
        const QJsonValue v = present(key);
        if (v.isNull())
            return std::nullopt;
        if (!v.isObject()) {
            ok = false;
            return std::nullopt;
        }
        const QJsonObject members = v.toObject();
        QMap<QString, QString> map;
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (!it.value().isString()) {
                ok = false;
                return std::nullopt;
            }
            map.insert(it.key(), it.value().toString());
        }
        return map;
    }
};

// Leaves the key out when there is no value. A value of false or an empty string is still written,
// so "set to false" and "never set" stay apart in the file.
template <typename T> void put(QJsonObject& object, const char* key, const std::optional<T>& v) {
    if (v)
        object.insert(QLatin1String(key), *v);
}

} // namespace

QJsonObject CustomTab::toJson() const {
    QJsonObject o;
    o.insert(QLatin1String("name"), name);
    o.insert(QLatin1String("paths"), QJsonArray::fromStringList(paths));
    put(o, "foldersOnly", foldersOnly);
    put(o, "folderPath", folderPath);
    put(o, "color", color);
    put(o, "pairID", pairID);
    put(o, "websitesOnly", websitesOnly);
    put(o, "driveIconSize", driveIconSize);
    put(o, "recentFiles", recentFiles);
    put(o, "recentRowAppsOnly", recentRowAppsOnly);
    // An empty list is written as [] and so comes back as an empty list, not as an absent one.
    if (recentHidden)
        o.insert(QLatin1String("recentHidden"), QJsonArray::fromStringList(*recentHidden));
    // JSON has no form for infinity or NaN, so such a time is left out and reads back as absent.
    if (recentClearedAt && std::isfinite(*recentClearedAt))
        o.insert(QLatin1String("recentClearedAt"), *recentClearedAt);
    put(o, "recentIconSize", recentIconSize);
    put(o, "recentOnlyApp", recentOnlyApp);
    put(o, "recentUngrouped", recentUngrouped);
    put(o, "hidden", hidden);
    put(o, "shrunk", shrunk);
    put(o, "drivesRow", drivesRow);
    if (linkNames) {
        QJsonObject names;
        for (auto it = linkNames->cbegin(); it != linkNames->cend(); ++it)
            names.insert(it.key(), it.value());
        o.insert(QLatin1String("linkNames"), names);
    }
    return o;
}

// Gives nothing if the value is not an object, if the name or the paths are missing, or if any
// known key has the wrong type.
std::optional<CustomTab> CustomTab::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!name.isString())
        return std::nullopt;
    Reader r{object};
    CustomTab tab;
    tab.name = name.toString();
    // Checked at once because a missing or null key leaves `ok` true, so the test at the end would
    // let it through.
    const auto paths = r.strings("paths");
    if (!paths)
        return std::nullopt; // required: missing and null fail too
    tab.paths = *paths;
    tab.foldersOnly = r.boolean("foldersOnly");
    tab.folderPath = r.string("folderPath");
    tab.color = r.string("color");
    tab.pairID = r.string("pairID");
    tab.websitesOnly = r.boolean("websitesOnly");
    tab.driveIconSize = r.string("driveIconSize");
    tab.recentFiles = r.boolean("recentFiles");
    tab.recentRowAppsOnly = r.boolean("recentRowAppsOnly");
    tab.recentHidden = r.strings("recentHidden");
    tab.recentClearedAt = r.number("recentClearedAt");
    tab.recentIconSize = r.string("recentIconSize");
    tab.recentOnlyApp = r.string("recentOnlyApp");
    tab.recentUngrouped = r.boolean("recentUngrouped");
    tab.hidden = r.boolean("hidden");
    tab.shrunk = r.boolean("shrunk");
    tab.drivesRow = r.boolean("drivesRow");
    tab.linkNames = r.stringMap("linkNames");
    // Separates a wrong type from an absent key, since both leave the field empty: "hidden": 1
    // refuses the tab, "hidden": null does not.
    if (!r.ok)
        return std::nullopt;
    return tab;
}

QJsonArray CustomTab::toJsonArray(const std::vector<CustomTab>& tabs) {
    QJsonArray array;
    for (const CustomTab& tab : tabs)
        array.append(tab.toJson());
    return array;
}

// An empty array gives an empty list of tabs; nothing is returned only when the value is no array
// or an element is refused.
std::optional<std::vector<CustomTab>> CustomTab::fromJsonArray(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    std::vector<CustomTab> tabs;
    tabs.reserve(static_cast<size_t>(array.size()));
    for (const QJsonValue& element : array) {
        auto tab = fromJson(element);
        if (!tab)
            return std::nullopt;
        tabs.push_back(std::move(*tab));
    }
    return tabs;
}

QByteArray CustomTab::encodeList(const std::vector<CustomTab>& tabs) {
    return QJsonDocument(toJsonArray(tabs)).toJson(QJsonDocument::Compact);
}

// Empty or broken data gives nothing, as does valid JSON whose top level is an object. A caller
// can thus tell unreadable data from a stored empty list, "[]".
std::optional<std::vector<CustomTab>> CustomTab::decodeList(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return fromJsonArray(document.array());
}

// Moves the single folder path into the list of paths and returns whether the tab changed. With
// paths ["/a"] and folder path "/b", the paths become ["/a", "/b"] and foldersOnly is true. A
// second call finds no folder path and returns false.
bool CustomTab::migrateFolderPath() {
    if (!folderPath)
        return false;
    // A folder already listed keeps its position and is not added twice.
    if (!paths.contains(*folderPath))
        paths.append(*folderPath);
    foldersOnly = true;
    // Must come after the path was copied above; clearing it also keeps toJson from writing the
    // old key again.
    folderPath.reset();
    return true;
}
