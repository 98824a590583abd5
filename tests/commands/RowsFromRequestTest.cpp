// A new row of named items asked for in words: matched against the panel's
// tiles, confirmed in the prompt (scripted here), then added and selected.
#include "commands/FakeCommandsNeeds.h"
#include "language/HereWordings.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using DialogKind = test::FakeDialogService::Kind;
// The prompt's buttons count up from firstButton in the order shown, so these two values must
// match the list "Make Row", "Cancel" that the first test checks.
constexpr int makeRow = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;

// The part on its fake needs, whose panel shows the stored rows again each
// time it comes up, after a row of running applications, so that a shown
// row's place differs from its stored index.
struct Commands : test::FakeCommands {
    // The rows are rebuilt after the base's own work, because a row just stored has no shown place
    // to select until the panel lists it.
    void showPanel() override {
        FakeCommands::showPanel();
        showStored();
    }
    // The running applications take place 0, so stored[i] is shown at rows[i + 1]: "Work" is
    // stored at 0 and shown at 1, and a row added after it is stored at 1 and shown at 2. The
    // custom index leads back from the shown row to the stored one.
    void showStored() {
        rows = {SwitcherRow("Running Apps", {})};
        for (size_t i = 0; i < stored.size(); ++i) {
            std::vector<SwitcherItem> items;
            for (const QString& path : stored[i].paths)
                items.push_back({.name = shortName(path), .filePath = path, .pinnedPath = path});
            rows.push_back(SwitcherRow(stored[i].name, items, int(i)));
        }
    }
};

struct RowsFromRequest : ::testing::Test {
    Commands c;
    test::FakeDialogService& dialogs = *test::env().dialogs;
    QString notes, clock, budget;

    void SetUp() override {
        notes = test::writeFile("docs/notes.txt", "n");
        clock = test::writeFile("docs/clock.txt", "c");
        budget = test::writeFile("docs/budget.ods", "b");
        // One stored row holds all three files and is shown at once, since the requested words are
        // matched against the shown tiles.
        c.stored = {CustomTab{.name = "Work", .paths = {notes, clock, budget}}};
        c.showStored();
        c.showing = true;
    }
    // The entries of the row made last, as the tiles' names.
    QStringList newEntries() const {
        QStringList out;
        // The entry is a copy because replace changes the string in place. A path that is none of
        // the three stays whole and fails the comparison, and a file entered twice shows up twice.
        for (QString entry : c.stored.back().paths)
            out << entry.replace(notes, "notes").replace(clock, "clock").replace(budget, "budget");
        return out;
    }
    // Whether the new row is selected in the panel.
    bool newRowSelected() const {
        // The selection is a place among the shown rows, while the new row is the last stored one,
        // so the two are compared through customIndex. The range is checked first because a row of
        // -1 would index outside the list.
        const auto [row, col] = c.selected;
        if (row < 0 || size_t(row) >= c.rows.size())
            return false;
        return c.rows[size_t(row)].customIndex == int(c.stored.size()) - 1 && col == 0;
    }
};

