// The mount table (/proc/self/mountinfo): every mount read has an absolute
// point, and asking about a path under it never fails.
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
    return 0;
}
