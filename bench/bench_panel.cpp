// The panel's rebuild: reload() without a window on 200 rows of 50 entries
// of a temporary tree (the tiles benchmark's kinds, icon caches warm); the
// rebuild's own work besides making tiles (lines, heights, fitting, layout)
// on those rows; 1,000 tiles rebuilt end to end; one metric read; fitting
// the icon spacing to the screen over 1,000 rows.

#include "controller/QuillomarController.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// 1,000 entries of every kind a row holds: files of many types, folders,
// applications, web addresses, shortcut files, launch groups, separators,
// missing items, the Trash.
struct Tree {
    QTemporaryDir dir;
    QStringList entries;
};

Tree& tree() {
    static Tree* t = [] {
        auto* t = new Tree;
        const QString home = t->dir.path();
        const QByteArray h = home.toUtf8();
        setenv("HOME", h.constData(), 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        const QString apps = home + "/.local/share/applications";
        QImage(48, 48, QImage::Format_ARGB32).save(home + "/icon.png");
        const char* extensions[] = {"txt", "pdf", "png",  "jpg", "mp3", "zip",  "html", "cpp",
                                    "md",  "odt", "xlsx", "mov", "py",  "json", "svg"};
        QStringList& p = t->entries;
        for (int i = 0; i < 300; ++i) {
            const QString f = QString("%1/Files/f%2/item%3.%4")
                                  .arg(home)
                                  .arg(i % 10)
                                  .arg(i)
                                  .arg(QString::fromLatin1(extensions[i % 15]));
            write(f, "x");
            p << f;
        }
        for (int i = 0; i < 200; ++i) {
            const QString d = QString("%1/Folders/folder%2").arg(home).arg(i);
            QDir().mkpath(d);
            p << d;
        }
        for (int i = 0; i < 150; ++i) {
            const QString a = QString("%1/app%2.desktop").arg(apps).arg(i);
            write(a, "[Desktop Entry]\nType=Application\nName=App " + QByteArray::number(i) +
                         "\nExec=true\nIcon=" + (i % 3 == 0 ? h + "/icon.png" : "text-editor") +
                         "\n");
            p << a;
        }
        for (int i = 0; i < 100; ++i)
            p << QString("https://www.site%1.example/page").arg(i);
        for (int i = 0; i < 50; ++i) {
            const QString s = QString("%1/Links/link%2.url").arg(home).arg(i);
            write(s, "[InternetShortcut]\r\nURL=https://link" + QByteArray::number(i) +
                         ".example/\r\n");
            p << s;
        }
        for (int i = 0; i < 50; ++i)
            p << *QuillomarController::encodeGroup(
                {QString::number(i), "Group", {p[i], p[300 + i], p[500 + i]}});
        for (int i = 0; i < 50; ++i)
            p << QuillomarController::newSeparatorEntry();
        for (int i = 0; i < 75; ++i)
            p << QString("%1/Missing/gone%2.txt").arg(home).arg(i);
        QDir().mkpath(platform::Places::current().trashFolder);
        for (int i = 0; i < 25; ++i)
            p << platform::Places::current().trashFolder;
        return t;
    }();
    return *t;
}

// `rows` stored rows of `perRow` entries each, taken in turn from the tree,
// every fifth pair of rows side by side.
std::vector<CustomTab> rows(int count, int perRow) {
    const QStringList& all = tree().entries;
    std::vector<CustomTab> tabs;
    qsizetype next = 0;
    for (int r = 0; r < count; ++r) {
        CustomTab tab;
        tab.name = QStringLiteral("Row %1").arg(r);
        for (int i = 0; i < perRow; ++i)
            tab.paths << all[(next++ * 7) % all.size()];
        if (r % 10 < 2)
            tab.pairID = QStringLiteral("pair%1").arg(r / 10);
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

void BM_Reload_200x50(benchmark::State& state) {
    QuillomarController c;
    c.customTabs = rows(200, 50);
    c.reload(); // warms the icon caches
    for (auto _ : state)
        c.reload();
    state.SetItemsProcessed(state.iterations() * 200 * 50);
}
BENCHMARK(BM_Reload_200x50)->Unit(benchmark::kMillisecond);

void BM_Reload_1000Tiles(benchmark::State& state) {
    QuillomarController c;
    c.customTabs = rows(40, 25);
    c.reload();
    for (auto _ : state)
        c.reload();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Reload_1000Tiles)->Unit(benchmark::kMillisecond);

// What the rebuild does besides making tiles, on the rows reload made.
void BM_RebuildOwnWork_200x50(benchmark::State& state) {
    QuillomarController c;
    c.customTabs = rows(200, 50);
    c.reload();
    const std::vector<SwitcherRow> built = c.rows;
    for (auto _ : state) {
        state.PauseTiming();
        c.rows = built;
        state.ResumeTiming();
        const int lines = panel::placeLines(c.rows, QuillomarController::wrapsRows());
        panel::placeHeights(c.rows, lines, RowHeights::current());
        const double width = QuillomarController::tileWidth();
        const double fit = panel::fitWidth(c.rows, width, 1440);
        c.fitFoundRow(fit);
        c.fitRecentRows(fit);
        PanelLayoutInput input;
        input.screen = QRectF(0, 0, 1440, 900);
        input.tileWidth = width;
        input.sidebarWidth = QuillomarController::sidebarWidth();
        benchmark::DoNotOptimize(panel::layoutPanel(c.rows, input));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RebuildOwnWork_200x50)->Unit(benchmark::kMicrosecond);

void BM_MetricRead_RowHeight(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QuillomarController::rowHeight());
}
BENCHMARK(BM_MetricRead_RowHeight);

void BM_MetricRead_TileWidth(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QuillomarController::tileWidth());
}
BENCHMARK(BM_MetricRead_TileWidth);

void BM_FitSpacingToScreen_1000Rows(benchmark::State& state) {
    QuillomarController c;
    c.customTabs = rows(1000, 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.fitSpacingToScreen());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FitSpacingToScreen_1000Rows)->Unit(benchmark::kMicrosecond);

} // namespace
