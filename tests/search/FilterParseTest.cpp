/*
 * Checks how typed search text is split into name words, file kinds, a date span and a place. Most
 * tests share a fixture with a fixed Paris clock, two fake drives and real folders in the test
 * home, and hand these to the static SearchPart::searchFilter, so today's date and the machine's
 * own drives do not affect them. Others read the clock from the program's services, or build a
 * search part on services of its own and compare its answers with the installed ones. Texts that
 * hold no filter must come back whole, trimmed and in lower case, as name words.
 */
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"
#include "search/FakeSearchNeeds.h"
#include "search/PlaceWords.h"
#include "search/SearchPart.h"
#include "support/FakeDrives.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Seconds since 1970 of an ISO date written in UTC ("2024-03-09T23:00").
std::optional<double> utcSeconds(const char* iso) {
    // A null pointer gives an unset optional, so a table row without a date compares equal to a
    // filter without one.
    if (!iso)
        return std::nullopt;
    // The text carries no zone, so Qt first reads it as local time.
    QDateTime at = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    // This keeps the clock digits and only relabels them as UTC. Without it the seconds would
    // shift with the time zone of the machine running the test.
    at.setTimeSpec(Qt::UTC);
    return double(at.toSecsSinceEpoch());
}

// Looks up the expected extensions in the parser's own word table, so the cases hold no copy of
// the lists. The first row holding the word wins, and a word in no row gives an empty set, which
// equals the result for text without a kind.
QSet<QString> kindOf(const char* word) {
    for (const KindRow& row : placewords::kindWords()) {
        if (row.words.contains(QString::fromUtf8(word)))
            return QSet<QString>(row.extensions.begin(), row.extensions.end());
    }
    return {};
}

// Holds what searchFilter needs besides the text: places, drives and a clock. The two volumes are
// the start-up disk at / and one external drive named Backup.
struct Parse : ::testing::Test {
    const platform::Places& places = test::env().places;
    test::FakeDrives drives;
    QString home = test::env().home;
    QString cloud = test::env().places.cloudFolder;
    void SetUp() override {
        drives.volumes = std::vector<platform::Volume>{
            {.path = QStringLiteral("/"), .name = QStringLiteral("Macintosh HD"), .isRootFS = true},
            {.path = QStringLiteral("/Volumes/Backup"), .name = QStringLiteral("Backup")}};
        // The folders are made on disk because later tests look at the disk: one replaces Desktop
        // by a link, and another adds a folder that turns a year into a place.
        for (const char* folder : {"Desktop", "Documents", "Downloads", "Music", "Pictures"})
            QDir(home).mkpath(QString::fromLatin1(folder));
    }
    // Wednesday 13 March 2024, 11:00 in Paris.
    FilterClock clock{*utcSeconds("2024-03-13T10:00:00"), QStringLiteral("Europe/Paris"),
                      QStringLiteral("en_US")};
};

