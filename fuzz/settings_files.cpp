// Settings files, backups, presets and the sync file: whatever the bytes,
// a file is either refused with nothing stored changed, or applied so that
// this computer's own keys stay and the stored rows still read.
#include "platform/SettingsStore.h"
#include "settings/Presets.h"
#include "settings/SettingsFile.h"
#include "settings/Sync.h"
#include "support/Fuzz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString tabsKey = QStringLiteral("customTabs");

// The starting values checkStillSound relies on: it compares the machine name and the sync switch
// with what is set here, so the two functions must change together.
void fillStore(platform::SettingsStore& store) {
    store.replaceAll({{tabsKey, CustomTab::encodeList({CustomTab{QStringLiteral("Row"),
                                                                 {QStringLiteral("/home/b/x")}}})},
                      {QStringLiteral("iCloudSyncMachine"), QStringLiteral("MINE")},
                      {QStringLiteral("iCloudSync"), true},
                      {QStringLiteral("rowSize"), QStringLiteral("small")}});
}

void checkStillSound(const platform::SettingsStore& store) {
    fuzz::check(store.string(QStringLiteral("iCloudSyncMachine")) == QStringLiteral("MINE"),
                "a machine-specific key was replaced");
    // The comparison is with an optional, so a missing or non-boolean value fails as well as
    // false.
    fuzz::check(store.boolIfBool(QStringLiteral("iCloudSync")) == true, "sync was switched");
    // Having no rows at all is accepted; rows that are present must be a byte array that decodes.
    if (const auto tabs = store.object(tabsKey))
        fuzz::check(tabs->typeId() == QMetaType::QByteArray &&
                        CustomTab::decodeList(tabs->toByteArray()).has_value(),
                    "the stored rows no longer read");
}

// Made once for the process and used again by each input. /dev/shm is held in memory on Linux,
// which keeps the file writes of every run cheap; without it the usual temporary folder serves.
QTemporaryDir& folder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quillomar-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quillomar-fuzz-XXXXXX"));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    // Bytes that are no property list skip the import and preset checks, but still go through the
    // sync part below as a raw file.
    const auto file = settingsfile::parsePlist(input);

    // As a settings file (import, restore).
    if (file) {
        platform::SettingsStore store;
        fillStore(store);
        const QVariantMap before = store.values();
        const auto settings = settingsfile::fileSettings(*file);
        if (settings) {
            fuzz::check(settings->size() <= settingsfile::maxKeys, "too many keys accepted");
            const auto applied =
                settingsfile::applySettings(store, *file, *settings, QStringLiteral("/home/b"));
            // A refusal must be all or nothing: keys written before the failure would show up as a
            // difference from before.
            if (!applied)
                fuzz::check(store.values() == before, "a refused file changed the store");
            checkStillSound(store);
        }
        // As a preset.
        const QString name = presets::presetName(*file, QStringLiteral("/p/x.quillomarpreset"));
        // The limit counts UTF-8 bytes, not characters: 150 letters "é" take 300 bytes and would
        // fail.
        fuzz::check(name.toUtf8().size() <= 200 && !name.contains(u'\n'), "a preset name runs on");
        const QString safe = presets::safeFileName(name);
        // Ruling out a leading dot also rules out "." and "..", and the name must not be empty
        // even if the preset's own name is.
        fuzz::check(!safe.isEmpty() && !safe.contains(u'/') && !safe.startsWith(u'.'),
                    "an unsafe preset file name");
        if (presets::isPreset(*file)) {
            platform::SettingsStore presetStore;
            fillStore(presetStore);
            const QVariantMap was = presetStore.values();
            if (!presets::applyToStore(presetStore, *file, QStringLiteral("/home/b")))
                fuzz::check(presetStore.values() == was, "a refused preset changed the store");
            checkStillSound(presetStore);
        }
    }

    // As the sync file another computer wrote.
    const QString cloud = folder().path();
    // This removes the folder itself along with whatever the previous input's sync left in it, so
    // mkpath has to make both levels again.
    QDir(cloud).removeRecursively();
    QDir().mkpath(cloud + QStringLiteral("/Quillomar"));
    {
        // The inner scope closes the file, so that its bytes are written out before the engine
        // reads it.
        QFile out(cloud + QStringLiteral("/Quillomar/Quillomar Sync.plist"));
        fuzz::check(out.open(QIODevice::WriteOnly) && out.write(input) == input.size(),
                    "cannot write the input");
    }
    // Declared before the engine, which is handed its address, so the store outlives it.
    platform::SettingsStore store;
    fillStore(store);
    cloudsync::SyncEngine::Needs needs;
    needs.store = &store;
    needs.home = QStringLiteral("/home/b");
    needs.cloudFolder = [cloud] { return cloud; };
    // A fixed time keeps a failing input repeatable.
    needs.now = [] { return 1.8e9; };
    needs.computerName = [] { return QStringLiteral("Desk"); };
    cloudsync::SyncEngine engine(std::move(needs));
    engine.pullFromICloud(false);
    // Checked after each of the two calls, so a failure shows which one did the damage.
    checkStillSound(store);
    engine.syncNow();
    checkStillSound(store);
    // Equality with file covers input that is a property list but no settings file and was left as
    // it was. If the input did not parse, file is empty, and anything readable here must be a
    // settings file.
    if (const auto written = settingsfile::readPlist(engine.syncFile()))
        fuzz::check(settingsfile::fileSettings(*written).has_value() || written == file,
                    "a push left a file that is not a settings file");
    return 0;
}
