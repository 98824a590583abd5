#pragma once

#include "platform/RecentDocuments.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
struct Places;
}

// The documents the user worked on lately: gathered from the desktop's
// records and the program's own log, filtered to what is worth showing and
// tied to the application that opened (or would open) each. Only static
// members; gathering blocks and runs off the main thread.
class RecentFiles {
public:
    // One recent document. `date` is seconds since 1970.
    struct Entry {
        QString path;
        double date = 0;
        std::optional<QString> openWith{};
        bool confirmed = false;
        bool operator==(const Entry&) const = default;
    };

    static inline const QString logKey = QStringLiteral("recentFilesLog");
    static constexpr int logLimit = 300;
    static constexpr int listLimit = 20; // documents taken of each application's list

    // The documents of every source, newest first, each an existing item,
    // at most `limit`. `log` is the stored value of the log (read on the
    // main thread); `now` the calendar time; `places` the folders and rules
    // that `isWanted` reads. Blocking.
    static std::vector<Entry> gather(const platform::Places& places,
                                     platform::RecentDocuments& source, const QVariant& log,
                                     double now, int limit = 400);
    // The entries of `in` that belong to the application at `forApp`, in
    // their order, at most `limit`.
    static std::vector<Entry> files(const QString& forApp, const std::vector<Entry>& in,
                                    platform::RecentDocuments& source, int limit = 10);
    // Whether a path may be shown as a recent document: not in the Trash of
    // `places`, nor useless by their path rules, nor an application.
    static bool isWanted(const platform::Places& places, const QString& path,
                         platform::RecentDocuments& source);
    // The lower-case extensions an application declares as its own
    // documents, common kinds left out. Cached per application path for the
    // process; any thread.
    static QSet<QString> documentExtensions(const QString& app, platform::RecentDocuments& source);
    // Forgets the cached extensions (tests that change what an application declares).
    static void forgetExtensions();

    // The log's entries from its stored value: items whose first element is
    // not a number are skipped, the others kept.
    static std::vector<Entry> fromLog(const QVariant& log);
    // Notes that `path` was used with `app` now: adds or replaces its item
    // of the log, keeping the newest 300. Items of the wrong shape already
    // stored are dropped; the good ones stay. Main thread.
    static void note(const platform::Services& services, const QString& path,
                     const std::optional<QString>& app);

    // The file names a window title may stand for, most likely first: the
    // title, then the parts before its separators.
    static QStringList titleCandidates(const QString& title, const QString& appName);
    // Looks on the drives (the catalog walk) for names holding each word (in
    // lower case): for each word its paths. Bounded.
    using CatalogLook = std::function<std::vector<QStringList>(const QStringList& words)>;
    // The newest existing file that the title names and that the
    // application opens; nothing when none is found. The desktop's file
    // names first, then the catalog walk, in the order of the names the
    // title may stand for; one walk for all of those that need it. Blocking.
    static std::optional<QString> fileNamed(const platform::Places& places, const QString& title,
                                            const QString& appName, const QString& appPath,
                                            platform::RecentDocuments& source,
                                            const CatalogLook& catalog = {});

    // The later of the desktop's last-used date and the content's
    // modification time; none when neither is known.
    static std::optional<double> lastDate(const QString& path, platform::RecentDocuments& source);
};
