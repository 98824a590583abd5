/*
 * Checks how the stored row list and the stored position of the running applications become the
 * controller's rows, and what loading leaves in the settings. Each test puts values into the
 * shared fake settings store and makes a controller. It then loads through loadTabs alone or
 * through start, and compares the startup part with what is expected and, in several tests, with
 * the store's contents. A list that cannot be read gives way to a single Favorites row, while the
 * original is kept under a key of its own and one dialog tells of it. Scheduled work is run before
 * dialogs are counted.
 */
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/RunningAppsKeys.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace {

// Names in row order, so that one comparison checks the count, the order and whether the fallback
// row was taken.
QStringList names(const std::vector<CustomTab>& tabs) {
    QStringList l;
    for (const CustomTab& t : tabs)
        l.append(t.name);
    return l;
}

// Row B's empty path list is readable, unlike a missing one. Row C is hidden but still counts as a
// row, which makes 3 the highest position here.
const QByteArray threeRows =
    R"([{"name":"A","paths":["/a"]},{"name":"B","paths":[]},{"name":"C","paths":[],"hidden":true}])";

TEST(LoadTabs, storedValuesAndPositions) {
    struct Case {
        const char* what;
        // No value leaves the key unset, which is a different case from a stored empty value.
        std::optional<QVariant> stored;
        std::optional<QVariant> position;
        QStringList rows;
        int running;
        // Whether the stored value must turn up under unreadableTabsKey, with exactly one dialog
        // shown for it.
        bool kept;
    };
    // The position is clamped to 0 up to the number of rows: with three rows, 7 gives 3, -2 gives
    // 0 and 2 stays 2. The huge one, 2^40, has only zeros in its low 32 bits, so narrowing it to a
    // 32-bit int before clamping would give 0 instead of 3. After a fallback the limit is the one
    // Favorites row, so a stored 1 stays 1. An empty list is a valid list of no rows, whereas
    // empty data brings the fallback with nothing kept. The truncated case ends inside the second
    // row.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, {"Favorites"}, 0, false},
        {"empty list", QVariant(QByteArray("[]")), QVariant(qint64(5)), {}, 0, false},
        {"three rows, far position",
         QVariant(threeRows),
         QVariant(qint64(7)),
         {"A", "B", "C"},
         3,
         false},
        {"three rows, negative position",
         QVariant(threeRows),
         QVariant(qint64(-2)),
         {"A", "B", "C"},
         0,
         false},
        {"three rows, position inside",
         QVariant(threeRows),
         QVariant(qint64(2)),
         {"A", "B", "C"},
         2,
         false},
        {"position of the wrong type",
         QVariant(threeRows),
         QVariant(QVariantList{1}),
         {"A", "B", "C"},
         0,
         false},
        {"huge position",
         QVariant(threeRows),
         QVariant(qint64(1) << 40),
         {"A", "B", "C"},
         3,
         false},
        {"one row lacks paths",
         QVariant(QByteArray(R"([{"name":"A","paths":[]},{"name":"B"}])")),
         std::nullopt,
         {"Favorites"},
         0,
         true},
        {"a colour of the wrong type",
         QVariant(QByteArray(R"([{"name":"A","paths":[],"color":3}])")),
         QVariant(qint64(1)),
         {"Favorites"},
         1,
         true},
        {"truncated", QVariant(threeRows.left(40)), std::nullopt, {"Favorites"}, 0, true},
        {"text instead of data",
         QVariant(QString::fromUtf8(threeRows)),
         std::nullopt,
         {"Favorites"},
         0,
         true},
        {"a dictionary",
         QVariant(QVariantMap{{"name", "A"}}),
         std::nullopt,
         {"Favorites"},
         0,
         true},
        {"empty data", QVariant(QByteArray()), std::nullopt, {"Favorites"}, 0, false},
    };
    for (const Case& c : cases) {
        auto& store = *test::env().settings;
        // Empties the store, or a value kept by an earlier case would still be there for the next.
        store.replaceAll({});
        if (c.stored)
            store.set(StartupPart::tabsKey, *c.stored);
        if (c.position)
            store.set(runningapps::positionKey, *c.position);
        // The dialogs add up over the cases, so each case compares the difference.
        const size_t alertsBefore = test::env().dialogs->shown().size();

        QuillomarController controller;
        controller.panel().loadTabs();
        test::env().scheduler->runPending();

        EXPECT_EQ(names(controller.startup().customTabs), c.rows) << c.what;
        EXPECT_EQ(controller.startup().runningPosition, c.running) << c.what;
        // Loading never writes the row list itself, and keeps what it cannot read.
        EXPECT_EQ(store.object(StartupPart::tabsKey), c.stored) << c.what;
        // The whole stored value is kept as it was, not the rows that could be parsed: the
        // dictionary case expects the same dictionary back.
        EXPECT_EQ(store.object(StartupPart::unreadableTabsKey),
                  c.kept ? c.stored : std::optional<QVariant>())
            << c.what;
        EXPECT_EQ(test::env().dialogs->shown().size() - alertsBefore, c.kept ? 1u : 0u) << c.what;
    }
}

