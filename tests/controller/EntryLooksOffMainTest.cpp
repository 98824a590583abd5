// A showing of the panel looks at no file on the main thread: the tiles come
// from the entries as they were last looked at, the disk is looked at on a
// worker, and what the worker found is taken on the main thread only while
// no later look was asked for or taken there. (The controller's tests watch
// the main thread: a look during the showing fails the test by itself.)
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
    // The worker looks while the file is there ...
    runOnAWorker(looks);
    // ... and before its answer is let in, the file goes and a rebuild here
    // looks at the disk itself.
    ASSERT_TRUE(QFile::remove(removed));
    c.panel().reload();
    EXPECT_EQ(shown(), QStringList{kept});
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{kept}) << "the older look brought back a removed file";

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
    EXPECT_EQ(shown(), QStringList{kept});
    runOnAWorker(looks);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{kept, later}));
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
