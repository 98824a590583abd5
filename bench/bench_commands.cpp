// Naming and opening in words: a row among 5,000, a workspace among 1,000,
// the best of 1,000 tiles, the candidates of 1,000 tiles and 500 installed
// applications, and opening 20 spoken targets up to the last launch request
// (a recording launcher, so that nothing is started).
#include "controller/QuillomarController.h"
#include "model/CustomTab.h"
#include "platform/Launcher.h"
#include "support/FakeApplicationCatalogue.h"
#include "support/FakeLauncher.h"
#include "workspaces/Workspace.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

std::vector<SwitcherRow> tileRows(int count) {
    std::vector<SwitcherRow> rows;
    for (int r = 0; r < count / 50; ++r) {
        std::vector<SwitcherItem> items;
        for (int i = 0; i < 50; ++i) {
            const QString path = QStringLiteral("/data/row%1/file %2.txt").arg(r).arg(i);
            items.push_back({.name = QStringLiteral("File %1 of row %2").arg(i).arg(r),
                             .url = QUrl::fromLocalFile(path),
                             .pinnedPath = path});
        }
        rows.emplace_back(QStringLiteral("Row %1").arg(r), std::move(items), r);
    }
    return rows;
}

void BM_CustomIndexOver5000Rows(benchmark::State& state) {
    std::vector<CustomTab> rows;
    for (int i = 0; i < 5000; ++i) {
        CustomTab row;
        row.name = QStringLiteral("Row number %1").arg(i);
        rows.push_back(row);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CommandsPart::customIndex(QStringLiteral("the number 4999 row"), rows));
}
BENCHMARK(BM_CustomIndexOver5000Rows)->Unit(benchmark::kMicrosecond);

void BM_WorkspaceIdOver1000Workspaces(benchmark::State& state) {
    std::vector<Workspace> workspaces;
    for (int i = 0; i < 1000; ++i) {
        Workspace workspace;
        workspace.id = QString::number(i);
        workspace.name = QStringLiteral("Space %1").arg(i);
        workspaces.push_back(workspace);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CommandsPart::workspaceID(QStringLiteral("space 999 workspace"), workspaces));
}
BENCHMARK(BM_WorkspaceIdOver1000Workspaces)->Unit(benchmark::kMicrosecond);

void BM_BestVoiceMatchOver1000Tiles(benchmark::State& state) {
    QuillomarController c;
    c.rows = tileRows(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.bestVoiceMatch(QStringLiteral("file 49 of row 19")));
}
BENCHMARK(BM_BestVoiceMatchOver1000Tiles)->Unit(benchmark::kMicrosecond);

void BM_VoiceRowCandidates1000Tiles500Apps(benchmark::State& state) {
    test::FakeApplicationCatalogue catalogue;
    std::vector<platform::InstalledApp> apps;
    for (int i = 0; i < 500; ++i) {
        const QString name = QStringLiteral("Application %1").arg(i);
        apps.push_back({.name = name,
                        .path = QStringLiteral("/usr/share/applications/app%1.desktop").arg(i),
                        .id = name});
    }
    catalogue.set(platform::Catalogue(std::move(apps)));
    platform::ApplicationCatalogue::setShared(&catalogue);
    QuillomarController c;
    c.rows = tileRows(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.voiceRowCandidates());
    platform::ApplicationCatalogue::setShared(nullptr);
}
BENCHMARK(BM_VoiceRowCandidates1000Tiles500Apps)->Unit(benchmark::kMicrosecond);

void BM_OpenSeveral20Targets(benchmark::State& state) {
    const QString folder = QDir::homePath() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(folder);
    std::vector<SwitcherItem> items;
    QStringList targets;
    for (int i = 0; i < 20; ++i) {
        const QString entry = folder + QStringLiteral("/tool%1.desktop").arg(i);
        QFile file(entry);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the entries");
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Tool %1\nExec=true\n")
                       .arg(i)
                       .toUtf8());
        file.close();
        const QString name = QStringLiteral("Tool %1").arg(i, 2, 10, QChar(u'0'));
        items.push_back({.name = name, .url = QUrl::fromLocalFile(entry), .pinnedPath = entry});
        targets << name.toLower();
    }
    test::FakeLauncher launcher;
    platform::Launcher::setShared(&launcher);
    QuillomarController c;
    for (auto _ : state) {
        state.PauseTiming();
        c.rows.clear();
        c.rows.emplace_back(QStringLiteral("Tools"), items, 0);
        launcher.started.clear();
        state.ResumeTiming();
        c.openSeveral(targets);
    }
    if (launcher.started.size() != 20)
        state.SkipWithError("not every target was launched");
    platform::Launcher::setShared(nullptr);
}
BENCHMARK(BM_OpenSeveral20Targets)->Unit(benchmark::kMillisecond);

} // namespace
