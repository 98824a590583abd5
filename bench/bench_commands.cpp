// Naming and opening in words: a row among 5,000, a workspace among 1,000,
// the best of 1,000 tiles, the candidates of 1,000 tiles and 500 installed
// applications, and opening 20 spoken targets up to the last launch request
// (a recording launcher, so that nothing is started). Plans: Return on a
// waiting visibility plan up to the repainted panel of 1,000 tiles, 20 new
// rows among 1,000 (settings kept in memory), a new row of 20 named items
// matched among 1,000 tiles and 500 applications up to its prompt, and the
// readings of a 200-character text as a command and as an assistant request.
#include "app/StartupPart.h"
#include "assistant/AssistantPart.h"
#include "bench/support/PanelSteps.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "model/CustomTab.h"
#include "platform/DialogService.h"
#include "platform/Launcher.h"
#include "support/FakeApplicationCatalogue.h"
#include "support/FakeLauncher.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "workspaces/Workspace.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Rows hold 50 tiles each, so the count is divided by 50 and any remainder dropped: 1,000 gives
// rows 0 to 19, and a count below 50 gives none. The last of 1,000 tiles is therefore "File 49 of
// row 19", the name the matching benchmark asks for.
std::vector<SwitcherRow> tileRows(int count) {
    std::vector<SwitcherRow> rows;
    for (int r = 0; r < count / 50; ++r) {
        std::vector<SwitcherItem> items;
        for (int i = 0; i < 50; ++i) {
            const QString path = QStringLiteral("/data/row%1/file %2.txt").arg(r).arg(i);
            items.push_back({.name = QStringLiteral("File %1 of row %2").arg(i).arg(r),
                             .filePath = path,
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
    // The spoken name has the words of "Row number 4999" in another order and with an article
    // added. That is the last of the 5,000 rows, so a search from the front has them all before
    // it.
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
    // Workspace 999 is the last in the list. The request differs from its stored name "Space 999"
    // by its small letter and the added word "workspace".
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CommandsPart::workspaceID(QStringLiteral("space 999 workspace"), workspaces));
}
BENCHMARK(BM_WorkspaceIdOver1000Workspaces)->Unit(benchmark::kMicrosecond);

void BM_BestVoiceMatchOver1000Tiles(benchmark::State& state) {
    QuillomarController c;
    // The tiles are put straight into the controller's shown rows, so no panel has to be opened
    // and only the matching is timed.
    bench::shownRows(c) = tileRows(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.commands().bestVoiceMatch(QStringLiteral("file 49 of row 19")));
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
    bench::shownRows(c) = tileRows(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.commands().voiceRowCandidates());
    // The shared pointer refers to a local object, so it is taken back before the catalogue goes
    // out of scope.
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
        // Numbers are padded to two digits, so that no tile's name is the beginning of another's:
        // "Tool 01" is not the start of "Tool 10", as "Tool 1" would be.
        const QString name = QStringLiteral("Tool %1").arg(i, 2, 10, QChar(u'0'));
        items.push_back({.name = name, .filePath = entry, .pinnedPath = entry});
        targets << name.toLower();
    }
    test::FakeLauncher launcher;
    platform::Launcher::setShared(&launcher);
    QuillomarController c;
    for (auto _ : state) {
        // Each pass starts from the same single row and an empty launch record. Without the
        // clearing, the record would grow by every pass and the count of 20 after the loop would
        // not hold.
        state.PauseTiming();
        bench::shownRows(c).clear();
        bench::shownRows(c).emplace_back(QStringLiteral("Tools"), items, 0);
        launcher.started.clear();
        state.ResumeTiming();
        c.commands().openSeveral(targets);
    }
    // The record was emptied at the start of each pass, so this looks at the launches of the last
    // pass only.
    if (launcher.started.size() != 20)
        state.SkipWithError("not every target was launched");
    platform::Launcher::setShared(nullptr);
}
BENCHMARK(BM_OpenSeveral20Targets)->Unit(benchmark::kMillisecond);

// 20 rows of 50 web addresses: 1,000 tiles that need no look at the disk.
std::vector<CustomTab> storedWebRows(int rows) {
    std::vector<CustomTab> tabs;
    for (int r = 0; r < rows; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < 50; ++e)
            tab.paths << QStringLiteral("https://site%1.example/page/%2").arg(r).arg(e);
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

void BM_ReturnOnVisibilityPlan1000Tiles(benchmark::State& state) {
    QuillomarController c;
    c.startup().customTabs = storedWebRows(20);
    bench::showPanel(c);
    for (auto _ : state) {
        // The command is typed and read while the clock stands, leaving a plan waiting. Return
        // then has that plan to carry out; without one, something else would be timed, hence the
        // check on aiPending.
        state.PauseTiming();
        c.commands().setSearchText(QStringLiteral("hide row 7"));
        c.commands().applySearch(false);
        if (!c.assistantPart().aiPending)
            state.SkipWithError("the text was not read as a plan");
        state.ResumeTiming();
        c.returnPressed();
        // QWidget::repaint() paints before it returns, whereas update() would only post a request
        // and leave the painting outside the measured time.
        c.view().switcherView->repaint();
        state.PauseTiming();
        // Rows are named from 0, so "Row 7" stands at index 7. The hidden flag is optional, and an
        // unset one counts as visible.
        if (!c.startup().customTabs[7].hidden.value_or(false))
            state.SkipWithError("the row was not hidden");
        // Shows the row again, so that the next pass finds it visible and has the same change to
        // make. The clock must be running again when the pass ends, because the next pass, or the
        // end of the loop, stops it.
        c.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReturnOnVisibilityPlan1000Tiles)->Unit(benchmark::kMillisecond);

void BM_CreateRows20Among1000(benchmark::State& state) {
    QuillomarController c;
    // The stored names run from "New Row 1" to "New Row 1000". The plan below brings a count but
    // no names of its own.
    for (int r = 0; r < 1000; ++r)
        c.startup().customTabs.push_back(CustomTab{QStringLiteral("New Row %1").arg(r + 1), {}});
    const AIPlan plan{.action = AIPlan::Action::createRows, .rowCount = 20};
    for (auto _ : state) {
        c.commands().carryOut(plan);
        state.PauseTiming();
        if (c.startup().customTabs.size() != 1020)
            state.SkipWithError("not 20 rows");
        // Cuts the 20 additions off the end of the list, so every pass starts with 1,000 rows. The
        // undo steps go too, or they would pile up from pass to pass and take ever more memory.
        c.startup().customTabs.resize(1000);
        c.startup().undoSnapshots.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateRows20Among1000)->Unit(benchmark::kMillisecond);

// Stops the clock when the prompt comes up, and cancels it.
class TimedPrompt final : public platform::DialogService {
public:
    // Keeps a reference to the benchmark's state, so the object must not outlive the benchmark
    // function that made it.
    explicit TimedPrompt(benchmark::State& state) : m_state(state) {}
    // Stops the clock but is not counted as a prompt. A pass that ends in an alert therefore still
    // lets the caller restart the clock, and shows up afterwards as a missing prompt.
    void simpleAlert(const QString&, const QString&) override { m_state.PauseTiming(); }
    int runWithCursor(const platform::AlertSpec&, QString&, QSizeF) override {
        // The clock stops before the answer is given, so what the program does with the cancelled
        // prompt is not measured.
        m_state.PauseTiming();
        ++prompts;
        return firstButton + 1;
    }
    int runAlert(const platform::AlertSpec&) override { return firstButton + 1; }
    int runJugglerAlert(const QString&, const QString&, const QStringList&) override {
        return firstButton + 1;
    }
    int prompts = 0;

private:
    benchmark::State& m_state;
};

void BM_MakeRowFromVoice20Parts(benchmark::State& state) {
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
    TimedPrompt prompt(state);
    platform::DialogService::setShared(&prompt);
    QStringList parts;
    // Odd numbers name tiles of the last row, from "file 1 of row 19" to "file 19 of row 19"; even
    // ones name applications 0, 40, 80 and so on up to 360. That makes ten parts of each kind.
    for (int i = 0; i < 20; ++i)
        parts << (i % 2 ? QStringLiteral("file %1 of row 19").arg(i)
                        : QStringLiteral("application %1").arg(i * 20));
    QuillomarController c;
    for (auto _ : state) {
        state.PauseTiming();
        bench::shownRows(c) = tileRows(1000);
        state.ResumeTiming();
        c.commands().makeRowFromVoice(std::nullopt, parts); // the clock stops at the prompt
        state.ResumeTiming();
    }
    // The prompt object is new each time the library calls this function, so its count starts at 0
    // and must equal the number of passes.
    if (prompt.prompts != int(state.iterations()))
        state.SkipWithError("the prompt did not come up");
    platform::DialogService::setShared(nullptr);
    platform::ApplicationCatalogue::setShared(nullptr);
}
BENCHMARK(BM_MakeRowFromVoice20Parts)->Unit(benchmark::kMillisecond);

// 200 characters: a command naming a row by the start of its long name.
QString longCommand() {
    return QStringLiteral("please hide the ") + QString(180, u'w') + QStringLiteral(" row.");
}

void BM_RowVisibilityPlan200Chars(benchmark::State& state) {
    QuillomarController c;
    // All 20 names share 190 letters and differ only in the number at the end. The 180 letters in
    // the command are the beginning of every one of them, so no row can be told apart early.
    for (int r = 0; r < 20; ++r)
        c.startup().customTabs.push_back(CustomTab{QString(190, u'w') + QString::number(r), {}});
    const QString text = longCommand();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.commands().rowVisibilityPlan(text));
}
BENCHMARK(BM_RowVisibilityPlan200Chars)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LooksLikeAIRequest200Chars(benchmark::State& state) {
    // Reads through every test to the last: no question, verb or instruction.
    QString text;
    // The phrase has 18 characters: eleven copies make 198, a twelfth makes 216, and the cut below
    // brings the text to exactly 200.
    while (text.size() < 200)
        text += QStringLiteral("lorem ipsum dolor ");
    text.truncate(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(CommandsPart::looksLikeAIRequest(text));
}
// Runs the whole measurement five times and reports only the summary figures, such as mean and
// median, not the single runs.
BENCHMARK(BM_LooksLikeAIRequest200Chars)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
