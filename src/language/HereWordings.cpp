#include "language/HereWordings.h"

#include <QHash>
#include <atomic>
#include <utility>

namespace {
std::atomic<bool> g_inUse{false};
} // namespace

namespace hereWordings {

QString of(const QString& english) {
    static const QHash<QString, QString> here{
        {QStringLiteral("Show in Finder"), QStringLiteral("Show in File Manager")},
        {QStringLiteral("Found on your Mac"), QStringLiteral("Found on this computer")},
        {QStringLiteral("Searching your Mac…"), QStringLiteral("Searching this computer…")},
        {QStringLiteral("Couldn’t search your Mac"),
         QStringLiteral("Couldn’t search this computer")},
        {QStringLiteral("Nothing found on your Mac · ⌥Return searches the web"),
         QStringLiteral("Nothing found on this computer · ⌥Return searches the web")},
        {QStringLiteral("Spotlight isn’t answering"),
         QStringLiteral("The file search isn’t answering")},
        {QStringLiteral("Show Settings Icon in Menu Bar"),
         QStringLiteral("Show Settings Icon in the Tray")},
        {QStringLiteral("Double-Click Menu Bar to Open"),
         QStringLiteral("Double-Click the Top Panel to Open")},
        {QStringLiteral("Same as My Mac"), QStringLiteral("Same as the System")},
        {QStringLiteral("To read Safari’s favorites, click Allow Safari…, drag Quillomar from "
                        "the Finder window into the Full Disk Access list (or click + and choose "
                        "it), then quit and reopen Quillomar."),
         QStringLiteral("Safari’s favorites can’t be read on this computer.")},
        // The folders to colour are chosen in the open panel, not selected in Finder.
        {QStringLiteral("Select folders, then click a color"),
         QStringLiteral("Pick a color, then choose the folders")},
        {QStringLiteral("No folder selected — click a folder first"),
         QStringLiteral("No folder chosen — choose a folder, not a drive")},
        {QStringLiteral("No folder selected"), QStringLiteral("No folder chosen")},
        {QStringLiteral("Reset Selected Folders to Normal Color"),
         QStringLiteral("Reset Folders to Normal Color…")},
        {QStringLiteral("Click a folder on your desktop or in a Finder window to select it, then "
                        "pick a color. To select several, hold ⌘ while clicking."),
         QStringLiteral("Pick a color, then choose the folders in the window that opens: folders "
                        "on this computer, not a drive itself. To choose several, hold ⌘ while "
                        "clicking.")},
    };
    // Texts with a name or a count in them, by their fixed start.
    static const std::pair<QString, QString> starts[] = {
        {QStringLiteral("Found on your Mac: "), QStringLiteral("Found on this computer: ")},
    };
    if (const auto found = here.constFind(english); found != here.constEnd())
        return *found;
    for (const auto& [mac, linux] : starts)
        if (english.startsWith(mac))
            return linux + english.mid(mac.size());
    return english;
}

bool inUse() {
    return g_inUse.load(std::memory_order_acquire);
}

void setInUse(bool on) {
    g_inUse.store(on, std::memory_order_release);
}

} // namespace hereWordings
