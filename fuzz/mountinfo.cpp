// The mount table (/proc/self/mountinfo): every mount read has an absolute
// point, asking about a path under it never fails, and its drives lie where
// drives are mounted and have names.
#include "platform/Drives.h"
#include "platform/Mounts.h"
#include "support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text = fuzz::bytes(data, size);
    auto mounts = platform::mounts::parseMountInfo(text, 1000);
    fuzz::check(mounts.size() <= 1000, "more mounts than asked for");
    for (const auto& m : mounts)
        fuzz::check(m.point.startsWith(u'/'), "a mount point that is not absolute");
    const platform::mounts::MountTable table(mounts);
    bool network = false;
    for (const auto& m : mounts) {
        table.isOnNetworkMount(m.point + QStringLiteral("/x"));
        network = network || platform::mounts::isNetworkType(m.type);
    }
    fuzz::check(!table.hasNetworkMounts() || network, "a network mount out of nowhere");

    // The drives of the table: only "/" and mounts under the volume root.
    const platform::drives::Sources sources{.sysRoot = QStringLiteral("/nonexistent-sysfs"),
                                            .labels = {},
                                            .volumeRoots = {QStringLiteral("/media/u/")}};
    for (const auto& v : platform::drives::volumesFrom(mounts, sources)) {
        fuzz::check(v.path == QLatin1String("/") || v.path.startsWith(QLatin1String("/media/u/")),
                    "a drive outside the volume root");
        fuzz::check(!v.name.isEmpty(), "a drive without a name");
    }
    return 0;
}
