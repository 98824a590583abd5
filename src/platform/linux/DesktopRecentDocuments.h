#pragma once

#include "platform/KnownApplications.h"
#include "platform/RecentDocuments.h"
#include "platform/linux/RecentlyUsedXbel.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

namespace platform::xdg {

// The installed applications as the applications catalogue holds them: each
// desktop id once (the first folder's wins), not hidden.
class DesktopEntryApplications final : public KnownApplications {
public:
    std::vector<KnownApplication> applications() override;
};

// The recently used documents of the freedesktop recently-used.xbel: each
// application a bookmark names is matched to an installed application (the
// program of its command against the programs of their Exec lines, else its
// name against their names and desktop ids). Only local files of this host
// count. Document kinds come from an application's MIME types (generic ones
// left out); defaults from the mimeapps.list files. The desktop keeps no
// last-used dates of its own and knows no packages; file names are found
// with plocate when it is installed.
class DesktopRecentDocuments final : public RecentDocuments {
public:
    // `xbel`: the file to read (the places' recentlyUsedFile).
    explicit DesktopRecentDocuments(QString xbel, KnownApplications* applications = nullptr);

    // The applications matched against; the program's composition may give
    // another source than the desktop entries.
    void setApplications(KnownApplications* applications);

    std::vector<RecentDocument> usedRecently() override { return {}; }
    std::vector<RecentList> applicationLists() override;
    std::vector<RecentList> officeLists() override { return {}; }
    std::optional<double> lastUsed(const QString&) override { return std::nullopt; }
    std::optional<QString> defaultApplication(const QString& path) override;
    std::vector<DocumentType> documentTypes(const QString& app) override;
    bool isPackage(const QString&) override { return false; }
    std::optional<QStringList> filesNamed(const QString& word) override;
    QStringList openFiles(qint64 pid) override;
    QStringList categories(const QString& app) override;
    // Watches the file and its folder (GLib replaces the file on each write).
    void watchChanges(std::function<void()> changed) override;

    // Where processes are looked at (/proc; tests give a folder of their own).
    void setProcessRoot(const QString& root) { m_proc = root; }

    // The lists of bookmarks already read, matched against `apps`; `now`
    // caps dates in the future. Newest first in each list.
    static std::vector<RecentList> listsOf(const std::vector<RecentlyUsedBookmark>& bookmarks,
                                           const std::vector<KnownApplication>& apps, double now);
    // The local path a bookmark's address names, when it is a file of this
    // host with a clean absolute path.
    static std::optional<QString> localPath(const QString& href);
    // The extensions of MIME types, generic types left out, lower-case.
    static QStringList extensionsOf(const QStringList& mimeTypes);

private:
    std::vector<KnownApplication> applicationsNow();

    QString m_proc = QStringLiteral("/proc");
    QString m_xbel;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::function<void()> m_changed;
    std::pair<QDateTime, qint64> m_seen; // the file's time and size when last told
    std::mutex m_lock;
    RecentlyUsedFile m_file;
    KnownApplications* m_applications;
    DesktopEntryApplications m_entries;
};

} // namespace platform::xdg
