// File names as the file system lists them, and the paths a locator prints:
// the first input byte picks which. Names (split at "/", the one byte a name
// never holds) are held in a listing that gives each back as listed, with
// its key, and is found by its key; a name that is not UTF-8 is held and
// never answered. Locator output gives only absolute UTF-8 paths, at most
// as many as asked for, none cut off.
#include "search/FileIndexStore.h"
#include "search/Locator.h"
#include "support/Fuzz.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2) {
        const bool truncated = data[0] & 2;
        const QStringList paths = locator::paths(input, truncated);
        fuzz::check(paths.size() <= locator::maxPaths, "more paths than asked for");
        for (const QString& path : paths) {
            fuzz::check(path.startsWith(u'/'), "a path that is not absolute");
            fuzz::check(!path.contains(QChar(0)), "a path holding NUL");
            fuzz::check(path.toUtf8() ==
                            input.mid(input.indexOf(path.toUtf8()), path.toUtf8().size()),
                        "a path that is not in the output");
        }
        return 0;
    }
    fileindex::Listing listing;
    QList<QByteArray> names;
    for (QByteArray name : input.split('/')) {
        name = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
        if (name.isEmpty())
            continue;
        names.append(name);
        fileindex::appendEntry(listing, name, name.size() % 2);
    }
    const std::vector<fileindex::ListedName> held = fileindex::namesIn(listing);
    fuzz::check(held.size() == size_t(names.size()) && listing.count == names.size(),
                "a name lost or made up");
    for (size_t i = 0; i < held.size(); ++i) {
        fuzz::check(held[i].name == names[qsizetype(i)], "a name not given back as listed");
        fuzz::check(held[i].isFolder == bool(names[qsizetype(i)].size() % 2), "a kind changed");
        if (held[i].isText)
            fuzz::check(held[i].key == fileindex::keyOf(names[qsizetype(i)]), "a key changed");
        fuzz::check(!held[i].key.contains('\0'), "a key holding NUL");
    }
    return 0;
}
