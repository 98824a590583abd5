// The rebuild after an edit keeps the tiles of unchanged rows and makes the
// changed ones again: what it shows must equal a full rebuild's, and what it
// keeps must be the tiles made before, not a fresh look at the disk.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/Workers.h"
#include "support/HeldJobs.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each displayed row as "name [index]: tile, tile, ...", tiles by name and
// what they point to, with the marks a row's tiles carry.
QStringList shown(const std::vector<SwitcherRow>& rows) {
    QStringList out;
    for (const SwitcherRow& r : rows) {
        QStringList tiles;
        for (const SwitcherItem& item : r.items) {
            tiles.append(QStringLiteral("%1=%2%3%4")
                             .arg(item.name, item.pinnedPath.value_or(QString()),
                                  item.isRunning ? QStringLiteral(" running") : QString(),
                                  item.isSeparator ? QStringLiteral(" separator") : QString()));
        }
        out.append(QStringLiteral("%1 [%2] %3.%4/%5: %6")
                       .arg(r.name)
                       .arg(r.customIndex.value_or(-1))
                       .arg(r.line)
                       .arg(r.half)
                       .arg(r.parts)
                       .arg(tiles.join(u", ")));
    }
    return out;
}

struct EditRebuild : ::testing::Test {
    tiles_test::FakeIcons icons;
    QuillomarController c;
    QStringList files;

    void SetUp() override {
        for (int i = 0; i < 12; ++i)
            files.append(test::writeFile(QStringLiteral("Docs/file %1.txt").arg(i), "x"));
        c.startup().customTabs = {
            CustomTab{QStringLiteral("A"), files.mid(0, 4)},
            CustomTab{QStringLiteral("B"), files.mid(4, 4)},
            CustomTab{QStringLiteral("C"), files.mid(8, 3) << QStringLiteral("https://a.example")},
        };
        c.startup().customTabs[2].pairID = QStringLiteral("pair");
        c.startup().customTabs[1].pairID = QStringLiteral("pair");
        c.panel().reload();
    }
    // The displayed row of stored row `custom` (the running-apps row comes
    // before them).
    const SwitcherRow& shownRow(int custom) const {
        for (const SwitcherRow& r : c.panel().rows)
            if (r.customIndex == custom)
                return r;
        throw std::out_of_range("not shown");
    }
};

TEST_F(EditRebuild, showsEveryEditAsAFullRebuildWould) {
    struct Case {
        const char* what;
        void (*edit)(std::vector<CustomTab>&);
    };
    const Case cases[] = {
        {"nothing changed", [](std::vector<CustomTab>&) {}},
        {"a row renamed", [](std::vector<CustomTab>& t) { t[1].name = QStringLiteral("Bee"); }},
        {"a tile added",
         [](std::vector<CustomTab>& t) {
             t[0].paths.append(test::env().home + "/Docs/file 11.txt");
         }},
        {"a tile removed", [](std::vector<CustomTab>& t) { t[2].paths.removeAt(1); }},
        {"a tile moved between rows",
         [](std::vector<CustomTab>& t) { t[2].paths.insert(0, t[0].paths.takeAt(2)); }},
        {"a separator put in",
         [](std::vector<CustomTab>& t) { t[1].paths.insert(2, tiles::newSeparatorEntry()); }},
        {"rows reordered", [](std::vector<CustomTab>& t) { std::swap(t[0], t[2]); }},
        {"a row duplicated", [](std::vector<CustomTab>& t) { t.insert(t.begin() + 1, t[0]); }},
        {"a row hidden", [](std::vector<CustomTab>& t) { t[0].hidden = true; }},
        {"a row shown again", [](std::vector<CustomTab>& t) { t[0].hidden.reset(); }},
        {"a row removed", [](std::vector<CustomTab>& t) { t.erase(t.begin()); }},
        {"a row unpaired", [](std::vector<CustomTab>& t) { t.back().pairID.reset(); }},
        {"a link renamed",
         [](std::vector<CustomTab>& t) {
             for (CustomTab& tab : t) {
                 if (tab.paths.contains(QStringLiteral("https://a.example")))
                     tab.linkNames = QMap<QString, QString>{
                         {QStringLiteral("https://a.example"), QStringLiteral("Ours")}};
             }
         }},
    };
    // One after another, as a user edits: each rebuild builds on the last.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.edit(c.startup().customTabs);
        c.panel().reloadEdited();
        const QStringList edited = shown(c.panel().rows);
        c.panel().reload();
        EXPECT_EQ(edited, shown(c.panel().rows));
    }
}

