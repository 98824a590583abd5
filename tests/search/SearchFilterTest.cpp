/*
 * Checks which paths a SearchFilter lets through, judged by extension, by place and by content
 * date. The extension and place cases are tables of made-up paths, judged from their text and the
 * environment's Places. The date cases write real files into the test home, stamp them with
 * dateFile and only then ask allows(), because the answer rests on the time found on disk.
 */
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Dates a file's content at `seconds` since 1970.
void dateFile(const QString& path, double seconds) {
    // The first entry is the access time and the second the modification time. Both get the same
    // whole second, since the cast drops any fraction.
    const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    // The last argument 0 makes the call follow symbolic links. A failed assertion here leaves
    // only this helper; the calling test is marked failed but runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}

TEST(SearchFilter, activeOnlyForKindDatesOrPlace) {
    // Neither core nor alsoIn makes a filter active, and a filter that is not active allows even a
    // path that does not exist.
    const SearchFilter onlyCore{.core = QStringLiteral("report"), .alsoIn = {QStringLiteral("/x")}};
    EXPECT_FALSE(onlyCore.isActive());
    EXPECT_TRUE(onlyCore.allows(test::env().places, QStringLiteral("/nowhere/at/all")));
    EXPECT_TRUE(SearchFilter{.extensions = {QStringLiteral("pdf")}}.isActive());
    // 0.0 is a real bound, the start of 1970, so a bound counts by being set and not by being
    // non-zero.
    EXPECT_TRUE(SearchFilter{.since = 0.0}.isActive());
    EXPECT_TRUE(SearchFilter{.until = 0.0}.isActive());
    EXPECT_TRUE(SearchFilter{.drivePath = QStringLiteral("/")}.isActive());
}

TEST(SearchFilter, kindAndPlaceTests) {
    const QString desktop = QStringLiteral("/Users/a/Desktop");
    const QString cloudDesktop =
        QStringLiteral("/Users/a/Library/Mobile Documents/com~apple~CloudDocs/Desktop");
    const SearchFilter pdf{.extensions = {QStringLiteral("pdf")}};
    // A plain prefix test would not do for "/": it would take in /Volumes/Backup/b.txt, which must
    // be refused, while /Volumes itself still belongs to the startup drive.
    const SearchFilter startup{.drivePath = QStringLiteral("/"),
                               .alsoIn = {QStringLiteral("/Volumes/Backup")}};
    // Two folders stand for one place here. The table allows files under either, but refuses
    // Desktop2, so a match must end at a path separator.
    const SearchFilter onDesktop{.drivePath = desktop, .alsoIn = {cloudDesktop}};
    const SearchFilter noPlace{.extensions = {}, .alsoIn = {desktop}};
    struct Case {
        const SearchFilter* filter;
        QString path;
        bool allowed;
    } cases[] = {
        {&pdf, QStringLiteral("/Users/a/Report.PDF"), true}, // extension lower-cased
        {&pdf, QStringLiteral("/Users/a/Report"), false},
        {&pdf, QStringLiteral("/Users/a/Reports/"), false},  // a folder has no extension
        {&pdf, QStringLiteral("/Users/a.pdf/notes"), false}, // only the last component
        {&startup, QStringLiteral("/Users/a/b.txt"), true},
        {&startup, QStringLiteral("/Volumes/Backup/b.txt"), false}, // alsoIn does not count
        {&startup, QStringLiteral("/Volumes"), true},
        {&onDesktop, desktop, true},
        {&onDesktop, desktop + QStringLiteral("/x.txt"), true},
        {&onDesktop, QStringLiteral("/Users/a/Desktop2/x.txt"), false},
        {&onDesktop, cloudDesktop + QStringLiteral("/x.txt"), true},
        {&onDesktop, QStringLiteral("/Users/a/Documents/x.txt"), false},
        {&noPlace, QStringLiteral("/anywhere/x.txt"), true}, // alsoIn without drivePath
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter->allows(test::env().places, c.path), c.allowed) << c.path.toStdString();
}

TEST(SearchFilter, datesAreContentModificationTimes) {
    const QString old = test::writeFile(QStringLiteral("old.txt"), "a");
    const QString atStart = test::writeFile(QStringLiteral("start.txt"), "a");
    const QString atEnd = test::writeFile(QStringLiteral("end.txt"), "a");
    const QString before1970 = test::writeFile(QStringLiteral("1960.txt"), "a");
    const QString in2300 = test::writeFile(QStringLiteral("2300.txt"), "a");
    const double s = 1'700'000'000;
    // One day after s. The range takes in s itself and stops just short of u.
    const double u = s + 86400;
    dateFile(old, s - 1);
    dateFile(atStart, s);
    dateFile(atEnd, u);
    // A time before 1970 is negative and must still count as a real date that lies before u.
    dateFile(before1970, -315'619'200); // 1960
    dateFile(in2300, 10'413'792'000);   // 2300
    // Nothing creates this file, so no date can be read for it: it fails any since bound and
    // passes an until bound.
    const QString missing = test::env().home + QStringLiteral("/missing.txt");
    const SearchFilter range{.since = s, .until = u};
    const SearchFilter onlyUntil{.until = u};
    const SearchFilter onlySince{.since = s};
    struct Case {
        const SearchFilter* filter;
        QString path;
        bool allowed;
    } cases[] = {
        {&range, atStart, true},                               // since is inclusive
        {&range, atEnd, false},                                // until is exclusive
        {&range, old, false},        {&range, missing, false}, // undated: the most distant past
        {&onlyUntil, missing, true}, {&onlyUntil, before1970, true},
        {&onlySince, in2300, true},  {&onlyUntil, in2300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter->allows(test::env().places, c.path), c.allowed) << c.path.toStdString();
}

TEST(SearchFilter, aLinkIsDatedByWhatItPointsAt) {
    const QString target = test::writeFile(QStringLiteral("target.txt"), "a");
    const QString link = test::env().home + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    // The link's own time is the moment it was made. The bound below is one second under the
    // target's date, so the link passes through its target's time.
    dateFile(target, 2'000'000'000);
    EXPECT_TRUE(SearchFilter{.since = 1'999'999'999}.allows(test::env().places, link));
    // A loop of links cannot be dated: the most distant past.
    const QString a = test::env().home + QStringLiteral("/loopA");
    // Each link names the other. The first is made while its target does not exist yet, which a
    // symbolic link permits.
    const QString b = test::env().home + QStringLiteral("/loopB");
    ASSERT_TRUE(QFile::link(b, a));
    ASSERT_TRUE(QFile::link(a, b));
    // The bound lies more than 30,000 years before 1970, and the undated link still falls before
    // it. That is why the same number as until lets it through.
    EXPECT_FALSE(SearchFilter{.since = -1e12}.allows(test::env().places, a));
    EXPECT_TRUE(SearchFilter{.until = -1e12}.allows(test::env().places, a));
}

} // namespace
