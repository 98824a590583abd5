/*
 * Judges settings by key and by the type of their value against one fixed table. Whether a key is
 * known and whether its value fits are both looked up there, and filtering a whole map asks the
 * two questions in that order for each entry. Values are judged but never converted, so what
 * passes is kept just as it came. Nothing but the table is shared, and it does not change once
 * built.
 */
#include "settings/KnownSettings.h"

#include <QHash>
#include <cmath>

namespace settingsfile {

namespace {

// What a setting may hold, as a group of accepted QVariant types rather than a single one. The
// groups overlap: a stored 1 passes as truth, scalar and number, a Bool as truth and scalar, a
// string as scalar and text.
enum class Kind {
    truth,  // a truth; numbers count, as the system's defaults read them
    scalar, // read leniently: a truth, a number or the text of a number
    text,
    // Raw bytes. Only the type is checked, so bytes that cannot be decoded pass here and must be
    // handled by whoever reads them.
    data,
    // The elements are not looked at, and neither are the entries of a dictionary.
    list,
    dictionary,
    date,
    // Stricter than truth and scalar: a Bool does not count as a number here.
    number,
};

// Built at the first call and only read afterwards; the language makes that first building happen
// once even with several threads, and the reference stays good until the program ends. A new
// setting needs an entry here, with the Kind its reader expects: without one, knownSettings drops
// it and does not report it.
const QHash<QString, Kind>& kinds() {
    static const QHash<QString, Kind> table{
        // The look and the panel.
        {QStringLiteral("glassStyle"), Kind::text},
        {QStringLiteral("frostedColorIntensity"), Kind::text},
        {QStringLiteral("liquidColorIntensity"), Kind::text},
        {QStringLiteral("individualRowCards"), Kind::truth},
        {QStringLiteral("solidCards"), Kind::truth},
        {QStringLiteral("rowHeightStyle"), Kind::text},
        {QStringLiteral("rowSize"), Kind::text},
        {QStringLiteral("jugglerAnimation"), Kind::truth},
        {QStringLiteral("iconSize"), Kind::text},
        {QStringLiteral("iconSpacing"), Kind::scalar},
        {QStringLiteral("pillTextPoints"), Kind::scalar},
        {QStringLiteral("pillTextSize"), Kind::text},
        {QStringLiteral("sidebarSide"), Kind::text},
        {QStringLiteral("sidebarLastSide"), Kind::text},
        {QStringLiteral("sidebarIconsAcross"), Kind::scalar},
        {QStringLiteral("sidebarIconSize"), Kind::text},
        {QStringLiteral("sidebarIconSpacing"), Kind::scalar},
        {QStringLiteral("sidebarPillPoints"), Kind::scalar},
        {QStringLiteral("sidebarStaysOpen"), Kind::scalar},
        {QStringLiteral("switcherHotkey"), Kind::text},
        {QStringLiteral("sidebarHotkey"), Kind::text},
        {QStringLiteral("showWorkspacePills"), Kind::truth},
        {QStringLiteral("workspacePillPosition"), Kind::text},
        {QStringLiteral("showRunningAppsRow"), Kind::truth},
        {QStringLiteral("runningAppsColor"), Kind::text},
        {QStringLiteral("runningAppsName"), Kind::text},
        {QStringLiteral("runningAppsShrunk"), Kind::truth},
        {QStringLiteral("showFrequentRow"), Kind::truth},
        {QStringLiteral("frequentRowColor"), Kind::text},
        {QStringLiteral("showRunningDots"), Kind::truth},
        {QStringLiteral("showAppBadges"), Kind::truth},
        {QStringLiteral("previewMediaOnHover"), Kind::truth},
        {QStringLiteral("openOnMouseScreen"), Kind::truth},
        {QStringLiteral("openOnMenuBarDoubleClick"), Kind::truth},
        {QStringLiteral("stayOpenApps"), Kind::list},
        {QStringLiteral("showMenuBarIcon"), Kind::truth},
        {QStringLiteral("smartFeatures"), Kind::truth},
        {QStringLiteral("smartRow"), Kind::truth},
        {QStringLiteral("smartRowColor"), Kind::text},
        {QStringLiteral("smartSearch"), Kind::truth},
        {QStringLiteral("opensTogether"), Kind::truth},
        {QStringLiteral("voiceCommands"), Kind::truth},
        {QStringLiteral("quillomarAI"), Kind::truth},
        {QStringLiteral("searchWithoutSpotlight"), Kind::truth},
        {QStringLiteral("hideSystemFilesInSearch"), Kind::truth},
        // The rows and workspaces.
        {QStringLiteral("customTabs"), Kind::data},
        {QStringLiteral("runningAppsPosition"), Kind::scalar},
        {QStringLiteral("runningAppsPairID"), Kind::text},
        {QStringLiteral("runningAppsHidden"), Kind::list},
        {QStringLiteral("workspaces"), Kind::data},
        {QStringLiteral("activeWorkspace"), Kind::text},
        {QStringLiteral("wideWorkspaceID"), Kind::text},
        {QStringLiteral("sidebarWorkspaceID"), Kind::text},
        // The rest that travels between computers.
        {QStringLiteral("appLanguage"), Kind::text},
        {QStringLiteral("aiModel"), Kind::text},
        {QStringLiteral("aiAllowRemoteServer"), Kind::truth},
        {QStringLiteral("coloredFolders"), Kind::dictionary},
        {QStringLiteral("favoritesBrowsers"), Kind::list},
        {QStringLiteral("recentSearches"), Kind::list},
        {QStringLiteral("eulaAcceptedVersion"), Kind::text},
        {QStringLiteral("quickStartShown"), Kind::truth},
        {QStringLiteral("iCloudDriveSeenAt"), Kind::number},
        {QStringLiteral("iCloudSync"), Kind::truth},
        // This computer's own, which a file never changes; known all the same.
        {QStringLiteral("loginItemSetUp"), Kind::truth},
        {QStringLiteral("loginItemPath"), Kind::text},
        {QStringLiteral("iCloudSyncLastApplied"), Kind::number},
        {QStringLiteral("iCloudSyncMachine"), Kind::text},
        {QStringLiteral("iCloudSyncKnownMainMac"), Kind::text},
        {QStringLiteral("iCloudSyncLastExchange"), Kind::number},
        {QStringLiteral("iCloudSyncTiming"), Kind::text},
        {QStringLiteral("iCloudSyncFolder"), Kind::text},
        {QStringLiteral("iconRefreshedForBuild"), Kind::text},
        {QStringLiteral("frequentlyUsedCounts"), Kind::dictionary},
        {QStringLiteral("recentFilesLog"), Kind::dictionary},
        {QStringLiteral("lastUpdateCheck"), Kind::date},
        {QStringLiteral("setupShownForBuild"), Kind::text},
        {QStringLiteral("setupResumeAfterRelaunch"), Kind::truth},
        {QStringLiteral("accessibilityWorkedBefore"), Kind::truth},
        {QStringLiteral("setupFilesAsked"), Kind::truth},
        {QStringLiteral("webSearchEndpoint"), Kind::text},
        {QStringLiteral("aiServerURL"), Kind::text},
        {QStringLiteral("customTabsUnreadable"), Kind::data},
        {QStringLiteral("workspacesUnreadable"), Kind::data},
    };
    return table;
}

// Goes by the type held, not by what could be converted: a Bool and the text "12" are both
// refused. Callers that accept those test for them separately.
bool isStoredNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::Double:
        // Infinity and NaN have the type Double too, but are not accepted as numbers.
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

} // namespace

// A version that is missing, a text or a Bool counts as newer, so a file whose version cannot be
// read is treated like one from a later format. A version equal to writtenVersion is not newer.
bool fromNewerVersion(const QVariant& version) {
    return !isStoredNumber(version) || version.toDouble() > writtenVersion;
}

// Keys are compared exactly, upper and lower case included.
bool isKnown(const QString& key) {
    return kinds().contains(key);
}

// Also false for an unknown key, so a false answer alone does not say that the type was wrong.
// knownSettings therefore asks isKnown first.
bool isWellTyped(const QString& key, const QVariant& value) {
    const auto it = kinds().constFind(key);
    if (it == kinds().cend())
        return false;
    const int type = value.typeId();
    switch (*it) {
    case Kind::truth:
        // For showRunningDots, true, 1 and 0 all pass, but the text "true" does not.
        return type == QMetaType::Bool || isStoredNumber(value);
    case Kind::scalar:
        // Text passes whatever it spells, since only its type is looked at; a reader of such a
        // setting has to cope with text that is no number.
        return type == QMetaType::Bool || isStoredNumber(value) || type == QMetaType::QString;
    case Kind::text:
        return type == QMetaType::QString;
    case Kind::data:
        return type == QMetaType::QByteArray;
    case Kind::list:
        // The type must match exactly: a QStringList is a type of its own and is refused, so lists
        // of texts have to arrive as a QVariantList.
        return type == QMetaType::QVariantList;
    case Kind::dictionary:
        // A QVariantHash is refused in the same way, though it too holds keys and values.
        return type == QMetaType::QVariantMap;
    case Kind::date:
        // A QDate without a time does not pass.
        return type == QMetaType::QDateTime;
    case Kind::number:
        return isStoredNumber(value);
    }
    // The switch handles every Kind and has no default, which lets a compiler warn when a Kind is
    // added without a case. This line refuses the value if none matches.
    return false;
}

// Copies what may be used into a new map and leaves `settings` as it is. Given iconSize as a text,
// solidCards as the text "yes" and a key not in the table, it returns iconSize alone, adds
// solidCards to `illTyped` and passes over the third. `illTyped` may be null; otherwise keys are
// appended in key order after whatever it already holds.
QVariantMap knownSettings(const QVariantMap& settings, QStringList* illTyped) {
    QVariantMap known;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (!isKnown(it.key()))
            continue;
        if (isWellTyped(it.key(), it.value()))
            known.insert(it.key(), it.value());
        else if (illTyped)
            *illTyped << it.key();
    }
    return known;
}

} // namespace settingsfile
