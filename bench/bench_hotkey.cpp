// How fast the panel comes up, beside how fast rofi's application menu comes
// up, on one virtual display (Xvfb + openbox) in the same run. Each round is
// timed to the first window mapped on the display, as a separate client
// watching the root sees it: from the second Alt press of a double tap (sent
// with XTest) to the real program's panel; from the start of show() in the
// panel driver of the end-to-end tests (hand-made rows); from starting rofi.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// The program under test runs in a network namespace of its own with only the
// loopback where the system allows one, so nothing it does leaves the machine;
// the display is reached through its socket file.
std::pair<QString, QStringList> offline(const QString& program, const QStringList& arguments) {
    // Asked once per process and remembered. The result is 0 only when unshare could make the
    // namespaces and run "true" in them; a missing tool gives a nonzero result too, and the
    // program then starts plainly.
    static const bool allowed =
        QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-rn"), QStringLiteral("true")}) == 0;
    if (!allowed)
        return {program, arguments};
    // The program's path becomes an argument of unshare, which replaces itself with that program
    // instead of staying on as its parent, so the signals and pipes of the QProcess reach the
    // program itself.
    return {QStringLiteral("unshare"), QStringList{QStringLiteral("-rn"), program} + arguments};
}

using Clock = std::chrono::steady_clock;

template <typename D> double seconds(D d) {
    return std::chrono::duration<double>(d).count();
}

// A display of our own with a window manager, and a connection to it that
// watches the root's children being mapped.
class Desktop {
public:
    // Built on the first call and shared by the benchmarks. It is returned even when the set-up
    // failed, so a caller must look at `error` before it uses the connection.
    static Desktop& get() {
        static Desktop desktop;
        return desktop;
    }
    // Empty once the display is ready; when it is set, `connection` is null.
    QString error;
    QString display;
    xcb_connection_t* connection = nullptr;

