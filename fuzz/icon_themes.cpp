// Icon themes' index files as anyone may have written them: reading never
// fails, no folder leaves the theme's, and a folder serves a size as it is
// exactly when it is no distance from it.
#include "platform/linux/IconThemeFiles.h"
#include "support/Fuzz.h"

using platform::xdg::parseIconThemeIndex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto index = parseIconThemeIndex(fuzz::bytes(data, size));
    for (const auto& folder : index.folders) {
        fuzz::check(!folder.name.isEmpty() && !folder.name.startsWith(u'/') &&
                        !folder.name.split(u'/').contains(QStringLiteral("..")),
                    "a folder outside the theme");
        for (const int pixels : {1, 16, 22, 32, 48, 64, 128, 256, 4096})
            fuzz::check(folder.matches(pixels) == (folder.distance(pixels) == 0) &&
                            folder.distance(pixels) >= 0,
                        "a size matched at a distance");
    }
    return 0;
}
