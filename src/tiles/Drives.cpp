/*
 * Turns the mounted volumes into the tiles of a drives row, and creates, resizes, ejects from and
 * refreshes such rows. connectedDrives filters and sorts a listing; the result is kept in
 * knownDrives, which drivesRowPaths reads when a row is built and watchDrives replaces when the
 * drives differ. Relisting after a mount change and unmounting run on workers, and their results
 * are handed back before any member is touched. Methods that change rows edit the stored rows
 * first, then store them, then ask for a rebuild.
 */
#include "platform/Drives.h"

#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/Workers.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>

namespace {

// A plain text prefix test that never touches the disk, so the path must be spelled the way the
// roots are. With no roots listed, every path fails.
bool underVolumeRoot(const platform::Places& places, const QString& path) {
    for (const QString& root : places.volumeRoots) {
        if (path.startsWith(root))
            return true;
    }
    return false;
}

// Volumes a Mac keeps for itself; never drives of the user's.
bool isSystemVolumeName(const QString& name) {
    // Entries are lower case because the name is lowered before the lookup.
    static const QSet<QString> names = {
        QStringLiteral("recovery"), QStringLiteral("preboot"), QStringLiteral("vm"),
        QStringLiteral("update"),   QStringLiteral("xarts"),   QStringLiteral("iscpreboot"),
        QStringLiteral("hardware"),
    };
    const QString lower = name.toLower();
    // The suffix test catches the data half of a volume pair: "Macintosh HD - Data" is lowered to
    // "macintosh hd - data" and matches.
    return names.contains(lower) || lower.endsWith(QLatin1String(" - data"));
}

// Matches a whole mount path, so "/media/usb/" finds the volume at "/media/usb" but a folder
// inside it finds nothing. A failed listing and a path that is no mount both give nullopt.
std::optional<platform::Volume> volumeAt(const platform::Services& services, const QString& path) {
    const QString clean = platform::files::withoutTrailingSlashes(path);
    const auto volumes = platform::Drives::of(services).mountedVolumes();
    if (!volumes)
        return std::nullopt;
    for (const platform::Volume& v : *volumes) {
        if (v.path == clean)
            return v;
    }
    return std::nullopt;
}

} // namespace

std::vector<TilesPart::ConnectedDrive>
TilesPart::connectedDrives(const platform::Services& services) {
    return connectedDrives(platform::Drives::of(services), platform::Places::of(services));
}

std::vector<TilesPart::ConnectedDrive> TilesPart::connectedDrives(platform::Drives& drivesService,
                                                                  const platform::Places& places) {
    const auto volumes = drivesService.mountedVolumes();
    // A listing that could not be had looks the same to callers as no drives at all.
    if (!volumes)
        return {};
    // The name is needed for sorting only and is dropped from the result.
    struct Named {
        ConnectedDrive drive;
        QString name;
    };
    std::vector<Named> found;
    for (const platform::Volume& v : *volumes) {
        if (v.path != QLatin1String("/") && !underVolumeRoot(places, v.path))
            continue;
        // Only a definite false drops the volume here.
        if (v.isLocal == false)
            continue;
        // A nameless volume goes by its last path part: "/media/me/USB" gives "USB". For "/" this
        // gives an empty name, which does no harm because the sort places the root by its path.
        const QString name = v.name.isEmpty() ? v.path.mid(v.path.lastIndexOf(u'/') + 1) : v.name;
        if (isSystemVolumeName(name))
            continue;
        // The root is never external, whatever the volume reports. Any other volume counts as
        // external unless it is definitely internal.
        const bool root = v.isRootFS || v.path == QLatin1String("/");
        found.push_back({{v.path, !root && v.isInternal != true}, name});
    }
    // The C locale collates byte by byte, without numbers by value.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numbers compare by value, so "Disk 2" comes before "Disk 10".
    collator.setNumericMode(true);
    // Root first, then by name. The sort is stable, so drives whose names compare equal keep the
    // order of the mount listing and do not swap places between rebuilds.
    std::stable_sort(found.begin(), found.end(), [&](const Named& a, const Named& b) {
        const bool aRoot = a.drive.path == QLatin1String("/");
        const bool bRoot = b.drive.path == QLatin1String("/");
        if (aRoot != bRoot)
            return aRoot;
        // Two root entries must compare as equal here; a true in both directions would break the
        // ordering the sort relies on.
        return !aRoot && collator.compare(a.name, b.name) < 0;
    });
    std::vector<ConnectedDrive> drives;
    drives.reserve(found.size());
    for (Named& n : found)
        drives.push_back(std::move(n.drive));
    return drives;
}

