// Every writer of the program's files on a disk that is full and on one that
// is read-only: the file that was there stays whole, and the writer says it
// failed. The disks are small memory file systems mounted in a user and mount
// namespace of the test's own (the test runs itself again inside one).

#include "foldercolors/FolderColorStore.h"
#include "foldercolors/FolderColorizer.h"
#include "install/SelfInstall.h"
#include "platform/OutsideFiles.h"
#include "platform/Places.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/linux/AutostartLoginItem.h"
#include "platform/linux/DirectoryFile.h"
#include "settings/Backups.h"
#include "settings/Presets.h"
#include "settings/SettingsFile.h"
#include "settings/Sync.h"
#include "support/InsideNamespace.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// The name of an environment variable. The outer test hands it to runInsideNamespace, and the
// inner test refuses to run unless it is set.
const char* const insideNamespace = "QUILLOMAR_TEST_WRITERS_NAMESPACE";

// The two fail at different steps. On a full disk a file can often still be opened, even emptied,
// and the failure comes with the write; on a read-only disk opening for writing already fails.
enum class Trouble { full, readOnly };

// Many cases below use this key with 48 as the old value and 64 as the new one, so a check for 48
// shows that nothing was applied.
const QString iconSize = QStringLiteral("iconSize");

// An unreadable file gives a marker text instead of no bytes, so it is not mistaken for an empty
// file.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool run(const QString& tool, const QStringList& arguments) {
    return platform::runTool(tool, arguments, 20).succeeded();
}

// Fills the file system of `folder` to the last byte.
bool fill(const QString& folder) {
    // The filler is left on the disk to keep it full while the writer runs. treeOf passes over
    // this name.
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/.filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(64 * 1024, 'f');
    // Size is never set to 0, so the loop ends only through a failed write. With 252 KiB free,
    // three whole blocks fit, the fourth write stops short at 60 KiB, and single bytes follow
    // until one is refused.
    for (qsizetype size = block.size(); size > 0;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(size));
        // A signal can interrupt the write before any byte is taken; the same write is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            // Only running out of space means the disk is full. Any other error gives false, and
            // the caller's assertion then ends the test.
            return errno == ENOSPC;
        }
        if (n < size)
            size = 1; // the last pages, byte by byte
    }
    ::close(fd);
    return false;
}

// The files of a folder's tree with their bytes, the filler left out.
std::map<std::string, std::string> treeOf(const QString& folder) {
    // Keys are paths relative to the folder, and a directory's key ends in a slash. A login entry
    // gives "autostart/" with no bytes and "autostart/quillomar.desktop" with its bytes.
    std::map<std::string, std::string> tree;
    QDir dir(folder);
    // Hidden entries must be listed: the .directory files under test are hidden, and so would be a
    // temporary file with a leading dot.
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // The filler is written after the first snapshot is taken, so counting it would make every
        // full-disk comparison differ.
        if (entry.fileName() == QLatin1String(".filler"))
            continue;
        const std::string name = entry.fileName().toStdString();
        if (entry.isDir()) {
            // Directories are entered on their own account, so that an empty one left behind by a
            // writer shows as a change.
            tree[name + '/'] = std::string();
            for (const auto& [inner, bytes] : treeOf(entry.filePath()))
                tree[name + '/' + inner] = bytes;
        } else {
            tree[name] = bytesOf(entry.filePath()).toStdString();
        }
    }
    return tree;
}

// Creates the parent folders first and returns the path, so a call can serve as the source
// argument of a copy. The bytes are flushed when the file object goes out of scope at the return.
QString write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

// Wraps the settings in the form that parsePlist reads, for use both as the old file on the disk
// and as the incoming one. The result of encoding is dereferenced unchecked, so the settings
// passed must be ones that can be encoded.
QByteArray settingsFileWith(const QVariantMap& settings) {
    return *settingsfile::encodeXml({{settingsfile::versionKey, qint64(1)},
                                     {settingsfile::exportedHomeKey, QStringLiteral("/home/o")},
                                     {settingsfile::settingsKey, settings}});
}

