// Settings files and sync with 200 rows of 50 entries in 3 workspaces:
// exporting, importing with the home-folder rewrite, a pull of an unchanged
// sync file, and the presets menu with 50 large presets once their names are
// known. The settings part is measured on its own, the rest of the program a
// fake.
#include "platform/Places.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/Presets.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPart.h"
#include "settings/Sync.h"
#include "workspaces/WorkspaceStore.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 200 rows of 50 paths, 10,000 in all, each beginning with the given home so that an import has
// something to rewrite. With "/home/a", row 3 and entry 7 give "/home/a/Documents/Folder 3/File
// 7.txt".
std::vector<CustomTab> manyRows(const QString& home) {
    std::vector<CustomTab> rows;
    for (int r = 0; r < 200; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < 50; ++e)
            tab.paths << home + QStringLiteral("/Documents/Folder %1/File %2.txt").arg(r).arg(e);
        rows.push_back(std::move(tab));
    }
    return rows;
}

// Stores the same rows four times, once as the current rows and once in each of the three
// workspaces, so a filled store holds 40,000 paths. The 40 small integers stand beside them as
// ordinary settings.
void fill(platform::SettingsStore& store, const QString& home) {
    const auto rows = manyRows(home);
    std::vector<Workspace> workspaces;
    for (int w = 0; w < 3; ++w)
        workspaces.push_back(Workspace{QStringLiteral("W%1").arg(w),
                                       QStringLiteral("Space %1").arg(w), rows, 0, std::nullopt,
                                       std::nullopt});
    store.set(QStringLiteral("customTabs"), CustomTab::encodeList(rows));
    store.set(WorkspaceStore::key, WorkspaceStore::encode(workspaces));
    for (int i = 0; i < 40; ++i)
        store.set(QStringLiteral("setting%1").arg(i), i);
}

void exportSettings(benchmark::State& state) {
    platform::SettingsStore store;
    fill(store, QStringLiteral("/home/a"));
    for (auto _ : state) {
        // Both collecting the settings into a dictionary and writing it as XML are timed; filling
        // the store is not.
        auto bytes = settingsfile::encodeXml(settingsfile::settingsFileDictionary(
            store, QStringLiteral("/home/a"), QDateTime::currentDateTimeUtc()));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(exportSettings)->Unit(benchmark::kMillisecond);

void importWithRewrite(benchmark::State& state) {
    platform::SettingsStore from;
    fill(from, QStringLiteral("/home/a"));
    const QByteArray bytes = *settingsfile::encodeXml(settingsfile::settingsFileDictionary(
        from, QStringLiteral("/home/a"), QDateTime::currentDateTimeUtc()));
    for (auto _ : state) {
        // A new store for every pass, so that the settings always go into an empty one and never
        // over those of the pass before. Making and destroying it counts towards the time.
        platform::SettingsStore store;
        const auto file = settingsfile::parsePlist(bytes);
        const auto settings = settingsfile::fileSettings(*file);
        // The file was exported for /home/a and is applied for /home/b. The homes must differ, or
        // the rewrite would have no path to change.
        auto applied =
            settingsfile::applySettings(store, *file, *settings, QStringLiteral("/home/b"));
        benchmark::DoNotOptimize(applied);
    }
}
BENCHMARK(importWithRewrite)->Unit(benchmark::kMillisecond);

// Two stores stand for two computers sharing one temporary folder: the first pushes its settings
// there, the second pulls them.
void pullOfAnUnchangedFile(benchmark::State& state) {
    QTemporaryDir cloud;
    platform::SettingsStore a;
    platform::SettingsStore b;
    fill(a, QStringLiteral("/home/a"));
    // The engine gets a plain pointer to the store and a callback that refers to the folder by
    // reference, so both must outlive it. They do, being declared before any engine is made.
    const auto engineOf = [&](platform::SettingsStore& store) {
        cloudsync::SyncEngine::Needs needs;
        needs.store = &store;
        needs.home = QStringLiteral("/home/b");
        needs.cloudFolder = [&] { return cloud.path(); };
        // A fixed clock gives every push and pull the same time, whenever the benchmark runs.
        needs.now = [] { return 1.8e9; };
        needs.computerName = [] { return QStringLiteral("Desk"); };
        return std::make_unique<cloudsync::SyncEngine>(std::move(needs));
    };
    // Sync is switched on in both stores before either engine is made or used.
    a.set(cloudsync::syncKey, true);
    b.set(cloudsync::syncKey, true);
    engineOf(a)->pushToICloud(false, cloudsync::MainMacChange::keep);
    auto engine = engineOf(b);
    // The first pull meets a file this store has not seen yet, so it stays outside the loop. Each
    // timed pull then finds the file as the one before left it.
    engine->pullFromICloud(false);
    for (auto _ : state)
        engine->pullFromICloud(false);
}
BENCHMARK(pullOfAnUnchangedFile)->Unit(benchmark::kMicrosecond);

void presetsMenu(benchmark::State& state) {
    test::FakeSettingsNeeds needs;
    // The one fake fills all three roles the settings part asks for, and must outlive it.
    SettingsPart settings(needs, needs, needs, platform::services::current());
    const QString folder = settings.presetFolder();
    QDir().mkpath(folder);
    platform::SettingsStore store;
    fill(store, QStringLiteral("/home/a"));
    const QVariantMap preset =
        presets::currentPresetFile(store, QStringLiteral("Big"), true, QStringLiteral("/home/a"),
                                   QDateTime::currentDateTimeUtc());
    // A nested QVariantMap comes out as a copy, so the rows are taken out, changed and inserted
    // again; changing the copy alone would leave the preset small.
    QVariantMap big = preset;
    QVariantMap rows = big.value(presets::rowsKey).toMap();
    // One mebibyte of filler in place of the row list. Over 50 presets that is more than 50 MiB on
    // disk, so a menu that read every file in full would show in the time.
    rows.insert(QStringLiteral("customTabs"), QByteArray(1024 * 1024, 'x'));
    big.insert(presets::rowsKey, rows);
    for (int i = 0; i < 50; ++i) {
        // Inserting under the same key replaces the last name, so one map serves for all 50 files,
        // each with its own name inside and in its file name.
        big.insert(presets::nameKey, QStringLiteral("Preset %1").arg(i));
        presets::writePreset(big, folder + QStringLiteral("/Preset %1.quillomarpreset").arg(i));
    }
    QMenu menu;
    settings.fillPresetsMenu(&menu); // learns the names
    for (auto _ : state) {
        // Without this the entries of every pass would pile up in the menu. Removing the old ones
        // is part of the time measured.
        menu.clear();
        settings.fillPresetsMenu(&menu);
    }
}
BENCHMARK(presetsMenu)->Unit(benchmark::kMillisecond);

} // namespace
