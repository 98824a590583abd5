/*
 * Turns rows into JSON text and back, and compares and upgrades them. Writing goes from encodeList
 * through appendJsonArray to appendJson, which adds each row's bytes to one shared buffer. Reading
 * goes from decodeList through fromJsonArray to fromJson, which builds a row with a Reader whose
 * ok flag gathers type errors until the end; one row that fails makes the whole list fail.
 * appendJson, fromJson and sameRows each name the fields by hand, so a new field has to be added
 * to all three, or it is lost on saving or loading or ignored when lists are compared.
 */
#include "model/CustomTab.h"

#include "model/SameRows.h"
#include "platform/DesktopEntries.h"
#include "platform/Memory.h"
#include "platform/Services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Each reader gives nothing for a missing or null key, the value for the
// right type, and sets `ok` to false for any other type.
struct Reader {
    // Held by reference, so the object must outlive the Reader; fromJson keeps it in a local.
    const QJsonObject& object;
    // Goes from true to false and never back. A wrong type is remembered however many good keys
    // are read after it, so the caller can read them all and test once.
    bool ok = true;

    // QJsonObject::value gives Undefined for a missing key. Folding that into Null lets the
    // readers cover both cases with one isNull test.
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
        // One element of another type rejects the whole list: ["a", 1] gives nothing and clears
        // ok, not a list holding just "a". An empty array is a value and gives an empty list.
        for (const QJsonValue& element : array) {
            if (!element.isString()) {
                ok = false;
                return std::nullopt;
            }
            list.append(element.toString());
        }
        return list;
    }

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
            // QMap sorts by key, so appendJson later writes these entries in key order, whatever
            // order the text had.
            map.insert(it.key(), it.value().toString());
        }
        return map;
    }
};

// Tests whether the optional holds a value, not the value itself: a stored false is written as
// false. An unset field leaves `first` untouched, so the next key still gets its comma right.
void put(QByteArray& out, bool& first, const char* key, const std::optional<bool>& v) {
    if (v) {
        jsontext::appendKey(out, first, key);
        jsontext::appendBool(out, *v);
    }
}

// An empty string counts as set and is written as "".
void put(QByteArray& out, bool& first, const char* key, const std::optional<QString>& v) {
    if (v) {
        jsontext::appendKey(out, first, key);
        jsontext::appendString(out, *v);
    }
}

} // namespace

void CustomTab::appendJson(QByteArray& out) const {
    bool first = true;
    out += '{';
    jsontext::appendKey(out, first, "name");
    jsontext::appendString(out, name);
    jsontext::appendKey(out, first, "paths");
    jsontext::appendStrings(out, paths);
    put(out, first, "foldersOnly", foldersOnly);
    put(out, first, "folderPath", folderPath);
    put(out, first, "color", color);
    put(out, first, "pairID", pairID);
    put(out, first, "websitesOnly", websitesOnly);
    put(out, first, "driveIconSize", driveIconSize);
    put(out, first, "recentFiles", recentFiles);
    put(out, first, "recentRowAppsOnly", recentRowAppsOnly);
    // The put helpers take only bool and string, so the list, number and map fields are tested
    // here. An empty list is written as [] and reads back as set, not as absent.
    if (recentHidden) {
        jsontext::appendKey(out, first, "recentHidden");
        jsontext::appendStrings(out, *recentHidden);
    }
    if (recentClearedAt && std::isfinite(*recentClearedAt)) {
        jsontext::appendKey(out, first, "recentClearedAt");
        jsontext::appendDouble(out, *recentClearedAt);
    }
    put(out, first, "recentIconSize", recentIconSize);
    put(out, first, "recentOnlyApp", recentOnlyApp);
    put(out, first, "recentUngrouped", recentUngrouped);
    put(out, first, "hidden", hidden);
    put(out, first, "shrunk", shrunk);
    put(out, first, "drivesRow", drivesRow);
    if (linkNames) {
        jsontext::appendKey(out, first, "linkNames");
        // The inner object needs a flag of its own: `first` belongs to the outer object and is
        // already false, which would put a comma right after the brace.
        bool firstName = true;
        out += '{';
        for (auto it = linkNames->cbegin(); it != linkNames->cend(); ++it) {
            if (!firstName)
                out += ',';
            firstName = false;
            // These keys are data, so they go through appendString to be escaped; appendKey copies
            // its key as it stands.
            jsontext::appendString(out, it.key());
            out += ':';
            jsontext::appendString(out, it.value());
        }
        out += '}';
    }
    out += '}';
}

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
    const auto paths = r.strings("paths");
    if (!paths)
        return std::nullopt; // required: missing and null fail too
    tab.paths = *paths;
    // An application's path is also the catalogue's and the entry cache's;
    // a file's, a folder's or an address is the row's alone. Sharing only
    // saves memory: a reader with no places installed (a fuzz target, a
    // tool) has no catalogue to share with, and shares nothing.
    if (platform::services::publishedPlaces().load(std::memory_order_acquire))
        for (QString& path : tab.paths)
            if (platform::isApplicationPath(path))
                path = platform::sharedCopy(path);
    // From here a wrong type does not stop the reading. With "hidden": 1, boolean clears ok and
    // leaves hidden unset, the remaining keys are still read, and the test of ok at the end drops
    // the row.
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
    // Without this test a field of the wrong type would pass for an absent one, and the next save
    // would leave it out for good.
    if (!r.ok)
        return std::nullopt;
    return tab;
}

