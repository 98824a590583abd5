#pragma once

#include "platform/ApplicationCatalogue.h"
#include "platform/Scheduler.h"

#include <QFileSystemWatcher>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
struct Places;
}

namespace platform::xdg {

// Where the catalogue is read from.
struct CatalogueSources {
    QStringList folders{};      // applications folders, most important first
    QStringList defaultLists{}; // mimeapps.list files, most important first
    QStringList desktops{};     // the names of the running desktop (XDG_CURRENT_DESKTOP)
    QStringList searchPath{};   // where a TryExec program is looked for (PATH)

    // From the places' folders and lists and the environment.
    static CatalogueSources of(const Places& places);
    bool operator==(const CatalogueSources&) const = default;
};

// Adds the [Default Applications] of one mimeapps.list file: for each type,
// its desktop ids in order after those of earlier lists.
void addDefaults(QHash<QString, QStringList>& defaults, const QByteArray& list);

// Reads the catalogue: the desktop entries of each folder and of its
// sub-folders one level down (the sub-folder's name and "-" before the
// file's make the desktop id), in file-name order. The first file of an id
// decides: a Hidden one hides the id in later folders too. Only entries of
// type Application whose TryExec program is installed count; NoDisplay ones
// and those meant for other desktops are kept but not offered. The default
// lists are read with them. Any thread; never follows more than one level.
Catalogue buildCatalogue(const CatalogueSources& sources);

// The program's catalogue: built on the thread pool once asked for (by
// startReading(), or the first current() on the main thread) and again once
// a watched folder has been quiet for `settleDelay`, then handed whole to the
// main thread. A folder that cannot be watched (nor its nearest existing
// parent) makes a catalogue asked for `unwatchedLifetime` after its build be
// built again.
class DesktopCatalogue final : public ApplicationCatalogue {
    Q_OBJECT
public:
    using Build = std::function<Catalogue(const CatalogueSources&)>;
    static constexpr double settleDelay = 1.0;
    static constexpr double unwatchedLifetime = 60.0;

    // Reads nothing until asked; `build` runs on the thread pool.
    explicit DesktopCatalogue(CatalogueSources sources, Build build = buildCatalogue);
    ~DesktopCatalogue() override;

    std::shared_ptr<const Catalogue> current() override;
    void startReading() override;

    // Whether a build is under way or waiting for the folders to settle.
    bool isBuilding() const { return m_building || m_settle.isActive(); }
    // The paths watched for changes.
    QStringList watchedPaths() const;

private:
    void somethingChanged();
    void startBuild();
    void finished(std::shared_ptr<const Catalogue> made);
    void watchFolders();

    const CatalogueSources m_sources;
    const Build m_build;
    mutable QMutex m_mutex;
    std::shared_ptr<const Catalogue> m_current;
    QFileSystemWatcher m_watcher;
    TimerHandle m_settle;
    bool m_begun = false;
    bool m_building = false;
    bool m_again = false;
    bool m_everyFolderWatched = false;
    double m_builtAt = 0;
};

} // namespace platform::xdg
