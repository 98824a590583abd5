/*
 * Moves workspaces and the running-apps look between their structs, the settings and JSON. Writers
 * append straight to a byte array and leave out absent optional fields, while readers start from a
 * parsed QJsonValue and reject the whole record for one wrong type. The optional readers report a
 * wrong type through a shared `ok` flag, so a caller reads several fields first and must test the
 * flag before it returns the result.
 */
#include "workspaces/Workspace.h"

#include "platform/Preferences.h"
#include "platform/SettingsStore.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Gives nothing for a missing or null key, and sets `ok` to false for a
// present value of another type.
QJsonValue optionalValue(const QJsonObject& o, const QString& key) {
    // A missing key reads as undefined; turning that into null leaves the callers a single case to
    // test.
    const QJsonValue v = o.value(key);
    return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}

std::optional<QString> optionalString(const QJsonObject& o, const QString& key, bool& ok) {
    const QJsonValue v = optionalValue(o, key);
    if (v.isNull())
        return std::nullopt;
    // A wrong type still returns a present, empty string. Only `ok` tells it from a real one, and
    // it is never set back to true here, so one flag can serve many fields.
    if (!v.isString())
        ok = false;
    return v.toString();
}

std::optional<bool> optionalBool(const QJsonObject& o, const QString& key, bool& ok) {
    const QJsonValue v = optionalValue(o, key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isBool())
        ok = false;
    return v.toBool();
}

// A JSON number that is a whole number in the 64-bit range.
std::optional<qint64> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    // toInteger returns its argument when the number is no exact 64-bit integer, so two different
    // defaults expose that case: 7 gives 7 and 7, while 2.5 gives 0 and 1. A single default could
    // not be told from a stored 0.
    const qint64 a = v.toInteger(0);
    const qint64 b = v.toInteger(1);
    if (a != b)
        return std::nullopt; // fractional, or outside the range
    return a;
}

// Accepts a string list or a variant list, the second being the form `apply` writes. One element
// that is not a string fails the whole list; an empty list is a valid result.
std::optional<QStringList> stringList(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

} // namespace

RunningAppsLook RunningAppsLook::current(const platform::SettingsStore& store) {
    // The look keeps what is stored as it is stored: no defaults.
    using platform::Preference;
    static const Preference<QString> name{runningapps::nameKey, QString()};
    static const Preference<QString> color{runningapps::colorKey, QString()};
    static const Preference<bool> shrunk{runningapps::shrunkKey, false};
    static const Preference<bool> shown{runningapps::shownKey, true};
    static const Preference<QString> pairID{runningapps::pairIDKey, QString()};
    static const Preference<QVariantList> hiddenApps{runningapps::hiddenKey, {}};
    RunningAppsLook look;
    look.name = name.stored(store);
    look.color = color.stored(store);
    look.shrunk = shrunk.stored(store);
    look.shown = shown.stored(store);
    look.pairID = pairID.stored(store);
    // All or nothing: one entry that is not a list of strings leaves `hidden` absent, as if the
    // setting were not stored, rather than giving a shortened list.
    if (const auto stored = hiddenApps.stored(store)) {
        std::vector<QStringList> hidden;
        bool all = true;
        for (const QVariant& element : *stored) {
            const auto pair = stringList(element);
            if (!pair) {
                all = false;
                break;
            }
            hidden.push_back(*pair);
        }
        if (all)
            look.hidden = std::move(hidden);
    }
    return look;
}

bool RunningAppsLook::apply(platform::SettingsStore& store) const {
    bool ok = true;
    auto write = [&](const QString& key, const std::optional<QVariant>& value) {
        // The store is called before `ok` is tested. The other way round, the first failure would
        // short-circuit and the remaining keys would be neither written nor removed.
        ok = (value ? store.set(key, *value) : store.remove(key)) && ok;
    };
    auto wrap = [](const auto& v) -> std::optional<QVariant> {
        if (!v)
            return std::nullopt;
        return QVariant(*v);
    };
    write(runningapps::nameKey, wrap(name));
    write(runningapps::colorKey, wrap(color));
    write(runningapps::shrunkKey, wrap(shrunk));
    write(runningapps::shownKey, wrap(shown));
    write(runningapps::pairIDKey, wrap(pairID));
    std::optional<QVariant> list;
    // An absent `hidden` leaves `list` empty and so removes the key, whereas a present list
    // without entries is stored as an empty list.
    if (hidden) {
        QVariantList outer;
        for (const QStringList& pair : *hidden) {
            QVariantList inner;
            for (const QString& s : pair)
                inner.append(s);
            // Wrapped in a QVariant because appending the bare list would add its strings one by
            // one to the outer list and lose the pairs.
            outer.append(QVariant(inner));
        }
        list = QVariant(outer);
    }
    write(runningapps::hiddenKey, list);
    return ok;
}