// Each row states the whole filter, so a clause read wrongly shows both in its own field and in
// the words left over. Clauses come off the end, a place first and then a date before it: "pdf
// from last week on Desktop" gives both, while "pdf on desktop from last week" gives the date and
// leaves "on desktop" as name words. Only one date is taken: in "report from last week modified
// yesterday" the earlier one stays in the name.
TEST_F(Parse, readsPlaceDateKindAndName) {
    const QString desktop = home + QStringLiteral("/Desktop");
    const QStringList desktopTwin{cloud + QStringLiteral("/Desktop")};
    // Paris, weeks from Sunday: this week began on 10 March, last week on 3 March.
    const char* lastWeek = "2024-03-02T23:00";
    // Paris is one hour ahead of UTC on these days, so 23:00 UTC on 9 March is midnight on 10
    // March there. The same instant ends last week and begins this one.
    const char* thisWeek = "2024-03-09T23:00";
    // A null or empty field means that the filter must leave that part unset, not that the part
    // goes unchecked.
    struct Case {
        const char16_t* text;
        const char16_t* core;
        const char* kind; // a word of the kind's row
        // The span runs from the first instant of the period to the first instant of the next.
        // Yesterday, 12 March in Paris, is 11 March 23:00 to 12 March 23:00 in UTC; the year 2023
        // ends at 2023-12-31T23:00 for the same reason.
        const char* since;
        const char* until;
        std::optional<QString> drivePath;
        // Other folders that count as the same place. Desktop has a twin in the cloud folder,
        // while Downloads and the drives have none here.
        QStringList alsoIn;
    } cases[] = {
        {u"pdf from last week on Desktop", u"", "pdf", lastWeek, thisWeek, desktop, desktopTwin},
        {u"photos yesterday", u"yesterday", "photos", nullptr, nullptr, {}, {}},
        {u"photos from yesterday", u"", "photos", "2024-03-11T23:00", "2024-03-12T23:00", {}, {}},
        {u"photos d'hier", u"", "photos", "2024-03-11T23:00", "2024-03-12T23:00", {}, {}},
        {u"documents dans Téléchargements",
         u"",
         "documents",
         nullptr,
         nullptr,
         home + QStringLiteral("/Downloads"),
         {}},
        {u"invoice from 2023", u"invoice", nullptr, "2022-12-31T23:00", "2023-12-31T23:00", {}, {}},
        {u"invoice from 1989", u"invoice from 1989", nullptr, nullptr, nullptr, {}, {}},
        {u"invoice from 20234", u"invoice from 20234", nullptr, nullptr, nullptr, {}, {}},
        {u"photos in 2023", u"in 2023", "photos", nullptr, nullptr, {}, {}},
        {u"photos from desktop", u"", "photos", nullptr, nullptr, desktop, desktopTwin},
        {u"pdf on desktop from last week", u"on desktop", "pdf", lastWeek, thisWeek, {}, {}},
        {u"report from last week modified yesterday",
         u"report from last week",
         nullptr,
         "2024-03-11T23:00",
         "2024-03-12T23:00",
         {},
         {}},
        {u"pdf named invoice", u"invoice", "pdf", nullptr, nullptr, {}, {}},
        {u"named invoice", u"named invoice", nullptr, nullptr, nullptr, {}, {}},
        {u"audio files called demo", u"demo", "audio", nullptr, nullptr, {}, {}},
        {u"pdfs", u"", "pdf", nullptr, nullptr, {}, {}},
        {u"pdfx", u"pdfx", nullptr, nullptr, nullptr, {}, {}},
        {u"\"Pdf on Desktop\"", u"\"pdf on desktop\"", nullptr, nullptr, nullptr, {}, {}},
        {u"", u"", nullptr, nullptr, nullptr, {}, {}},
        {u"  Invoice\t", u"invoice", nullptr, nullptr, nullptr, {}, {}},
        // Name prefixes go only after a kind word, each once, in their order.
        {u"photos called with sun", u"sun", "photos", nullptr, nullptr, {}, {}},
        {u"photos with called sun", u"called sun", "photos", nullptr, nullptr, {}, {}},
        {u"fichiers audio nommés démo", u"démo", "audio", nullptr, nullptr, {}, {}},
        // A kind word must begin the text and be followed by one space.
        {u"my pdf", u"my pdf", nullptr, nullptr, nullptr, {}, {}},
        // The start-up disk and drives as places.
        {u"notes on my mac", u"notes", nullptr, nullptr, nullptr, QStringLiteral("/"), {}},
        {u"notes on the backup",
         u"notes",
         nullptr,
         nullptr,
         nullptr,
         QStringLiteral("/Volumes/Backup"),
         {}},
        // The date connector must follow a word: a clause at the start is none.
        {u"from yesterday", u"from yesterday", nullptr, nullptr, nullptr, {}, {}},
        {u"cours depuis la semaine dernière", u"cours", nullptr, lastWeek, thisWeek, {}, {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const SearchFilter f = SearchPart::searchFilter(text, clock, places, drives);
        // Names the text in every failure below, since the checks share the same lines for all
        // rows.
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(f.core, QString::fromUtf16(c.core));
        // Text without a kind word must give an empty set, not a set of all known extensions.
        EXPECT_EQ(f.extensions, c.kind ? kindOf(c.kind) : QSet<QString>{});
        EXPECT_EQ(f.since, utcSeconds(c.since));
        EXPECT_EQ(f.until, utcSeconds(c.until));
        EXPECT_EQ(f.drivePath, c.drivePath);
        EXPECT_EQ(f.alsoIn, c.alsoIn);
    }
}

TEST_F(Parse, aFolderNamedLikeAYearIsAPlace) {
    // The table above reads this same text with "in 2023" left in the name. The folder on disk is
    // what makes it a place here.
    QDir(home).mkpath(QStringLiteral("Documents/2023"));
    const SearchFilter f =
        SearchPart::searchFilter(QStringLiteral("photos in 2023"), clock, places, drives);
    EXPECT_EQ(f.drivePath, home + QStringLiteral("/Documents/2023"));
    EXPECT_TRUE(f.core.isEmpty());
    // The place has used up the year, so it must not set a date span as well.
    EXPECT_FALSE(f.since);
}

TEST_F(Parse, aLinkedDesktopCountsUnderBothNames) {
    const QString elsewhere = home + QStringLiteral("/Elsewhere/Desk");
    QDir(home).mkpath(QStringLiteral("Elsewhere/Desk"));
    // A link cannot be made under a name that is taken, so the real Desktop goes first. rmdir
    // removes only an empty folder.
    QDir(home).rmdir(QStringLiteral("Desktop"));
    ASSERT_TRUE(QFile::link(elsewhere, home + QStringLiteral("/Desktop")));
    const SearchFilter f =
        SearchPart::searchFilter(QStringLiteral("notes on desktop"), clock, places, drives);
    // The place keeps the path of the link itself; the folder it leads to is listed beside it.
    EXPECT_EQ(f.drivePath, home + QStringLiteral("/Desktop"));
    // The order counts in this comparison: the link's target comes first, then the cloud twin.
    EXPECT_EQ(f.alsoIn, (QStringList{elsewhere, cloud + QStringLiteral("/Desktop")}));
    // A file reached by its real path must pass too, although that path does not begin with the
    // Desktop folder's.
    EXPECT_TRUE(f.allows(places, elsewhere + QStringLiteral("/notes.txt")));
}

TEST_F(Parse, aDesktopOfLinksEndingInALoopGetsNoResolvedTwin) {
    // Desktop → l1 → … → l10 → l1: following it fails; nothing waits.
    QDir(home).rmdir(QStringLiteral("Desktop"));
    // The first argument is what the link points to, the second the link's own name. The target
    // need not exist yet, so the chain can be built from its start.
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/l1"), home + QStringLiteral("/Desktop")));
    // Makes l1 → l2 up to l9 → l10, nine links; the one after the loop closes the ring.
    for (int i = 1; i < 10; ++i)
        ASSERT_TRUE(QFile::link(home + QStringLiteral("/l%1").arg(i + 1),
                                home + QStringLiteral("/l%1").arg(i)));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/l1"), home + QStringLiteral("/l10")));
    const SearchFilter f =
        SearchPart::searchFilter(QStringLiteral("notes on desktop"), clock, places, drives);
    // Desktop is still recognised as a place, even though its link leads to no folder.
    EXPECT_EQ(f.drivePath, home + QStringLiteral("/Desktop"));
    EXPECT_EQ(f.alsoIn, QStringList{cloud + QStringLiteral("/Desktop")}) << "only the cloud twin";
}

TEST_F(Parse, nowComesFromTheProgramsClock) {
    // The fake clock says 14 November 2023, 22:13:20 UTC: today began less
    // than a day (and a time zone) before it, whatever the real date is.
    const SearchFilter f =
        SearchPart::searchFilter(QStringLiteral("notes from today"),
                                 FilterClock::user(platform::services::current()), places, drives);
    EXPECT_EQ(f.core, QStringLiteral("notes"));
    // An assertion that ends the test, because the lines below read the value.
    ASSERT_TRUE(f.since);
    const double now = test::env().scheduler->wallClock();
    EXPECT_LE(*f.since, now);
    // The window is 86,400 + 50,400 = 136,800 seconds wide, so the check holds whichever time zone
    // the user's clock reports.
    EXPECT_GT(*f.since, now - 86400 - 14 * 3600);
}

// A search part on a record of its own reads places with its own folders and
// drives and dates with its own clock, on the main thread and in the sources
// its searches take along; the installed drives list none, the installed
// folders lie in another home, and the installed clock stands years earlier.
TEST(OwnRecord, theSearchReadsThePartsPlacesDrivesAndClock) {
    platform::SettingsStore store;
    test::FakeScheduler scheduler;
    scheduler.wallClockAtStart = 1'800'000'000.0; // 15 January 2027
    test::FakeDrives drives(false);
    drives.volumes = std::vector<platform::Volume>{
        {.path = QStringLiteral("/"), .name = QStringLiteral("Macintosh HD"), .isRootFS = true},
        {.path = QStringLiteral("/Volumes/Backup"), .name = QStringLiteral("Backup")}};
    const platform::Places places = platform::Places::macOS(QStringLiteral("/Users/own"));
    // If both homes had the same Desktop, the checks below could not tell whose places were read.
    ASSERT_NE(places.desktopFolder, test::env().places.desktopFolder);
    // The record holds plain pointers to the locals above. They are declared before the part, so
    // they outlive it.
    const platform::Services own{.settings = &store,
                                 .scheduler = &scheduler,
                                 .places = &places,
                                 .drives = &drives,
                                 .applications = test::env().applications.get()};
    test::FakeSearchNeeds needs;
    SearchPart part(needs, needs, needs, own);
    // Two days are 172,800 seconds, more than the 136,800 allowed for "today" below, so a date
    // read from the installed clock cannot pass by chance.
    ASSERT_LT(test::env().scheduler->wallClock(), scheduler.wallClock() - 2 * 86400);

    const SearchFilter onBackup = part.searchFilter(QStringLiteral("notes on backup"));
    EXPECT_EQ(onBackup.drivePath, QStringLiteral("/Volumes/Backup"));
    EXPECT_EQ(onBackup.core, QStringLiteral("notes"));
    // The same words read with the installed services find no such drive, which proves that the
    // answer above came from the part's own list.
    const SearchFilter installed = SearchPart::searchFilter(
        QStringLiteral("notes on backup"), FilterClock::user(platform::services::current()),
        platform::Places::of(platform::services::current()),
        platform::Drives::of(platform::services::current()));
    EXPECT_FALSE(installed.drivePath) << "the installed drives name no backup";
    const SearchFilter onDesktop = part.searchFilter(QStringLiteral("notes on desktop"));
    EXPECT_EQ(onDesktop.drivePath, QStringLiteral("/Users/own/Desktop"));

    const SearchFilter today = part.searchFilter(QStringLiteral("notes from today"));
    ASSERT_TRUE(today.since);
    EXPECT_LE(*today.since, scheduler.wallClock());
    EXPECT_GT(*today.since, scheduler.wallClock() - 86400 - 14 * 3600);

    // The sources carry the clock, places and drives, so a search can read text without asking the
    // part again.
    const CandidateSources sources = part.candidateSources();
    // Compares addresses: the sources point at the very drives object of the record, which
    // therefore has to outlive them.
    EXPECT_EQ(sources.drives, &drives);
    // Exact equality works because nothing advances the fake clock in between.
    EXPECT_EQ(sources.clock.now, scheduler.wallClock());
    EXPECT_EQ(sources.places.home, QStringLiteral("/Users/own"));
    // Reading the text again with only the carried sources must give the same filter, field for
    // field, as the part gave.
    const SearchFilter carried = SearchPart::searchFilter(
        QStringLiteral("notes on backup"), sources.clock, sources.places, *sources.drives);
    EXPECT_EQ(carried, onBackup);
    EXPECT_EQ(SearchPart::searchFilter(QStringLiteral("notes on desktop"), sources.clock,
                                       sources.places, *sources.drives),
              onDesktop);
}

TEST_F(Parse, badInputGivesAFilterAndNeverAPath) {
    // These folders exist in both spots, so "a/b" would be found if words were simply joined to a
    // folder's path.
    QDir(home).mkpath(QStringLiteral("Documents/a/b"));
    QDir(home).mkpath(QStringLiteral("a/b"));
    QString connectors;
    // Each round adds 22 characters, so the text stops at 46 rounds and 1,012 characters, full of
    // connectors that lead to no place or date.
    while (connectors.size() < 1000)
        connectors += QStringLiteral("a on b on c in d from ");
    QString froms;
    while (froms.size() < 1000)
        froms += QStringLiteral(" from");
    const QString cases[] = {
        connectors,
        froms,
        QStringLiteral("   \t "),
        QStringLiteral("\n\n\r\n"),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("\u201C"),
        QStringLiteral("invoice from \u0662\u0660\u0662\u0663"), // Arabic-Indic digits
        QStringLiteral("invoice from +202"),
        QStringLiteral("invoice from 0x7E7"),
        QStringLiteral("invoice from \uFF12\uFF10\uFF12\uFF13"), // full-width digits
        QStringLiteral("notes on ?!\u2026"),
        QStringLiteral("notes in ../.."),
        QStringLiteral("notes in a/b"),
        QStringLiteral("notes in /etc"),
    };
    for (const QString& text : cases) {
        const SearchFilter f = SearchPart::searchFilter(text, clock, places, drives);
        // Cut to 40 characters because two of the texts are a thousand or more long.
        SCOPED_TRACE(text.left(40).toStdString());
        EXPECT_FALSE(f.isActive());
        // Nothing may be lost: a text of blanks alone gives an empty core, and the long ones come
        // back in full.
        EXPECT_EQ(f.core, text::trimmedBlanks(text).toString().toLower()) << "all name words";
    }
    // Words never become a path of their own making.
    EXPECT_FALSE(placewords::placePath(places, drives, QStringLiteral("a/b")));
    EXPECT_FALSE(placewords::placePath(places, drives, QStringLiteral("../..")));
    EXPECT_FALSE(placewords::placePath(places, drives, QStringLiteral("!?.")));
}

} // namespace
