// The look-up while typing, on virtual time and a fake search whose work the
// test runs when it likes: the delay, reuse, stale lists, coalescing and the
// status line.
#include "platform/Beep.h"
#include "platform/SettingsStore.h"
#include "search/FakeSearchNeeds.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using Verb = TypedCommand::Verb;

// Joins a search part to fake needs and replaces both its thread pool and its search. Time moves
// only through advance, and queued searches run only in runSearches, so each test decides what
// happens between the two.
struct LookUp : ::testing::Test {
    // Declared before the part, which is built on it, so it is also destroyed after it.
    test::FakeSearchNeeds needs;
    SearchPart part{needs, needs, needs, platform::services::current()};
    // What each search was asked, and the work queued for the thread pool.
    struct Asked {
        QString target;
        FindKind kind;
        // Shared, so a test can still ask whether a search was cancelled after the part has moved
        // on to another.
        std::shared_ptr<SearchToken> token;
    };
    std::vector<Asked> asked;
    std::vector<std::function<void()>> work;
    // What the fake search reports: interim lists, then its answer.
    std::vector<QStringList> interim;
    // Set but empty: a search that ran and found nothing, which differs from an optional without a
    // value.
    std::optional<QStringList> answer = QStringList{};
    int passes = 0;
    int beeps = 0;

    void SetUp() override {
        needs.showPanel({});
        part.runSearchWork = [this](std::function<void()> job) { work.push_back(std::move(job)); };
        // Records the question, hands over the interim lists and then answers. It never looks at
        // the token, so lists of a cancelled search do get reported and the part itself has to
        // drop them.
        part.spotlightSearch = [this](const QString& target, FindKind kind,
                                      std::shared_ptr<SearchToken> token,
                                      std::function<void(const QStringList&)> partial) {
            asked.push_back({target, kind, token});
            for (const QStringList& list : interim)
                partial(list);
            return answer;
        };
        // When the part asks for a new pass, this one looks the same command up again. That works
        // only because an unchanged target starts no second search.
        needs.onApplySearch = [this](bool) {
            ++passes;
            pass();
        };
        platform::setBeeper([this] { ++beeps; });
    }
    void TearDown() override { platform::setBeeper({}); }

    // What a search pass asks of the part: the typed command's name is looked
    // up, and any other text stops the look-up.
    void pass() {
        // No typed command means that the look-up stops.
        if (needs.command)
            part.lookUpWithSpotlight(needs.command->name, needs.command->kind);
        else
            part.stopSpotlight();
    }
    // The search text read as "find <name>" or "open <name>", then its pass.
    void type(Verb verb, const QString& name) {
        needs.command = TypedCommand{verb, name};
        // Runs the pass directly, so typing does not add to the count of passes the part asked
        // for.
        pass();
    }
    void advance(double seconds) { test::env().scheduler->advance(seconds); }
    // Runs the queued searches, then what they handed to the main thread.
    void runSearches() {
        // The queue is taken over before any job runs, so work queued by a job waits for the next
        // call and does not disturb this loop.
        auto jobs = std::move(work);
        work.clear();
        for (auto& job : jobs)
            job();
        // Delivers what the jobs posted to the main thread; without it no result would reach the
        // part.
        QCoreApplication::sendPostedEvents();
    }
    QString status() const { return needs.status(); }
    QStringList targets() const {
        QStringList out;
        for (const Asked& a : asked)
            out << a.target;
        return out;
    }
};

