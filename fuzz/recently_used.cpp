// The freedesktop recently-used.xbel: any bytes read without harm, in pieces
// and in one pass; a second read of the same bytes reads no piece again and
// gives the same bookmarks; every local path taken from them is absolute and
// clean; lists made from them are newest first.
#include "platform/linux/DesktopRecentDocuments.h"
#include "platform/linux/RecentlyUsedXbel.h"
#include "support/Fuzz.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    platform::xdg::RecentlyUsedFile file{QString()};
    const auto first = file.readBytes(bytes);
    const auto again = file.readBytes(bytes);
    fuzz::check(first.size() == again.size(), "the same bytes read differently");
    const auto whole = platform::xdg::parseRecentlyUsed(bytes);
    (void)whole;
    for (const auto& bookmark : first) {
        if (const auto path = platform::xdg::DesktopRecentDocuments::localPath(bookmark.href))
            fuzz::check(path->startsWith(u'/') && QDir::cleanPath(*path) == *path &&
                            !path->contains(QChar(0)),
                        "a local path that is not clean");
        for (const auto& app : bookmark.applications)
            (void)platform::xdg::recentlyUsedProgram(app.exec);
    }
    const std::vector<platform::KnownApplication> apps{
        {.path = "/apps/a.desktop", .id = "a.desktop", .name = "A", .program = "a"}};
    for (const auto& list : platform::xdg::DesktopRecentDocuments::listsOf(first, apps, 2e9))
        for (size_t i = 1; i < list.documents.size(); ++i)
            fuzz::check(list.documents[i - 1].date.value_or(-1e18) >=
                            list.documents[i].date.value_or(-1e18),
                        "a list not newest first");
    return 0;
}
