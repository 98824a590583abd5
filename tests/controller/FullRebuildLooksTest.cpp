// A full rebuild (each showing of the panel) asks the disk about every entry
// of every row at once: what it shows must be what the disk holds now, tile
// for tile as each row made on its own would show it.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"
#include "tiles/TileKinds.h"
#include "tiles/TilesPart.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
        c.reload();
    }

    // Each stored row's tiles as shown, beside the same row made on its own.
    void expectShownAsMadeAlone(const char* what) {
        SCOPED_TRACE(what);
        for (const SwitcherRow& row : c.rows) {
            if (!row.customIndex)
                continue;
            const CustomTab& tab = c.startup().customTabs[size_t(*row.customIndex)];
            EXPECT_EQ(tileFacts(row.items), tileFacts(c.tiles().makeItems(tab, {})))
                << qPrintable(tab.name);
        }
    }
    qsizetype shownCount() const {
        qsizetype count = 0;
        for (const SwitcherRow& row : c.rows)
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
    c.reload();
    expectShownAsMadeAlone("after a removal, a rename and a new file");
    EXPECT_EQ(shownCount(), 61);
    for (const SwitcherRow& row : c.rows)
        for (const SwitcherItem& item : row.items)
            EXPECT_FALSE(item.pinnedPath == files[3]) << "a removed file still shows";

    // A file that became a folder of the same name is shown as the folder.
    ASSERT_TRUE(QFile::remove(files[45]));
    ASSERT_TRUE(QDir().mkpath(files[45]));
    c.reload();
    expectShownAsMadeAlone("after a file became a folder");
    EXPECT_EQ(shownCount(), 61);
}

} // namespace
