// The settings store: reading a value, writing one (in memory, and with the
// whole store persisted), and saving and loading stores of up to 2,000 keys.

#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using platform::SettingsStore;

// A store shaped like a real one: mostly small values, one large row list.
QVariantMap sampleValues(int keys) {
    QVariantMap values;
    for (int i = 0; i < keys; ++i) {
        const QString key = QStringLiteral("setting%1").arg(i);
        // The index alone picks the type, so the same count gives the same store in each run: with
        // 2,000 keys, cases 0 and 1 get 334 values each and the other four 333.
        switch (i % 6) {
        case 0:
            // Only multiples of 6 come here, so this alternates: true for 0 and 12, false for 6
            // and 18.
            values.insert(key, i % 12 == 0);
            break;
        case 1:
            values.insert(key, qint64(i) * 7);
            break;
        case 2:
            values.insert(key, i / 3.0);
            break;
        case 3:
            values.insert(key, QStringLiteral("value number %1").arg(i));
            break;
        case 4:
            values.insert(key,
                          QVariantList{QStringLiteral("com.example.app"), QStringLiteral("x")});
            break;
        default:
            values.insert(key, QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC));
        }
    }
    // Added on top of the numbered keys, so the map holds keys + 1 entries. Its size is fixed, so
    // it weighs far more in a store of 100 keys than in one of 2,000.
    values.insert(QStringLiteral("customTabs"), QByteArray(20'000, 'j'));
    return values;
}

void BM_ReadValue(benchmark::State& state) {
    SettingsStore store;
    store.replaceAll(sampleValues(2000));
    const QString key = QStringLiteral("setting1003");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.string(key));
}
BENCHMARK(BM_ReadValue);

void BM_WriteValueInMemory(benchmark::State& state) {
    SettingsStore store;
    store.replaceAll(sampleValues(2000));
    const QString key = QStringLiteral("iconSpacing");
    double value = 0;
    // The growing value makes each write a real change. The key is not among the sample ones, so
    // the first pass adds it and later passes replace it.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.set(key, value += 0.5));
}
BENCHMARK(BM_WriteValueInMemory);

// One set() on a file-backed store: the whole store is encoded and saved atomically.
void BM_WriteValueAndPersist(benchmark::State& state) {
    // Declared before the store so that it is destroyed after it: the folder outlives the store
    // that writes there.
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("Quillomar/settings.plist")));
    store.replaceAll(sampleValues(int(state.range(0))));
    const QString key = QStringLiteral("iconSpacing");
    double value = 0;
    for (auto _ : state) {
        if (!store.set(key, value += 0.5))
            state.SkipWithError(store.lastError().toStdString().c_str());
    }
}
BENCHMARK(BM_WriteValueAndPersist)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_EncodeStore(benchmark::State& state) {
    // Built and wrapped once, outside the loop, so that only the encoding is timed.
    const QVariant values = sampleValues(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::plist::encode(values, platform::plist::Format::Binary));
}
BENCHMARK(BM_EncodeStore)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_LoadStore(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.plist"));
    // The temporary store is gone at the end of this statement, leaving its file for the loop to
    // read.
    SettingsStore(path).replaceAll(sampleValues(int(state.range(0))));
    for (auto _ : state) {
        // A new store each time, so no load starts with values from the one before; making and
        // destroying it is part of the measured time.
        SettingsStore store(path);
        if (!store.load().ok)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadStore)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
