// The settings file at start: read, or kept aside as unreadable; either way
// the next change writes a file that reads back, and nothing is lost.
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "support/Fuzz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Saving syncs the file to disk; in memory that costs nothing.
QTemporaryDir& folder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quillomar-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quillomar-fuzz-XXXXXX"));
    return dir;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    QDir dir(folder().path());
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("Quillomar"));
    const QString path = folder().path() + QStringLiteral("/Quillomar/settings.plist");
    {
        QFile file(path);
        fuzz::check(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(),
                    "cannot write the input");
    }
    platform::SettingsStore store(path);
    const platform::SettingsStore::LoadResult loaded = store.load();
    if (!loaded.ok) {
        fuzz::check(store.keys().isEmpty(), "an unreadable file left values behind");
        fuzz::check(contents(loaded.keptAs) == input, "an unreadable file was not kept as it was");
    }
    const QVariantMap before = store.values();
    fuzz::check(store.set(QStringLiteral("fuzzed"), true) && store.flush(),
                "the next change was not saved");
    const auto saved = platform::plist::parseFile(path);
    fuzz::check(saved.value.has_value(), "the saved file cannot be read");
    QVariantMap expected = before;
    expected.insert(QStringLiteral("fuzzed"), true);
    fuzz::check(fuzz::identical(*saved.value, expected), "the saved file lost or changed values");
    return 0;
}