TEST_F(LookUp, typingSearchesOnlyTheLastTargetAfterThePause) {
    // One letter is too short to search; two are enough.
    type(Verb::find, "r");
    EXPECT_EQ(status(), "Keep typing…");
    EXPECT_FALSE(part.spotlightLooking);
    type(Verb::find, "re");
    EXPECT_EQ(status(), "Searching your Mac…");
    advance(0.2);
    type(Verb::find, "rep");
    advance(0.2);
    type(Verb::find, "repo");
    // "repo" was typed at 0.4 seconds, so its search is due at 0.7. This stops at 0.69, although
    // "re" would have been due long before.
    advance(0.29);
    EXPECT_TRUE(work.empty());
    advance(0.01);
    ASSERT_EQ(work.size(), 1u);
    runSearches();
    EXPECT_EQ(targets(), QStringList{"repo"});

    // An unchanged target never restarts the delay or the search.
    answer = QStringList{"/Users/me/repo.txt"};
    type(Verb::find, "report");
    advance(0.2);
    // Typed again 0.2 seconds into the delay. The search still comes 0.1 later, at 0.3 in all; a
    // restarted delay would need until 0.5.
    type(Verb::find, "report");
    advance(0.1);
    runSearches();
    EXPECT_EQ(targets(), (QStringList{"repo", "report"}));
    EXPECT_FALSE(part.spotlightLooking);
}

TEST_F(LookUp, returnStartsAfterAHundredthUnlessADelayRunsForTheTarget) {
    // Return was pressed before any look-up began, so the wait is 0.01 seconds instead of the 0.3
    // used for typing.
    part.openWhenFound = true;
    part.lookUpWithSpotlight("report", FindKind::files);
    advance(0.01);
    EXPECT_EQ(work.size(), 1u);

    // Drops both the look-up and the queued job, so the counts below concern "invoice" alone.
    part.stopSpotlight();
    work.clear();
    part.lookUpWithSpotlight("invoice", FindKind::any);
    part.openWhenFound = true; // Return while the typing delay runs
    // A delay for this target is already running and keeps its time: nothing is queued at 0.01,
    // and the search comes at 0.30.
    part.lookUpWithSpotlight("invoice", FindKind::any);
    EXPECT_TRUE(part.openWhenFound);
    advance(0.01);
    EXPECT_TRUE(work.empty());
    advance(0.29);
    EXPECT_EQ(work.size(), 1u);

    // A one-letter target cancels a waiting Return and searches nothing.
    part.openWhenFound = true;
    part.lookUpWithSpotlight("x", FindKind::any);
    EXPECT_FALSE(part.openWhenFound);
    EXPECT_EQ(status(), "Keep typing…");
}