// A set drivesRow flag decides at once. A false or absent one does not rule the row out: its
// entries are then judged, so "/" with "/media/usb" passes when "/media" is a volume root, while
// one file from elsewhere makes it fail.
bool TilesPart::isDrivesRow(const platform::Places& places, const CustomTab& tab) {
    if (tab.drivesRow.value_or(false))
        return true;
    if (tab.foldersOnly.value_or(false) || tab.websitesOnly.value_or(false) ||
        tab.recentFiles.value_or(false))
        return false;
    // Requiring "/" also rejects an empty row, for which the all_of below would be true.
    if (!tab.paths.contains(QStringLiteral("/")))
        return false;
    return std::all_of(tab.paths.cbegin(), tab.paths.cend(), [&places](const QString& entry) {
        return tiles::isSeparatorEntry(entry) || entry == QLatin1String("/") ||
               underVolumeRoot(places, entry);
    });
}

// Gives the paths a drives row shows beyond those stored in it: known drives it does not already
// list, then the iCloud folder last. Uses the cached listing, so building a row does not normally
// read the mount table.
QStringList TilesPart::drivesRowPaths(const CustomTab& tab) {
    // Listed here only before any listing: nothing in memory stands for it.
    if (!knownDrives)
        knownDrives = connectedDrives(m_services);
    // Both sides are cleaned before comparing, so a stored "/media/usb/" still hides the drive at
    // "/media/usb" and no drive shows twice.
    QSet<QString> entries;
    for (const QString& entry : tab.paths)
        entries.insert(QDir::cleanPath(entry));
    QStringList paths;
    for (const ConnectedDrive& drive : *knownDrives) {
        if (!entries.contains(QDir::cleanPath(drive.path)))
            paths << drive.path;
    }
    const QString cloud = iCloudDrivePath(m_services);
    const platform::Places& places = platform::Places::of(m_services);
    const bool held =
        std::any_of(tab.paths.cbegin(), tab.paths.cend(), [&places](const QString& entry) {
            return tiles::isICloudDrive(places, entry);
        });
    if (!held && !cloud.isEmpty())
        paths << cloud;
    return paths;
}

// looks[k] must describe the k-th path of drivesRowPaths, so the caller has to gather the looks
// from that same list in the same order. A list that is too short counts as having no look for the
// rest.
std::vector<SwitcherItem>
TilesPart::drivesRowExtras(const CustomTab& tab,
                           const std::vector<std::optional<platform::files::Look>>& looks) {
    const QStringList paths = drivesRowPaths(tab);
    const QString cloud = iCloudDrivePath(m_services);
    const double scale = recentScale(tab.driveIconSize);
    std::vector<SwitcherItem> extras;
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const QString& path = paths[k];
        const std::optional<platform::files::Look> look =
            size_t(k) < looks.size() ? looks[size_t(k)] : std::nullopt;
        if (path == cloud) {
            // The cloud folder gets a tile only once a look has shown it to be a directory;
            // without a look it is left out rather than guessed at.
            if (!look || !look->isDirectory())
                continue;
            const QString name = platform::Places::of(m_services).cloudFolderName;
            extras.push_back(SwitcherItem{.name = name.isEmpty() ? tiles::shortName(cloud) : name,
                                          .icon = iCloudDriveIcon(),
                                          .filePath = cloud,
                                          .iconScale = scale});
            continue;
        }
        SwitcherItem item = !tiles::isWebLinkEntry(path) && networkEntries.isRemote(path)
                                ? remoteTile(path)
                                : makeTile(path, look);
        // These tiles come from the listing and not from the row's stored entries, so they carry
        // no pinned path.
        item.pinnedPath.reset();
        item.iconScale = scale;
        extras.push_back(std::move(item));
    }
    return extras;
}

