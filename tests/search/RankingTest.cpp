/*
 * Checks how found paths are filtered and ordered for a query, using files with set dates and a
 * fake list of two volumes. The tests follow a candidate through the ranking: system items and
 * items inside a found folder drop out, matching drives join, the list is cut to 300, and the rest
 * is ordered by how well the name matches and then by date. Most dates are set by hand so that the
 * expected order does not depend on when the files were written.
 */
#include "search/SearchPart.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct Ranking : ::testing::Test {
    test::FakeDrives drives;
    QString H = test::env().home;
    // A copy, not a reference, because SetUp changes it and the shared environment must stay as it
    // is.
    platform::Places places = test::env().places;
    void SetUp() override {
        // The test's home lies in the temporary folder, which the Mac filling
        // counts among the system's own.
        places.systemRoots.removeAll(QStringLiteral("/tmp"));
        drives.volumes = std::vector<platform::Volume>{
            {.path = QStringLiteral("/"), .name = QStringLiteral("Macintosh HD"), .isRootFS = true},
            {.path = QStringLiteral("/Volumes/Backup"), .name = QStringLiteral("Backup")}};
    }
    // A file dated `seconds` after 1970.
    QString file(const QString& relative, double seconds) {
        const QString path = test::writeFile(relative, "x");
        const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
        // An assertion that returns cannot stand in a function with a return value, so a failure
        // is only recorded here.
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        return path;
    }
    // Splits the query at blanks and drops empty parts, as the ranking takes words. By default all
    // kinds are asked for and system items are hidden.
    QStringList rank(const QStringList& candidates, const char* query,
                     FindKind kind = FindKind::any, bool hideSystem = true) {
        return SearchPart::rankFound(places, drives, candidates,
                                     QString::fromLatin1(query).split(u' ', Qt::SkipEmptyParts),
                                     kind, hideSystem);
    }
};

// The dates run against the names: "Read Me.txt" is the oldest and still comes first because its
// stem equals the query. "Other.txt" is the newest and is dropped, since date counts only among
// names that match.
TEST_F(Ranking, scoresNamesAgainstTheQuery) {
    const QString first = file(QStringLiteral("Read Me.txt"), 1000);
    const QString second = file(QStringLiteral("Old Read Me Notes.txt"), 3000);
    const QString third = file(QStringLiteral("README.md"), 2000);
    const QString none = file(QStringLiteral("Other.txt"), 4000);
    EXPECT_EQ(rank({third, none, second, first}, "read me", FindKind::files),
              (QStringList{first, second, third}));
}

TEST_F(Ranking, itemsInsideAFoundFolderGo) {
    QDir(H).mkpath(QStringLiteral("Projects"));
    const QString inside = file(QStringLiteral("Projects/a projects.txt"), 1000);
    const QString folder = H + QStringLiteral("/Projects");
    EXPECT_EQ(rank({inside, folder}, "projects", FindKind::files), QStringList{folder});
    // A sibling whose name only begins like the folder stays.
    const QString sibling = file(QStringLiteral("Projects2/projects.txt"), 1000);
    EXPECT_EQ(rank({sibling, folder}, "projects", FindKind::files), (QStringList{folder, sibling}));
}

// Drives are added by the ranking itself, not taken from the candidates. They take part for any
// kind and for folders, but not when only files are asked for.
TEST_F(Ranking, drivesJoinUnlessFilesAreAsked) {
    const QString bak = file(QStringLiteral("back.txt.bak"), 1000);
    EXPECT_EQ(rank({bak}, "back"), (QStringList{QStringLiteral("/Volumes/Backup"), bak}));
    EXPECT_EQ(rank({bak}, "back", FindKind::files), QStringList{bak});
    EXPECT_EQ(rank({}, "backup", FindKind::folders), QStringList{QStringLiteral("/Volumes/Backup")})
        << "no candidates still gives the matching drives";
    EXPECT_EQ(rank({QStringLiteral("/Volumes/Backup")}, "backup"),
              QStringList{QStringLiteral("/Volumes/Backup")})
        << "a drive already found is not added again";
}

