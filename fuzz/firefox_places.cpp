// Firefox-family places.sqlite files, read through the private copy as the
// program reads them: the toolbar's folders hold web addresses only, each
// once, never empty, and no copy is left behind.
#include "support/FavoritesFuzz.h"
#include "support/FuzzPlaces.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory: one folder for the input, one private folder for the copy.
    static const QString root = [] {
        const QString r = QStringLiteral("/dev/shm/quillomar-fuzz-firefox-%1").arg(::getpid());
        QDir().mkpath(r + QStringLiteral("/private"));
        QFile::setPermissions(r + QStringLiteral("/private"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto places = platform::Places::macOS(r);
        places.privateTemporary = r + QStringLiteral("/private");
        fuzz::usePlaces(places);
        return r;
    }();
    const QString database = root + QStringLiteral("/places.sqlite");
    QFile file(database);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(fuzz::bytes(data, size));
    file.close();
    fuzz::checkFolders(FavoritesReading::firefoxFolders(database, "F"));
    fuzz::check(QDir(root + QStringLiteral("/private")).isEmpty(), "a copy was left behind");
    return 0;
}