// Both a row out of range and a row with no size of its own read as "Medium".
QString TilesPart::driveIconSize(int row) const {
    const auto& tabs = m_rows.storedRows();
    if (row < 0 || row >= int(tabs.size()))
        return QStringLiteral("Medium");
    return tabs[size_t(row)].driveIconSize.value_or(QStringLiteral("Medium"));
}

void TilesPart::setDriveIconSize(const QString& size, int row) {
    auto& tabs = m_rows.rowsToChange();
    // A row out of range changes nothing and causes neither a store nor a rebuild.
    if (row < 0 || row >= int(tabs.size()))
        return;
    tabs[size_t(row)].driveIconSize = size;
    m_rows.storeRows();
    m_needs.rebuildRows();
}

bool TilesPart::isEjectable(const platform::Services& services, const QString& path) {
    // A drive is the top of a volume mounted now; the mount table says so
    // without touching the disk.
    if (!underVolumeRoot(platform::Places::of(services), path))
        return false;
    const auto volume = volumeAt(services, path);
    // A folder inside a drive has no volume of its own and fails. A volume that is not definitely
    // internal may be ejected, matching what connectedDrives marks as external.
    return volume && volume->isInternal != true;
}

// Checks the path here, unmounts on a worker, and reports through finish, which runs at once on a
// refused path and later otherwise. The name is read first, while the drive is still mounted.
void TilesPart::ejectDrive(const QString& path) {
    const QString name = platform::files::displayName(path);
    QPointer<QObject> alive(m_needs.owner());
    // Only a drive mounted now, under a volume root, is handed to the tools.
    const bool current = isEjectable(m_services, path);
    const auto finish = [alive, this, name](bool ejected) {
        // The owner may be destroyed while the unmount runs, so this test has to come before any
        // use of `this`.
        if (!alive)
            return;
        if (ejected) {
            if (m_panel.panelShowing())
                m_needs.rebuildRows();
            return;
        }
        // The panel gives way to the alert and returns once the alert is answered.
        m_panel.putPanelAway();
        platform::DialogService::of(m_services)
            .runJugglerAlert(
                filled(QStringLiteral("Couldn’t eject “{0}”"), {name}),
                filled(
                    QStringLiteral("Something is still using it. Close any files or apps that use "
                                   "“{0}”, then try again."),
                    {name}),
                {QStringLiteral("OK")});
        m_panel.showPanel();
    };
    if (!current) {
        finish(false);
        return;
    }
    // The service is taken here: the worker never reads the record.
    platform::workers().start([path, finish, &drives = platform::Drives::of(m_services)] {
        // The result is queued to the application object's thread, so finish never touches the
        // panel from the worker. With no application left, the result is dropped.
        const bool ejected = drives.unmountAndEject(path);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [finish, ejected] { finish(ejected); }, Qt::QueuedConnection);
    });
}

// Both questions come before any change, so cancelling either leaves the rows as they were and
// just brings the panel back.
void TilesPart::newDrivesRow() {
    const auto name = m_needs.askName(QStringLiteral("Name for the new hard drives row"),
                                      L(QStringLiteral("Hard Drives")));
    if (!name) {
        m_panel.showPanel();
        return;
    }
    if (!m_needs.settleNewRowPlace()) {
        m_panel.showPanel();
        return;
    }
    const std::vector<ConnectedDrive> drives = connectedDrives(m_services);
    // Remembered before the row is added, while the rows are still in their earlier state.
    m_rows.rememberRowEdit(QStringLiteral("New Row"));
    CustomTab tab{.name = *name, .paths = {}, .drivesRow = true};
    for (const ConnectedDrive& d : drives)
        tab.paths.append(d.path);
    m_needs.addNewRow(std::move(tab));
    m_rows.storeRows();
    m_needs.rebuildRows();
    offerToHideExternalDisks(drives, *name);
    m_panel.showPanel();
}

