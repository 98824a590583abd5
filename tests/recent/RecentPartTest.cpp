#include "recent/RecentPart.h"

#include <gtest/gtest.h>

namespace {

// The rows and tiles the part is given, without a controller.
struct FakeNeeds final : RecentNeeds {
    std::vector<CustomTab> rows;
    QStringList asked;
    SwitcherItem tileForPath(const QString& path) override {
        asked << path;
        SwitcherItem item;
        item.name = QStringLiteral("tile of ") + path;
        return item;
    }
    const std::vector<CustomTab>& storedRows() const override { return rows; }
};

class RecentOptions : public ::testing::Test {
protected:
    FakeNeeds needs;
    RecentPart part{needs};
};

TEST_F(RecentOptions, readTheStoredRowAndReadOutsideRowsAsUnset) {
    CustomTab set;
    set.name = QStringLiteral("Recent");
    set.recentOnlyApp = QStringLiteral("/apps/editor.desktop");
    set.recentRowAppsOnly = true;
    set.recentIconSize = QStringLiteral("Large");
    set.recentUngrouped = true;
    CustomTab unset;
    unset.name = QStringLiteral("Plain");
    needs.rows = {set, unset};

    struct Case {
        int row;
        std::optional<QString> onlyApp;
        bool appsOnly;
        QString iconSize;
        bool grouped;
    };
    const Case cases[] = {
        {0, QStringLiteral("/apps/editor.desktop"), true, QStringLiteral("Large"), false},
        {1, std::nullopt, false, QStringLiteral("Medium"), true},
        {2, std::nullopt, false, QStringLiteral("Medium"), false},
        {-1, std::nullopt, false, QStringLiteral("Medium"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(part.recentOnlyApp(c.row), c.onlyApp);
        EXPECT_EQ(part.isRecentRowAppsOnly(c.row), c.appsOnly);
        EXPECT_EQ(part.recentIconSize(c.row), c.iconSize);
        EXPECT_EQ(part.isRecentGrouped(c.row), c.grouped);
    }
}

TEST_F(RecentOptions, aPathsTileComesFromTheTilesAndOnlyApplicationsRun) {
    const QString file = QStringLiteral("/home/notes.txt");
    const SwitcherItem item = part.pathItem(file, {file});
    EXPECT_EQ(needs.asked, QStringList{file});
    EXPECT_EQ(item.name, QStringLiteral("tile of /home/notes.txt"));
    EXPECT_FALSE(item.isRunning);
}

} // namespace