// The name passes two stages. The given one becomes the suggestion: none gives "New Row", "work
// apps" gives "Work Apps", and a capital keeps "iPhone stuff" as it is. The field's text is then
// trimmed, and one of blanks falls back to the suggestion. "notes" and "NOTES" find the same tile
// and make one entry.
TEST_F(RowsFromRequest, asksThenAddsTheRowSelected) {
    struct Case {
        const char* what;
        std::optional<QString> name;
        QStringList parts;
        std::optional<QString> typed; // nothing: the field as suggested
        QString suggested;
        QString informative;
        QString rowName;
        QStringList entries;
    };
    const std::vector<Case> cases{
        {"one entry for two words, the rest named",
         std::nullopt,
         {"notes", "NOTES", "clock", "nowhere", "nothing"},
         std::nullopt,
         "New Row",
         QStringLiteral("With: notes, clock\nCouldn’t find: nowhere, nothing\n\nName for "
                        "the row:"),
         "New Row",
         {"notes", "clock"}},
        {"a lower-case name is capitalised",
         QStringLiteral("work apps"),
         {"budget"},
         std::nullopt,
         "Work Apps",
         QStringLiteral("With: budget\n\nName for the row:"),
         "Work Apps",
         {"budget"}},
        {"a name with a capital stays",
         QStringLiteral("iPhone stuff"),
         {"budget"},
         std::nullopt,
         "iPhone stuff",
         QStringLiteral("With: budget\n\nName for the row:"),
         "iPhone stuff",
         {"budget"}},
        {"an edited name, trimmed",
         QStringLiteral("Tools"),
         {"clock"},
         QStringLiteral("  Time\n"),
         "Tools",
         QStringLiteral("With: clock\n\nName for the row:"),
         "Time",
         {"clock"}},
        {"an emptied field takes the suggestion",
         QStringLiteral("tools"),
         {"clock"},
         QStringLiteral(" \n\t"),
         "Tools",
         QStringLiteral("With: clock\n\nName for the row:"),
         "Tools",
         {"clock"}},
        {"a given name loses its line breaks",
         QStringLiteral("Line\nBreak"),
         {"clock"},
         std::nullopt,
         "Line Break",
         QStringLiteral("With: clock\n\nName for the row:"),
         "Line Break",
         {"clock"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // This drops the row the previous case added and keeps "Work". The shown rows and the call
        // list are reset with it, because the checks below count the stored rows and compare the
        // whole list of calls.
        c.stored.resize(1);
        c.showStored();
        c.calls.clear();
        const size_t shownBefore = dialogs.shown().size();
        dialogs.answer(makeRow, k.typed);
        c.makeRowFromVoice(k.name, k.parts);
        // The dialogs of earlier cases stay in the list, so it must have grown by one before its
        // last entry can be taken as this case's prompt.
        ASSERT_EQ(dialogs.shown().size(), shownBefore + 1);
        const auto& prompt = dialogs.shown().back();
        EXPECT_EQ(prompt.kind, DialogKind::Prompt);
        EXPECT_EQ(prompt.title, "Make a new row?");
        EXPECT_EQ(prompt.text, k.informative);
        EXPECT_EQ(prompt.buttons, (QStringList{"Make Row", "Cancel"}));
        EXPECT_EQ(prompt.fieldText, k.suggested);
        EXPECT_EQ(prompt.fieldSize, QSizeF(240, 24));
        ASSERT_EQ(c.stored.size(), 2u);
        EXPECT_EQ(c.stored.back().name, k.rowName);
        EXPECT_EQ(newEntries(), k.entries);
        // One undo step, taken before the row is added and stored, then the
        // panel comes back with the new row selected (shown after the
        // running applications' row).
        EXPECT_EQ(c.calls,
                  (QStringList{"putPanelAway", "bringProgramForward", "rememberRowEdit \"New Row\"",
                               "storeRows", "showPanel", "selectFirstTile 2"}));
        EXPECT_TRUE(newRowSelected());
    }
}

// The tile is found and a name is typed, so the Cancel button alone keeps the row from being made.
// The panel still comes back, but no undo step is taken and nothing is stored.
TEST_F(RowsFromRequest, cancellingChangesNothing) {
    dialogs.answer(cancel, QStringLiteral("Ignored"));
    c.makeRowFromVoice(QStringLiteral("Play"), {"notes"});
    EXPECT_EQ(c.stored.size(), 1u);
    EXPECT_EQ(c.calls, (QStringList{"putPanelAway", "bringProgramForward", "showPanel"}));
}

TEST_F(RowsFromRequest, nothingFoundIsToldWithoutAPrompt) {
    for (const bool here : {false, true}) {
        hereWordings::setInUse(here);
        c.calls.clear();
        c.makeRowFromVoice(std::nullopt, {"foo", "bar"});
        // The wording switch lives outside the fixture, so it is turned off straight after the
        // call. A failed ASSERT below leaves the test at once and would otherwise carry the switch
        // into later tests.
        hereWordings::setInUse(false);
        ASSERT_FALSE(dialogs.shown().empty());
        const auto& alert = dialogs.shown().back();
        EXPECT_EQ(alert.kind, DialogKind::Simple);
        EXPECT_EQ(alert.title, QStringLiteral("Couldn’t find those apps"));
        EXPECT_EQ(alert.text,
                  QStringLiteral("Quillomar couldn’t find “foo”, “bar” in your rows or ") +
                      (here ? QStringLiteral("installed applications.")
                            : QStringLiteral("Applications folders.")) +
                      QStringLiteral(" Try saying the name the way it’s written under the app’s "
                                     "icon."));
        EXPECT_EQ(c.stored.size(), 1u);
        EXPECT_EQ(c.calls, (QStringList{"putPanelAway", "bringProgramForward", "showPanel"}));
    }
}

TEST_F(RowsFromRequest, frenchPromptsAreTranslatedPieceByPiece) {
    LanguageOverride french{"fr"};
    c.makeRowFromVoice(std::nullopt, {"notes", "rien"});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Avec : notes\nIntrouvable : rien\n\nNom de la rangée :"));
    // The suggested default stays as written.
    EXPECT_EQ(dialogs.shown()[0].fieldText, "New Row");
    // No part is found this time, so the second dialog is the alert and not the prompt.
    c.makeRowFromVoice(std::nullopt, {"rien"});
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("Quillomar n’a pas trouvé « rien » dans vos rangées ni dans vos "
                             "dossiers Applications. Essayez de dire le nom tel qu’il est écrit "
                             "sous l’icône de l’app."));
}

// A sync may replace the rows while the prompt is up: the row goes after
// the rows then stored, and is the one selected.
TEST_F(RowsFromRequest, aPromptAnsweredAfterTheRowsChanged) {
    // The function runs while the prompt is up and turns one stored row into three. The new row is
    // then stored at 3, whereas an index worked out before the prompt would have been 1, which is
    // now "B".
    dialogs.answer(makeRow, std::nullopt, [this] {
        c.stored = {CustomTab{.name = "A", .paths = {notes}},
                    CustomTab{.name = "B", .paths = {budget}},
                    CustomTab{.name = "C", .paths = {clock}}};
        c.showStored();
    });
    c.makeRowFromVoice(QStringLiteral("New"), {"clock"});
    ASSERT_EQ(c.stored.size(), 4u);
    EXPECT_EQ(c.stored.back().name, "New");
    EXPECT_TRUE(newRowSelected());
}

TEST_F(RowsFromRequest, manyPartsMakeOneEntryEach) {
    // The 10,000 repeats of one name collapse into a single entry, and the long name that matches
    // nothing adds none.
    QStringList parts(10000, QStringLiteral("notes"));
    parts << QString(10000, u'x');
    dialogs.answer(makeRow);
    c.makeRowFromVoice(std::nullopt, parts);
    EXPECT_EQ(newEntries(), QStringList{"notes"});
}

TEST_F(RowsFromRequest, theExecutorClearsTheSearchAndPassesTheFirstName) {
    c.setSearchText("new row with clock");
    c.applySearch(false);
    dialogs.answer(makeRow);
    c.carryOut({.action = AIPlan::Action::newRowWithItems,
                .rowNames = {"timers", "ignored"},
                .items = {"clock"}});
    // The exact count makes a second clearing fail too. The plan carries two names for one row:
    // the first, "timers", is used and capitalised as a suggestion is.
    EXPECT_EQ(c.calls.count("clearSearch false"), 1);
    EXPECT_EQ(c.stored.back().name, "Timers");
    EXPECT_EQ(newEntries(), QStringList{"clock"});
}

} // namespace
