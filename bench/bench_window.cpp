// Showing and dismissing the panel on the offscreen platform with 1,000
// hand-made tiles (40 rows of 25 files and folders): the rebuild, the layout
// applied to the window and its views, the row cards and one full paint.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "widgets/KeyablePanel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Makes real files and folders under root, since the tiles are to point at things that exist. In
// each row the items 0, 3 up to 24 are folders without an extension and the other 16 are one-byte
// .txt files, so item 3 of row 2 is the folder r2/item3 and item 4 the file r2/item4.txt.
std::vector<CustomTab> handMadeRows(const QString& root) {
    std::vector<CustomTab> tabs;
    for (int r = 0; r < 40; ++r) {
        CustomTab tab;
        tab.name = QStringLiteral("Row %1").arg(r);
        for (int i = 0; i < 25; ++i) {
            const QString path = QStringLiteral("%1/r%2/item%3%4")
                                     .arg(root)
                                     .arg(r)
                                     .arg(i)
                                     .arg(i % 3 == 0 ? QString() : QStringLiteral(".txt"));
            if (i % 3 == 0) {
                QDir().mkpath(path);
            } else {
                // Opening a QFile for writing does not create missing folders, so the row's folder
                // has to exist first.
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write("x");
            }
            tab.paths << path;
        }
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

// The setting is written before the controller is built, so no part of it starts with the other
// value, and removed at the end so the next benchmark does not inherit it. One untimed show and
// dismiss comes before the loop.
void showThenDismiss(benchmark::State& state, bool rowCards) {
    QTemporaryDir dir;
    platform::SettingsStore::standard().set(QStringLiteral("individualRowCards"), rowCards);
    QuillomarController c;
    c.startup().customTabs = handMadeRows(dir.path());
    c.panel().buildPanel();
    c.panel().show(); // warms the icon caches
    c.panel().dismiss();
    for (auto _ : state) {
        c.panel().show();
        // repaint paints before it returns, which puts the paint inside the timed iteration;
        // update would only queue it.
        c.panel().panel->repaint();
        c.panel().dismiss();
    }
    // 40 rows of 25 tiles make 1000 items an iteration, so the rate reads as tiles per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    platform::SettingsStore::standard().remove(QStringLiteral("individualRowCards"));
}

void BM_ShowDismiss_1000Tiles(benchmark::State& state) {
    showThenDismiss(state, false);
}
BENCHMARK(BM_ShowDismiss_1000Tiles)->Unit(benchmark::kMillisecond);

void BM_ShowDismiss_1000Tiles_RowCards(benchmark::State& state) {
    showThenDismiss(state, true);
}
BENCHMARK(BM_ShowDismiss_1000Tiles_RowCards)->Unit(benchmark::kMillisecond);

} // namespace