TEST_F(Ranking, keepsThe300ShortestThenNewestFirst) {
    QStringList candidates;
    std::vector<std::pair<QString, double>> made;
    // The folder part grows by one letter every ten files, so path length never falls as the
    // number rises. File 299 has 30 letters and file 300 has 31, which puts the cut exactly
    // between them with no tie.
    for (int i = 0; i < 400; ++i) {
        // Longer paths are newer: the cut keeps the short, older ones.
        const QString name = QStringLiteral("d/%1/note").arg(QString(i / 10 + 1, u'x')) +
                             QString::number(i) + QStringLiteral(" x.txt");
        candidates << file(name, 1'000'000 + i);
    }
    const QStringList ranked = rank(candidates, "note x");
    ASSERT_EQ(ranked.size(), 300);
    QStringList byLength = candidates;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const QString& a, const QString& b) { return a.size() < b.size(); });
    byLength = byLength.mid(0, 300);
    for (const QString& path : ranked)
        EXPECT_TRUE(byLength.contains(path)) << path.toStdString();
    QStringList newestFirst = byLength;
    // The files were made in order of date, so a higher index means a newer file. The expected
    // list runs from file 299 down to file 0.
    std::sort(newestFirst.begin(), newestFirst.end(), [&](const QString& a, const QString& b) {
        return candidates.indexOf(a) > candidates.indexOf(b);
    });
    EXPECT_EQ(ranked, newestFirst);
}

TEST_F(Ranking, theSettingDecidesOnSystemItems) {
    const QString hidden = file(QStringLiteral("Documents/.cache/notes.txt"), 1000);
    const QString plain = file(QStringLiteral("Documents/notes.txt"), 1000);
    EXPECT_TRUE(SearchPart::hidesSystemFiles(platform::services::current())) << "unset: hidden";
    // The setting is read here and handed over as a flag; the same two files are then ranked again
    // after it changes.
    EXPECT_EQ(rank({hidden, plain}, "notes", FindKind::files,
                   SearchPart::hidesSystemFiles(platform::services::current())),
              QStringList{plain});
    platform::SettingsStore::standard().set(SearchPart::hideSystemKey, false);
    EXPECT_FALSE(SearchPart::hidesSystemFiles(platform::services::current()));
    // Both files have the same name and date, and the hidden one is passed first, so the result
    // does not simply keep the order of the input.
    EXPECT_EQ(rank({hidden, plain}, "notes", FindKind::files,
                   SearchPart::hidesSystemFiles(platform::services::current())),
              (QStringList{plain, hidden}));
    platform::SettingsStore::standard().set(SearchPart::hideSystemKey, QStringLiteral("no"));
    EXPECT_TRUE(SearchPart::hidesSystemFiles(platform::services::current()))
        << "a value that is not a flag reads as true";
}

TEST_F(Ranking, oddDatesAndPathsSortWithoutFailing) {
    // Negative seconds lie before 1970 and must sort as an old date, not as a missing one: the
    // file from 1960 comes before the one that does not exist.
    const QString old = file(QStringLiteral("a/notes.txt"), -315'619'200);      // 1960
    const QString future = file(QStringLiteral("b/notes.txt"), 10'413'792'000); // 2300
    const QString missing = H + QStringLiteral("/c/notes.txt");                 // undated
    const QString now = file(QStringLiteral("d/notes.txt"), 1'700'000'000);
    EXPECT_EQ(rank({missing, old, now, future}, "notes", FindKind::files),
              (QStringList{future, now, old, missing}));
    // Repeated paths, line breaks and very long paths are ranked like others.
    QString longPath = H;
    while (longPath.size() < 4000)
        longPath += QStringLiteral("/folder");
    longPath += QStringLiteral("/notes");
    // None of these exist on disk. The long path appears twice and both copies are kept, so three
    // go in and three come out.
    const QStringList odd{QStringLiteral("/x/notes\n.txt"), longPath, longPath};
    const QStringList ranked = rank(odd, "notes", FindKind::files);
    EXPECT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked.first(), longPath) << "the stem equals the query";
}

// Paths that are not on disk have no date, so the order rests on names and paths alone. Ten of
// them share the shortest length, those numbered 0 to 9, and the one numbered 0 has to lead.
TEST_F(Ranking, manyCandidatesGiveAtMost300) {
    QStringList candidates;
    candidates.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        candidates << QStringLiteral("/nowhere/%1/report %2.pdf").arg(i % 97).arg(i);
    const QStringList ranked = rank(candidates, "report");
    EXPECT_EQ(ranked.size(), 300);
    EXPECT_EQ(ranked.first(), QStringLiteral("/nowhere/0/report 0.pdf"));
}

} // namespace