// One writer: what it finds on the disk before, and its run, which answers
// whether it said it failed (and checks what it can of its own state).
struct Writer {
    // Goes into the trace together with the kind of trouble, so a failure names its writer.
    const char* name;
    // The mount point the writer writes into; empty: the test's own disk.
    std::function<QString()> point;
    // Runs while the disk is mounted and still writable. It returns nothing, which is what lets
    // ASSERT be used inside it.
    std::function<void(const QString& disk)> prepare;
    // True is the passing answer: the write failed and the writer reported it. A case that cannot
    // even load its old file answers false, so that is not mistaken for the failure wanted.
    std::function<bool(const QString& disk)> failsAndSays;
};

// Builds the table of cases. Each one puts an old file in place, then tries to replace it or write
// beside it, and turns the writer's own way of reporting into one bool.
std::vector<Writer> writers() {
    // A function and not a stored path, so the home is looked up when a case runs.
    const auto home = [] { return test::env().home; };
    const auto ownDisk = [home] { return home() + QStringLiteral("/disk"); };
    std::vector<Writer> all;
    all.push_back({"the settings store", ownDisk,
                   [](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       ASSERT_TRUE(store.set(iconSize, 48));
                   },
                   [](const QString& disk) {
                       // A new store object that has to load the old file. Reading still works on
                       // both kinds of disk, so a failed load points to the preparation.
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       if (!store.load().ok)
                           return false;
                       // The writer thread tells whether the file was written.
                       const bool taken = store.set(iconSize, 64);
                       // The failure may show at once, when set() refuses, or later, when flush()
                       // reports on the write. Either will do, but an error text must be there as
                       // well.
                       return !(taken && store.flush()) && !store.lastError().isEmpty();
                   }});
    all.push_back({"an imported settings file", ownDisk,
                   [](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       ASSERT_TRUE(store.set(iconSize, 48));
                   },
                   [home](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       if (!store.load().ok)
                           return false;
                       // Both outputs are checked: a refusal that does not report the settings as
                       // unsaved would not pass.
                       QString error;
                       bool notSaved = false;
                       const QVariantMap settings{{iconSize, 64}};
                       // The same map is given as the parsed file and as the settings to apply, so
                       // iconSize would go from 48 to 64 if the write succeeded.
                       const auto applied = settingsfile::applySettings(
                           store, settingsfile::parsePlist(settingsFileWith(settings)).value(),
                           settings, home(), &error, &notSaved);
                       // Nothing applied stays in memory either.
                       return !applied && notSaved && !error.isEmpty() &&
                              store.integer(iconSize) == 48;
                   }});
    all.push_back({"a sync file applied", ownDisk,
                   [](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       ASSERT_TRUE(store.set(iconSize, 48));
                       ASSERT_TRUE(store.set(cloudsync::syncKey, true));
                   },
                   [home](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       if (!store.load().ok)
                           return false;
                       cloudsync::SyncEngine::Needs needs;
                       // The engine keeps a pointer to the store, so the store is declared first
                       // and outlives it.
                       needs.store = &store;
                       needs.home = home();
                       // The cloud folder lies in the test home, outside the mounted disk. Only
                       // the settings store meets the trouble in this case.
                       needs.cloudFolder = [home] { return home() + QStringLiteral("/Cloud"); };
                       // A constant clock keeps the case independent of the day it runs on. The
                       // file's stamp of 1.9e9 lies before it.
                       needs.now = [] { return 2.0e9; };
                       needs.computerName = [] { return QStringLiteral("Desk"); };
                       cloudsync::SyncEngine engine(std::move(needs));
                       QVariantMap file =
                           settingsfile::parsePlist(settingsFileWith({{iconSize, 64}})).value();
                       file.insert(cloudsync::stampFileKey, 1.9e9);
                       file.insert(cloudsync::machineFileKey, QStringLiteral("OTHER"));
                       // Applied at once without waiting for the writer; once
                       // the write is told to have failed, nothing stays applied.
                       engine.applyFile(file);
                       // Waits for the outcome of the write. Checking earlier could still find the
                       // 64 that was applied in memory.
                       store.flush();
                       // The stamp must be gone along with the value, or the store would record a
                       // sync that never reached the disk.
                       return store.integer(iconSize) == 48 &&
                              !store.contains(cloudsync::lastSyncStampKey);
                   }});
    all.push_back({"a preset applied", ownDisk,
                   [](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       ASSERT_TRUE(store.set(QStringLiteral("rowSize"), QStringLiteral("Small")));
                   },
                   [home](const QString& disk) {
                       platform::SettingsStore store(disk + QStringLiteral("/settings.plist"));
                       if (!store.load().ok)
                           return false;
                       const QVariantMap preset{
                           {presets::versionKey, 1},
                           {settingsfile::settingsKey,
                            QVariantMap{{QStringLiteral("rowSize"), QStringLiteral("Large")}}}};
                       QString error;
                       bool notSaved = false;
                       // Small must still be the value in memory, so a preset that was not saved
                       // may not stay half applied.
                       return !presets::applyToStore(store, preset, home(), &error, &notSaved) &&
                              notSaved && !error.isEmpty() &&
                              store.string(QStringLiteral("rowSize")) == QStringLiteral("Small");
                   }});
    all.push_back({"the sync file pushed", ownDisk,
                   [](const QString& disk) {
                       // In this case the trouble is in the cloud folder, and the old sync file
                       // lies there. The store being pushed is kept in the test home and stays
                       // writable.
                       write(disk + QStringLiteral("/Quillomar/Quillomar Sync.plist"),
                             settingsFileWith({{iconSize, 48}}));
                   },
                   [home](const QString& disk) {
                       platform::SettingsStore store(home() + QStringLiteral("/pushing.plist"));
                       store.set(cloudsync::syncKey, true);
                       store.set(iconSize, 64);
                       cloudsync::SyncEngine::Needs needs;
                       needs.store = &store;
                       needs.home = home();
                       needs.cloudFolder = [disk] { return disk; };
                       needs.now = [] { return 2.0e9; };
                       needs.computerName = [] { return QStringLiteral("Desk"); };
                       cloudsync::SyncEngine engine(std::move(needs));
                       // The failed push has to answer that nothing was pushed, and must leave no
                       // sync stamp in the store.
                       return engine.pushToICloud(true, cloudsync::MainMacChange::keep) ==
                                  cloudsync::SyncEngine::Pushed::nothing &&
                              !store.contains(cloudsync::lastSyncStampKey);
                   }});
    all.push_back(
        {"a backup", ownDisk,
         [](const QString& disk) {
             // The old backup is named for 1 January, while the request below is for 2 January.
             // The old one must survive an attempt to add another.
             write(disk + QStringLiteral("/Quillomar Settings 2026-01-01 at 10.00.00.plist"),
                   settingsFileWith({{iconSize, 48}}));
         },
         [home](const QString& disk) {
             platform::SettingsStore store;
             store.set(iconSize, 64);
             const backups::Request request{disk, QStringLiteral("Quillomar"), home(),
                                            QDateTime(QDate(2026, 1, 2), QTime(10, 0)), true};
             QString error;
             return !backups::backUp(store, request, &error) && !error.isEmpty();
         }});
    all.push_back({"a preset", ownDisk,
                   [](const QString& disk) {
                       write(disk + QStringLiteral("/Studio.quillomarpreset"), "the old preset");
                   },
                   [](const QString& disk) {
                       platform::SettingsStore store;
                       store.set(iconSize, 64);
                       QString error;
                       // The new preset has the same path as the old file, so this is a
                       // replacement. The old bytes may not be lost before the new ones are safely
                       // written.
                       return !presets::writePreset(
                                  presets::currentPresetFile(store, QStringLiteral("Studio"), false,
                                                             test::env().home,
                                                             QDateTime::currentDateTimeUtc()),
                                  disk + QStringLiteral("/Studio.quillomarpreset"), &error) &&
                              !error.isEmpty();
                   }});
    all.push_back(
        {"a folder's .directory, its icon set", ownDisk,
         [](const QString& disk) {
             // The file has groups that have nothing to do with the icon. They must all still be
             // there after the failed change.
             write(disk + QStringLiteral("/.directory"),
                   "[Dolphin]\nViewMode=1\nSortRole=date\n\n[Settings]\nHiddenFilesShown=true\n");
         },
         [](const QString& disk) {
             return !platform::xdg::directoryFile::setIcon(disk + QStringLiteral("/.directory"),
                                                           QStringLiteral("/icons/red.png"));
         }});
    all.push_back({"a folder's .directory, its icon removed", ownDisk,
                   [](const QString& disk) {
                       // Deleting a file works even on a full disk. The Dolphin group has to be
                       // kept when the icon goes, so removing the icon takes a write, and that
                       // write can fail.
                       write(disk + QStringLiteral("/.directory"),
                             "[Desktop Entry]\nIcon=/icons/red.png\n\n[Dolphin]\nViewMode=1\n");
                   },
                   [](const QString& disk) {
                       return !platform::xdg::directoryFile::removeIcon(
                           disk + QStringLiteral("/.directory"));
                   }});
    all.push_back(
        {"the login entry", ownDisk,
         [](const QString& disk) {
             // The old entry is hidden and starts another program, so it does not count as this
             // program's working login entry.
             write(disk + QStringLiteral("/autostart/quillomar.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Q\nExec=/old/quillomar\nHidden=true\n");
         },
         [](const QString& disk) {
             platform::xdg::AutostartLoginItem item({disk,
                                                     {},
                                                     QStringLiteral("quillomar.desktop"),
                                                     QStringLiteral("/new/quillomar"),
                                                     QStringLiteral("Quillomar")});
             // The status is asked after the failed write. It must still describe the old entry
             // and not claim that registering worked.
             return !item.registerItem() && item.status() == platform::LoginItem::Status::other;
         }});
    all.push_back(
        {"the installed copy's desktop entry and icons", ownDisk,
         [](const QString& disk) {
             // Two files are put in place because the install touches more than one. The later
             // comparison covers both, so a half-done install would show.
             write(disk + QStringLiteral("/applications/com.corvanelabs.quillomar.desktop"),
                   "[Desktop Entry]\nExec=/old/quillomar\n");
             write(disk + QStringLiteral("/icons/hicolor/256x256/apps/quillomar.png"), "old png");
         },
         [](const QString& disk) {
             // The answer is reversed here: a returned value is the report of a failure, and an
             // empty one means success. The two cases that follow read the same way.
             return selfinstall::installDesktopFiles(disk, QStringLiteral("/new/quillomar"))
                 .has_value();
         }});
    all.push_back(
        {"the installed program", ownDisk,
         [](const QString& disk) {
             write(disk + QStringLiteral("/bin/quillomar"), "the old program");
         },
         [home](const QString& disk) {
             // The source lies in the test home, so it can be read whatever happens to the disk.
             // At 200 KiB it is smaller than the 256 KiB disk, so its size alone does not explain
             // the failure.
             const QString source =
                 write(home() + QStringLiteral("/new-program"), QByteArray(200 * 1024, 'p'));
             return selfinstall::replaceFile(source, disk + QStringLiteral("/bin/quillomar"), true)
                 .has_value();
         }});
    all.push_back({"the installed modules", ownDisk,
                   [](const QString& disk) {
                       write(disk + QStringLiteral("/lib/modules/quillomar-pdf.so"), "old module");
                   },
                   [home](const QString& disk) {
                       // The new tree has the same inner path as the old module, so
                       // modules/quillomar-pdf.so would land on the file already there.
                       write(home() + QStringLiteral("/tree/modules/quillomar-pdf.so"),
                             QByteArray(200 * 1024, 'm'));
                       return selfinstall::replaceTree(home() + QStringLiteral("/tree"),
                                                       disk + QStringLiteral("/lib"))
                           .has_value();
                   }});
    all.push_back({"a folder-colour icon",
                   [] {
                       // The colorizer is given no folder and uses its own, so the small disk is
                       // mounted over that folder instead of at home/disk.
                       return platform::Places::current().applicationSupport +
                              QStringLiteral("/Folder Icons");
                   },
                   [](const QString& disk) {
                       // The old file bears the name made from the same colour that is asked for
                       // below, so the new icon would take its place.
                       write(disk + u'/' + folderColorStore::colorText(QColor(0xd0, 0x30, 0x30)) +
                                 QStringLiteral(".png"),
                             "the old icon");
                   },
                   [](const QString&) {
                       FolderColorizer colorizer(test::env().services);
                       // An empty path is how the colorizer says that it has no icon file to give.
                       return colorizer.iconFile(QColor(0xd0, 0x30, 0x30), false).isEmpty();
                   }});
    // Nothing is put on the disk beforehand, so the tree must stay empty: a partly written
    // copy.bin left behind would fail the comparison.
    all.push_back({"a copy of an outside file", ownDisk, [](const QString&) {},
                   [home](const QString& disk) {
                       const QString source = write(home() + QStringLiteral("/outside.bin"),
                                                    QByteArray(200 * 1024, 'o'));
                       return !platform::outside::copyRegularFile(
                           source, disk + QStringLiteral("/copy.bin"), 1 << 20);
                   }});
    return all;
}

TEST(EveryWriter, onAFullOrReadOnlyDiskKeepsTheOldFileAndSaysItFailed) {
    // Runs the inner test by its name. Its DISABLED_ prefix keeps it out of an ordinary run, where
    // mounting would not be possible or wanted.
    test::runInsideNamespace(insideNamespace, QStringLiteral("EveryWriter.DISABLED_inside"),
                             120000);
}

TEST(EveryWriter, DISABLED_inside) {
    // Stops a run that was started with disabled tests switched on, before anything is mounted
    // outside a namespace.
    ASSERT_TRUE(qEnvironmentVariableIsSet(insideNamespace));
    for (const Trouble trouble : {Trouble::full, Trouble::readOnly}) {
        // The table is built anew for each kind of trouble, and each case gets a newly mounted
        // disk, so nothing carries over on it.
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(writer.name) +
                         (trouble == Trouble::full ? " on a full disk" : " on a read-only disk"));
            const QString disk = writer.point();
            ASSERT_TRUE(QDir().mkpath(disk));
            // Small enough to fill in a moment, yet with room for the old files. What lay in the
            // folder before is covered by the mount, not removed.
            ASSERT_TRUE(run(QStringLiteral("/bin/mount"),
                            {"-t", "tmpfs", "-o", "size=256k", "none", disk}));
            writer.prepare(disk);
            // Taken after the old files are in place and before the trouble starts, so it holds
            // just what the writer must leave alone.
            const auto before = treeOf(disk);
            if (trouble == Trouble::full) {
                ASSERT_TRUE(fill(disk));
            } else {
                // Remounting keeps the contents and only forbids writing. Linux refuses it while a
                // file there is open for writing, so the preparation must have closed its files.
                ASSERT_TRUE(run(QStringLiteral("/bin/mount"), {"-o", "remount,ro", disk}));
            }
            // An expectation and not an assertion, so the tree is still compared and the disk
            // still unmounted when a writer answers wrongly.
            EXPECT_TRUE(writer.failsAndSays(disk));
            // Nothing changed, nothing left beside.
            EXPECT_EQ(treeOf(disk), before);
            // Most cases share one mount point, so the disk must go before the next is mounted.
            // Unmounting fails while a file on it is open, so a writer that kept one open would be
            // caught here.
            ASSERT_TRUE(run(QStringLiteral("/bin/umount"), {disk}));
        }
    }
}

} // namespace
