/*
 * Checks how mounted volumes are found, named and ejected on Linux, with sysfs, the mount table,
 * the label links and the eject tools replaced by files in temporary folders. Table text goes
 * through mounts::parseMountInfo into drives::volumesFrom, which takes the disk's nature from
 * sysfs and its name from the label map. The eject tests give xdg::MountDrives a table file and
 * shell scripts that log their arguments, so both the result and the order of calls can be
 * compared. The watch test alone makes a real mount, inside a namespace of its own.
 */
#include "platform/linux/MountDrives.h"

#include "platform/Drives.h"
#include "platform/Process.h"
#include "support/InsideNamespace.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A failed ASSERT here marks the test as failed but returns only from this helper, so the calling
// test still goes on.
void write(const QString& path, const QByteArray& bytes,
           QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The mode is set once the file is closed: Linux refuses to run a script that is still open
    // for writing.
    file.setPermissions(mode);
}

// A small sysfs: a SATA disk with one partition, a removable card, a USB
// stick, each reached through /sys/dev/block/MAJ:MIN as the kernel links it.
struct FakeSysfs {
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    void disk(const QString& devicePath, const QString& number, const QByteArray& removable,
              const QString& partition = {}, const QString& partitionNumber = {}) {
        const QString disk = root() + "/devices/" + devicePath;
        write(disk + "/removable", removable + "\n");
        QDir().mkpath(root() + "/dev/block");
        QFile::link(disk, root() + "/dev/block/" + number);
        if (!partition.isEmpty()) {
            // The partition's folder lies inside the disk's and has no `removable` file of its
            // own. An answer for 8:2 (sda2) can thus come only from the flag of sda, one folder
            // up.
            write(disk + "/" + partition + "/partition", "1\n");
            QFile::link(disk + "/" + partition, root() + "/dev/block/" + partitionNumber);
        }
    }
    // The stick's flag is 0 like the SATA disk's, so only the usb2 part of its path shows that it
    // is external. The card is the other way round: its path says nothing of USB and its flag is
    // 1. The last disk has a flag that is neither 0 nor 1.
    FakeSysfs() {
        disk("pci0000:00/0000:00:17.0/ata1/host0/block/sda", "8:0", "0", "sda2", "8:2");
        disk("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb", "8:16", "0", "sdb1",
             "8:17");
        disk("platform/mmc0/block/mmcblk0", "179:0", "1", "mmcblk0p1", "179:1");
        disk("pci0000:00/nvme/block/nvme0n1", "259:0", "garbage");
    }
};

