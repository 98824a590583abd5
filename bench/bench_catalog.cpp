// The installed-applications catalogue and the typed commands that use it:
// a catalogue of 2,000 entries in a temporary tree, built with the entry
// cache empty and again warm; a typed open command read and resolved over
// it, as on every keystroke; and the French rewriting of a command and of a
// text as long as the search field holds. The commands part is measured on its
// own, the rest of the program a fake.
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "platform/Drives.h"
#include "platform/Places.h"
#include "platform/linux/DesktopCatalogue.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using platform::xdg::CatalogueSources;

// Two folders, a few sub-folders, 2,000 entries with localized names.
struct Tree {
    QTemporaryDir dir;
    CatalogueSources sources;
    Tree() {
        const QString user = dir.path() + "/user/applications";
        const QString system = dir.path() + "/system/applications";
        sources.folders = {user, system};
        for (int i = 0; i < 2000; ++i) {
            const QString folder = i % 10 == 0 ? user : i % 7 == 0 ? system + "/vendor" : system;
            QDir().mkpath(folder);
            QFile file(folder + QString("/app%1.desktop").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(QString("[Desktop Entry]\nType=Application\nName=Application %1\n"
                               "Name[fr]=Programme %1\nExec=app%1 %u\nIcon=app\n"
                               "MimeType=text/plain;image/png;\nCategories=Utility;\n")
                           .arg(i)
                           .toUtf8());
        }
    }
};

Tree& tree() {
    static Tree* t = new Tree;
    return *t;
}

void BM_catalogueCold(benchmark::State& state) {
    const CatalogueSources& sources = tree().sources;
    for (auto _ : state) {
        platform::xdg::clearDesktopEntryCache();
        benchmark::DoNotOptimize(platform::xdg::buildCatalogue(sources));
    }
}
BENCHMARK(BM_catalogueCold)->Unit(benchmark::kMillisecond);

void BM_catalogueWarm(benchmark::State& state) {
    const CatalogueSources& sources = tree().sources;
    (void)platform::xdg::buildCatalogue(sources);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::xdg::buildCatalogue(sources));
}
BENCHMARK(BM_catalogueWarm)->Unit(benchmark::kMillisecond);

// The built catalogue put in force, as a finished build is.
class Built final : public platform::ApplicationCatalogue {
public:
    std::shared_ptr<const platform::Catalogue> made =
        std::make_shared<const platform::Catalogue>(platform::xdg::buildCatalogue(tree().sources));
    std::shared_ptr<const platform::Catalogue> current() override { return made; }
};

void BM_typedOpenCommand(benchmark::State& state) {
    Built built;
    platform::ApplicationCatalogue::setShared(&built);
    test::FakeCommands commands;
    const QStringList typed{"open application 1999", "launch the appl", "open saf",
                            "start application 42 please", "open the web browser"};
    (void)commands.appForTyped("warm");
    const platform::Places& places = platform::Places::of(commands.services());
    platform::Drives& drives = platform::Drives::of(commands.services());
    for (auto _ : state) {
        for (const QString& text : typed) {
            const auto command = CommandsPart::typedCommandIn(places, drives, text);
            if (command)
                benchmark::DoNotOptimize(commands.appForTyped(command->name));
        }
    }
    state.SetItemsProcessed(state.iterations() * typed.size());
    platform::ApplicationCatalogue::setShared(nullptr);
}
BENCHMARK(BM_typedOpenCommand)->Unit(benchmark::kMicrosecond);

void BM_toEnglishCommand(benchmark::State& state) {
    LanguageOverride french(QStringLiteral("fr"));
    const QString command = QStringLiteral("peux-tu ouvrir le dossier Documents s’il te plaît");
    for (auto _ : state)
        benchmark::DoNotOptimize(FrenchCommands::toEnglish(command));
}
BENCHMARK(BM_toEnglishCommand)->Unit(benchmark::kMicrosecond);

void BM_toEnglishLongText(benchmark::State& state) {
    LanguageOverride french(QStringLiteral("fr"));
    const QStringList texts{QString(995, u' ') + "dossier", "ouvre" + QString(995, u' '),
                            QString("ouvre ").repeated(200), QString("\"'',").repeated(250)};
    for (auto _ : state)
        for (const QString& text : texts)
            benchmark::DoNotOptimize(FrenchCommands::toEnglish(text));
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_toEnglishLongText)->Unit(benchmark::kMicrosecond);

} // namespace