void RunningAppsLook::appendJson(QByteArray& out) const {
    bool first = true;
    out += '{';
    auto text = [&](const char* key, const std::optional<QString>& v) {
        if (v) {
            jsontext::appendKey(out, first, key);
            jsontext::appendString(out, *v);
        }
    };
    auto flag = [&](const char* key, const std::optional<bool>& v) {
        if (v) {
            jsontext::appendKey(out, first, key);
            jsontext::appendBool(out, *v);
        }
    };
    text("name", name);
    text("color", color);
    flag("shrunk", shrunk);
    flag("shown", shown);
    text("pairID", pairID);
    if (hidden) {
        jsontext::appendKey(out, first, "hidden");
        out += '[';
        // The commas between the inner lists are placed by hand, before each one but the first.
        for (size_t i = 0; i < hidden->size(); ++i) {
            if (i)
                out += ',';
            jsontext::appendStrings(out, (*hidden)[i]);
        }
        out += ']';
    }
    out += '}';
}

// An empty object is a valid look with every field absent, which differs from the nullopt returned
// for a failure.
std::optional<RunningAppsLook> RunningAppsLook::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    bool ok = true;
    RunningAppsLook look;
    look.name = optionalString(o, QStringLiteral("name"), ok);
    look.color = optionalString(o, QStringLiteral("color"), ok);
    look.shrunk = optionalBool(o, QStringLiteral("shrunk"), ok);
    look.shown = optionalBool(o, QStringLiteral("shown"), ok);
    look.pairID = optionalString(o, QStringLiteral("pairID"), ok);
    const QJsonValue hidden = optionalValue(o, QStringLiteral("hidden"));
    // A missing or null `hidden` stays absent, and an empty array becomes a present, empty list.
    // Any number of strings is accepted in an inner list; its length is not checked.
    if (!hidden.isNull()) {
        if (!hidden.isArray())
            return std::nullopt;
        std::vector<QStringList> lists;
        for (const QJsonValue& inner : hidden.toArray()) {
            if (!inner.isArray())
                return std::nullopt;
            QStringList pair;
            for (const QJsonValue& s : inner.toArray()) {
                if (!s.isString())
                    return std::nullopt;
                pair.append(s.toString());
            }
            lists.push_back(pair);
        }
        look.hidden = std::move(lists);
    }
    // Covers the five scalar fields read above; errors inside `hidden` have already returned.
    if (!ok)
        return std::nullopt;
    return look;
}

// The four required keys are written even when empty or zero, because `fromJson` fails without
// them.
void Workspace::appendJson(QByteArray& out) const {
    bool first = true;
    out += '{';
    jsontext::appendKey(out, first, "id");
    jsontext::appendString(out, id);
    jsontext::appendKey(out, first, "name");
    jsontext::appendString(out, name);
    jsontext::appendKey(out, first, "tabs");
    CustomTab::appendJsonArray(out, tabs);
    jsontext::appendKey(out, first, "runningPosition");
    jsontext::appendInteger(out, runningPosition);
    if (color) {
        jsontext::appendKey(out, first, "color");
        jsontext::appendString(out, *color);
    }
    if (runningApps) {
        jsontext::appendKey(out, first, "runningApps");
        runningApps->appendJson(out);
    }
    out += '}';
}

std::optional<Workspace> Workspace::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    // A missing key is undefined and thus no string, so absent, null and wrongly typed values all
    // fail here.
    if (!id.isString() || !name.isString())
        return std::nullopt;
    auto tabs = CustomTab::fromJsonArray(o.value(QLatin1String("tabs")));
    if (!tabs)
        return std::nullopt;
    // The position must be a whole number: 3 passes, while 2.5 or the text "3" fails the record.
    const auto position = wholeNumber(o.value(QLatin1String("runningPosition")));
    if (!position)
        return std::nullopt;
    bool ok = true;
    // The colour is read inside the initializer and may clear `ok`, which is tested only after the
    // look has been read.
    Workspace w{id.toString(),
                name.toString(),
                std::move(*tabs),
                *position,
                optionalString(o, QStringLiteral("color"), ok),
                std::nullopt};
    const QJsonValue look = optionalValue(o, QStringLiteral("runningApps"));
    if (!look.isNull()) {
        // A missing or null look is allowed, but one that is present and malformed fails the whole
        // workspace instead of being dropped.
        w.runningApps = RunningAppsLook::fromJson(look);
        if (!w.runningApps)
            return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return w;
}
