/*
 * Turns a path into the name its tile shows: application bundles go to the application name
 * lookup, directories keep their whole last component, and anything else loses its extension. The
 * shortName that takes a path alone looks at the disk first and hands the facts to the other,
 * while fileName works from the text and reads nothing.
 */
#include "tiles/TileNames.h"

#include "model/RunningAppsKeys.h"
#include "model/TileKinds.h"
#include "platform/DesktopEntries.h"
#include "platform/Preferences.h"

namespace {

QString lastComponent(const QString& path) {
    const QString clean = platform::files::withoutTrailingSlashes(path);
    // Nothing follows the slash of "/", so the cut below would leave an empty name.
    if (clean == QLatin1String("/"))
        return clean;
    // Without a slash lastIndexOf gives -1, and mid(0) returns the whole text.
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

} // namespace

QString tiles::shortName(const QString& path, const platform::files::Look& facts) {
    if (tiles::isAppBundle(path))
        return platform::files::applicationName(path, facts.status);
    if (facts.isDirectory()) {
        if (facts.volume) {
            if (const auto name = platform::files::volumeName(path))
                return *name;
            return platform::files::displayName(path);
        }
        return lastComponent(path);
    }
    return fileName(path);
}

QString tiles::fileName(const QString& path) {
    const QString last = lastComponent(path);
    const QString extension = platform::pathExtension(last);
    // The extra 1 is the dot: "notes.txt" keeps 9 - 3 - 1 = 5 characters, "notes".
    const QString bare = extension.isEmpty() ? last : last.left(last.size() - extension.size() - 1);
    return bare.isEmpty() ? last : bare;
}

QString tiles::shortName(const QString& path) {
    return shortName(path, platform::files::look(path));
}

QString tiles::runningRowName(const platform::SettingsStore& store) {
    static const platform::Preference<QString> name{
        runningapps::nameKey, QStringLiteral("Running Apps"), {}, [](const QString& text) {
            return !text.isEmpty();
        }};
    return name.value(store);
}