TEST_F(EditRebuild, anUndoShowsTheRowsAsTheyWere) {
    const QStringList before = shown(c.panel().rows);
    const std::vector<CustomTab> kept = c.startup().customTabs;
    c.startup().customTabs[0].paths.move(0, 3);
    c.startup().customTabs[1].paths.clear();
    c.panel().reloadEdited();
    ASSERT_NE(shown(c.panel().rows), before);
    c.startup().customTabs = kept;
    c.panel().reloadEdited();
    EXPECT_EQ(shown(c.panel().rows), before);
}

// An edit's rebuild looks at no disk: a changed row is made again from its
// entries as last looked at, an unchanged row keeps its tiles. A worker then
// looks at the changed row's entries, and the next full rebuild's worker at
// every row's.
TEST_F(EditRebuild, keepsTheTilesOfUnchangedRowsUntilTheWorkersLook) {
    ASSERT_TRUE(QFile::remove(files[1]));                       // in row A
    ASSERT_TRUE(QFile::remove(files[5]));                       // in row B
    c.startup().customTabs[1].name = QStringLiteral("Renamed"); // a change that makes no tile
    c.startup().customTabs[0].paths.append(files[11]);          // one that does
    c.panel().reloadEdited();
    const auto names = [&](int row) {
        QStringList out;
        for (const SwitcherItem& item : shownRow(row).items)
            out.append(item.pinnedPath.value_or(QString()));
        return out;
    };
    ASSERT_EQ(shownRow(1).name, QStringLiteral("Renamed"));
    EXPECT_TRUE(names(0).contains(files[11])) << "the edit shows at once";
    EXPECT_TRUE(names(0).contains(files[1])) << "a changed row is made from memory";
    EXPECT_TRUE(names(1).contains(files[5])) << "an unchanged row keeps its tiles";

    const auto lookTaken = [] {
        platform::workers().waitForDone();
        QCoreApplication::processEvents();
    };
    lookTaken();
    c.panel().reload();
    EXPECT_FALSE(names(0).contains(files[1])) << "the edit's look at the changed row";
    EXPECT_TRUE(names(1).contains(files[5])) << "the unchanged row waits for a full look";
    EXPECT_TRUE(names(0).contains(files[11]));
    lookTaken();
    c.panel().reload();
    EXPECT_FALSE(names(1).contains(files[5]));
}

// A change that every tile depends on makes every row again from the entries
// as last looked at, and has a worker look at them all.
TEST_F(EditRebuild, aChangeOfTheRunningAppsOrOfASettingMakesEveryRowAgain) {
    std::vector<std::function<void()>> looks;
    c.panel().setLookBackground([&looks](std::function<void()> job) { looks.push_back(job); });
    const auto lookedAt = [&] {
        const size_t asked = looks.size();
        test::runOnAWorker(looks);
        QCoreApplication::processEvents();
        c.panel().reload(); // the next showing's rebuild
        test::runOnAWorker(looks);
        QCoreApplication::processEvents();
        return asked;
    };
    ASSERT_TRUE(QFile::remove(files[5]));
    test::env().runningApplications->apps = {platform::RunningApplication{
        .bundlePath = test::env().home + "/Docs", .localizedName = QStringLiteral("Editor")}};
    c.panel().reloadEdited();
    EXPECT_EQ(shownRow(1).items.size(), 4u) << "other running applications: from memory";
    EXPECT_EQ(lookedAt(), 1u);
    EXPECT_EQ(shownRow(1).items.size(), 3u);

    ASSERT_TRUE(QFile::remove(files[6]));
    test::env().settings->set(QStringLiteral("iconSize"), QStringLiteral("Large"));
    test::env().scheduler->runPending();
    EXPECT_EQ(shownRow(1).items.size(), 3u) << "the icon size changed: from memory";
    EXPECT_EQ(lookedAt(), 1u);
    EXPECT_EQ(shownRow(1).items.size(), 2u);
}

} // namespace