// Every field appendJson writes.
bool sameRows(const std::vector<CustomTab>& a, const std::vector<CustomTab>& b) {
    // Given both ends, std::equal also returns false for lists of different lengths, and order
    // counts. Optionals compare presence too, so an unset hidden differs from a false one, just as
    // their JSON does.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const CustomTab& x, const CustomTab& y) {
            return x.name == y.name && x.paths == y.paths && x.foldersOnly == y.foldersOnly &&
                   x.folderPath == y.folderPath && x.color == y.color && x.pairID == y.pairID &&
                   x.websitesOnly == y.websitesOnly && x.driveIconSize == y.driveIconSize &&
                   x.recentFiles == y.recentFiles && x.recentRowAppsOnly == y.recentRowAppsOnly &&
                   x.recentHidden == y.recentHidden && x.recentClearedAt == y.recentClearedAt &&
                   x.recentIconSize == y.recentIconSize && x.recentOnlyApp == y.recentOnlyApp &&
                   x.recentUngrouped == y.recentUngrouped && x.hidden == y.hidden &&
                   x.shrunk == y.shrunk && x.drivesRow == y.drivesRow && x.linkNames == y.linkNames;
        });
}

void CustomTab::appendJsonArray(QByteArray& out, const std::vector<CustomTab>& tabs) {
    out += '[';
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (i)
            out += ',';
        tabs[i].appendJson(out);
    }
    out += ']';
}

std::optional<std::vector<CustomTab>> CustomTab::fromJsonArray(const QJsonValue& value) {
    return jsontext::readArray<CustomTab>(value, &CustomTab::fromJson);
}

QByteArray CustomTab::encodeList(const std::vector<CustomTab>& tabs) {
    QByteArray out;
    appendJsonArray(out, tabs);
    return out;
}

std::optional<std::vector<CustomTab>> CustomTab::decodeList(const QByteArray& data) {
    const auto value = jsontext::read(data);
    // read also accepts a JSON object, which fromJsonArray then refuses. The text [] succeeds with
    // an empty vector, while nullopt means that the text did not read.
    return value ? fromJsonArray(*value) : std::nullopt;
}

// A second call returns false, since folderPath is cleared by the first. With paths ["/a"] and
// folderPath "/b", the row ends with paths ["/a", "/b"] and foldersOnly true.
bool CustomTab::migrateFolderPath() {
    if (!folderPath)
        return false;
    if (!paths.contains(*folderPath))
        paths.append(*folderPath);
    foldersOnly = true;
    // Has to come after the append, which still reads the path through folderPath.
    folderPath.reset();
    return true;
}
