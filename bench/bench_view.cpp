// The rows view's hot paths on 200 rows of 50 tiles on a 1,200-point view:
// hit tests on a prepared geometry and with the geometry made afresh (as
// every event does), one wheel event up to its repaint request and through
// its repaint, painting the visible area at pixel ratios 1 and 2, and a live
// colour change from the colour picker with its save to a settings file; the
// panel's background card drawn whole.

#include "app/StartupPart.h"
#include "bench/support/StackedRows.h"
#include "controller/QuillomarController.h"
#include "metrics/PanelMetrics.h"
#include "model/CustomTab.h"
#include "panel/PanelPart.h"
#include "platform/ColorPicker.h"
#include "platform/SettingsStore.h"
#include "view/CardView.h"
#include "view/RowDrops.h"
#include "view/RowsGeometry.h"
#include "view/SwitcherHost.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <random>

namespace {

struct Host : QObject, SwitcherHost {
    std::vector<SwitcherRow> rows;
    ViewMetrics metrics;
    const std::vector<SwitcherRow>& currentRows() const override { return rows; }
    ViewMetrics viewMetrics() const override { return metrics; }
    TileRef selection() const override { return {}; }
    bool isSearching() const override { return false; }
    void move(int, int) override {}
    bool canCombineRows(int, int) const override { return false; }
    bool canPlaceRowBeside(int, int) const override { return false; }
};

constexpr double viewWidth = 1200;

Host& host() {
    static Host* h = [] {
        auto* h = new Host;
        h->rows = bench::stackedRows(200);
        return h;
    }();
    return *h;
}

RowOffsets& offsets() {
    static RowOffsets o = [] {
        RowOffsets o;
        for (int i = 0; i < 200; i += 3)
            o[QStringLiteral("C%1").arg(i)] = i * 7.0;
        return o;
    }();
    return o;
}

std::vector<QPointF> points() {
    std::mt19937 random(12);
    std::uniform_real_distribution<double> x(0, viewWidth), y(0, 14 + 200 * 150.0);
    std::vector<QPointF> p(1024);
    for (QPointF& q : p)
        q = QPointF(x(random), y(random));
    return p;
}

void BM_TileAt(benchmark::State& state) {
    const RowsGeometry g(host().rows, host().metrics, viewWidth, offsets());
    const auto p = points();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.tileAt(p[i++ & 1023]));
}
BENCHMARK(BM_TileAt);

void BM_RowAt(benchmark::State& state) {
    const RowsGeometry g(host().rows, host().metrics, viewWidth, offsets());
    const auto p = points();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.rowAt(p[i++ & 1023]));
}
BENCHMARK(BM_RowAt);

void BM_DropTarget(benchmark::State& state) {
    const RowsGeometry g(host().rows, host().metrics, viewWidth, offsets());
    const auto p = points();
    const auto notFolder = [](const QString&) { return false; };
    const std::function<bool(const QString&)> isPlainFolder = notFolder;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dropTarget(g, p[i++ & 1023], TileRef{7, 3}, isPlainFolder));
}
BENCHMARK(BM_DropTarget);

// As an event sees it: the geometry is made for the one question.
void BM_TileAtFreshGeometry(benchmark::State& state) {
    const auto p = points();
    size_t i = 0;
    for (auto _ : state) {
        const RowsGeometry g(host().rows, host().metrics, viewWidth, offsets());
        benchmark::DoNotOptimize(g.tileAt(p[i++ & 1023]));
    }
}
BENCHMARK(BM_TileAtFreshGeometry);

// What every paint or event pays to take the view's sizes from the panel's
// metrics.
void BM_ViewMetricsFromPanelMetrics(benchmark::State& state) {
    const PanelMetrics metrics = PanelMetrics::read(platform::SettingsStore::standard());
    for (auto _ : state)
        benchmark::DoNotOptimize(PanelPart::viewMetricsOf(metrics));
}
BENCHMARK(BM_ViewMetricsFromPanelMetrics);