// A row with a folderPath gets that folder among its paths and has foldersOnly set, even where
// false was stored, as in Empty. The folder is appended only if no path equals it exactly: Listed
// keeps its two paths, while Case gains a second one because its path differs in letter case.
// Plain has no folderPath and keeps its false.
TEST(LoadTabs, olderFolderRowsBecomeFolderRows) {
    test::env().settings->set(StartupPart::tabsKey, QByteArray(R"([
        {"name":"Listed","paths":["/x","/Users/me/Docs"],"folderPath":"/Users/me/Docs"},
        {"name":"Empty","paths":[],"folderPath":"/Users/me/Music","foldersOnly":false},
        {"name":"Case","paths":["/users/me/docs"],"folderPath":"/Users/me/Docs"},
        {"name":"Plain","paths":["/y"],"foldersOnly":false}])"));
    QuillomarController c;
    c.panel().loadTabs();
    ASSERT_EQ(c.startup().customTabs.size(), 4u);
    EXPECT_EQ(c.startup().customTabs[0].paths, (QStringList{"/x", "/Users/me/Docs"}));
    EXPECT_EQ(c.startup().customTabs[1].paths, QStringList{"/Users/me/Music"});
    EXPECT_EQ(c.startup().customTabs[2].paths, (QStringList{"/users/me/docs", "/Users/me/Docs"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.startup().customTabs[i].foldersOnly, std::optional<bool>(true)) << i;
        EXPECT_FALSE(c.startup().customTabs[i].folderPath) << i;
    }
    EXPECT_EQ(c.startup().customTabs[3].foldersOnly, std::optional<bool>(false));

    c.startup().saveTabs();
    // Looks for the key in the raw bytes, since the decoded rows could not show whether it was
    // written.
    const QByteArray saved = *test::env().settings->data(StartupPart::tabsKey);
    EXPECT_FALSE(saved.contains("folderPath"));
}

TEST(LoadTabs, theKeptValueOutlivesTheFallbackAndIsToldOnce) {
    auto& store = *test::env().settings;
    // The null name in the second row makes the whole list unreadable, the good first row
    // included.
    const QByteArray broken = R"([{"name":"Mine","paths":["/important"]},{"name":null}])";
    store.set(StartupPart::tabsKey, broken);
    {
        QuillomarController c;
        c.start();
        test::env().scheduler->runPending();
        c.startup().saveTabs(); // writes the fallback row over the stored list
        test::env().scheduler->runPending();
    }
    // Saving the fallback replaced the list under tabsKey, so this copy is now the only place that
    // still holds the user's row.
    EXPECT_EQ(store.data(StartupPart::unreadableTabsKey), broken);
    EXPECT_EQ(store.data(StartupPart::tabsKey),
              CustomTab::encodeList({CustomTab{"Favorites", {}}}));

    // Broken again with the same bytes: nothing new to keep, nothing to tell.
    QuillomarController c;
    store.set(StartupPart::tabsKey, broken);
    c.panel().loadTabs();
    // An empty value, of whatever type, never replaces what was kept.
    for (const QVariant& empty : {QVariant(QByteArray()), QVariant(QString()),
                                  QVariant(QVariantList()), QVariant(QVariantMap())}) {
        store.set(StartupPart::tabsKey, empty);
        c.panel().loadTabs();
        EXPECT_EQ(names(c.startup().customTabs), QStringList{"Favorites"}) << empty.typeName();
        EXPECT_EQ(store.data(StartupPart::unreadableTabsKey), broken) << empty.typeName();
    }
    test::env().scheduler->runPending();
    EXPECT_EQ(store.data(StartupPart::unreadableTabsKey), broken);
    // One dialog for both controllers together: the first load told of the value, and the five
    // loads after it added none.
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    EXPECT_EQ(test::env().dialogs->shown()[0].title, "Your rows could not be read.");
}

// The whole start, not loadTabs alone: it also makes a workspace when none is stored and gives it
// the loaded rows.
TEST(LoadTabs, startLoadsRowsAndMakesTheFirstWorkspace) {
    test::env().settings->set(StartupPart::tabsKey, threeRows);
    test::env().settings->set(runningapps::positionKey, qint64(1));
    QuillomarController c;
    c.start();
    test::env().scheduler->runPending();
    EXPECT_EQ(names(c.startup().customTabs), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(c.startup().runningPosition, 1);
    ASSERT_EQ(c.workspacesPart().workspaces.size(), 1u);
    EXPECT_EQ(c.workspacesPart().workspaces[0].id, "default");
    EXPECT_EQ(c.workspacesPart().workspaces[0].name, "Default");
    // Read back from the settings, so the workspace must have been written and not just held in
    // memory.
    EXPECT_EQ(names(WorkspaceStore::load(platform::SettingsStore::standard()).at(0).tabs),
              (QStringList{"A", "B", "C"}));
}

TEST(LoadTabs, aHundredThousandRowsLoadAndSaveWhole) {
    std::vector<CustomTab> many;
    many.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        many.push_back(CustomTab{QString::number(i), {QStringLiteral("/p/%1").arg(i)}});
    const QByteArray stored = CustomTab::encodeList(many);
    test::env().settings->set(StartupPart::tabsKey, stored);
    // Twice the number of rows, so the position is expected to be clamped to 100000.
    test::env().settings->set(runningapps::positionKey, qint64(200000));

    QuillomarController c;
    c.start();
    // The turn after start reads them; making 100,000 rows is another test's.
    c.readyPanel();
    ASSERT_EQ(c.startup().customTabs.size(), 100000u);
    EXPECT_EQ(c.startup().customTabs.back().paths, QStringList{"/p/99999"});
    EXPECT_EQ(c.startup().runningPosition, 100000);
    // Compared byte for byte before and after saving: loading leaves the list alone, and encoding
    // the loaded rows gives the same bytes again.
    EXPECT_EQ(test::env().settings->data(StartupPart::tabsKey), stored);
    c.startup().saveTabs();
    EXPECT_EQ(test::env().settings->data(StartupPart::tabsKey), stored);
}

TEST(LoadTabs, aOneMegabyteNameLoadsAndIsSavedUnchanged) {
    // 1 << 20 is 1,048,576 characters, each one byte in UTF-8.
    const QString huge(1 << 20, QChar(u'x'));
    test::env().settings->set(StartupPart::tabsKey,
                              CustomTab::encodeList({CustomTab{huge, {QStringLiteral("/a")}}}));
    QuillomarController c;
    c.start();
    test::env().scheduler->runPending();
    ASSERT_EQ(c.startup().customTabs.size(), 1u);
    EXPECT_EQ(c.startup().customTabs[0].name, huge);
    c.startup().saveTabs();
    // Decoded again from the saved bytes, so a name cut short on writing would show here.
    EXPECT_EQ(CustomTab::decodeList(*test::env().settings->data(StartupPart::tabsKey))->at(0).name,
              huge);
}

} // namespace
