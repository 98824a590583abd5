// Launch-group entries ("launchgroup:" and Base64 JSON), as rows and shared
// rows carry them: what decodes encodes to an entry that decodes the same.
#include "support/Fuzz.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TilesPart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString entry = QString::fromUtf8(fuzz::bytes(data, size));
    if (!entry.startsWith(tiles::groupPrefix))
        entry.prepend(tiles::groupPrefix);
    const auto group = tiles::decodeGroup(entry);
    if (!group)
        return 0;
    const auto encoded = tiles::encodeGroup(*group);
    if (!encoded) // a group may be too large to keep in an entry
        return 0;
    fuzz::check(tiles::decodeGroup(*encoded) == group, "a launch group changed on a round trip");
    return 0;
}