// Like newDrivesRow, but the new row goes in at the running row's position, and the two are tied
// by a shared pair ID.
void TilesPart::newRunningAndDrivesRow() {
    const auto name = m_needs.askName(
        QStringLiteral("Name for the hard drives half (Running Apps is the other half)"),
        L(QStringLiteral("Hard Drives")));
    if (!name) {
        m_panel.showPanel();
        return;
    }
    const std::vector<ConnectedDrive> drives = connectedDrives(m_services);
    m_rows.rememberRowEdit(QStringLiteral("New Row"));
    m_needs.showRunningRow();
    const QString pair = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto& tabs = m_rows.rowsToChange();
    // Keeps the insertion inside the list, together with the max below: position 5 among 3 rows
    // becomes 3, the end, and -1 becomes 0.
    const int slot = std::min(m_needs.runningRowPosition(), int(tabs.size()));
    CustomTab tab{.name = *name, .paths = {}, .pairID = pair, .drivesRow = true};
    for (const ConnectedDrive& d : drives)
        tab.paths.append(d.path);
    tabs.insert(tabs.begin() + std::max(slot, 0), std::move(tab));
    // The running row must receive the same ID as the tab just inserted, before the rows are
    // stored.
    m_needs.pairRunningRow(pair);
    m_rows.storeRows();
    m_needs.rebuildRows();
    offerToHideExternalDisks(drives, *name);
    m_panel.showPanel();
}

void TilesPart::newDrivesRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { newDrivesRow(); });
}

void TilesPart::newRunningAndDrivesRowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { newRunningAndDrivesRow(); });
}

void TilesPart::offerToHideExternalDisks(const std::vector<ConnectedDrive>& drives,
                                         const QString& rowName) {
    // A desktop without the setting (every Linux desktop) is never asked about.
    const auto shows = platform::Drives::of(m_services).showsExternalDisksOnDesktop();
    if (!shows || !*shows)
        return;
    // With no external drive in the new row there is nothing to hide, so no question is asked.
    if (std::none_of(drives.begin(), drives.end(), [](const auto& d) { return d.external; }))
        return;
    // Not shown again here: both callers call showPanel right after this returns.
    m_panel.putPanelAway();
    const int answer =
        platform::DialogService::of(m_services)
            .runJugglerAlert(
                QStringLiteral("Hide external disks from the desktop?"),
                filled(QStringLiteral(
                           "Your drives are now in the “{0}” row, one click away. You can take "
                           "your external disks off the desktop so it stays tidy. They still "
                           "open from the row and from Finder’s sidebar.\n\nThis is Finder’s "
                           "own setting (Finder ▸ Settings ▸ General ▸ External disks), so you "
                           "can turn it back on there any time."),
                       {rowName}),
                {QStringLiteral("Hide External Disks"), QStringLiteral("Keep on Desktop")});
    if (answer == platform::DialogService::firstButton)
        setFinderDesktopPreference(QStringLiteral("ShowExternalHardDrivesOnDesktop"), false);
}

void TilesPart::setFinderDesktopPreference(const QString& key, bool value) {
    platform::Drives::of(m_services).setDesktopPreference(key, value);
}

// Lists once right away, on the calling thread, so knownDrives is filled before the first change
// is heard. Each later change takes a new number: if changes 1 and 2 come close together, the
// result of 1 finds the counter at 2 and is dropped, whichever finishes first.
void TilesPart::watchDrives() {
    knownDrives = connectedDrives(m_services);
    platform::Drives::of(m_services).watch(m_needs.owner(), [this] {
        // The mount table and the disks' facts are read on the workers, which
        // carry the service and a copy of the places.
        const quint64 listing = ++m_drivesListing;
        platform::offMainThread(
            m_needs.owner(),
            [drivesService = &platform::Drives::of(m_services),
             places = platform::Places::of(m_services)] {
                return connectedDrives(*drivesService, places);
            },
            [this, listing](auto drives) {
                // A later change was heard: its listing is the one to take.
                if (listing != m_drivesListing)
                    return;
                // Other mounts come and go too (containers, snaps): only a
                // change of drives rebuilds.
                if (knownDrives == drives)
                    return;
                // Updated even while the panel is hidden, since drivesRowPaths reads it for the
                // next build.
                knownDrives = std::move(drives);
                if (m_panel.panelShowing())
                    m_needs.rebuildRows();
            });
    });
}
