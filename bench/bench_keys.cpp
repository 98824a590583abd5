// The rows view's keys and drops: one key event through the dispatch to the
// operation it calls (typing, an arrow, an unnamed Ctrl combination), and one
// drag move over a row while a 10,000-line uri list is being dragged, after
// the drag entered (which reads the list and is measured on its own).

#include "bench/support/StackedRows.h"
#include "model/TileKinds.h"
#include "rows/RowEditingPart.h"
#include "view/ExternalDrops.h"
#include "view/SwitcherHost.h"
#include "view/SwitcherView.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Stands in for the program behind the view. Its operations only count their calls, so a key's
// time is that of the dispatch, while the two drop functions do the real work on the dragged list.
struct Host : QObject, SwitcherHost {
    std::vector<SwitcherRow> rows;
    ViewMetrics metrics;
    int calls = 0;
    const std::vector<SwitcherRow>& currentRows() const override { return rows; }
    ViewMetrics viewMetrics() const override { return metrics; }
    TileRef selection() const override { return {}; }
    bool isSearching() const override { return true; }
    void move(int, int) override { ++calls; }
    bool canCombineRows(int, int) const override { return false; }
    bool canPlaceRowBeside(int, int) const override { return false; }
    void typeSearch(const QString&) override { ++calls; }
    void moveSearchCaret(int, bool, bool, bool) override { ++calls; }
    QStringList droppedEntries(const QMimeData& data) const override {
        return RowEditingPart::droppedEntries(data);
    }
    DropSuits dropSuits(const QStringList& entries) const override {
        // The leading :: reaches the free function; without it the member of the same name would
        // hide it.
        return ::dropSuits(entries, &tiles::isPlainFolder, &tiles::isWebLinkEntry);
    }
};

Host& host() {
    // Made on first use and kept until the process ends, so it outlives each view that points to
    // it. The benchmarks share it, and `calls` goes on counting across them.
    static Host* h = [] {
        auto* h = new Host;
        h->rows = bench::stackedRows(20);
        return h;
    }();
    return *h;
}

void keyThroughTheView(benchmark::State& state, int key, Qt::KeyboardModifiers mods,
                       const QString& text) {
    // The same object is passed twice, once as a QObject and once as the SwitcherHost.
    SwitcherView view(platform::services::current(), &host(), &host());
    view.resize(1200, 800);
    for (auto _ : state) {
        // A new event each round, because handling changes its accepted flag. sendEvent() returns
        // only after the view has handled it, so the whole path is timed and the event may live on
        // the stack.
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&view, &e);
        benchmark::DoNotOptimize(e.isAccepted());
    }
    benchmark::DoNotOptimize(host().calls);
}

void BM_KeyTyped(benchmark::State& state) {
    keyThroughTheView(state, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
}
BENCHMARK(BM_KeyTyped);

void BM_KeyArrow(benchmark::State& state) {
    keyThroughTheView(state, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, QString());
}
BENCHMARK(BM_KeyArrow);

void BM_KeyUnnamedCtrl(benchmark::State& state) {
    // Ctrl+K carries control character 11 as its text, K being the eleventh letter.
    keyThroughTheView(state, Qt::Key_K, Qt::ControlModifier, QStringLiteral("\x0b"));
}
BENCHMARK(BM_KeyUnnamedCtrl);

QMimeData& tenThousandFiles() {
    // Gives the paths a real parent folder; the files themselves are not created.
    static QTemporaryDir folder;
    static QMimeData* data = [] {
        auto* d = new QMimeData;
        QByteArray list;
        // One encoded address a line, each ended by CR LF as the uri-list format asks; the space
        // in the name becomes %20.
        for (int i = 0; i < 10000; ++i)
            list += QUrl::fromLocalFile(folder.path() + QStringLiteral("/file %1.txt").arg(i))
                        .toEncoded() +
                    "\r\n";
        d->setData(QStringLiteral("text/uri-list"), list);
        return d;
    }();
    return *data;
}

void BM_DragEnter10000(benchmark::State& state) {
    SwitcherView view(platform::services::current(), &host(), &host());
    view.resize(1200, 800);
    QMimeData& data = tenThousandFiles();
    for (auto _ : state) {
        QDragEnterEvent e(QPoint(300, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        benchmark::DoNotOptimize(e.isAccepted());
    }
}
BENCHMARK(BM_DragEnter10000)->Unit(benchmark::kMillisecond);

void BM_DragMove10000(benchmark::State& state) {
    SwitcherView view(platform::services::current(), &host(), &host());
    view.resize(1200, 800);
    QMimeData& data = tenThousandFiles();
    QDragEnterEvent enter(QPoint(300, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent once before the loop, so that reading the list stays out of the time of a move.
    QApplication::sendEvent(&view, &enter);
    int x = 40;
    for (auto _ : state) {
        // Runs 77, 114 and so on to 1113, then back to 40: 30 positions, all inside the 1200-pixel
        // width.
        x = x >= 1100 ? 40 : x + 37; // the slot changes now and then, as a real drag's
        QDragMoveEvent e(QPoint(x, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        benchmark::DoNotOptimize(e.isAccepted());
    }
    // Without a slot at the end, the moves would have been timed with no drop to show, so the
    // result is marked as an error.
    if (!view.tileDrop)
        state.SkipWithError("no slot shown");
}
BENCHMARK(BM_DragMove10000)->Unit(benchmark::kMicrosecond);

} // namespace
