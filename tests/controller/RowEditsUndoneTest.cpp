// The startup part's undo and redo meeting the row-editing part's edits: each
// named edit is one step that gives back exactly the rows, the running-apps
// row's place and its pair identifier, and the lines the panel shows.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "rows/RowEditingPart.h"
#include "rows/RowEditingSupport.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"

#include <gtest/gtest.h>

namespace {

// What an edit leaves: the rows as stored, the running-apps position and its
// pair identifier.
struct RowsState {
    QByteArray tabs;
    int position;
    std::optional<QVariant> pair;
    bool operator==(const RowsState&) const = default;
};

struct RowEditsUndone : ::testing::Test {
    void SetUp() override {
        // The commands that ask dismiss the panel and show it again.
        c.panel().buildPanel();
        RowEditingPart::setPairIDSource([this] { return QStringLiteral("N%1").arg(++made); });
    }
    void TearDown() override { RowEditingPart::setPairIDSource({}); }
    RowsState state() const {
        return {CustomTab::encodeList(c.startup().customTabs), c.startup().runningPosition,
                rows_test::store().object(PanelPart::runningPairKey)};
    }
    QString lines() const { return rows_test::linesSummary(c.panel().rows); }

    int made = 0;
    tiles_test::FakeIcons icons;
    QuillomarController c;
};

TEST_F(RowEditsUndone, everyEditWithAnUndoNameIsUndoneAndRedoneExactly) {
    auto& dialogs = *test::env().dialogs;
    for (const rows_test::UndoableEdit& k : rows_test::undoableEdits()) {
        SCOPED_TRACE(k.what);
        rows_test::store().remove(PanelPart::runningPairKey);
        c.startup().setRows(rows_test::undoableRows(), 0); // as loading puts them in force
        c.panel().reload();
        ASSERT_EQ(lines(), "* A+B C D E");
        c.startup().undoSnapshots.clear();
        c.startup().redoSnapshots.clear();
        if (QLatin1String(k.what) == QLatin1String("remove"))
            dialogs.answer(platform::DialogService::firstButton);
        const RowsState before = state();
        k.edit(c.rowEditing());
        const RowsState after = state();
        ASSERT_NE(after, before);
        ASSERT_EQ(c.startup().undoSnapshots.size(), 1u);
        EXPECT_EQ(c.startup().undoSnapshots.back().what, k.undoName);
        c.undo();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(lines(), "* A+B C D E");
        c.redo();
        EXPECT_EQ(state(), after);
    }
}

} // namespace
