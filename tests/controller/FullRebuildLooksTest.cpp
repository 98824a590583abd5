// A rebuild has a worker ask the disk about every entry of every row at once,
// and the next rebuild (the next showing's) takes what it found: what that
// shows must be what the disk holds now, tile for tile as each row made on
// its own would show it.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/Workers.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"
#include "tiles/TilesPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QStringList tileFacts(const std::vector<SwitcherItem>& items) {
    QStringList out;
    for (const SwitcherItem& item : items)
        out.append(
            QStringLiteral("%1=%2%3").arg(item.name, item.pinnedPath.value_or(QString()),
                                          item.isSeparator ? QStringLiteral(" |") : QString()));
    return out;
}

struct FullRebuildLooks : ::testing::Test {
    tiles_test::FakeIcons icons;
    QuillomarController c;
    QStringList files;

    void SetUp() override {
        // More entries than one thread looks at alone.
        for (int i = 0; i < 60; ++i)
            files.append(test::writeFile(QStringLiteral("Docs/file %1.txt").arg(i), "x"));
        c.startup().customTabs = {
            CustomTab{QStringLiteral("A"), files.mid(0, 20) << QStringLiteral("https://a.example")},
            CustomTab{QStringLiteral("B"), files.mid(20, 20) << tiles::newSeparatorEntry()},
            CustomTab{QStringLiteral("C"),
                      files.mid(40, 20) << test::env().home + QStringLiteral("/Docs/later.txt")},
        };
        c.panel().reload();
    }

    // Each stored row's tiles as shown, beside the same row made on its own.
    void expectShownAsMadeAlone(const char* what) {
        SCOPED_TRACE(what);
        for (const SwitcherRow& row : c.panel().rows) {
            if (!row.customIndex)
                continue;
            const CustomTab& tab = c.startup().customTabs[size_t(*row.customIndex)];
            EXPECT_EQ(tileFacts(row.items), tileFacts(c.tiles().makeItems(tab, {})))
                << qPrintable(tab.name);
        }
    }
    // A rebuild, its worker's look taken, then the next rebuild.
    void rebuildAfterTheLook() {
        c.panel().reload();
        platform::workers().waitForDone();
        QCoreApplication::processEvents();
        c.panel().reload();
    }
    qsizetype shownCount() const {
        qsizetype count = 0;
        for (const SwitcherRow& row : c.panel().rows)
            if (row.customIndex)
                count += qsizetype(row.items.size());
        return count;
    }
};

TEST_F(FullRebuildLooks, showsWhatChangedOnDiskWhileHidden) {
    expectShownAsMadeAlone("as made");
    // 60 files, the address and the separator; the later file is missing.
    EXPECT_EQ(shownCount(), 62);

    ASSERT_TRUE(QFile::remove(files[3]));
    ASSERT_TRUE(QFile::rename(files[25], test::env().home + QStringLiteral("/Docs/moved.txt")));
    test::writeFile(QStringLiteral("Docs/later.txt"), "y");
    rebuildAfterTheLook();
    expectShownAsMadeAlone("after a removal, a rename and a new file");
    EXPECT_EQ(shownCount(), 61);
    for (const SwitcherRow& row : c.panel().rows)
        for (const SwitcherItem& item : row.items)
            EXPECT_FALSE(item.pinnedPath == files[3]) << "a removed file still shows";

    // A file that became a folder of the same name is shown as the folder.
    ASSERT_TRUE(QFile::remove(files[45]));
    ASSERT_TRUE(QDir().mkpath(files[45]));
    rebuildAfterTheLook();
    expectShownAsMadeAlone("after a file became a folder");
    EXPECT_EQ(shownCount(), 61);
}

// The marks a test puts on the tiles as shown: a row made again has none.
bool allMarked(const SwitcherRow& row) {
    return !row.items.empty() &&
           std::all_of(row.items.begin(), row.items.end(),
                       [](const SwitcherItem& item) { return item.name.endsWith(u'*'); });
}
bool noneMarked(const SwitcherRow& row) {
    return std::none_of(row.items.begin(), row.items.end(),
                        [](const SwitcherItem& item) { return item.name.endsWith(u'*'); });
}

// A full rebuild makes again only the rows that changed: a stored row whose
// entries are those its tiles were made of, each found on disk as it was,
// keeps the very tiles it showed.
TEST_F(FullRebuildLooks, makesAgainOnlyTheRowsThatChanged) {
    const auto mark = [this] {
        for (SwitcherRow& row : c.panel().rows)
            for (SwitcherItem& item : row.items)
                if (!item.name.endsWith(u'*'))
                    item.name += u'*';
    };
    const auto row = [this](int custom) -> const SwitcherRow& {
        for (const SwitcherRow& r : c.panel().rows)
            if (r.customIndex == custom)
                return r;
        throw std::out_of_range("not shown");
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        int changedRow; // -1: none
    };
    const Case cases[] = {
        {"nothing", [] {}, -1},
        {"a file of B written again, longer",
         [] { test::writeFile(QStringLiteral("Docs/file 25.txt"), "longer"); }, 1},
        {"a file of A removed", [this] { ASSERT_TRUE(QFile::remove(files[3])); }, 0},
        {"the missing file of C made",
         [] { test::writeFile(QStringLiteral("Docs/later.txt"), "y"); }, 2},
        {"a file of C became a folder",
         [this] {
             ASSERT_TRUE(QFile::remove(files[45]));
             ASSERT_TRUE(QDir().mkpath(files[45]));
         },
         2},
        {"an entry of B taken out", [this] { c.startup().customTabs[1].paths.removeAt(0); }, 1},
        {"A renamed (its tiles are not made of its name)",
         [this] { c.startup().customTabs[0].name = QStringLiteral("Ay"); }, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        mark();
        k.change();
        rebuildAfterTheLook();
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            if (r == k.changedRow)
                EXPECT_TRUE(noneMarked(row(r))) << "a changed row is made again";
            else
                EXPECT_TRUE(allMarked(row(r))) << "an unchanged row keeps its tiles";
        }
        // What it shows is what the disk holds, marks aside.
        for (SwitcherRow& shown : c.panel().rows)
            for (SwitcherItem& item : shown.items)
                if (item.name.endsWith(u'*'))
                    item.name.chop(1);
        expectShownAsMadeAlone(k.what);
    }
}

// Kept tiles follow what is not made of the disk: the running applications'
// dots.
TEST_F(FullRebuildLooks, keptTilesFollowTheRunningApplications) {
    const QString app = test::env().home + QStringLiteral("/Apps/Editor.app");
    ASSERT_TRUE(QDir().mkpath(app));
    c.startup().customTabs[0].paths.prepend(app);
    c.panel().reload();
    const auto editorTile = [this, &app]() -> const SwitcherItem* {
        for (const SwitcherRow& r : c.panel().rows)
            if (r.customIndex == 0)
                for (const SwitcherItem& item : r.items)
                    if (item.pinnedPath == app)
                        return &item;
        return nullptr;
    };
    ASSERT_NE(editorTile(), nullptr);
    EXPECT_FALSE(editorTile()->isRunning);
    test::env().runningApplications->apps = {
        platform::RunningApplication{.bundlePath = app, .localizedName = QStringLiteral("Editor")}};
    c.panel().reload();
    ASSERT_NE(editorTile(), nullptr);
    EXPECT_TRUE(editorTile()->isRunning);
    test::env().runningApplications->apps.clear();
    c.panel().reload();
    ASSERT_NE(editorTile(), nullptr);
    EXPECT_FALSE(editorTile()->isRunning);
}

} // namespace
