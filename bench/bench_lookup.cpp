// The look-up as the main thread feels it, offscreen: one request per
// keystroke, a final list of 300 paths applied (status line and rebuild), a
// burst of interim lists, the found-list window with 300 rows, and the
// previewer's reading of a picture and of a text.
#include "bench/support/PanelSteps.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "search/FoundListWindow.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A controller whose searches never run: only the main thread's share is timed.
struct Quiet {
    QuillomarController c;
    Quiet() {
        c.search().runSearchWork = [](std::function<void()>) {};
        bench::showPanel(c);
        QApplication::processEvents();
    }
};

QStringList foundPaths(int n) {
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths << QStringLiteral("/home/me/Documents/quarterly-%1/report %2.txt").arg(i % 17).arg(i);
    return paths;
}

void BM_lookUpPerKeystroke(benchmark::State& state) {
    Quiet q;
    int i = 0;
    for (auto _ : state) {
        q.c.search().lookUpWithSpotlight(QStringLiteral("quarterly %1").arg(i++ % 50),
                                         FindKind::any);
    }
}
BENCHMARK(BM_lookUpPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_finalListApplied(benchmark::State& state) {
    Quiet q;
    q.c.commands().setSearchText(QStringLiteral("find quarterly"));
    q.c.commands().applySearch(false);
    const QStringList paths = foundPaths(300);
    for (auto _ : state) {
        q.c.search().spotlightResults.reset();
        q.c.search().finishSpotlight(QStringLiteral("quarterly"), FindKind::any, paths);
    }
}
BENCHMARK(BM_finalListApplied)->Unit(benchmark::kMillisecond);

// A thousand interim lists in one second of the look-up's own clock: most
// wait for their turn, one rebuild a tenth.
void BM_interimBurst(benchmark::State& state) {
    Quiet q;
    q.c.commands().setSearchText(QStringLiteral("find quarterly"));
    q.c.commands().applySearch(false);
    const QStringList paths = foundPaths(300);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            q.c.search().showPartialFound(QStringLiteral("quarterly"), FindKind::any, paths);
    }
}
BENCHMARK(BM_interimBurst)->Unit(benchmark::kMillisecond);

void BM_foundListWindow(benchmark::State& state) {
    const QStringList paths = foundPaths(300);
    for (auto _ : state) {
        FoundListWindow* w =
            FoundListWindow::show(platform::services::current(), QStringLiteral("Found"), paths);
        w->table()->viewport()->grab();
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_foundListWindow)->Unit(benchmark::kMillisecond);

void BM_previewerReads(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("photo.jpg"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    if (!QFile::exists(picture)) {
        QImage image(6000, 4000, QImage::Format_RGB32); // 24 megapixels
        image.fill(Qt::darkCyan);
        image.save(picture, "JPG", 85);
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4 << 20, 'a'));
    }
    const QString& path = state.range(0) == 0 ? picture : text;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPreviewContent(path, 1200));
}
BENCHMARK(BM_previewerReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