TEST_F(LookUp, resultsInForTheTargetAreShownAgainWithoutASearch) {
    answer = QStringList{"/Users/me/a/report.pdf", "/Users/me/b/report.pdf"};
    type(Verb::find, "report");
    advance(0.3);
    runSearches();
    EXPECT_EQ(part.spotlightResults->paths.size(), 2);
    // Leaves the target and comes back before the new delay ends, so the list held for "report" is
    // still there to reuse.
    type(Verb::find, "repo");
    type(Verb::find, "report");
    EXPECT_FALSE(part.spotlightLooking);
    // Longer than the typing delay, so the search for "repo" would have been queued by now had it
    // not been called off.
    advance(1);
    EXPECT_TRUE(work.empty());
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(LookUp, listsOfASupersededOrStoppedSearchAreDropped) {
    interim = {{"/Users/me/old-1.txt"}};
    answer = QStringList{"/Users/me/old.txt"};
    type(Verb::find, "old");
    // The delay is over and the search is queued, but it runs only when the test says so.
    advance(0.3);
    type(Verb::find, "new"); // the old search is still queued
    ASSERT_EQ(asked.size(), 0u);
    runSearches();
    // The old job still ran after "new" replaced it. Its token was cancelled, and neither its
    // interim list nor its answer was kept.
    EXPECT_TRUE(asked.front().token->cancelled());
    EXPECT_FALSE(part.spotlightResults);

    // Stopped while a search runs: nothing arrives, and the same target
    // searches again next time.
    advance(0.3);
    part.stopSpotlight();
    runSearches();
    EXPECT_FALSE(part.spotlightResults);
    // Stopping also forgets the target; otherwise this would count as unchanged and no search
    // would start.
    type(Verb::find, "new");
    advance(0.3);
    EXPECT_EQ(work.size(), 1u);
}

TEST_F(LookUp, interimListsRebuildAtMostOncePerTenthTheLatestWinning) {
    type(Verb::find, "report");
    // Starts the search at once, without waiting for the typing delay.
    part.runSpotlight("report", FindKind::any);
    const int before = passes;
    // The first list is shown immediately, which costs one pass.
    part.showPartialFound("report", FindKind::any, {"/a/report-1"});
    EXPECT_EQ(passes, before + 1);
    EXPECT_TRUE(part.spotlightStillSearching);
    part.showPartialFound("report", FindKind::any, {"/a/report-2"});
    // Both lists arrive within the same tenth of a second, so they wait. The third replaces the
    // second, which is never shown.
    part.showPartialFound("report", FindKind::any, {"/a/report-3"});
    EXPECT_EQ(passes, before + 1);
    EXPECT_EQ(part.spotlightResults->paths, QStringList{"/a/report-1"});
    // The tenth is over: one pass for two lists, showing the later one.
    advance(0.1);
    EXPECT_EQ(passes, before + 2);
    EXPECT_EQ(part.spotlightResults->paths, QStringList{"/a/report-3"});
    EXPECT_TRUE(status().endsWith(" · still searching…")) << status().toStdString();

    // The final list replaces a waiting interim one.
    part.showPartialFound("report", FindKind::any, {"/a/report-4"});
    part.finishSpotlight("report", FindKind::any, QStringList{"/a/report-5"});
    // Runs past the end of the waiting time, so the fourth list would appear now if finishing had
    // not discarded it.
    advance(0.2);
    EXPECT_EQ(part.spotlightResults->paths, QStringList{"/a/report-5"});
    EXPECT_FALSE(part.spotlightStillSearching);
}

TEST_F(LookUp, statusLineOfAFindSaysWhatWasFound) {
    QStringList paths;
    // These 54 names begin with "report" but carry a number, so none is an exact match. The three
    // added below are, whatever their case or ending, which makes 57.
    for (int i = 0; i < 54; ++i)
        paths << QStringLiteral("/Users/me/reports/report %1.txt").arg(i);
    paths << "/Users/me/Report.pdf"
          << "/Users/me/a/report"
          << "/Users/me/b/REPORT.txt";
    needs.command = TypedCommand{Verb::find, "report"};
    struct Case {
        const char* what;
        QStringList paths;
        int shown;
        bool stillSearching;
        QString expected;
    };
    // With 20 of 57 shown the line points to Show All, and with all 57 shown it offers Return
    // instead. Taking only the first 54 removes the three exact names.
    const std::vector<Case> cases{
        {"some exact, not all shown", paths, 20, false, "3 named “report” · Show All lists all 57"},
        {"all shown", paths, 57, false, "57 found · Return opens"},
        {"no exact name", paths.mid(0, 54), 20, false, "No exact match · Show All lists 54"},
        {"still searching", paths, 57, true, "57 found · Return opens · still searching…"},
        {"nothing", {}, 20, false, "Nothing found on your Mac · Alt+Return searches the web"},
    };
    for (const Case& k : cases) {
        part.spotlightResults = SearchPart::SpotlightResults{"report", FindKind::any, k.paths};
        part.foundShown = k.shown;
        part.spotlightStillSearching = k.stillSearching;
        part.showSpotlightResults();
        EXPECT_EQ(status(), k.expected) << k.what;
    }

    platform::SettingsStore::standard().set(SearchPart::catalogSearchKey, true);
    // With the setting on and the last field true, an empty list reads as a failed search and not
    // as "Nothing found".
    part.spotlightResults = SearchPart::SpotlightResults{"report", FindKind::any, {}, true};
    part.showSpotlightResults();
    EXPECT_EQ(status(), "Couldn’t search your Mac");
}

TEST_F(LookUp, statusLineOfAnOpenNamesTheFirstPathAndItsPlace) {
    test::FakeDrives drives;
    drives.volumes = std::vector<platform::Volume>{{.path = "/", .name = "Disk", .isRootFS = true},
                                                   {.path = "/Volumes/Backup", .name = "Backup"}};
    needs.command = TypedCommand{Verb::open, "report"};
    // The line ends with the name of the enclosing folder, with "your Mac" for an item at the top
    // of the start-up disk, and with "drive" for a volume itself.
    const std::vector<std::pair<QString, QString>> cases{
        {"/Users/me/Documents/Report.pdf", "Return opens Report.pdf — Documents"},
        {"/Applications", "Return opens Applications — your Mac"},
        {"/Volumes/Backup", "Return opens Backup — drive"},
    };
    for (const auto& [path, expected] : cases) {
        part.spotlightResults = SearchPart::SpotlightResults{"report", FindKind::any, {path}};
        part.showSpotlightResults();
        EXPECT_EQ(status(), expected) << path.toStdString();
    }
}

TEST_F(LookUp, aWaitingReturnOpensTheFirstPathOrBeeps) {
    const QString file = test::writeFile("Documents/report.txt", "text");
    answer = QStringList{file};
    type(Verb::open, "report");
    part.openWhenFound = true;
    // Looking up the same target again with Return waiting keeps the running delay, so the full
    // 0.3 seconds still pass before the search.
    part.lookUpWithSpotlight("report", FindKind::any);
    advance(0.3);
    runSearches();
    ASSERT_EQ(needs.opened.size(), 1u);
    EXPECT_EQ(needs.opened.front().toLocalFile(), file);
    // The waiting Return is used up by the first result, so a later list cannot open something
    // unasked.
    EXPECT_FALSE(part.openWhenFound);

    answer = QStringList{};
    type(Verb::open, "invoice");
    part.openWhenFound = true; // Return while the typing delay runs: it keeps its time
    part.lookUpWithSpotlight("invoice", FindKind::any);
    advance(0.3);
    runSearches();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(status(), "Nothing found on your Mac · Alt+Return searches the web");
    // Still the one file from before: an empty answer beeps and opens nothing.
    EXPECT_EQ(needs.opened.size(), 1u);
}

TEST_F(LookUp, resultsArrivingWhileHiddenAreKeptForLater) {
    answer = QStringList{"/Users/me/report.txt"};
    type(Verb::find, "report");
    advance(0.3);
    // The panel closes while the search is queued, so its result arrives with nothing on screen.
    needs.hidePanel();
    runSearches();
    ASSERT_TRUE(part.spotlightResults);
    EXPECT_EQ(part.spotlightResults->target, "report");
}

TEST(ExactName, fileNameStemOrDriveName) {
    test::FakeDrives drives;
    // The drive's name differs from its folder's, so the cases can tell a match by one from a
    // match by the other.
    drives.volumes =
        std::vector<platform::Volume>{{.path = "/", .name = "Disk", .isRootFS = true},
                                      {.path = "/Volumes/Backup", .name = "Backup Disk"}};
    struct Case {
        QString path, name;
        bool exact;
    };
    // Case, outer blanks and the way an accent is encoded do not matter, and the last extension
    // may be left out: "archive.tar" names archive.tar.gz. A beginning such as "repo" is not
    // enough, and an empty name matches nothing. The drive's name counts for the drive itself, not
    // for files in it such as notes.
    const std::vector<Case> cases{
        {"/Users/me/Report.PDF", "report", true},
        {"/Users/me/Report.PDF", "Report.pdf", true},
        {"/Users/me/Report.PDF", " \treport ", true},
        {"/Users/me/Report.PDF", "repo", false},
        {"/Users/me/Re\u0301sume\u0301.txt", "r\u00e9sum\u00e9", true},
        {"/Users/me/archive.tar.gz", "archive.tar", true},
        {"/Users/me/.profile", ".profile", true},
        {"/Volumes/Backup", "backup disk", true},
        {"/Volumes/Backup", "backup", true},
        {"/Volumes/Backup/Backup Disk", "backup disk", true},
        {"/Volumes/Backup/notes", "backup disk", false},
        {"/Volumes/Other", "other disk", false},
        {"/Users/me/report.txt", "", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SearchPart::isExactName(platform::services::current(), k.path, k.name), k.exact)
            << k.path.toStdString() << " / " << k.name.toStdString();
}

} // namespace
