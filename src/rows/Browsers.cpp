/*
 * Lists the applications that can open web pages and tells which of them is the default. Browsers
 * known to the places come first, each with the way its favorites are stored; other applications
 * are then found through their desktop entries. Both the list and the default go through
 * catalogueID or the browser's own bundleID, so one application has the same identifier in both
 * and the two can be compared. Without a web handler type only the known browsers are listed, and
 * there is no default.
 */
#include "platform/ApplicationCatalogue.h"
#include "platform/DesktopEntries.h"
#include "platform/Places.h"
#include "rows/Favorites.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

using Browser = platform::Places::Browser;

// Only the Chromium and Firefox kinds carry data folders. Unsupported leaves the switch and gets
// the kind returned after it.
FavoritesReading::BrowserKind kindOf(const Browser& browser) {
    using Kind = FavoritesReading::BrowserKind;
    switch (browser.format) {
    case Browser::Format::Chromium:
        return {Kind::chromium, browser.dataFolders};
    case Browser::Format::Firefox:
        return {Kind::firefox, browser.dataFolders};
    case Browser::Format::Safari:
        return {Kind::safari, {}};
    case Browser::Format::Unsupported:
        break;
    }
    return {Kind::unsupported, {}};
}

// One of the browser's ids in one of the folders is enough; the entry is not read.
bool installed(const Browser& browser, const QStringList& folders) {
    for (const QString& id : browser.appIds)
        for (const QString& folder : folders)
            if (QFileInfo::exists(folder + u'/' + id))
                return true;
    return false;
}

// The catalogue identifier of an application id, else the id itself.
QString catalogueID(const platform::Places& places, const QString& appId) {
    // The first browser that lists the id decides.
    for (const Browser& browser : places.browsers)
        if (browser.appIds.contains(appId))
            return browser.bundleID;
    return appId;
}

} // namespace

// Gives the known browsers in the order of the places, followed by the others by folder and id.
std::vector<FavoritesReading::BrowserSource>
FavoritesReading::detectedBrowsers(const platform::Places& places) {
    std::vector<BrowserSource> list;
    QSet<QString> listed;
    for (const Browser& browser : places.browsers) {
        if (!installed(browser, places.browserAppFolders))
            continue;
        list.push_back({browser.name, browser.bundleID, kindOf(browser)});
        listed.insert(browser.bundleID);
    }
    if (places.webHandlerType.isEmpty())
        return list;
    // Every other application that opens web pages, by folder and then by
    // id; an id found in an earlier folder hides the same id later on.
    QSet<QString> seen;
    for (const QString& folder : places.browserAppFolders) {
        QStringList ids = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        // Sorted here so that the order does not depend on the directory listing.
        std::sort(ids.begin(), ids.end());
        for (const QString& id : ids) {
            if (seen.contains(id))
                continue;
            // Marked before the tests below, so an entry that is hidden or opens no web pages
            // still hides the same id in later folders.
            seen.insert(id);
            // The list of those already taken holds bundle identifiers, so the id is translated
            // first; otherwise a known browser would show up a second time under its desktop id.
            if (id == places.ownAppId || listed.contains(catalogueID(places, id)))
                continue;
            const auto entry = platform::readDesktopEntry(folder + u'/' + id);
            if (!entry || entry->hidden || !entry->mimeTypes.contains(places.webHandlerType))
                continue;
            // Nothing is known about how these keep their favorites, so the kind is left at its
            // default and the desktop id serves as identifier.
            list.push_back({entry->name, id, {}});
            listed.insert(id);
        }
    }
    return list;
}

std::optional<QString> FavoritesReading::defaultBrowserID(const platform::Services& services) {
    const platform::Places& places = platform::Places::of(services);
    if (places.webHandlerType.isEmpty())
        return std::nullopt;
    // The desktop's default applications, as the catalogue read them.
    const auto catalogue = platform::ApplicationCatalogue::of(services).current();
    // The catalogue stays in a local variable for as long as the pointer obtained from it is used.
    if (const platform::InstalledApp* app = catalogue->defaultFor({places.webHandlerType}))
        return catalogueID(places, app->id);
    return std::nullopt;
}
