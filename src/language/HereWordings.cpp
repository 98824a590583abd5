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
        // The assistant's model is a server the user runs, not the system's.
        {QStringLiteral(
             "Quillomar AI needs Apple Intelligence: System Settings › Apple Intelligence & Siri"),
         QStringLiteral("Quillomar AI needs a model server on this computer: ⚙ › Smart Features "
                        "› Local Model Server…")},
        {QStringLiteral("Apple Intelligence is still getting ready — try again a little later"),
         QStringLiteral(
             "The model server isn’t answering yet — start it, or try again a little later")},
        {QStringLiteral("This Mac can’t run Apple Intelligence, which Quillomar AI uses"),
         QStringLiteral("Quillomar AI can’t use this model server — check its address and model")},
        {QStringLiteral("✨ Answered by Apple Intelligence on this Mac. It can be wrong and "
                        "doesn’t know recent news."),
         QStringLiteral(
             "✨ Answered by your model server. It can be wrong and doesn’t know recent news.")},
    };
    // Texts with a name or a count in them, by their fixed start.
    static const std::pair<QString, QString> starts[] = {
        {QStringLiteral("Found on your Mac: "), QStringLiteral("Found on this computer: ")},
        {QStringLiteral("That’s a lot of text — Apple’s built-in AI can take about "),
         QStringLiteral("That’s a lot of text — Quillomar AI can take about ")},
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
