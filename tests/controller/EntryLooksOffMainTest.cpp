// A rebuild of the panel (a showing, an edit, a setting) looks at no file on
// the main thread: the tiles come from the entries as they were last looked
// at, the disk is looked at on a worker, and what the worker found is taken
// on the main thread only while no later look was asked for or taken there.
// (The controller's tests watch the main thread: a look during a showing, an
// edit's rebuild or a setting's fails the test by itself.)
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Services.h"
#include "settings/SettingsPart.h"
#include "support/HeldJobs.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Jobs = test::HeldJobs;
using test::runOnAWorker;

struct EntryLooksOffMain : ::testing::Test {
    tiles_test::FakeIcons icons;
    QuillomarController c;
    Jobs looks;
    Jobs settingsWork; // the showing's backup: not what is looked at here
    QString kept, removed, later;

    void SetUp() override {
        c.settings().setBackground(
            [this](std::function<void()> job) { settingsWork.push_back(std::move(job)); });
        c.panel().setLookBackground(
            [this](std::function<void()> job) { looks.push_back(std::move(job)); });
        c.start();
        test::env().scheduler->runPending();
        kept = test::writeFile(QStringLiteral("Docs/kept.txt"), "k");
        removed = test::writeFile(QStringLiteral("Docs/removed.txt"), "r");
        later = test::env().home + QStringLiteral("/Docs/later.txt");
        c.startup().customTabs = {CustomTab{QStringLiteral("Docs"), {kept, removed, later}}};
        c.panel().reload(); // looks at the disk: kept and removed are there, later is not
        ASSERT_EQ(shown(), (QStringList{kept, removed}));
    }

    QStringList shown() const {
        QStringList paths;
        for (const SwitcherRow& row : c.panel().rows)
            if (row.customIndex)
                for (const SwitcherItem& item : row.items)
                    paths << item.pinnedPath.value_or(QString());
        return paths;
    }
};

TEST_F(EntryLooksOffMain, theShowingTakesWhatTheWorkerFoundOnlyOnTheMainThread) {
    ASSERT_TRUE(QFile::remove(removed));
    test::writeFile(QStringLiteral("Docs/later.txt"), "l");

    c.panel().show();
    ASSERT_TRUE(c.panel().isPanelVisible());
    EXPECT_EQ(shown(), (QStringList{kept, removed})) << "the panel shows from memory";
    ASSERT_EQ(looks.size(), 1u);

    runOnAWorker(looks);
    EXPECT_EQ(shown(), (QStringList{kept, removed})) << "nothing taken off the main thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, later})) << "the worker's look is taken";

    // Hidden and shown again: the looks in memory are now the disk's.
    c.panel().dismiss();
    c.panel().show();
    EXPECT_EQ(shown(), (QStringList{kept, later}));
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, later}));
    c.panel().dismiss();
}

TEST_F(EntryLooksOffMain, aLookOvertakenByALaterOneIsDropped) {
    c.panel().show();
    ASSERT_EQ(looks.size(), 1u);
    // The worker looks while the file is gone ...
    ASSERT_TRUE(QFile::remove(removed));
    runOnAWorker(looks);
    // ... and before its answer is let in, the file is back and a rebuild
    // asks for a later look.
    test::writeFile(QStringLiteral("Docs/removed.txt"), "r");
    c.panel().reload();
    ASSERT_EQ(looks.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, removed})) << "the older look took a file away";
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, removed}));

    // Two showings, two looks: the first one's answer comes after the second
    // one was asked for, and is dropped; the second is taken.
    c.panel().dismiss();
    c.panel().show();
    Jobs first;
    first.swap(looks);
    c.panel().dismiss();
    test::writeFile(QStringLiteral("Docs/later.txt"), "l");
    c.panel().show();
    runOnAWorker(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, removed}));
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, removed, later}));
    c.panel().dismiss();
}

// An edit and a change of a setting show their rows at once from what is in
// memory, a file gone since included; the worker's look then takes it away.
TEST_F(EntryLooksOffMain, anEditOrASettingShowsFromMemoryAndTheWorkerCorrects) {
    struct Case {
        const char* what;
        std::function<void(QuillomarController&)> act;
    };
    const Case cases[] = {
        {"an edit: the row's entries reordered, a row of a shown entry added",
         [](QuillomarController& q) {
             std::vector<CustomTab>& tabs = q.startup().customTabs;
             tabs[0].paths.move(0, 1);
             tabs.push_back(CustomTab{QStringLiteral("More"), {tabs[0].paths[1]}});
             q.panel().reloadEdited();
         }},
        {"a setting the tiles follow",
         [](QuillomarController&) {
             test::env().settings->set(QStringLiteral("iconSize"), QStringLiteral("Large"));
             test::env().scheduler->runPending();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.startup().customTabs = {CustomTab{QStringLiteral("Docs"), {kept, removed}}};
        test::writeFile(QStringLiteral("Docs/removed.txt"), "r");
        c.panel().show();
        runOnAWorker(looks);
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown().contains(removed));

        ASSERT_TRUE(QFile::remove(removed));
        const qsizetype tiles = shown().size();
        k.act(c);
        EXPECT_TRUE(shown().contains(removed)) << "the rows show from memory";
        EXPECT_EQ(shown().size(), tiles + (c.startup().customTabs.size() > 1 ? 1 : 0));
        ASSERT_EQ(looks.size(), 1u) << "one look asked of a worker";
        runOnAWorker(looks);
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown().contains(removed)) << "the worker's look is taken";
        EXPECT_TRUE(shown().contains(kept));
        c.panel().dismiss();
    }
}