TEST(MountDrives, internalOrExternalComesFromTheWholeDisk) {
    FakeSysfs sys;
    struct Case {
        const char* device;
        std::optional<bool> internal;
    };
    // No answer is different from external: a number with no link, such as 9:9, gives nullopt and
    // not false. The last two are paths in place of a number. Tidied as text, 8:0/../8:16 would
    // become 8:16, a disk that exists here, yet it must give nothing.
    const Case cases[] = {
        {"8:0", true},
        {"8:2", true}, // a partition of the SATA disk
        {"8:17", false},
        {"8:16", false},         // on USB
        {"179:1", false},        // removable card
        {"259:0", std::nullopt}, // unreadable flag
        {"9:9", std::nullopt},
        {"", std::nullopt},
        {"../../etc", std::nullopt},
        {"8:0/../8:16", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drives::isInternalDisk(sys.root(), c.device), c.internal) << c.device;
}

TEST(MountDrives, volumesFromAMountTable) {
    FakeSysfs sys;
    const QByteArray table =
        "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "26 25 0:5 / /dev rw - devtmpfs udev rw\n"
        "30 25 8:17 / /Volumes/My\\040Stick rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw\n"
        "31 25 179:1 / /Volumes/CARD rw - exfat /dev/mmcblk0p1 rw\n"
        "32 25 0:50 / /Volumes/Share rw - cifs //nas/share rw\n"
        "33 25 0:51 / /Volumes/Scratch rw - tmpfs tmpfs rw\n"
        "34 25 8:2 /home/me/box /Volumes/Bound rw - ext4 /dev/sda2 rw\n"
        "35 25 8:2 / /home/me/elsewhere rw - ext4 /dev/sda2 rw\n"
        "36 25 0:52 / /Volumes/Stacked rw - nfs4 host:/e rw\n"
        "37 36 8:17 / /Volumes/Stacked rw - vfat /dev/sdb1 rw\n"
        "38 25 8:17 / /Volumes/Odd\\134name\\012two rw - vfat /dev/sdb1 rw\n"
        "39 25 8:17 / /Volumes/ rw - vfat /dev/sdb1 rw\n"
        "40 25 8:17 / /Volumes/trunc";
    // Labels are keyed by the mount's source. Only the card has one, so the other volumes under
    // /Volumes/ are named after the last part of their mount point.
    drives::Sources sources{.sysRoot = sys.root(),
                            .labels = {{"/dev/mmcblk0p1", "Photos 2024"}},
                            .volumeRoots = {"/Volumes/"}};
    const auto volumes = drives::volumesFrom(mounts::parseMountInfo(table), sources);
    struct Expected {
        QString path, name;
        std::optional<bool> internal, local;
        bool root;
    };
    // The share's number, 0:50, has no disk in sysfs, so whether it is internal stays unknown,
    // while its type, cifs, makes it not local. Bound shows only a subfolder of sda2 but is still
    // internal, since it has that disk's number.
    const Expected expected[] = {
        {"/", "/", true, true, true},
        {"/Volumes/My Stick", "My Stick", false, true, false},
        {"/Volumes/CARD", "Photos 2024", false, true, false},
        {"/Volumes/Share", "Share", std::nullopt, false, false},
        {"/Volumes/Bound", "Bound", true, true, false},
        {"/Volumes/Stacked", "Stacked", false, true, false}, // the last mount there wins
        {"/Volumes/Odd\\name\ntwo", "Odd\\name\ntwo", false, true, false},
    };
    // Must stop the test on a mismatch: the loop below uses the index for both lists, and a longer
    // result would read past the end of `expected`.
    ASSERT_EQ(volumes.size(), std::size(expected));
    for (size_t i = 0; i < volumes.size(); ++i) {
        const auto& v = volumes[i];
        const auto& e = expected[i];
        EXPECT_EQ(v.path, e.path) << i;
        EXPECT_EQ(v.name, e.name) << i;
        EXPECT_EQ(v.isInternal, e.internal) << i;
        EXPECT_EQ(v.isLocal, e.local) << i;
        EXPECT_EQ(v.isRootFS, e.root) << i;
    }
}

TEST(MountDrives, labelsAreReadFromLinksAndDecoded) {
    QTemporaryDir dir;
    const QString dev = dir.path();
    // The link targets must exist, for a link that leads nowhere gives no label, as Dangling
    // shows.
    for (const char* node : {"sdb1", "sdc1", "sdd1"})
        write(dev + "/" + node, "");
    QDir().mkpath(dev + "/by-label");
    QFile::link(dev + "/sdb1", dev + "/by-label/My\\x20Stick");
    QFile::link(dev + "/sdc1", dev + "/by-label/Sl\\x2fash\\x07");
    QFile::link(dev + "/sdd1", dev + "/by-label/\\x0a\\x09");
    QFile::link(dev + "/gone", dev + "/by-label/Dangling");
    const auto labels = drives::readLabels(dev + "/by-label");
    // Two of the four links count. The name of sdd1 decodes to a newline and a tab, and with
    // control characters dropped nothing is left to use as a label.
    EXPECT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.value(dev + "/sdb1"), "My Stick");
    EXPECT_EQ(labels.value(dev + "/sdc1"), "Sl/ash");
    EXPECT_TRUE(drives::readLabels(dev + "/missing").isEmpty());

    struct Case {
        const char* name;
        const char* label;
    };
    // Each \xNN stands for one byte, not one character: \xc3\xa9 are two bytes that form a single
    // é, so bytes must be joined before they are read as UTF-8. An escape that is cut short or not
    // hexadecimal stays as written. Of a terminal colour code only the escape character goes.
    const Case cases[] = {
        {"plain", "plain"},          {"a\\x20b", "a b"},     {"\\x2f", "/"},
        {"\\xzz", "\\xzz"},          {"end\\x2", "end\\x2"}, {"\\xc3\\xa9t\\xc3\\xa9", "été"},
        {"\\x1b[31mred", "[31mred"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drives::decodeLabel(QString::fromUtf8(c.name)), QString::fromUtf8(c.label))
            << c.name;
}

// Ejecting runs stand-in tools that write their arguments to a log.
struct MountDrivesEject : ::testing::Test {
    QTemporaryDir dir;
    QString tools, log, table;
    void SetUp() override {
        tools = dir.filePath("bin");
        log = dir.filePath("log");
        table = dir.filePath("mountinfo");
        write(table, "25 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                     "30 25 8:17 / /Volumes/My\\040Stick rw - vfat /dev/sdb1 rw\n"
                     "32 25 0:50 / /Volumes/Share rw - cifs //nas/share rw\n");
    }
    // A tool that logs its arguments and runs `then` (a shell line).
    void tool(const QString& name, const QByteArray& then) {
        // `then` is the script's last line, so its exit status is the tool's own. With [ "$1" =
        // unmount ] the tool succeeds for unmount and fails for power-off. The log is appended to,
        // which keeps the order of calls.
        write(tools + "/" + name,
              "#!/bin/sh\necho \"" + name.toUtf8() + " $*\" >> '" + log.toUtf8() + "'\n" + then +
                  "\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList logged() const {
        QFile file(log);
        // With no tool run there is no log file, and the empty list matches cases that expect no
        // calls.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    bool eject(const QString& path, double seconds = 10) {
        xdg::MountDrives drives({.mountInfo = table,
                                 .sysRoot = dir.path(),
                                 .labelFolder = dir.path(),
                                 .toolFolder = tools,
                                 .toolSeconds = seconds});
        return drives.unmountAndEject(path);
    }
};

TEST_F(MountDrivesEject, udisksUnmountsThenPowersOff) {
    tool("udisksctl", "exit 0");
    tool("gio", "exit 0");
    // The slash at the end is not in the table's mount point, and the volume must be found all the
    // same.
    EXPECT_TRUE(eject("/Volumes/My Stick/"));
    const QString device = " --block-device /dev/sdb1 --no-user-interaction";
    // gio stands ready too but must not be called when udisksctl does the work. The device comes
    // from the table's source field.
    EXPECT_EQ(logged(),
              QStringList({"udisksctl unmount" + device, "udisksctl power-off" + device}));
}

TEST_F(MountDrivesEject, failuresAndWhatIsNeverHandedToATool) {
    struct Case {
        const char* what;
        QByteArray udisks; // empty: no udisksctl
        QByteArray gio;    // empty: no gio
        QString path;
        bool ejected;
        QStringList calls;
    };
    const QString device = " --block-device /dev/sdb1 --no-user-interaction";
    // A failed unmount ends the attempt: no power-off, and no second try through gio. Once
    // unmounted, the volume counts as ejected even if power-off is refused. The share's source is
    // no block device, so it goes to gio although udisksctl is there. In the hanging case exec
    // puts sleep in the shell's place, so stopping the tool stops the sleep itself.
    const Case cases[] = {
        {"busy", "exit 1", "exit 0", "/Volumes/My Stick", false, {"udisksctl unmount" + device}},
        {"power-off refused after a good unmount",
         "[ \"$1\" = unmount ]",
         "",
         "/Volumes/My Stick",
         true,
         {"udisksctl unmount" + device, "udisksctl power-off" + device}},
        {"hangs", "exec sleep 30", "", "/Volumes/My Stick", false, {"udisksctl unmount" + device}},
        {"no udisks: gio",
         "",
         "exit 0",
         "/Volumes/My Stick",
         true,
         {"gio mount --eject /Volumes/My Stick"}},
        {"no udisks: gio fails",
         "",
         "exit 2",
         "/Volumes/My Stick",
         false,
         {"gio mount --eject /Volumes/My Stick"}},
        {"network share: gio",
         "exit 0",
         "exit 0",
         "/Volumes/Share",
         true,
         {"gio mount --eject /Volumes/Share"}},
        {"no tool at all", "", "", "/Volumes/My Stick", false, {}},
        {"not mounted now", "exit 0", "exit 0", "/Volumes/Gone", false, {}},
        {"the start-up disk", "exit 0", "exit 0", "/", false, {}},
        {"under no volume root", "exit 0", "exit 0", "/home", false, {}},
        {"the root folder itself", "exit 0", "exit 0", "/Volumes/", false, {}},
    };
    for (const Case& c : cases) {
        // A tool left from the case before would answer where none is expected, and the old log
        // would add its calls to the new ones.
        QDir(tools).removeRecursively();
        QFile::remove(log);
        if (!c.udisks.isEmpty())
            tool("udisksctl", c.udisks);
        if (!c.gio.isEmpty())
            tool("gio", c.gio);
        // Half a second ends the hanging tool long before its 30 seconds are over.
        EXPECT_EQ(eject(c.path, 0.5), c.ejected) << c.what;
        EXPECT_EQ(logged(), c.calls) << c.what;
    }
}

// Mounting needs a mount namespace of our own: the test runs itself again
// inside one (unshare), where it may mount a tmpfs.
const char* const insideNamespace = "QUILLOMAR_TEST_MOUNT_NAMESPACE";

TEST(MountDrivesWatch, aMountIsHeardOf) {
    test::runInsideNamespace(insideNamespace, QStringLiteral("MountDrivesWatch.DISABLED_inside"),
                             60000);
}

TEST(MountDrivesWatch, DISABLED_inside) {
    // Without this check, a run that includes disabled tests would try to mount in the namespace
    // it was started in.
    ASSERT_TRUE(qEnvironmentVariableIsSet(insideNamespace));
    QTemporaryDir dir;
    QObject context;
    int changes = 0;
    xdg::MountDrives drives;
    // Watching starts before the mount, or the change could pass unheard.
    drives.watch(&context, [&] { ++changes; });
    const QString point = dir.filePath("point");
    QDir().mkpath(point);
    ASSERT_TRUE(runTool("/bin/mount", {"-t", "tmpfs", "none", point}, 10).succeeded());
    ASSERT_TRUE(test::waitFor([&] { return changes > 0; }));
    // One mount may be reported more than once, so the unmount is measured against the count
    // reached by now, not against 1.
    const int afterMount = changes;
    ASSERT_TRUE(runTool("/bin/umount", {point}, 10).succeeded());
    EXPECT_TRUE(test::waitFor([&] { return changes > afterMount; }));
}

} // namespace
