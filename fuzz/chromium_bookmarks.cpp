// Chromium-family "Bookmarks" files: the bar's folders hold web addresses
// only, each once, never empty.
#include "support/FavoritesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkFolders(FavoritesReading::chromiumFolders(fuzz::bytes(data, size), "B"));
    return 0;
}
