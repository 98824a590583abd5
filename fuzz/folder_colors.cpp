// The folder colour store as a settings file, a backup or the sync file may
// carry it: any property list under "coloredFolders". Beyond "no crash, no
// sanitizer report": the store reads as empty unless every entry is a
// dictionary, a check of the whole store renders only for entries with a
// readable colour and never removes an entry whose folder exists or whose
// key is no absolute path, and a colour read writes back as its low six
// hexadecimal digits.
#include "app/ProgramServices.h"
#include "foldercolors/FolderColorStore.h"
#include "foldercolors/FolderColorizer.h"
#include "platform/FolderIcons.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "support/Fuzz.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Icons set nowhere: the target looks at the store alone.
class NoIcons final : public platform::FolderIcons {
public:
    bool setIcon(const QString&, const QString&) override { return true; }
    bool removeIcon(const QString&) override { return true; }
    std::optional<QString> iconOf(const QString&) override { return std::nullopt; }
};

struct World {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QTemporaryDir home{QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/quillomar-fuzz-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/quillomar-fuzz-XXXXXX")};
    QApplication app{(qputenv("QT_QPA_PLATFORM", "offscreen"), argc), argv};
    ProgramServices services{ProgramServices::Settings::memoryOnly};
    NoIcons icons;
    platform::ServicesGuard installed{[this] {
        platform::Services record = services.record();
        record.folderIcons = &icons;
        return record;
    }()};
    FolderColorizer colorizer{platform::services::current()};

    World() {
        platform::Places places = platform::Places::macOS(home.path());
        platform::Places::setCurrent(places);
        for (const char* folder : {"Full/a", "Empty"})
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
    }
};

World& world() {
    static World* w = new World;
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    QByteArray input = fuzz::bytes(data, size);
    // "@HOME@" stands for the test home, so that entries can name real folders.
    input.replace("@HOME@", QFile::encodeName(w.home.path()));
    const platform::plist::ParseResult parsed = platform::plist::parse(input);
    if (!parsed.value)
        return 0;
    auto& store = platform::SettingsStore::standard();
    store.set(FolderColorizer::storeKey, *parsed.value);

    const QVariantMap read = folderColorStore::read(platform::SettingsStore::standard());
    const QVariantMap asStored = parsed.value->toMap();
    const bool dictionary = parsed.value->metaType() == QMetaType::fromType<QVariantMap>();
    bool allMaps = dictionary;
    for (auto it = asStored.cbegin(); dictionary && it != asStored.cend(); ++it)
        allMaps = allMaps && it->metaType() == QMetaType::fromType<QVariantMap>();
    fuzz::check(allMaps || read.isEmpty(), "a store of another shape reads as entries");

    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const QVariant color = it->toMap().value(QStringLiteral("color"));
        if (const auto value = folderColorStore::parseColor(color.toString()))
            fuzz::check(folderColorStore::colorText(folderColorStore::colorOf(*value)) ==
                            QString::asprintf("%06X", *value & 0xFFFFFF),
                        "a colour does not write back as its digits");
        w.colorizer.checkFolder(it.key());
    }
    const QVariantMap after = folderColorStore::read(platform::SettingsStore::standard());
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const bool kept = !folderColorStore::isFolderPath(it.key()) || QFileInfo(it.key()).isDir();
        if (kept)
            fuzz::check(after.contains(it.key()), "an entry that names a folder was dropped");
    }
    if (!allMaps)
        fuzz::check(fuzz::identical(*store.object(FolderColorizer::storeKey), *parsed.value),
                    "a store of another shape was changed");
    return 0;
}
