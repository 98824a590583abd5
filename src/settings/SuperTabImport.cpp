/*
 * Turns SuperTab's state file, and the settings file beside it, into rows with colours, a place
 * for the running apps and a hotkey choice. readRawFiles() loads both files under a size cap,
 * read() converts their values, and readFiles() chains the two. read() goes through the rows in
 * order, because a row's pairID and the running-apps position depend on the rows before it. Single
 * values of the wrong type mostly fall back to empty, 0 or false, while an unusable row list, or a
 * count or text over its limit, abandons the whole import.
 */
#include "settings/SuperTabImport.h"

#include "model/RowColor.h"
#include "platform/plist/Plist.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace supertab {

namespace {

constexpr int maxFamily = 4; // rows that may share one line

// Stricter than toBool() alone, which would also accept the number 1 or the text "true".
bool isTrue(const QVariant& value) {
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Text and booleans are left out on purpose: QVariant would convert "12" or true to a number.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// A family count or place: only a finite number within 32 bits counts.
std::optional<int> familyNumber(const QVariant& value) {
    // The range is checked before the cast, because casting a double that doesn't fit an int is
    // undefined. Fractions are cut, so 2.9 becomes 2. A missing or non-numeric value arrives as 0,
    // not as nothing, and is then too small to be a family count.
    const double n = number(value);
    if (!std::isfinite(n) || std::abs(n) >= 2147483648.0)
        return std::nullopt;
    return static_cast<int>(std::trunc(n));
}

// A colour channel: outside numbers become 0, and channels stay within 0…1.
double channel(const QVariant& value) {
    const double n = number(value);
    return std::isfinite(n) ? std::clamp(n, 0.0, 1.0) : 0.0;
}

// All or nothing: a single entry that is no dictionary rejects the list. For the row list that
// ends the import; for a row's items it only leaves the row empty.
std::optional<QVariantList> dictionaryList(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QVariantList list = value.toList();
    for (const QVariant& entry : list)
        if (entry.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
    return list;
}

QVariantMap dictionary(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QString text(const QVariant& value) {
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A path that may become an item: absolute, without control characters.
bool isItemPath(const QString& path) {
    // A web address such as "https:…" fails here, as does an empty path.
    if (!path.startsWith(u'/'))
        return false;
    return std::none_of(path.begin(), path.end(),
                        [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7f; });
}

} // namespace

double number(const QVariant& value) {
    return isNumber(value) ? value.toDouble() : 0.0;
}

QString importedColor(const QVariantMap& row, const QVariantMap& settings) {
    double r, g, b;
    // The choice is made for all three channels together: a custom colour lacking one channel gets
    // 0 there, not the general setting's value.
    if (isTrue(row.value(QStringLiteral("kTabRowHasCustomColorKey")))) {
        r = channel(row.value(QStringLiteral("kTabRowCustomColorRedKey")));
        g = channel(row.value(QStringLiteral("kTabRowCustomColorGreenKey")));
        b = channel(row.value(QStringLiteral("kTabRowCustomColorBlueKey")));
    } else {
        r = channel(settings.value(QStringLiteral("TabRowColorRed")));
        g = channel(settings.value(QStringLiteral("TabRowColorGreen")));
        b = channel(settings.value(QStringLiteral("TabRowColorBlue")));
    }
    const double m = std::max({r, g, b});
    // Also keeps the division below from dividing by zero.
    if (m <= 0)
        return QStringLiteral("Black");
    // Dark colours are lifted so the brightest channel reaches 0.75; the hue stays.
    const double scale = std::max(m, 0.75) / m;
    // Example: 0.3, 0.15, 0 has a maximum of 0.3 and a scale of 2.5, giving 0.75, 0.375, 0. From
    // 0.75 upwards the scale is 1 and the colour stays as it is.
    return RowColor::hex(QColor::fromRgbF(static_cast<float>(std::min(r * scale, 1.0)),
                                          static_cast<float>(std::min(g * scale, 1.0)),
                                          static_cast<float>(std::min(b * scale, 1.0)), 1.0f));
}

// The Dock and separator callbacks may be empty, but newPairID must be callable, as it is used
// unchecked when a family starts.
std::optional<Import> read(const QVariant& state, const QVariant& settingsValue,
                           const std::function<QStringList()>& dockEntries,
                           const std::function<bool(const QString&)>& isSeparator,
                           const std::function<QString()>& newPairID) {
    if (state.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const auto rows =
        dictionaryList(state.toMap().value(QStringLiteral("kTabRowProviderStatesKey")));
    // An empty list is accepted and gives an import without rows.
    if (!rows || rows->size() > maxRows)
        return std::nullopt;
    const QVariantMap settings = dictionary(settingsValue);

    Import result;
    std::optional<QString> pair;
    for (const QVariant& rowValue : *rows) {
        const QVariantMap row = rowValue.toMap();
        const QString kind = text(row.value(QStringLiteral("TabRowProviderClassNameKey")));
        const QVariantMap rowState =
            dictionary(row.value(QStringLiteral("TabRowProviderStateKey")));
        if (kind.size() > maxTextLength)
            return std::nullopt;
        const QString color = importedColor(row, settings);
        const auto count = familyNumber(row.value(QStringLiteral("kTabRowFamilyMemberCountKey")));
        const auto ordinal =
            familyNumber(row.value(QStringLiteral("kTabRowFamilyMemberOrdinalKey")));
        std::optional<CustomTab> tab;

        if (kind == QLatin1String("CustomProvider")) {
            CustomTab custom;
            const QVariant nameValue = rowState.value(QStringLiteral("CustomProviderNameKey"));
            // Only a missing or non-text name becomes "Row"; an empty text stays empty.
            custom.name = nameValue.typeId() == QMetaType::QString ? nameValue.toString()
                                                                   : QStringLiteral("Row");
            if (custom.name.size() > maxTextLength)
                return std::nullopt;
            const auto items = dictionaryList(rowState.value(QStringLiteral("ItemDetailsKey")));
            if (items && items->size() > maxItemsPerRow)
                return std::nullopt;
            for (const QVariant& item : items.value_or(QVariantList())) {
                const QString path =
                    text(dictionary(item.toMap().value(QStringLiteral("ItemStateKey")))
                             .value(QStringLiteral("Path")));
                if (path.size() > maxTextLength)
                    return std::nullopt;
                // Web sites, clipboards and anything that is no local path stay behind.
                if (!isItemPath(path)) {
                    // An item without a usable path entry arrives here as empty text, so it counts
                    // as skipped too.
                    ++result.skippedItems;
                    continue;
                }
                // Duplicates are dropped only within one row; the same path in another row is
                // kept.
                if (custom.paths.contains(path))
                    continue;
                custom.paths << path;
                ++result.importedItems;
            }
            tab = std::move(custom);
        } else if (kind == QLatin1String("DockItemsProvider")) {
            // This computer's Dock as it is now, not as SuperTab stored it.
            CustomTab dock;
            dock.name = QStringLiteral("Dock");
            dock.paths = dockEntries ? dockEntries() : QStringList();
            // Separators stay in the row's paths but aren't counted as items. Without a separator
            // test every entry counts.
            for (const QString& entry : dock.paths)
                if (!isSeparator || !isSeparator(entry))
                    ++result.importedItems;
            tab = std::move(dock);
        } else if (kind == QLatin1String("ActiveApplicationsProvider")) {
            // The number of rows kept so far is the position: after two kept rows it is 2.
            // Unmatched rows don't count, as they never enter the result. A second running-apps
            // row would overwrite the first.
            result.runningPosition = static_cast<int>(result.rows.size());
            result.runningColor = color;
        } else {
            // "FooProvider" is reported as "Foo".
            QString name = kind;
            name.remove(QStringLiteral("Provider"));
            result.unmatchedRows << (name.isEmpty() ? QStringLiteral("Unknown row") : name);
        }

        if (!tab) {
            // The running-apps row and rows without counterpart end a family.
            pair.reset();
            continue;
        }
        tab->color = color;
        const bool inFamily = count && ordinal && *count >= 2 && *count <= maxFamily;
        // For a family of three, ordinal 1 creates the ID, 2 shares it, and 3 shares it and then
        // closes the family, so that a later row can't join by accident.
        if (inFamily && *ordinal == 1) {
            pair = newPairID();
            tab->pairID = pair;
        } else if (inFamily && *ordinal > 1) {
            // If the family was broken off before this row, pair is empty and the row stays
            // unpaired.
            tab->pairID = pair;
            if (*ordinal >= *count)
                pair.reset();
        } else {
            pair.reset();
        }
        result.rows.push_back(std::move(*tab));
    }

    // The first switch that is on wins, so a double tap beats Option-Tab. Command-Tab is only
    // flagged, and only when neither of the others is on; hotkey then stays empty.
    if (isTrue(settings.value(QStringLiteral("ActivatesOnCommandKeyDoubleTap"))))
        result.hotkey = QStringLiteral("doubleCommand");
    else if (isTrue(settings.value(QStringLiteral("ActivatesOnOptionTab"))))
        result.hotkey = QStringLiteral("optionTab");
    else if (isTrue(settings.value(QStringLiteral("ActivatesOnCommandTab"))))
        result.commandTab = true;
    return result;
}

namespace {
std::optional<QVariant> readCapped(const QString& path) {
    // Only regular files: a folder, a FIFO or a device is never read.
    const QFileInfo info(path);
    // The size is checked before anything is parsed. The parser gets the same limit again, for the
    // bytes read and for the expanded content, since a small file can unfold into much more.
    if (!info.isFile() || info.size() > maxFileBytes)
        return std::nullopt;
    platform::plist::ParseOptions options;
    options.maxBytes = maxFileBytes;
    options.maxExpandedBytes = maxFileBytes;
    return platform::plist::parseFile(path, options).value;
}
} // namespace

std::optional<Import> readFiles(const QString& statePath,
                                const std::function<QStringList()>& dockEntries,
                                const std::function<bool(const QString&)>& isSeparator,
                                const std::function<QString()>& newPairID) {
    const auto files = readRawFiles(statePath);
    if (!files)
        return std::nullopt;
    return read(files->state, files->settings, dockEntries, isSeparator, newPairID);
}

// Only the state file is required. Without readable settings beside it, the invalid QVariant
// becomes an empty dictionary in read(): rows without a custom colour turn out "Black" and no
// hotkey is taken over.
std::optional<Files> readRawFiles(const QString& statePath) {
    const auto state = readCapped(statePath);
    if (!state)
        return std::nullopt;
    const QString settingsPath = QFileInfo(statePath).dir().filePath(settingsName);
    return Files{*state, readCapped(settingsPath).value_or(QVariant())};
}

} // namespace supertab
