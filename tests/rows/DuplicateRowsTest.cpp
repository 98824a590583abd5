// Duplicating rows in place and copying them into other workspaces.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "model/RunningAppsKeys.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingFakes.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace {

using Q = QuillomarController;
using rows_test::namedRows;

TEST(DuplicateName, theFirstCopyNameNoRowHasInAnyCase) {
    const auto rows = [](QStringList list) {
        std::vector<CustomTab> tabs;
        for (const QString& name : list)
            tabs.push_back(CustomTab{.name = name, .paths = {}});
        return tabs;
    };
    std::vector<CustomTab> many = rows({"Work", "Work Copy"});
    for (int n = 2; n <= 1000; ++n)
        many.push_back(CustomTab{.name = QStringLiteral("Work Copy %1").arg(n), .paths = {}});
    const QString longName(10000, u'x');
    struct Case {
        QString name;
        std::vector<CustomTab> tabs;
        QString expected;
    } const cases[] = {
        {"Work", rows({"Work"}), "Work Copy"},
        {"Work", rows({"Work", "Work Copy"}), "Work Copy 2"},
        {"Work", rows({"Work", "work copy", "WORK COPY 2"}), "Work Copy 3"},
        {"Work Copy", rows({"Work Copy"}), "Work Copy Copy"},
        {"Work", many, "Work Copy 1001"},
        {"עבודה", rows({"עבודה"}), "עבודה Copy"},
        {"Two\nlines", rows({"Two\nlines"}), "Two\nlines Copy"},
        {longName, rows({longName}), longName + " Copy"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RowEditingPart::duplicateName(k.name, k.tabs), k.expected)
            << k.name.left(20).toStdString();
}

class DuplicateRows : public ::testing::Test {
protected:
    void SetUp() override {
        // A | B C side by side | running apps beside D | E
        c.startup().customTabs = namedRows("ABCDE", {"", "p", "p", "R", ""});
        c.startup().customTabs[1].shrunk = true;
        c.startup().customTabs[1].hidden = true;
        c.startup().customTabs[1].color = "#FF0000";
        c.startup().customTabs[1].paths = {"/b"};
        c.startup().runningPosition = 3;
        platform::SettingsStore::standard().set(runningapps::pairIDKey, QStringLiteral("R"));
        c.startup().saveTabs();
    }
    QString shown() const {
        QString out;
        for (int i = 0; i <= int(c.startup().customTabs.size()); ++i) {
            if (i == c.startup().runningPosition)
                out += "|run|";
            if (i < int(c.startup().customTabs.size()))
                out += c.startup().customTabs[size_t(i)].name + " ";
        }
        return out.trimmed();
    }
    test::FakeDialogService& dialogs = *test::env().dialogs;
    Q c;
};

TEST_F(DuplicateRows, aCopyStandsBelowTheWholeLineAsAVisibleRowOfItsOwn) {
    struct Case {
        int row;
        QString expected;
    } const cases[] = {
        {2, "A B C C Copy |run|D E"}, // below the line, before running apps
        {1, "A B C B Copy |run|D E"}, // from its first part too
        {0, "A A Copy B C |run|D E"}, // a plain row
        {3, "A B C |run|D D Copy E"}, // beside running apps: after that line
        {4, "A B C |run|D E E Copy"}, // the last row
    };
    for (const Case& k : cases) {
        SetUp();
        c.startup().undoSnapshots.clear();
        c.rowEditing().duplicateRow(k.row);
        EXPECT_EQ(shown(), k.expected) << k.row;
        ASSERT_EQ(c.startup().undoSnapshots.size(), 1u);
        EXPECT_EQ(c.startup().undoSnapshots.back().what, "Duplicate Row");
        EXPECT_FALSE(c.rowEditing().pendingRowSlot);
    }
    SetUp();
    c.rowEditing().duplicateRow(1);
    const CustomTab& copy = c.startup().customTabs[3];
    EXPECT_EQ(copy.name, "B Copy");
    EXPECT_EQ(copy.paths, QStringList{"/b"});
    EXPECT_TRUE(copy.shrunk.value_or(false));
    EXPECT_EQ(copy.color, "#FF0000");
    EXPECT_FALSE(copy.hidden);
    EXPECT_FALSE(copy.pairID);
    c.rowEditing().duplicateRow(1);
    EXPECT_EQ(c.startup().customTabs[3].name, "B Copy 2");
    c.undo();
    c.undo();
    EXPECT_EQ(shown(), "A B C |run|D E");
    c.redo();
    EXPECT_EQ(shown(), "A B C B Copy |run|D E");

    for (const int bad : {-1, 6, 99})
        c.rowEditing().duplicateRow(bad);
    EXPECT_EQ(shown(), "A B C B Copy |run|D E");
}

class CopyRows : public DuplicateRows {
protected:
    void SetUp() override {
        DuplicateRows::SetUp();
        c.workspacesPart().workspaces = {Workspace{.id = "home",
                                                   .name = "Home",
                                                   .tabs = {},
                                                   .runningPosition = 0,
                                                   .color = {},
                                                   .runningApps = {}},
                                         Workspace{.id = "work",
                                                   .name = "Work",
                                                   .tabs = namedRows("X"),
                                                   .runningPosition = 0,
                                                   .color = {},
                                                   .runningApps = {}},
                                         Workspace{.id = "play",
                                                   .name = "Play",
                                                   .tabs = {},
                                                   .runningPosition = 0,
                                                   .color = {},
                                                   .runningApps = {}}};
        c.workspacesPart().activeWorkspaceID = "home";
        c.startup().saveTabs();
    }
};

TEST_F(CopyRows, aCopyGoesLastIntoTheOtherWorkspaceAndIsToldOf) {
    QStringList others;
    for (const auto& w : c.workspacesPart().otherWorkspaces())
        others << w.id + "=" + w.name;
    EXPECT_EQ(others, (QStringList{"work=Work", "play=Play"}));
    c.startup().customTabs[0].name = "Changed since the last save";
    c.rowEditing().copyRow(1, "work");
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(stored[1].tabs.size(), 2u);
    const CustomTab& copy = stored[1].tabs[1];
    EXPECT_EQ(copy.name, "B");
    EXPECT_FALSE(copy.pairID);
    EXPECT_FALSE(copy.hidden);
    EXPECT_TRUE(copy.shrunk.value_or(false));
    // The live rows were saved first, into their own workspace too.
    EXPECT_EQ(stored[0].tabs[0].name, "Changed since the last save");
    EXPECT_EQ(stored[0].tabs.size(), 5u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Row copied");
    EXPECT_EQ(dialogs.shown()[0].text, "“B” is now also in the “Work” workspace.");
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
    {
        const LanguageOverride french(QStringLiteral("fr"));
        EXPECT_EQ(L(dialogs.shown()[0].title), "Rangée copiée");
        EXPECT_EQ(L(dialogs.shown()[0].text),
                  "« B » est maintenant aussi dans l’espace de travail « Work ».");
    }

    // The active workspace (whose stored rows the next save writes over),
    // an unknown one and a row that is not there: nothing, and no alert.
    const QByteArray before =
        WorkspaceStore::encode(WorkspaceStore::load(platform::SettingsStore::standard()));
    c.rowEditing().copyRow(1, "home");
    c.rowEditing().copyRow(1, "nowhere");
    c.rowEditing().copyRow(9, "play");
    c.rowEditing().copyRow(-1, "play");
    EXPECT_EQ(WorkspaceStore::encode(WorkspaceStore::load(platform::SettingsStore::standard())),
              before);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(c.startup().customTabs.size(), 5u);
}

TEST_F(CopyRows, aCopyThatCannotBeStoredIsToldAsAFailedSaveAndKeptInMemory) {
    // A store whose file cannot be written: its folder is a plain file.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    ASSERT_FALSE(failing.set(QStringLiteral("probe"), true));
    platform::SettingsStore::setStandard(&failing);

    c.rowEditing().copyRow(1, "work");
    c.rowEditing().copyRow(2, "play");
    test::env().scheduler->runPending();
    platform::SettingsStore::setStandard(test::env().settings.get());

    QStringList titles;
    for (const auto& shown : dialogs.shown())
        titles << shown.title;
    EXPECT_EQ(titles, QStringList{"Your rows could not be saved."}) << "told once, nothing copied";
    // The copies wait in the list for the next save that works.
    ASSERT_EQ(c.workspacesPart().workspaces[1].tabs.size(), 2u);
    EXPECT_EQ(c.workspacesPart().workspaces[1].tabs[1].name, "B");
    ASSERT_EQ(c.workspacesPart().workspaces[2].tabs.size(), 1u);
    EXPECT_EQ(c.workspacesPart().workspaces[2].tabs[0].name, "C");
    c.startup().saveTabs();
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].tabs.size(), 2u);
    EXPECT_EQ(stored[2].tabs.size(), 1u);
}

TEST_F(CopyRows, withOneWorkspaceThereIsNoOtherToCopyTo) {
    c.workspacesPart().workspaces.resize(1);
    EXPECT_TRUE(c.workspacesPart().otherWorkspaces().empty());
    c.workspacesPart().workspaces.clear();
    EXPECT_TRUE(c.workspacesPart().otherWorkspaces().empty());
}

} // namespace
