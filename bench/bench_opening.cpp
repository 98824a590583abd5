// Opening tiles: a click on an application tile until its program runs,
// bringing a running application forward, the running-apps row read from an
// X server with 200 windows of 40 applications (a private Xvfb), and one
// frame of the launch animation.
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Launcher.h"
#include "platform/RunningApplications.h"
#include "platform/linux/ProcessLauncher.h"
#include "platform/linux/SessionApplications.h"
#include "platform/linux/X11WindowService.h"
#include "support/VirtualDisplay.h"
#include "support/XClient.h"
#include "tiles/JugglerStage.h"
#include "tiles/TilesPart.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <ctime>
#include <optional>
#include <xcb/xcb.h>

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A click on a desktop-entry tile: activateSelected until the started
// program has been executed (the launcher answers once exec has happened).
// The UI thread's own CPU time is reported beside the wall time.
void BM_ClickToProcessStarted(benchmark::State& state) {
    const QString entry = QDir::homePath() + QStringLiteral("/.local/share/applications/t.desktop");
    QDir().mkpath(QFileInfo(entry).absolutePath());
    QFile file(entry);
    if (!file.open(QIODevice::WriteOnly))
        state.SkipWithError("cannot write the entry");
    file.write("[Desktop Entry]\nType=Application\nName=True\nExec=true\n");
    file.close();
    const auto launcher = platform::makeSystemLauncher();
    platform::Launcher::setShared(launcher.get());
    QuillomarController c;
    c.panel().buildPanel();
    double cpu = 0;
    for (auto _ : state) {
        c.panel().rows.clear();
        c.panel().rows.emplace_back(
            QStringLiteral("Apps"),
            std::vector<SwitcherItem>{SwitcherItem{
                .name = QStringLiteral("True"), .filePath = entry, .pinnedPath = entry}},
            0);
        c.panel().selRow = 0;
        c.panel().selCol = 0;
        const double before = threadSeconds();
        c.tiles().activateSelected();
        cpu += threadSeconds() - before;
    }
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpu * 1e3 / double(state.iterations()));
    platform::Launcher::setShared(nullptr);
}
BENCHMARK(BM_ClickToProcessStarted)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// What bringing forward and the hand-off cost the UI thread: the look at the
// windows goes to the background thread.
void BM_BringForwardOnTheUiThread(benchmark::State& state) {
    QuillomarController c;
    c.panel().buildPanel();
    const platform::RunningApplication app{.pid = 4242,
                                           .bundleIdentifier = QStringLiteral("t.desktop"),
                                           .bundlePath = QStringLiteral("/nowhere/t.desktop")};
    for (auto _ : state) {
        c.tiles().bringForward(app);
        c.tiles().handOff(app.pid);
    }
    c.tiles().handOffTimer.cancel();
}
BENCHMARK(BM_BringForwardOnTheUiThread)->Unit(benchmark::kMicrosecond);

// A private Xvfb with 200 windows of 40 applications: five windows a
// process, each with its pid and class, mapped and listed as clients.
class Desktop {
public:
    Desktop() {
        if (m_xvfb.display.isEmpty())
            return;
        display = m_xvfb.display;
        m_client.emplace(display);
        xcb_connection_t* c = m_client->c;
        const xcb_window_t root = m_client->root;
        const xcb_atom_t pidAtom = m_client->atom("_NET_WM_PID");
        for (int i = 0; i < 200; ++i) {
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 10 + i, 10 + i, 300, 200, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            const uint32_t pid = 100000 + uint32_t(i / 5);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1,
                                &pid);
            const QByteArray cls = QStringLiteral("app%1").arg(i / 5).toLatin1() + '\0' +
                                   QStringLiteral("App%1").arg(i / 5).toLatin1() + '\0';
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                uint32_t(cls.size()), cls.constData());
            xcb_map_window(c, w);
        }
        m_client->sync();
    }
    QByteArray display;

private:
    test::VirtualDisplay m_xvfb{QStringLiteral("1280x800x24")};
    std::optional<test::XClient> m_client; // the windows' owner, gone before the server
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

void BM_RunningAppsFirstRead(benchmark::State& state) {
    if (desktop().display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const auto windows = platform::xdg::X11WindowService::connect(desktop().display.constData());
    size_t apps = 0;
    for (auto _ : state) {
        platform::xdg::SessionApplications session(windows.get());
        apps = session.list().size();
    }
    state.counters["apps"] = double(apps);
}
BENCHMARK(BM_RunningAppsFirstRead)->Unit(benchmark::kMillisecond);

void BM_RunningAppsRebuildFromTheKeptList(benchmark::State& state) {
    if (desktop().display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const auto windows = platform::xdg::X11WindowService::connect(desktop().display.constData());
    platform::xdg::SessionApplications session(windows.get());
    session.watch([] {});
    session.list();
    for (auto _ : state) {
        // What the rebuild does with the list: the listed ones become tiles.
        std::vector<SwitcherItem> tiles;
        for (const auto& app : session.list())
            if (TilesPart::isListedRunningApp(platform::services::current(), app))
                tiles.push_back(TilesPart::runningAppItem(app));
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(BM_RunningAppsRebuildFromTheKeptList)->Unit(benchmark::kMicrosecond);

void BM_LaunchAnimationFrame(benchmark::State& state) {
    const double ratio = double(state.range(0));
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::darkCyan);
    JugglerStage stage(QRect(QPoint(0, 0), JugglerStage::size.toSize()), QIcon(pixmap));
    QImage image((JugglerStage::size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    double t = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        stage.time = t;
        t += 1.0 / 60;
        QPainter p(&image);
        stage.draw(p);
    }
}
BENCHMARK(BM_LaunchAnimationFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