void BM_WheelEventToRepaintRequest(benchmark::State& state) {
    SwitcherView view(platform::services::current(), &host(), &host());
    view.resize(int(viewWidth), 14 + 200 * 150);
    const QPointF over(600, 14 + 100 * 150 + 80);
    int sign = 1;
    for (auto _ : state) {
        // Alternating directions, so every event really moves the strip.
        QWheelEvent e(over, over, QPoint(), QPoint(-120 * sign, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
        sign = -sign;
    }
}
BENCHMARK(BM_WheelEventToRepaintRequest);

// Rows as the panel shows them: icons with a 1× and a 2× picture, every
// fourth row coloured, a selection, running dots and a badge now and then.
struct PaintedHost : Host {
    TileRef selected{101, 4};
    TileRef selection() const override { return selected; }
    bool showsBadges() const override { return true; }
    bool drawsRunningDots() const override { return true; }
};

PaintedHost& paintedHost() {
    static PaintedHost* h = [] {
        auto* h = new PaintedHost;
        std::vector<QIcon> icons;
        for (int k = 0; k < 12; ++k) {
            QIcon icon;
            for (int size : {64, 128}) {
                QPixmap pixmap(size, size);
                pixmap.fill(QColor::fromHsv(k * 30, 160, 220));
                icon.addPixmap(pixmap);
            }
            icons.push_back(icon);
        }
        const QStringList colors = {QStringLiteral("Red"), QStringLiteral("Blue"),
                                    QStringLiteral("Green")};
        for (int i = 0; i < 200; ++i) {
            std::vector<SwitcherItem> items;
            for (int c = 0; c < 50; ++c) {
                items.push_back(SwitcherItem{.name = QStringLiteral("Tile %1").arg(c),
                                             .icon = icons[size_t((i + c) % 12)]});
                items.back().isRunning = c % 5 == 0;
                if (c % 7 == 0)
                    items.back().badge = QString::number(c);
            }
            SwitcherRow r(QStringLiteral("Row %1").arg(i), std::move(items), i);
            if (i % 4 == 0)
                r.color = colors[(i / 4) % 3];
            r.line = i;
            r.top = 14 + i * 150.0;
            r.height = 150;
            h->rows.push_back(std::move(r));
        }
        return h;
    }();
    return *h;
}

// One repaint of what a 1,200 × 900 panel shows, in the middle of the rows.
void BM_PaintVisibleArea(benchmark::State& state) {
    const double ratio = double(state.range(0));
    SwitcherView view(platform::services::current(), &paintedHost(), &paintedHost());
    view.resize(int(viewWidth), 14 + 200 * 150);
    const QRect visible(0, 14 + 100 * 150, int(viewWidth), 900);
    QImage image(visible.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(Qt::transparent);
        state.ResumeTiming();
        view.render(&image, QPoint(), QRegion(visible), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintVisibleArea)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole of the panel's background card drawn at once, as when the panel
// grows for the search bar: opaque (no compositor) and see-through.
void BM_PaintWholeCard(benchmark::State& state) {
    CardView card;
    card.resize(1400, 900);
    card.radius = 22;
    card.borderWidth = 0.5;
    card.borderColor = QColor(0, 0, 0, 40);
    auto* fill = new CardFill(CardFill::Kind::frosted, state.range(0) ? 0.85 : 1.0, &card);
    fill->setGeometry(card.rect());
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        card.render(&image, QPoint(), QRegion(card.rect()), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintWholeCard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One wheel step on a row in the middle, then the repaint of the band it asks
// for, on the painted rows.
void BM_WheelStepThroughRepaint(benchmark::State& state) {
    SwitcherView view(platform::services::current(), &paintedHost(), &paintedHost());
    view.resize(int(viewWidth), 14 + 200 * 150);
    const int row = 100;
    const QPointF over(600, 14 + row * 150 + 80);
    const QRect band = view.rowBand(row).adjusted(-4, -4, 4, 4).toAlignedRect();
    QImage image(band.size(), QImage::Format_ARGB32_Premultiplied);
    int sign = 1;
    for (auto _ : state) {
        QWheelEvent e(over, over, QPoint(), QPoint(-120 * sign, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
        view.render(&image, QPoint(), QRegion(band), QWidget::DrawChildren);
        benchmark::ClobberMemory();
        sign = -sign;
    }
}
BENCHMARK(BM_WheelStepThroughRepaint)->Unit(benchmark::kMicrosecond);

// A picker that hands the benchmark its live-change callback.
struct BenchPicker final : platform::ColorPicker {
    Changed changed;
    void link(const std::optional<QColor>&, Changed c, Closed) override { changed = std::move(c); }
    void unlink() override { changed = {}; }
    bool isOpen() const override { return true; }
};

// The user drags in the colour picker linked to one of 200 stored rows of 50
// entries: each step stores the row list in a settings file and redraws.
void BM_LiveColourChange(benchmark::State& state) {
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("settings.plist")));
    platform::SettingsStore::setStandard(&store);
    BenchPicker picker;
    platform::ColorPicker::setShared(&picker);
    {
        QuillomarController c;
        for (int r = 0; r < 200; ++r) {
            CustomTab tab;
            tab.name = QStringLiteral("Row %1").arg(r);
            for (int e = 0; e < 50; ++e)
                tab.paths << QStringLiteral("/home/user/Documents/file-%1-%2.txt").arg(r).arg(e);
            c.startup().customTabs.push_back(tab);
            c.panel().rows.emplace_back(tab.name, std::vector<SwitcherItem>{}, r);
        }
        c.view().pickCustomColor(100);
        int hue = 0;
        for (auto _ : state) {
            picker.changed(QColor::fromHsv(hue, 200, 200));
            hue = (hue + 7) % 360;
        }
    }
    platform::ColorPicker::setShared(nullptr);
    platform::SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_LiveColourChange)->Unit(benchmark::kMillisecond);

} // namespace