// Two edits, two looks: the first one's answer, which saw a file the second
// edit's look no longer finds, comes after the second was asked for and is
// dropped.
TEST_F(EntryLooksOffMain, anEditsLookOvertakenByALaterEditsIsDropped) {
    c.panel().show();
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown(), (QStringList{kept, removed}));

    // Each edit moves a tile: the row is made again, and its entries looked at.
    test::writeFile(QStringLiteral("Docs/later.txt"), "l");
    c.startup().customTabs[0].paths.move(0, 1);
    c.panel().reloadEdited();
    Jobs first;
    first.swap(looks);
    ASSERT_EQ(first.size(), 1u);
    runOnAWorker(first); // finds later.txt

    ASSERT_TRUE(QFile::remove(later));
    c.startup().customTabs[0].paths.move(1, 0);
    c.panel().reloadEdited();
    ASSERT_EQ(looks.size(), 1u);
    QCoreApplication::processEvents(); // the first edit's answer arrives
    EXPECT_EQ(shown(), (QStringList{kept, removed})) << "an overtaken look was taken";
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, removed}));
    c.panel().dismiss();
}

// What the worker found changes the rows under the user's hands: the tile
// they selected stays selected, wherever the new rows put it.
TEST_F(EntryLooksOffMain, theWorkersLookKeepsTheSelectedTile) {
    ASSERT_TRUE(QFile::remove(kept));
    c.panel().show();
    ASSERT_EQ(shown(), (QStringList{kept, removed}));
    const auto row = std::find_if(c.panel().rows.begin(), c.panel().rows.end(),
                                  [](const SwitcherRow& r) { return r.customIndex.has_value(); });
    ASSERT_NE(row, c.panel().rows.end());
    c.panel().setHovered(int(row - c.panel().rows.begin()), 1); // removed.txt
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown(), QStringList{removed}) << "kept.txt went while the panel showed";
    const auto [selRow, selCol] = c.selection();
    ASSERT_GE(selRow, 0);
    ASSERT_GE(selCol, 0);
    EXPECT_EQ(c.panel().rows[size_t(selRow)].items[size_t(selCol)].pinnedPath, removed);
    c.panel().dismiss();
}

// A web shortcut changed on the disk: the worker's look reads its new
// address, and the showing that makes its tile again reads no file for it
// (the main thread's watch would fail the test).
TEST_F(EntryLooksOffMain, aChangedWebShortcutsAddressIsReadByTheWorker) {
    const QString link = test::writeFile(QStringLiteral("Docs/site.url"),
                                         "[InternetShortcut]\nURL=https://one.example/\n");
    c.startup().customTabs = {CustomTab{QStringLiteral("Docs"), {kept, link}}};
    c.panel().reload();
    const auto name = [this, &link] {
        for (const SwitcherRow& row : c.panel().rows)
            for (const SwitcherItem& item : row.items)
                if (item.pinnedPath == link)
                    return item.name;
        return QString();
    };
    ASSERT_EQ(name(), QStringLiteral("one.example"));

    test::writeFile(QStringLiteral("Docs/site.url"),
                    "[InternetShortcut]\nURL=https://another.example/\n");
    c.panel().show();
    EXPECT_EQ(name(), QStringLiteral("one.example")) << "the panel shows from memory";
    c.panel().dismiss();
    runOnAWorker(looks);
    QCoreApplication::processEvents(); // taken while hidden: the next showing makes the tile
    c.panel().show();
    EXPECT_EQ(name(), QStringLiteral("another.example"));
    c.panel().dismiss();
}

// The worker's look may end after the program has let go of its services (a
// quit, or a test's end): it needs nothing of what is installed, only what it
// was given.
TEST_F(EntryLooksOffMain, theWorkersLookNeedsNoInstalledServices) {
    c.panel().show();
    ASSERT_EQ(looks.size(), 1u);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    {
        // An empty record on top stands for none: the controller's own record,
        // which its parts hold, stays alive beneath it.
        const platform::ServicesGuard none{platform::Services{}};
        runOnAWorker(looks);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, removed}));
    c.panel().dismiss();
}

// A summons that comes before the rows were ever made (a busy start), or an
// entry that came without an edit, has no look in memory: the showing looks
// at those entries itself rather than show the row without them.
TEST_F(EntryLooksOffMain, anEntryNeverLookedAtIsLookedAtByTheShowing) {
    const QString fresh = test::writeFile(QStringLiteral("Docs/fresh.txt"), "f");
    c.startup().customTabs = {CustomTab{QStringLiteral("Docs"), {kept, fresh}}};
    c.panel().show();
    EXPECT_EQ(shown(), (QStringList{kept, fresh}));
    c.panel().dismiss();
}

} // namespace
