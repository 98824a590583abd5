// Two computers syncing through one folder, in any order of changes, pushes,
// pulls, full exchanges, main-computer choices and clock steps, with the sync
// file now and then replaced by other bytes or cut short (another program,
// a sync service half done). Each byte is one step. Beyond "no crash, no
// sanitizer report": each computer keeps its own machine id and sync switch
// and rows that read; a file either computer leaves is a settings file that
// names one of them; and once the file is left alone and neither computer
// follows a main computer and the clock never went back, two rounds of exchanges bring both to the
// same settings.
#include "platform/SettingsStore.h"
#include "settings/SettingsFile.h"
#include "settings/Sync.h"
#include "support/Fuzz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

using cloudsync::MainMacChange;
using cloudsync::SyncEngine;

const QString rowSize = QStringLiteral("rowSize");

QTemporaryDir& folder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quillomar-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quillomar-fuzz-XXXXXX"));
    return dir;
}

struct Computer {
    Computer(const QString& id, const QString& cloud, const double& clock) {
        store.replaceAll(
            {{QStringLiteral("iCloudSyncMachine"), id},
             {cloudsync::syncKey, true},
             {QStringLiteral("customTabs"),
              CustomTab::encodeList({CustomTab{id, {QStringLiteral("/home/u/") + id}}})},
             {rowSize, id}});
        SyncEngine::Needs needs;
        needs.store = &store;
        needs.home = QStringLiteral("/home/u");
        needs.cloudFolder = [cloud] { return cloud; };
        needs.now = [&clock] { return clock; };
        needs.computerName = [id] { return id; };
        engine = std::make_unique<SyncEngine>(std::move(needs));
        machine = id;
    }
    void checkSound() const {
        fuzz::check(store.string(QStringLiteral("iCloudSyncMachine")) == machine,
                    "a computer's machine id was replaced");
        fuzz::check(store.boolIfBool(cloudsync::syncKey) == true, "sync was switched off");
        if (const auto tabs = store.object(QStringLiteral("customTabs")))
            fuzz::check(tabs->typeId() == QMetaType::QByteArray &&
                            CustomTab::decodeList(tabs->toByteArray()).has_value(),
                        "the stored rows no longer read");
    }
    QVariantMap synced() const {
        QVariantMap values = settingsfile::exportableSettings(store);
        values.remove(cloudsync::syncKey);
        return values;
    }
    platform::SettingsStore store;
    std::unique_ptr<SyncEngine> engine;
    QString machine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString cloud = folder().path();
    QDir(cloud).removeRecursively();
    QDir().mkpath(cloud);
    double clock = 1.8e9;
    Computer a(QStringLiteral("A"), cloud, clock);
    Computer b(QStringLiteral("B"), cloud, clock);
    Computer* both[] = {&a, &b};
    bool foreign = false; // the file now holds bytes neither computer wrote
    bool mainChosen = false;
    bool clockBack = false; // a stamp may then be behind one applied before
    const auto fileBytes = [&] {
        QFile file(a.engine->syncFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto putFile = [&](const QByteArray& bytes) {
        QDir().mkpath(a.engine->syncFolder());
        QFile file(a.engine->syncFile());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    };
    for (size_t i = 0; i < size && i < 64; ++i) {
        const uint8_t step = data[i];
        Computer& c = *both[step & 1];
        switch ((step >> 1) % 9) {
        case 0:
            c.store.set(rowSize, QString::number(step));
            c.engine->settingsChanged(rowSize);
            break;
        case 1:
            c.engine->pushToICloud(step & 0x80, MainMacChange::keep);
            break;
        case 2:
            c.engine->pullFromICloud(step & 0x80);
            break;
        case 3:
            c.engine->syncNow();
            break;
        case 4:
            c.engine->pushToICloud(true,
                                   (step & 0x80) ? MainMacChange::thisMac : MainMacChange::noMain);
            // Once chosen, a main computer may stay named in a file no
            // push could replace.
            mainChosen = mainChosen || (step & 0x80);
            break;
        case 5:
            clock += (step & 0x80) ? -30 : 45;
            clockBack = clockBack || (step & 0x80);
            break;
        case 6: {
            // Another program's bytes: the rest of the input, at most 256.
            const size_t length = std::min<size_t>(size - i - 1, 256);
            putFile(fuzz::bytes(data + i + 1, length));
            foreign = true;
            i += length;
            break;
        }
        case 7: {
            const QByteArray now = fileBytes();
            putFile(now.left(now.size() * (step >> 4) / 16));
            foreign = true;
            break;
        }
        case 8:
            c.engine->applyFile(settingsfile::parsePlist(fileBytes()).value_or(QVariantMap{}));
            break;
        }
        a.checkSound();
        b.checkSound();
    }
    if (const auto file = settingsfile::parsePlist(fileBytes()); file && !foreign) {
        fuzz::check(settingsfile::fileSettings(*file).has_value(),
                    "a computer left a file that is no settings file");
        const QString writer = file->value(cloudsync::machineFileKey).toString();
        fuzz::check(writer == a.machine || writer == b.machine, "a file of no computer's");
    }
    if (foreign || mainChosen || clockBack)
        return 0;
    // Left alone, two rounds bring both to the same settings.
    for (int round = 0; round < 2; ++round) {
        clock += 60;
        a.engine->syncNow();
        clock += 60;
        b.engine->syncNow();
    }
    fuzz::check(a.synced() == b.synced(), "two rounds of exchanges left the computers apart");
    return 0;
}
