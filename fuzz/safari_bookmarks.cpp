// Safari's Bookmarks.plist, in either encoding: the bar's folders hold web
// addresses only, each once, never empty.
#include "support/FavoritesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto folders = FavoritesReading::safariFolders(fuzz::bytes(data, size), "S"))
        fuzz::checkFolders(*folders);
    return 0;
}
