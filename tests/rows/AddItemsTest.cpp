// Adding items through the open panel and web addresses through the website dialog.
#include "language/Languages.h"
#include "platform/Places.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/FavoritesPicker.h"
#include "rows/RowEditingFakes.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using rows_test::names;
// Buttons are numbered in the order they are shown. A newly made row gets one more button at first
// + 3, which pushes Cancel to first + 4; so none and cancelOld share a number and must be matched
// to the right kind of dialog.
constexpr int first = platform::DialogService::firstButton;
constexpr int add = first, addAnother = first + 1, fromFavorites = first + 2, cancelOld = first + 3,
              none = first + 3, cancelNew = first + 4;

TEST(WebLinkEntry, onlyTextThatIsAWebAddressBecomesAnEntryAsTyped) {
    struct Case {
        const char* typed;
        std::optional<QString> expected;
    } const cases[] = {
        {"example.com", "https://example.com"},
        {"HTTP://Example.com/A b", std::nullopt},
        {"HTTP://Example.com/Path?q=1#top", "HTTP://Example.com/Path?q=1#top"},
        {"http://example.com", "http://example.com"},
        {"localhost:8080", "https://localhost:8080"},
        {"localhost", "https://localhost"},
        {"LOCALHOST:8080", std::nullopt}, // not localhost as typed
        {"intranet", std::nullopt},
        {"intranet:443/x", std::nullopt},
        {"user@mail.example.com", "https://user@mail.example.com"},
        {"bücher.de/straße", "https://bücher.de/straße"},
        {"ex%61mple.com", "https://ex%61mple.com"},
        {"a.example:99999", std::nullopt}, // no such port
        {"my site.com", std::nullopt},
        {"a.example\nb.example", std::nullopt},
        {"a.example\tb", std::nullopt},
        {"a.exam\x01ple", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"javascript:a.b", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"data:text/html,<b>x</b>", std::nullopt},
        {"ftp://files.example.com", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
    };
    // The table is decoded as UTF-8 because some addresses hold letters outside ASCII, which must
    // come back unchanged and not percent-encoded.
    for (const Case& k : cases)
        EXPECT_EQ(RowEditingPart::webLinkEntry(QString::fromUtf8(k.typed)), k.expected) << k.typed;
    // Over a million characters after the host are accepted and kept whole; length alone is no
    // reason to refuse an address.
    const QString huge = QStringLiteral("a.example/") + QString(1 << 20, u'x');
    EXPECT_EQ(RowEditingPart::webLinkEntry(huge), QStringLiteral("https://") + huge);
}

class AddItems : public ::testing::Test {
protected:
    void SetUp() override {
        // One row of each kind, used by index below: 0 takes anything, 1 only folders, 2 only
        // websites.
        needs.stored = {
            CustomTab{.name = "Apps", .paths = {"/Applications/Mail.app"}},
            CustomTab{.name = "Trips", .paths = {}, .foldersOnly = true},
            CustomTab{.name = "Sites", .paths = {"https://a.example"}, .websitesOnly = true}};
        // The place of the running apps among the rows: with 1 they sit between Apps and Trips.
        // Removing a row in front of them has to lower it.
        needs.running = 1;
    }
    std::vector<CustomTab>& tabs() { return needs.stored; }
    // The stored rows as last written, "Name: entries".
    QStringList stored() const {
        QStringList out;
        // When nothing has been written yet this gives an empty list, and value() on that gives an
        // empty string, so a missing write fails a comparison instead of crashing.
        for (const CustomTab& tab : needs.written.value_or(std::vector<CustomTab>{}))
            out << tab.name + ": " + tab.paths.join(", ");
        return out;
    }
    test::FakeDialogService& dialogs = *test::env().dialogs;
    rows_test::ScriptedChooser chooser;
    rows_test::FakeRowsNeeds needs;
    RowEditingPart part{needs, needs, needs, platform::services::current()};
};

TEST_F(AddItems, theOpenPanelAppendsWhatTheRowLacksInItsOrderWithoutAnUndoStep) {
    // Mail is already in the row and Notes is chosen twice. Only Notes and the folder are
    // appended, in the order chosen, and Mail keeps its place at the front.
    chooser.answer(QStringList{"/Applications/Notes.app", "/Applications/Mail.app", "/Users/me/a",
                               "/Applications/Notes.app"});
    part.addItems(0);
    ASSERT_EQ(chooser.asked.size(), 1u);
    const platform::FileChoice& asked = chooser.asked[0];
    EXPECT_EQ(asked.prompt, "Add");
    EXPECT_EQ(asked.message, "Choose apps, files or folders to add to “Apps”.");
    EXPECT_TRUE(asked.files && asked.folders && asked.multiple);
    EXPECT_EQ(asked.startFolder, platform::Places::current().applicationsFolder);
    EXPECT_EQ(tabs()[0].paths,
              (QStringList{"/Applications/Mail.app", "/Applications/Notes.app", "/Users/me/a"}));
    EXPECT_EQ(stored().value(0),
              "Apps: /Applications/Mail.app, /Applications/Notes.app, /Users/me/a");
    // No undo step: Undo goes back past the addition to the step before it.
    EXPECT_TRUE(needs.undoPoints.empty());
    // The panel steps aside for the open panel and comes back.
    EXPECT_EQ(needs.calls,
              (QStringList{"putPanelAway", "bringProgramForward", "storeRows", "showPanel"}));

    // A row for folders only asks for folders and starts in the home folder instead of the
    // applications folder.
    chooser.answer(QStringList{QDir::homePath() + "/Trips/Rome"});
    part.addItems(1);
    EXPECT_EQ(chooser.asked[1].message, "Choose folders to add to “Trips”.");
    EXPECT_FALSE(chooser.asked[1].files);
    EXPECT_TRUE(chooser.asked[1].folders);
    EXPECT_EQ(chooser.asked[1].startFolder, QDir::homePath());
    EXPECT_EQ(tabs()[1].paths, QStringList{QDir::homePath() + "/Trips/Rome"});
}

TEST_F(AddItems, nothingIsAskedForNoRowAndNothingAddedWhenCancelledOrTheRowWent) {
    // With three rows, 3 is the first index past the end; none of these may open a panel or a
    // dialog.
    for (const int bad : {-1, 3, 1 << 30})
        part.addItems(bad);
    EXPECT_TRUE(chooser.asked.empty());
    EXPECT_TRUE(dialogs.shown().empty());

    // No answer is scripted, which the chooser treats as a cancel.
    part.addItems(0); // cancelled
    EXPECT_EQ(tabs()[0].paths, QStringList{"/Applications/Mail.app"});

    // The rows were replaced while the panel was open: the row has another
    // name now, so its index names another row.
    chooser.answer(QStringList{"/x"},
                   [this] { tabs() = {CustomTab{.name = "Other", .paths = {"/o"}}}; });
    part.addItems(0);
    EXPECT_EQ(tabs()[0].paths, QStringList{"/o"});
    // Moved, it is found where it went.
    tabs() = {CustomTab{.name = "B", .paths = {}}, CustomTab{.name = "A", .paths = {}}};
    // The swap happens while the panel is open: row A moves from index 1 to 0, and the chosen item
    // must follow it by name instead of going to whatever is now at index 1.
    chooser.answer(QStringList{"/x"}, [this] { std::swap(tabs()[0], tabs()[1]); });
    part.addItems(1);
    EXPECT_EQ(tabs()[0].paths, QStringList{"/x"});
    EXPECT_TRUE(tabs()[1].paths.isEmpty());
}

TEST_F(AddItems, tenThousandChosenItemsAreAddedOnceEach) {
    QStringList many;
    // The remainder makes the last 3000 names repeat the first 3000, which leaves 7000 different
    // ones.
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("/data/f%1").arg(i % 7000);
    many << "/Applications/Mail.app"
         << "/data/with\nnewline";
    chooser.answer(many);
    part.addItems(0);
    // Mail, which was there and is not added again, then the 7000 files, then the path with a line
    // break, which must survive as a single entry.
    EXPECT_EQ(tabs()[0].paths.size(), 1 + 7000 + 1);
    EXPECT_EQ(tabs()[0].paths.last(), "/data/with\nnewline");
    ASSERT_TRUE(needs.written);
    EXPECT_EQ(needs.written->at(0).paths, tabs()[0].paths);
}

TEST_F(AddItems, aWebsiteRowAsksForAddressesOneAtATime) {
    // For a website row the same command leads to the dialog instead of the open panel. No answer
    // is scripted, so it ends as cancelled, but it counts as the first dialog shown and shifts the
    // indexes below by one.
    part.addItems(2); // its add tile
    EXPECT_TRUE(chooser.asked.empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Add a website to “Sites”");
    EXPECT_EQ(dialogs.shown()[0].buttons,
              (QStringList{"Add", "Add Another", "From Favorites…", "Cancel"}));

    dialogs.answer(addAnother, "  www.Example.org/news \n");
    dialogs.answer(addAnother, "not a site");
    // This address was the row's first entry. Adding it again moves it behind the new one instead
    // of listing it twice.
    dialogs.answer(add, "https://a.example");
    part.addWebsite(2, false);
    // One dialog from the add tile and three from the answers. Each text reports on the answer
    // before it, so the refusal of "not a site" shows in the last one.
    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown()[1].text,
              "Type or paste its address, for example example.com, or choose From Favorites… to "
              "add the websites in your browser's favorites folders.");
    EXPECT_EQ(dialogs.shown()[2].text, "Added Example.org. Type the next address.");
    EXPECT_EQ(dialogs.shown()[3].text, "“not a site” doesn’t look like a web address. Try "
                                       "something like example.com.");
    // A present address moves to the end; each is one undo step.
    EXPECT_EQ(tabs()[2].paths, (QStringList{"https://www.Example.org/news", "https://a.example"}));
    // Each undo step holds the row as it was before its address.
    ASSERT_EQ(needs.undoPoints.size(), 2u);
    EXPECT_EQ(needs.undoPoints.back().what, "Add Website");
    EXPECT_EQ(needs.undoPoints[1].rows[2].paths,
              (QStringList{"https://a.example", "https://www.Example.org/news"}));
    EXPECT_EQ(needs.undoPoints[0].what, "Add Website");
    EXPECT_EQ(needs.undoPoints[0].rows[2].paths, QStringList{"https://a.example"});
    EXPECT_EQ(stored().value(2), "Sites: https://www.Example.org/news, https://a.example");
    tabs()[2].paths = QStringList{"https://a.example"};

    // Cancel, or Add with nothing typed, ends without change.
    dialogs.answer(cancelOld, "b.example");
    part.addWebsite(2, false);
    // Blanks count as nothing typed once trimmed, so this ends the dialog instead of complaining
    // about the address.
    dialogs.answer(add, "   ");
    part.addWebsite(2, false);
    EXPECT_EQ(tabs()[2].paths, QStringList{"https://a.example"});
    EXPECT_EQ(needs.undoPoints.size(), 2u);
}

TEST_F(AddItems, aNewWebsiteRowLeftEmptyGoesWithCancelAndStaysWithNone) {
    tabs().push_back(CustomTab{.name = "New", .paths = {}, .websitesOnly = true});
    tabs().insert(tabs().begin(), CustomTab{.name = "Fresh", .paths = {}, .websitesOnly = true});
    // Two rows now stand in front of the running apps, hence 2. When Fresh is removed, the place
    // drops back to 1.
    needs.running = 2;        // Fresh | Apps | running apps | Trips | Sites | New
    part.addWebsite(0, true); // unscripted: Cancel
    EXPECT_EQ(names(tabs()), "AppsTripsSitesNew");
    EXPECT_EQ(needs.running, 1);
    // The removal is also written to the store, not just made in memory.
    EXPECT_EQ(stored().size(), 4);

    // This button keeps the new row although it is empty, and the text typed beside it is not
    // added.
    dialogs.answer(none, "c.example");
    part.addWebsite(3, true);
    EXPECT_EQ(names(tabs()), "AppsTripsSitesNew");

    // Once an address is in, Cancel leaves the row.
    dialogs.answer(addAnother, "c.example");
    // The row was new when the dialog opened, but it holds an address by now, so cancelling must
    // not remove it.
    dialogs.answer(cancelNew);
    part.addWebsite(3, true);
    EXPECT_EQ(tabs()[3].paths, QStringList{"https://c.example"});
    EXPECT_EQ(needs.running, 1);
}

TEST_F(AddItems, theRowIsFoundAgainAfterEveryShowingAndLeftAloneWhenGone) {
    // These callbacks run while a dialog is up. The inserted row moves Sites from index 2 to 3,
    // and b.example has to follow it there.
    dialogs.answer(addAnother, "b.example", [this] {
        // A sync put a row in front while the dialog was up.
        tabs().insert(tabs().begin(), CustomTab{.name = "Synced", .paths = {}});
    });
    // Renamed during the second dialog, the row can no longer be found, so c.example is dropped
    // and no further dialog comes up.
    dialogs.answer(add, "c.example", [this] { tabs()[3].name = "Gone"; });
    part.addWebsite(2, false);
    EXPECT_EQ(tabs()[3].paths, (QStringList{"https://a.example", "https://b.example"}));
    EXPECT_TRUE(tabs()[0].paths.isEmpty());
    EXPECT_EQ(dialogs.shown().back().title, "Add a website to “Sites”");
}

TEST_F(AddItems, fromFavoritesAddsAndEndsOrComesBackWhenNothingWasChosen) {
    int picks = 0;
    // The first showing returns 0, a cancel, and the later ones return 1, an accept with nothing
    // ticked.
    FavoritesPicker::setScript([&picks](FavoritesPicker&) { return picks++ == 0 ? 0 : 1; });
    dialogs.answer(fromFavorites); // the picker is cancelled: the dialog again
    dialogs.answer(fromFavorites); // Add with nothing ticked: added nothing, again
    dialogs.answer(cancelOld);
    part.addWebsite(2, false);
    // The script is static and refers to the local picks, so it must be removed before this test
    // ends.
    FavoritesPicker::setScript({});
    EXPECT_EQ(picks, 2);
    // Neither visit to the picker added anything, so the dialog came back twice and was then
    // cancelled.
    EXPECT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(tabs()[2].paths, QStringList{"https://a.example"});
}

TEST_F(AddItems, inFrenchTheDialogSpeaksFrenchAroundTheTypedWords) {
    // Holds for this scope only, so the next test runs in its usual language again.
    const LanguageOverride french(QStringLiteral("fr"));
    dialogs.answer(addAnother, "b.example");
    dialogs.answer(addAnother, "pas un site");
    part.addWebsite(2, false);
    QStringList shown;
    for (const auto& d : dialogs.shown())
        shown << L(d.title) + " | " + L(d.text);
    EXPECT_EQ(shown,
              (QStringList{"Ajouter un site web à « Sites » | Tapez ou collez son adresse, par "
                           "exemple example.com, ou choisissez Depuis les favoris… pour ajouter "
                           "les sites des dossiers de favoris de votre navigateur.",
                           "Ajouter un site web à « Sites » | b.example est ajouté. Tapez "
                           "l’adresse suivante.",
                           "Ajouter un site web à « Sites » | « pas un site » ne ressemble pas à "
                           "une adresse web. Essayez par exemple example.com."}));
    // Cancelled at once: only the message the panel was asked with matters here.
    chooser.answer(std::nullopt);
    part.addItems(0);
    EXPECT_EQ(L(chooser.asked[0].message),
              "Choisissez les apps, fichiers ou dossiers à ajouter à « Apps ».");
}

} // namespace