    ~Desktop() {
        if (connection)
            xcb_disconnect(connection);
        // Newest first, so the clients and the window manager end before Xvfb, which was started
        // first.
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            (*it)->terminate();
            // SIGTERM gets three seconds; after that the process is killed and waited for again,
            // so it is gone before its QProcess is destroyed.
            if (!(*it)->waitForFinished(3000))
                (*it)->kill();
            (*it)->waitForFinished(3000);
        }
    }

    // With `readErrors`, what the program writes to standard error is kept for
    // the caller to read; otherwise it is passed through.
    QProcess* start(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& env = {}, bool readErrors = false) {
        // Returns null if the program does not start within five seconds. Otherwise the pointer
        // stays owned by m_processes and is valid as long as the Desktop; callers must not delete
        // it.
        auto process = std::make_unique<QProcess>();
        // An empty environment stands for "inherit ours". The display and the platform are set
        // over either one.
        QProcessEnvironment e = env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env;
        e.insert(QStringLiteral("DISPLAY"), display);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A toolkit that finds a Wayland display may prefer it to DISPLAY, and its window would
        // then open outside the display being watched.
        e.remove(QStringLiteral("WAYLAND_DISPLAY"));
        e.remove(QStringLiteral("XDG_SESSION_TYPE"));
        process->setProcessEnvironment(e);
        process->setProcessChannelMode(readErrors ? QProcess::SeparateChannels
                                                  : QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        // waitForReadyRead() reports on the current read channel only, so saysWithin() would miss
        // the program's messages without this.
        process->setReadChannel(QProcess::StandardError);
        process->start(program, arguments);
        if (!process->waitForStarted(5000))
            return nullptr;
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // Waits for a child of the root to be mapped (or unmapped); false at the cap.
    bool waitFor(std::uint8_t type, double cap) {
        const auto until = Clock::now() + std::chrono::duration<double>(cap);
        for (;;) {
            // Events already read into xcb's queue must be taken before polling, because the
            // socket no longer signals them. Those ahead of the match are thrown away; those
            // behind it stay queued for the next call.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                // The top bit marks an event sent by another client with SendEvent; it is masked
                // off so that both kinds compare equal.
                const bool hit = (event->response_type & 0x7f) == type;
                std::free(event);
                if (hit)
                    return true;
            }
            const double left = seconds(until - Clock::now());
            if (left <= 0)
                return false;
            // At least one millisecond: with 0.0004 s left the product truncates to 0, and the
            // loop would spin until the cap.
            pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
            ::poll(&fd, 1, std::max(1, static_cast<int>(left * 1000)));
        }
    }
    void drain() {
        // The round trip brings in the events the server produced before its answer, so the loop
        // below empties them too. Without it, a late map event of one round could end the wait of
        // the next.
        xcb_aux_sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
    }
    void key(std::uint8_t code, bool press) {
        xcb_test_fake_input(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb buffers requests, so without the flush the key would not leave for the server until
        // something else pushed it out.
        xcb_flush(connection);
    }
    std::uint8_t altKeycode = 64;

private:
    Desktop() {
        for (const char* tool : {"Xvfb", "openbox"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                error = QStringLiteral("%1 is missing").arg(QString::fromLatin1(tool));
                return;
            }
        // Takes the first number with neither a socket nor a lock file: if either exists for 90
        // and none for 91, the display is ":91".
        int number = 90;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
               QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            ++number;
        display = QStringLiteral(":%1").arg(number);
        start(QStringLiteral("Xvfb"),
              {display, QStringLiteral("-screen"), QStringLiteral("0"),
               QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QByteArray name = display.toUtf8();
        // Up to 100 tries with 100 ms between them, so about ten seconds for the server to come
        // up. A failed xcb_connect() still returns an object, which has to be disconnected to be
        // freed.
        for (int i = 0; i < 100 && !connection; ++i) {
            connection = xcb_connect(name.constData(), nullptr);
            if (xcb_connection_has_error(connection)) {
                xcb_disconnect(connection);
                connection = nullptr;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (!connection) {
            error = QStringLiteral("Xvfb did not start");
            return;
        }
        // Started only now, since the connection above shows that the server accepts clients.
        start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // This mask reports the mapping and unmapping of the root's children, and several clients
        // may select it at once, unlike the redirect mask that the window manager holds.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        // Time for the window manager to take over the display before the first round.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    void xcb_aux_sync() {
        // A request with a reply forces the round trip; the focus itself is of no interest, and
        // the reply is ours to free.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Whether the process writes `text` to standard error within `cap` seconds.
bool saysWithin(QProcess& process, const QByteArray& text, double cap) {
    const auto until = Clock::now() + std::chrono::duration<double>(cap);
    // Collected over all reads, because the text may arrive split between two of them. What is
    // read here is used up and cannot be read again by the caller.
    QByteArray said;
    while (!said.contains(text)) {
        const double left = seconds(until - Clock::now());
        if (left <= 0 || !process.waitForReadyRead(std::max(1, static_cast<int>(left * 1000))))
            return false;
        said += process.readAllStandardError();
    }
    return true;
}

// Takes a copy, so the caller's order survives the sort. 25 values give v[12], the middle one; an
// even count gives the upper of the two middle values, v[2] of four; none gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PanelAfterDoubleTap(benchmark::State& state) {
    Desktop& d = Desktop::get();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toUtf8().constData());
        return;
    }
    // The library may call this function more than once; the static variables let one running
    // program serve all the calls.
    static QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // The program says when its key tap is installed.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillomar.hotkeys.debug=true"));
    static const auto command = offline(QStringLiteral(QUILLOMAR_PROGRAM), {});
    static QProcess* program = d.start(command.first, command.second, env, true);
    // A null program is not asked. The wait matters because taps sent before the key tap is
    // installed would go unnoticed.
    static const bool ready =
        program && saysWithin(*program, QByteArrayLiteral("the key tap is installed"), 30);
    if (!ready) {
        state.SkipWithError("the program did not start, or its hotkeys did not");
        return;
    }
    std::vector<double> rounds;
    for (auto _ : state) {
        // Whatever it writes later is read off, so that its pipe never fills.
        while (program->waitForReadyRead(0))
            program->readAllStandardError();
        d.drain();
        d.key(d.altKeycode, true);
        d.key(d.altKeycode, false);
        // The first tap is complete before this pause, and the clock starts after it, so the 50 ms
        // between the taps are not part of the result.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = Clock::now();
        d.key(d.altKeycode, true);
        const bool mapped = d.waitFor(XCB_MAP_NOTIFY, 3.0);
        // Read before Alt is released, so the key stays down for the whole measured time.
        const double took = seconds(Clock::now() - start);
        d.key(d.altKeycode, false);
        if (!mapped) {
            state.SkipWithError("the panel never appeared after a double tap of Alt");
            break;
        }
        // With manual time this value is what gets reported, so the pauses and the closing of the
        // panel do not count.
        state.SetIterationTime(took);
        rounds.push_back(took);
        // One tap closes it again.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        d.key(d.altKeycode, true);
        d.key(d.altKeycode, false);
        d.waitFor(XCB_UNMAP_NOTIFY, 3.0);
        // Keeps the closing tap apart from the first tap of the next round, which would otherwise
        // follow it at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    state.counters["median_ms"] = median(rounds) * 1000;
}
// The pauses alone take 50 + 100 + 500 ms a round, over 16 seconds for 25 rounds, hence a fixed
// count rather than one the library works out from the measured times.
BENCHMARK(BM_PanelAfterDoubleTap)->UseManualTime()->Iterations(25)->Unit(benchmark::kMillisecond);

#ifdef QUILLOMAR_PANEL_DRIVER
// The driver's next line of output, within a cap; empty at the cap.
QByteArray nextLine(QProcess& driver, double cap) {
    const auto until = Clock::now() + std::chrono::duration<double>(cap);
    // Waits for a whole line, so half a line is not handed out. An empty result also comes when
    // the driver ends.
    while (!driver.canReadLine()) {
        const double left = seconds(until - Clock::now());
        if (left <= 0 || !driver.waitForReadyRead(std::max(1, static_cast<int>(left * 1000))))
            return {};
    }
    return driver.readLine().trimmed();
}

void BM_PanelAfterShow(benchmark::State& state) {
    Desktop& d = Desktop::get();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toUtf8().constData());
        return;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("DISPLAY"), d.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Declared after `home`, so on an early return the driver is ended and destroyed before its
    // folder is removed.
    QProcess driver;
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::SeparateChannels);
    // Commands and answers use standard input and output; the error output is dropped so that its
    // pipe cannot fill.
    driver.setStandardErrorFile(QProcess::nullDevice());
    const auto command = offline(QStringLiteral(QUILLOMAR_PANEL_DRIVER), {});
    driver.start(command.first, command.second);
    if (!driver.waitForStarted(5000) || nextLine(driver, 20) != "ready") {
        state.SkipWithError("the panel driver did not start");
        return;
    }
    const auto tell = [&driver](const char* command) {
        driver.write(command);
        driver.write("\n");
        // No event loop runs here, so the command is pushed out by this wait.
        driver.waitForBytesWritten(1000);
    };
    // Once, so the rows are known and the caches warm, as after a first summons.
    tell("show");
    d.waitFor(XCB_MAP_NOTIFY, 5.0);
    // An answer left unread here would be taken for the "began" line of the first timed round.
    nextLine(driver, 5);
    tell("dismiss");
    d.waitFor(XCB_UNMAP_NOTIFY, 5.0);
    nextLine(driver, 5);
    std::vector<double> rounds;
    for (auto _ : state) {
        d.drain();
        tell("timedshow");
        const bool mapped = d.waitFor(XCB_MAP_NOTIFY, 3.0);
        // Taken before the driver's line is read, so fetching that line costs the result nothing.
        const auto mappedAt = Clock::now();
        const QByteArray began = nextLine(driver, 3);
        if (!mapped || !began.startsWith("began ")) {
            state.SkipWithError("the panel never appeared after show()");
            break;
        }
        // Both processes must read the same monotonic clock for this to hold. "began 5000000"
        // loses its first six characters and gives 5,000,000 ns; a window seen at 25,000,000 ns
        // then took 0.02 s.
        const Clock::time_point start{std::chrono::nanoseconds(began.mid(6).toLongLong())};
        const double took = seconds(mappedAt - start);
        state.SetIterationTime(took);
        rounds.push_back(took);
        tell("dismiss");
        d.waitFor(XCB_UNMAP_NOTIFY, 3.0);
        nextLine(driver, 3);
    }
    tell("quit");
    driver.waitForFinished(5000);
    state.counters["median_ms"] = median(rounds) * 1000;
}
BENCHMARK(BM_PanelAfterShow)->UseManualTime()->Iterations(25)->Unit(benchmark::kMillisecond);
#endif

void BM_RofiDrunShown(benchmark::State& state) {
    Desktop& d = Desktop::get();
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toUtf8().constData());
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("rofi")).isEmpty()) {
        state.SkipWithError("rofi is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    std::vector<double> rounds;
    for (auto _ : state) {
        d.drain();
        // Before the QProcess is even made, so the whole launch of a new process counts in each
        // round.
        const auto start = Clock::now();
        QProcess rofi;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), d.display);
        rofi.setProcessEnvironment(env);
        rofi.setStandardOutputFile(QProcess::nullDevice());
        rofi.setStandardErrorFile(QProcess::nullDevice());
        rofi.start(QStringLiteral("rofi"), {QStringLiteral("-show"), QStringLiteral("drun")});
        const bool mapped = d.waitFor(XCB_MAP_NOTIFY, 10.0);
        const double took = seconds(Clock::now() - start);
        rofi.kill();
        rofi.waitForFinished(3000);
        if (!mapped) {
            state.SkipWithError("rofi never showed its window");
            break;
        }
        state.SetIterationTime(took);
        rounds.push_back(took);
        // The server destroys the windows of a client that is gone and unmaps them first, so
        // killing rofi brings this event. Waiting for it keeps it out of the next round.
        d.waitFor(XCB_UNMAP_NOTIFY, 2.0);
    }
    state.counters["median_ms"] = median(rounds) * 1000;
}
BENCHMARK(BM_RofiDrunShown)->UseManualTime()->Iterations(25)->Unit(benchmark::kMillisecond);

} // namespace
