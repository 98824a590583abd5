// Folder colours: one icon, the base and its sheet area, a pick of 100
// folders (folder icons kept in memory), the timer's check of 1,000 stored
// folders, and one paint of the palette.
#include "foldercolors/FolderColorStore.h"
#include "foldercolors/FolderColorizer.h"
#include "platform/FileChooser.h"
#include "platform/FolderIcons.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Times the colouring of folders on real temporary folders, with the desktop's icon storage and
// file dialog replaced by in-memory substitutes. Each substitute registers itself as the shared
// instance when made and clears that when destroyed, so it must be created before the
// FolderColorizer that relies on it and outlive it. Setup such as making folders and filling the
// settings store happens before the timed loops.
class MemoryIcons final : public platform::FolderIcons {
public:
    // One instance at a time: a second would take over the registration, and whichever is
    // destroyed first clears it for both.
    MemoryIcons() { platform::FolderIcons::setShared(this); }
    ~MemoryIcons() override { platform::FolderIcons::setShared(nullptr); }
    bool setIcon(const QString& folder, const QString& file) override {
        icons.insert(folder, file);
        return true;
    }
    bool removeIcon(const QString& folder) override {
        icons.remove(folder);
        return true;
    }
    // Asks contains() first, so that a folder without an icon gives nullopt and not an empty
    // string.
    std::optional<QString> iconOf(const QString& folder) override {
        return icons.contains(folder) ? std::optional(icons.value(folder)) : std::nullopt;
    }
    QHash<QString, QString> icons;
};

// Answers each request with the same paths, whatever was asked for, and never reports a cancelled
// dialog.
class FixedChooser final : public platform::FileChooser {
public:
    explicit FixedChooser(QStringList paths) : m_paths(std::move(paths)) {
        platform::FileChooser::setShared(this);
    }
    ~FixedChooser() override { platform::FileChooser::setShared(nullptr); }
    std::optional<QStringList> choose(const platform::FileChoice&) override { return m_paths; }

private:
    QStringList m_paths;
};

// Folders with an odd number get one file, so half are empty and half are not, and both kinds of
// folder picture are needed. The folders vanish with dir, which the caller must keep.
QStringList makeFolders(const QTemporaryDir& dir, int count) {
    QStringList folders;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.path() + QStringLiteral("/f%1").arg(i);
        QDir().mkpath(path);
        if (i % 2)
            QFile(path + QStringLiteral("/file")).open(QIODevice::WriteOnly);
        folders << path;
    }
    return folders;
}

// The argument 0 or 1 becomes the bool that folderIcon() takes second.
void BM_FolderIcon(benchmark::State& state) {
    FolderColorizer::folderIcon(QColor(0xFF3B30), true); // the base, once
    for (auto _ : state)
        benchmark::DoNotOptimize(FolderColorizer::folderIcon(QColor(0x007AFF), state.range(0)));
}
BENCHMARK(BM_FolderIcon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BaseAndSheetArea(benchmark::State& state) {
    for (auto _ : state) {
        QImage picture = folderIcons::themeFolder();
        folderIcons::Base base = folderIcons::baseFrom(picture);
        // A blank theme picture is replaced by the drawn folder, so the time includes that second
        // base where it happens.
        if (folderIcons::isBlank(base.pixels))
            base = folderIcons::baseFrom(folderIcons::drawnFolder());
        benchmark::DoNotOptimize(folderIcons::sheetAreaOf(base.pixels));
    }
}
BENCHMARK(BM_BaseAndSheetArea)->Unit(benchmark::kMillisecond);

// The order of the locals matters: colorizer is destroyed first, while both substitutes are still
// registered, and the folders go last.
void BM_PickOf100Folders(benchmark::State& state) {
    QTemporaryDir dir;
    MemoryIcons icons;
    FixedChooser chooser(makeFolders(dir, 100));
    FolderColorizer colorizer(platform::services::current());
    quint32 color = 0x102030;
    for (auto _ : state)
        // A new colour each time: two renders and two pictures written.
        colorizer.apply(folderColorStore::colorOf(color++), QStringLiteral("Red"));
}
BENCHMARK(BM_PickOf100Folders)->Unit(benchmark::kMillisecond);

// Coloured folders are mostly folders the user has had for a while: theirs
// are an hour old here, not made a moment ago.
void BM_CheckOf1000StoredFolders(benchmark::State& state) {
    QTemporaryDir dir;
    MemoryIcons icons;
    QVariantMap store;
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    // Access and modification time, in that order. They are set after makeFolders() is done,
    // because creating a file in a folder would renew its modification time.
    const timespec times[2] = {hourAgo, hourAgo};
    for (const QString& folder : makeFolders(dir, 1000)) {
        ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
        store.insert(folder, folderColorStore::entry(QStringLiteral("FF3B30"),
                                                     FolderColorizer::hasContents(folder)));
    }
    // Written before the colorizer exists, so the entries are there whenever it first reads them.
    folderColorStore::write(platform::SettingsStore::standard(), store);
    FolderColorizer colorizer(platform::services::current());
    for (auto _ : state)
        colorizer.checkAll();
}
BENCHMARK(BM_CheckOf1000StoredFolders)->Unit(benchmark::kMillisecond);

void BM_PalettePaint(benchmark::State& state) {
    FolderColorPaletteView view(FolderColorizer::sections());
    view.setStatus(QStringLiteral("✓ Red: Projects, Photos, Invoices +4 more"));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clears the last picture; otherwise translucent parts would build up from one iteration
        // to the next. The clearing is part of the measured time.
        image.fill(Qt::transparent);
        view.render(&image);
    }
}
BENCHMARK(BM_PalettePaint)->Unit(benchmark::kMicrosecond);

} // namespace
