/*
 * Checks the reading of the kernel's mount table and the question built on it: does a path lie on
 * a network mount? parseMountInfo turns the text into a list, and MountTable searches that list
 * for the mount that holds a path. One sample table serves the tests, and the last test reads the
 * process's real one.
 */
#include "platform/Mounts.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace platform::mounts;

const QByteArray table = "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                         "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         "40 25 0:40 / /home/me/net rw - nfs4 server:/export rw,vers=4.2\n"
                         "41 40 8:2 / /home/me/net/local rw - ext4 /dev/sdb1 rw\n"
                         "42 25 0:42 / /mnt/My\\040Share rw master:3 - cifs //host/share rw\n"
                         "43 25 0:43 / /mnt/box rw - fuse.sshfs me@box: rw\n"
                         "44 25 0:44 / /mnt/usb rw - vfat /dev/sdc1 rw\n"
                         "broken line\n"
                         "45 25 0:45 / relative rw - nfs x rw\n"
                         "46 25 0:46 / /mnt/nodash rw nfs x rw\n";

TEST(Mounts, readsTheTableAndSkipsBrokenLines) {
    const auto mounts = parseMountInfo(table);
    // Ten lines go in and seven come out. Dropped are the broken line, the mount point that does
    // not start with a slash and the line with no dash before its type.
    ASSERT_EQ(mounts.size(), 7u);
    EXPECT_EQ(mounts[2].point, "/home/me/net");
    EXPECT_EQ(mounts[2].type, "nfs4");
    EXPECT_EQ(mounts[4].point, "/mnt/My Share");
    EXPECT_EQ(mounts[4].type, "cifs");
    // The second argument caps how many mounts are read.
    EXPECT_EQ(parseMountInfo(table, 2).size(), 2u);
    EXPECT_TRUE(parseMountInfo("").empty());
}

TEST(Mounts, theDeepestMountHoldingAPathDecides) {
    const MountTable mounts(parseMountInfo(table));
    EXPECT_TRUE(mounts.hasNetworkMounts());
    struct Case {
        const char* path;
        bool network;
    };
    // /home/me/network begins with the text /home/me/net but is not inside it, so a match must end
    // at a slash. /home/me/net/local is a local disk mounted within the share, and the deeper
    // mount decides.
    const Case cases[] = {
        {"/home/me/net", true},        {"/home/me/net/doc.txt", true},
        {"/home/me/network", false},   {"/home/me/net/local/a", false},
        {"/mnt/My Share/x", true},     {"/mnt/box", true},
        {"/mnt/usb/photo.jpg", false}, {"/", false},
        {"relative/net", false},       {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mounts.isOnNetworkMount(QString::fromUtf8(c.path)), c.network) << c.path;

    // A later mount over the same point hides the earlier one.
    const MountTable over(parseMountInfo(QByteArray(table) +
                                         "50 25 0:50 / /mnt/usb rw - nfs h:/e rw\n"
                                         "51 40 0:51 / /home/me/net rw - tmpfs t rw\n"));
    EXPECT_TRUE(over.isOnNetworkMount("/mnt/usb/photo.jpg"));
    EXPECT_FALSE(over.isOnNetworkMount("/home/me/net/doc.txt"));
    // An empty table has no mount to match, so the answer is false.
    EXPECT_FALSE(MountTable().isOnNetworkMount("/home"));
}

TEST(Mounts, theProcessTableReads) {
    // Every Linux process has a root mount.
    const auto mounts = parseMountInfo([] {
        QFile f("/proc/self/mountinfo");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    EXPECT_TRUE(
        std::any_of(mounts.begin(), mounts.end(), [](const Mount& m) { return m.point == "/"; }));
}

} // namespace
