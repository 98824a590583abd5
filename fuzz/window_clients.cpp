// What the running-apps row reads of other programs: a window's _NET_WM_ICON
// (first byte even) and a process's environment from /proc (odd).
#include "platform/linux/SessionApplications.h"
#include "platform/linux/WindowIcons.h"
#include "support/Fuzz.h"
#include "support/FuzzPlaces.h"

#include <QDir>
#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        // Only whole 32-bit values are passed on: 11 bytes of input give 2 values and the last 3
        // bytes are dropped.
        std::vector<std::uint32_t> values(size_t(input.size()) / 4);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!values.empty())
            std::memcpy(values.data(), input.constData(), values.size() * 4);
        // The first byte is even here, so the wanted side runs from 0 to 1016 in steps of 8.
        const int wanted = int(data[0]) * 4;
        const QImage icon = platform::xdg::pickWindowIcon(values, wanted);
        if (!icon.isNull()) {
            fuzz::check(icon.width() > 0 && icon.width() <= 1024 && icon.height() > 0 &&
                            icon.height() <= 1024,
                        "an icon outside the sides allowed");
            // In this property a width and a height come before the pixels, one value each, so a
            // 16 by 16 icon needs at least 258 values.
            fuzz::check(size_t(icon.width()) * size_t(icon.height()) + 2 <= values.size(),
                        "an icon larger than the property");
        }
        return 0;
    }
    // The places are set by the first odd input and kept for the later ones in the same process.
    static const bool placed = [] {
        platform::Places places;
        places.applicationFolders = {QStringLiteral("/usr/share/applications")};
        places.applicationExtension = QStringLiteral(".desktop");
        places.applicationsInFoldersOnly = true;
        fuzz::usePlaces(places);
        return true;
    }();
    (void)placed;
    const auto entry = platform::xdg::SessionApplications::launchedEntryIn(input, 4242);
    if (entry) {
        // The path must already be in its clean form for the prefix check below to mean anything:
        // "/usr/share/applications/../x.desktop" has the right prefix but names a file outside the
        // folder.
        fuzz::check(QDir::isAbsolutePath(*entry) && QDir::cleanPath(*entry) == *entry,
                    "a launched entry that is not a clean absolute path");
        fuzz::check(entry->startsWith(QStringLiteral("/usr/share/applications/")),
                    "a launched entry outside the applications folders");
    }
    return 0;
}
