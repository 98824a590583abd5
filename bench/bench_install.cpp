// Installation, updates and help: reading a 64 KiB update file, one refresh
// of the setup assistant (six probes, two drives), the start steps of the
// install part, and showing each help window. The install part is measured on
// its own, the rest of the program a fake.
#include "install/FakeInstallNeeds.h"
#include "install/HelpWindows.h"
#include "install/InstallPart.h"
#include "install/LicenseAgreementWindow.h"
#include "install/SetupAssistant.h"
#include "install/UpdateInfo.h"
#include "platform/Drives.h"
#include "platform/Places.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

void readUpdateFile(benchmark::State& state) {
    QByteArray body = R"({"version":"2.1","build":"210","download":"https://a.test/Q.AppImage",)"
                      R"("notes":")";
    // Pads the notes until the file is exactly as long as the limit; the 2 leaves room for the
    // closing quote and brace. With a limit of 65,536 bytes and an opening of 100, 65,434 letters
    // are added.
    body += QByteArray(update::maxFileBytes - body.size() - 2, 'n');
    body += "\"}";
    for (auto _ : state) {
        auto info = update::readUpdateInfo(body, false);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(readUpdateFile)->Unit(benchmark::kMicrosecond);

// Two external drives, as the file step reads them every second.
class TwoDrives final : public platform::Drives {
public:
    explicit TwoDrives(const QString& root) : m_root(root) {}
    // Builds a new list on each call. The paths must match the folders that setupRefresh() makes
    // under the same root.
    std::optional<std::vector<platform::Volume>> mountedVolumes() override {
        return std::vector<platform::Volume>{{m_root + "/One", "One", false, true},
                                             {m_root + "/Two", "Two", false, true}};
    }
    // Refuses, so no real drive is touched.
    bool unmountAndEject(const QString&) override { return false; }
    void watch(const QObject*, std::function<void()>) override {}
    std::optional<bool> showsExternalDisksOnDesktop() override { return std::nullopt; }
    bool setDesktopPreference(const QString&, bool) override { return false; }

private:
    QString m_root;
};

void setupRefresh(benchmark::State& state) {
    QTemporaryDir home;
    for (const char* folder : {"Desktop", "Documents", "Downloads", "media/One", "media/Two"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    platform::Places places = platform::Places::current();
    // The places are shared by the whole process. This copy is put back at the end, or later
    // benchmarks would run with a home folder that has been deleted.
    const platform::Places saved = places;
    places.home = home.path();
    places.volumeRoots = {home.path() + QStringLiteral("/media/")};
    places.installedCopy = true;
    platform::Places::setCurrent(places);
    TwoDrives drives(home.path() + QStringLiteral("/media"));
    // The shared pointer refers to a local object, so it must be reset before this function
    // returns.
    platform::Drives::setShared(&drives);
    test::InstallOnFakes install;
    // Declared after `install`, so it is destroyed first, while the part it was given still
    // exists.
    SetupAssistant window(install.part, SetupAssistant::Reason::manual);
    for (auto _ : state)
        window.refresh();
    window.close();
    platform::Drives::setShared(nullptr);
    platform::Places::setCurrent(saved);
}
BENCHMARK(setupRefresh)->Unit(benchmark::kMillisecond);

void startSteps(benchmark::State& state) {
    // Made once, outside the timing; the rounds repeat the steps on the same part.
    test::InstallOnFakes install;
    for (auto _ : state) {
        install.part.quitInstalledCopyIfTesting();
        install.part.removeStrayInstallersFromApplications();
        benchmark::DoNotOptimize(LicenseAgreementWindow::isAccepted(platform::services::current()));
    }
}
BENCHMARK(startSteps)->Unit(benchmark::kMillisecond);

// Times the showing together with the events it has queued, such as the first layout and paint.
// Closing runs with the clock paused, and each round must leave no window behind for the next.
template <class Show, class Close>
void showWindow(benchmark::State& state, Show show, Close close) {
    for (auto _ : state) {
        show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        close();
        // processEvents() does not carry out deleteLater() when no event loop is running, so the
        // deletions are sent by hand. Otherwise closed windows waiting for deletion would pile up
        // from round to round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void aboutWindow(benchmark::State& state) {
    showWindow(
        state, [] { AboutWindow::show(platform::services::current()); },
        [] { AboutWindow::current()->close(); });
}
BENCHMARK(aboutWindow)->Unit(benchmark::kMillisecond);

void quickStartWindow(benchmark::State& state) {
    showWindow(
        state, [] { QuickStartWindow::show(platform::services::current(), {}); },
        [] { QuickStartWindow::current()->close(); });
}
BENCHMARK(quickStartWindow)->Unit(benchmark::kMillisecond);

void agreementWindow(benchmark::State& state) {
    showWindow(
        state, [] { LicenseAgreementWindow::showToRead(); },
        [] {
            LicenseAgreementWindow::current()->window()->close();
            // Handles what the close has queued while the clock is still paused, so that it does
            // not count in the next showing.
            QCoreApplication::processEvents();
        });
}
BENCHMARK(agreementWindow)->Unit(benchmark::kMillisecond);

void setupWindow(benchmark::State& state) {
    // Closing it would otherwise bring the quick start.
    platform::SettingsStore::standard().set(QuickStartWindow::shownKey, true);
    test::InstallOnFakes install;
    // The lambda holds `install` by reference, which is fine because showWindow() runs it before
    // returning and keeps nothing.
    showWindow(
        state, [&] { SetupAssistant::show(install.part, SetupAssistant::Reason::manual); },
        [] { SetupAssistant::current()->close(); });
}
BENCHMARK(setupWindow)->Unit(benchmark::kMillisecond);

} // namespace
