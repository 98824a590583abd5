#include "app/ProgramServices.h"
#include "bench/support/AnsweringDialogs.h"
#include "language/Languages.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

// The main of every benchmark program: a home of its own, so that nothing of
// the user's is read or written, an application on the offscreen platform,
// and the program's own services with settings kept in memory, in English.
// Dialogs answer at once: nobody is there to.
int main(int argc, char** argv) {
    QTemporaryDir home;
    const QByteArray path = home.path().toUtf8();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (path + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ProgramServices services(ProgramServices::Settings::memoryOnly);
    bench::AnsweringDialogs dialogs;
    platform::Services record = services.record();
    record.dialogs = &dialogs;
    const platform::ServicesGuard installed(record);
    AppLanguage::setRunLanguage(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
