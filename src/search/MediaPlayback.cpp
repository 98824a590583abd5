/*
 * Decides whether media can play here and reaches the media module through its entry function.
 * makePlayer asks playbackAvailable first and playback second, so the module is not loaded for a
 * player that no backend could serve. A no from either one ends in a null player, which callers
 * must expect.
 */
#include "search/MediaPlayback.h"

#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QSet>

namespace {

// The names of the media backends installed, read from the plugins' metadata
// without loading them; once, as the set does not change while running.
const QSet<QString>& installedBackends() {
    static const QSet<QString> names = [] {
        QSet<QString> found;
        for (const QString& base : QCoreApplication::libraryPaths()) {
            const QDir folder(base + QStringLiteral("/multimedia"));
            for (const QString& file : folder.entryList(QDir::Files)) {
                // A file that is no Qt plugin has empty metadata, so it adds no keys and needs no
                // check of its own.
                QPluginLoader plugin(folder.filePath(file));
                const QJsonArray keys = plugin.metaData()
                                            .value(QStringLiteral("MetaData"))
                                            .toObject()
                                            .value(QStringLiteral("Keys"))
                                            .toArray();
                for (const auto& key : keys)
                    found.insert(key.toString());
            }
        }
        return found;
    }();
    return names;
}

} // namespace

namespace media {

bool playbackAvailable() {
    const QString chosen = qEnvironmentVariable("QT_MEDIA_BACKEND");
    const QSet<QString>& backends = installedBackends();
    // A backend named in the variable must itself be installed: with "ffmpeg" chosen and only
    // "gstreamer" found the answer is false, though with nothing chosen it would be true.
    return chosen.isEmpty() ? !backends.isEmpty() : backends.contains(chosen);
}

Playback* playback() {
    using Entry = Playback* (*)();
    // The lookup knows nothing of the function's type, so Entry must match the exported function
    // exactly.
    const auto entry =
        reinterpret_cast<Entry>(platform::modules::entry(QLatin1String(moduleName), moduleEntry));
    return entry ? entry() : nullptr;
}

QObject* makePlayer(const QString& path, QObject* parent) {
    if (!playbackAvailable())
        return nullptr;
    Playback* module = playback();
    if (!module)
        return nullptr;
    QObject* player = module->makePlayer(path, parent);
    // The name lets a window find the player among its children.
    player->setObjectName(QLatin1String(playerName));
    return player;
}

} // namespace media
