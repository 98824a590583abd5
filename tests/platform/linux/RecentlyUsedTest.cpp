/*
 * Tests the reading of the desktop's recently-used list, from raw bytes up to lists of documents
 * by application. RecentlyUsedFile takes bytes through readBytes or a file through read, and keeps
 * what it has read, so that parsedPieces tells how many bookmarks the latest reading had to parse.
 * parseRecentlyUsed reads the same bytes in one pass and serves as the measure for it, and
 * DesktopRecentDocuments turns the bookmarks into lists. Much of the input comes from generated(),
 * which the tests cut and splice by searching for its tags and blanks, so its layout cannot change
 * without them.
 */
#include "platform/linux/DesktopRecentDocuments.h"
#include "platform/linux/RecentlyUsedXbel.h"
#include "support/Sanitizers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::xdg;

namespace {

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(QUILLOMAR_FIXTURES "/xbel/") + QLatin1String(name));
    // A missing fixture fails the test but does not stop it: the caller goes on with empty bytes,
    // and its own check of the count then stops it.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A file as GLib writes it, with `count` bookmarks of two applications.
QByteArray generated(int count, const QByteArray& changeAt = {}, int changed = -1) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The stamp of bookmark `changed` goes into all four of its dates, so a stamp of another
        // length also moves every byte after it. The default of -1 matches no bookmark.
        const QByteArray stamp = i == changed ? changeAt : QByteArray("2024-01-01T10:00:00.5Z");
        // Even numbers belong to Writer, run as lowriter, and odd ones to gedit. Later tests count
        // on this: of four bookmarks, 0 and 2 are Writer's and 1 and 3 are gedit's.
        out += "  <bookmark href=\"file:///home/u/doc" + n + ".txt\" added=\"" + stamp +
               "\" modified=\"" + stamp + "\" visited=\"" + stamp +
               "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
               "        <mime:mime-type type=\"text/plain\"/>\n"
               "        <bookmark:applications>\n"
               "          <bookmark:application name=\"" +
               (i % 2 ? QByteArray("gedit") : QByteArray("Writer")) + "\" exec=\"&apos;" +
               (i % 2 ? QByteArray("gedit") : QByteArray("lowriter")) + " %u&apos;\" modified=\"" +
               stamp +
               "\" count=\"1\"/>\n        </bookmark:applications>\n"
               "      </metadata>\n    </info>\n  </bookmark>\n";
    }
    return out + "</xbel>";
}

TEST(RecentlyUsed, readsEveryFixtureTheSameInPiecesAndInOnePass) {
    struct Case {
        const char* file;
        size_t count;
        QString firstHref;
        QString program;
        std::optional<double> modified;
    } const cases[] = {
        {"glib-valid-01.xbel", 1, "file:///home/zefram/Documents/milan-stuttgart.ps",
         "populate-recent", 1128121528.0},
        {"glib-fail-40-truncated-malformed.xbel", 0, {}, {}, {}},
        {"gtk-2023-microsecond-timestamps.recently-used.xbel", 6,
         "file:///home/vlad/Images/Wallpapers/BlueNight.webp", "firefox", 1682922063.928340},
        {"maemo-n900-2012-groups.recently-used.xbel", 1,
         "file:///home/user/MyDocs/.images/city-lights-chromatic---san-fancisco_0.jpg", "gimp-2.6",
         1339511163.0},
        {"geany-windows-drive-paths.recently-used.xbel", 3, "file:///F:/Transfer.bat", "geany",
         1383569043.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = fixture(c.file);
        // The braces matter: with QString() in their place this line would declare a function. The
        // path is empty because readBytes is handed its bytes directly.
        RecentlyUsedFile pieces(QString{});
        const auto cut = pieces.readBytes(bytes);
        const auto whole = parseRecentlyUsed(bytes);
        ASSERT_EQ(cut.size(), c.count);
        ASSERT_EQ(whole.size(), c.count);
        // The checks below look at the first bookmark, and the truncated file has none.
        if (!c.count)
            continue;
        EXPECT_EQ(cut[0].href, c.firstHref);
        EXPECT_EQ(whole[0].href, c.firstHref);
        ASSERT_EQ(cut[0].applications.size(), 1u);
        EXPECT_EQ(recentlyUsedProgram(cut[0].applications[0].exec), c.program);
        ASSERT_TRUE(cut[0].applications[0].modified);
        // A double holds these times to well under a microsecond, so a millisecond of tolerance
        // still shows whether the fraction in the firefox entry was read.
        EXPECT_NEAR(*cut[0].applications[0].modified, *c.modified, 1e-3);
        EXPECT_EQ(cut[0].mimeType, whole[0].mimeType);
    }
}

TEST(RecentlyUsed, aChangeReadsOnlyTheNewPiece) {
    RecentlyUsedFile file(QString{});
    ASSERT_EQ(file.readBytes(generated(300)).size(), 300u);
    // The count is of the latest reading alone, not a running total: 300 at first, 0 for the same
    // bytes again, then 1 after a change.
    EXPECT_EQ(file.parsedPieces(), 300);
    EXPECT_EQ(file.readBytes(generated(300)).size(), 300u);
    EXPECT_EQ(file.parsedPieces(), 0);
    // The new stamp is two characters shorter than the usual one and stands in four places, so all
    // that follows bookmark 17 moves up by eight bytes. Those bookmarks must still be recognised,
    // which rules out going by their position.
    const auto after = file.readBytes(generated(300, "2024-02-02T10:00:00Z", 17));
    EXPECT_EQ(file.parsedPieces(), 1);
    ASSERT_EQ(after.size(), 300u);
    EXPECT_EQ(after[17].modified, recentlyUsedDate(u"2024-02-02T10:00:00Z"));
    EXPECT_EQ(after[16].modified, recentlyUsedDate(u"2024-01-01T10:00:00.5Z"));
}

TEST(RecentlyUsed, badInputGivesWhatIsWholeAndNeverHangs) {
    const QByteArray good = generated(3);
    // Each entity ten of the one before: ten thousand million letters in the end.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c) {
        // c - 1 is an int, and the cast makes it the letter before. For 'b' this gives "&a;",
        // which the next line puts ten times into the entity b.
        const QByteArray previous = QByteArray("&") + char(c - 1) + ';';
        laughs += QByteArray("<!ENTITY ") + c + " \"" + previous.repeated(10) + "\">";
    }
    laughs += "]><xbel><bookmark href=\"file:///a&k;\"><info/></bookmark></xbel>";
    // The count holds for both readers. Cutting before the last closing tag leaves the third
    // bookmark without its end, so two remain. The bytes that are not UTF-8 and the growing
    // entities cost the only bookmark there is.
    struct Case {
        const char* what;
        QByteArray bytes;
        size_t count;
    } const cases[] = {
        {"empty", {}, 0},
        {"cut inside the third bookmark", good.left(good.lastIndexOf("</bookmark>")), 2},
        {"not UTF-8", QByteArray("<xbel><bookmark href=\"file:///a\xff\xfe\"></bookmark></xbel>"),
         0},
        {"a comment: one pass", QByteArray(good).insert(good.indexOf("<bookmark "), "<!-- x -->"),
         3},
        {"entities that grow", laughs, 0},
        {"bookmark tags without bookmarks", "<bookmark:applications></bookmark:applications>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecentlyUsedFile file(QString{});
        EXPECT_EQ(file.readBytes(c.bytes).size(), c.count);
        EXPECT_EQ(parseRecentlyUsed(c.bytes).size(), c.count);
    }
    RecentlyUsedFile file(QString{});
    // One byte more than maxRecentlyUsedBytes comes back as an empty list.
    EXPECT_TRUE(file.readBytes(QByteArray(maxRecentlyUsedBytes + 1, ' ')).empty());
}

// Every field of two readings, side by side.
void expectSameBookmarks(const std::vector<RecentlyUsedBookmark>& a,
                         const std::vector<RecentlyUsedBookmark>& b) {
    // The indexing below relies on equal sizes. A failed ASSERT leaves only this function, so the
    // calling test goes on to its next case.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].href, b[i].href);
        EXPECT_EQ(a[i].mimeType, b[i].mimeType);
        // Compared exactly, with no tolerance: two readers that differ in the last bit of a
        // fraction count as different.
        EXPECT_EQ(a[i].modified, b[i].modified);
        ASSERT_EQ(a[i].applications.size(), b[i].applications.size());
        for (size_t k = 0; k < a[i].applications.size(); ++k) {
            EXPECT_EQ(a[i].applications[k].name, b[i].applications[k].name);
            EXPECT_EQ(a[i].applications[k].exec, b[i].applications[k].exec);
            EXPECT_EQ(a[i].applications[k].modified, b[i].applications[k].modified);
        }
    }
}

// Each piece is read by a quick reader where it is of the plain form GLib
// writes, and by the XML reader otherwise: either way, every bookmark reads
// as reading the whole file in one pass reads it.
TEST(RecentlyUsed, everyFormOfABookmarkReadsAsInOnePass) {
    // The fragments use the bookmark: and mime: prefixes without declaring them, unlike the header
    // that generated() writes.
    const QByteArray apps =
        "<bookmark:applications><bookmark:application name=\"gedit\" exec=\"&apos;gedit "
        "%u&apos;\" modified=\"2024-01-01T10:00:00Z\" count=\"1\"/></bookmark:applications>";
    const QByteArray info = "<info><metadata owner=\"http://freedesktop.org\"><mime:mime-type "
                            "type=\"text/plain\"/>" +
                            apps + "</metadata></info>";
    const std::pair<const char*, QByteArray> cases[] = {
        {"plain", "<bookmark href=\"file:///a.txt\" modified=\"2024-01-01T10:00:00Z\">" + info +
                      "</bookmark>"},
        {"single quotes and blanks around =",
         "<bookmark  href = 'file:///a.txt'\n modified='2024-01-01T10:00:00.25Z' >" + info +
             "</bookmark>"},
        {"entities",
         "<bookmark href=\"file:///a&amp;b&lt;c&gt;d&quot;e&apos;.txt\">" + info + "</bookmark>"},
        {"a character reference",
         "<bookmark href=\"file:///a&#39;&#x41;.txt\">" + info + "</bookmark>"},
        {"an unknown entity", "<bookmark href=\"file:///a&nbsp;.txt\">" + info + "</bookmark>"},
        {"a broken reference", "<bookmark href=\"file:///a&amp.txt\">" + info + "</bookmark>"},
        {"a tab and a line break in a value",
         "<bookmark href=\"file:///a\tb\nc.txt\">" + info + "</bookmark>"},
        {"not ASCII", "<bookmark href=\"file:///\xc3\xa9t\xc3\xa9.txt\">" + info + "</bookmark>"},
        {"a title and a description",
         "<bookmark href=\"file:///a.txt\"><title>A &amp; B</title><desc>x > y</desc>" + info +
             "</bookmark>"},
        {"an application outside the list",
         "<bookmark href=\"file:///a.txt\"><info><bookmark:application name=\"x\" "
         "exec=\"'x'\"/></info>" +
             info + "</bookmark>"},
        {"an empty list of applications", "<bookmark href=\"file:///a.txt\"><info><metadata>"
                                          "<bookmark:applications/></metadata></info></bookmark>"},
        {"no href", "<bookmark modified=\"2024-01-01T10:00:00Z\"></bookmark>"},
        {"an attribute twice",
         "<bookmark href=\"file:///a\" href=\"file:///b\">" + info + "</bookmark>"},
        {"attributes not apart",
         "<bookmark href=\"file:///a\"modified=\"x\">" + info + "</bookmark>"},
        {"an element left open", "<bookmark href=\"file:///a.txt\"><info>" + info + "</bookmark>"},
        {"a closing tag that does not match",
         "<bookmark href=\"file:///a.txt\"><info></infox></bookmark>"},
        {"a namespace declared",
         "<bookmark xmlns:x=\"urn:x\" href=\"file:///a.txt\">" + info + "</bookmark>"},
        {"a processing instruction",
         "<bookmark href=\"file:///a.txt\"><?pi x?>" + info + "</bookmark>"},
        {"a control character", "<bookmark href=\"file:///a\x01.txt\">" + info + "</bookmark>"},
        {"a less-than sign in a value",
         "<bookmark href=\"file:///a<b.txt\">" + info + "</bookmark>"},
        {"a name of two colons",
         "<bookmark href=\"file:///a.txt\"><a:b:c/>" + info + "</bookmark>"},
    };
    const QByteArray plain = generated(1);
    // The blank after the name is part of the search. Without it, "<bookmark:applications>" would
    // match as well.
    const qsizetype plainAt = plain.indexOf("<bookmark ");
    // A whole bookmark from its opening tag to its end; 11 is the length of "</bookmark>". It
    // follows each case in the file and shows that a fault in the first bookmark does not cost the
    // second.
    const QByteArray second = plain.mid(plainAt, plain.indexOf("</bookmark>") + 11 - plainAt);
    const auto alone = [](const QByteArray& bookmark) {
        return parseRecentlyUsed("<xbel>" + bookmark + "</xbel>");
    };
    for (const auto& [what, bookmark] : cases) {
        SCOPED_TRACE(what);
        const QByteArray bytes = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n  " + bookmark +
                                 "\n  " + second + "\n</xbel>\n";
        // Each bookmark as the XML reader reads it by itself (in one pass, a
        // fault would also end the bookmarks after it).
        std::vector<RecentlyUsedBookmark> expected = alone(bookmark);
        // If the plain bookmark could not be read by itself, at() would throw and fail the test,
        // where plain indexing would reach past the end.
        expected.push_back(alone(second).at(0));
        RecentlyUsedFile file(QString{});
        expectSameBookmarks(file.readBytes(bytes), expected);
        // One pass gives two bookmarks only if the first is sound enough to be kept and does not
        // end the reading. With fewer there is nothing to compare one for one.
        if (parseRecentlyUsed(bytes).size() == 2)
            expectSameBookmarks(parseRecentlyUsed(bytes), expected);
    }
}

// After a change, what the new bytes share with the old at their start and
// end is taken as it was; what differs is read, wherever it stands.
TEST(RecentlyUsed, aChangeAnywhereReadsOnlyWhatChanged) {
    const QByteArray base = generated(50);
    const QByteArray one = generated(1, "2024-03-03T10:00:00Z", 0);
    // Taken with its leading blanks and its line end, so that it fits before the first bookmark as
    // well as after the last. Its address is that of doc0.txt, which the base holds too, so both
    // cases that add it have one address twice.
    const QByteArray added = one.mid(one.indexOf("  <bookmark "),
                                     one.lastIndexOf("</xbel>") - one.indexOf("  <bookmark "));
    const qsizetype firstAt = base.indexOf("  <bookmark ");
    const qsizetype lastEnd = base.lastIndexOf("</xbel>");
    // `parsed` is the number of bookmarks read anew after the base. Taking one away needs none, as
    // all that is left was known. With the first and the last changed it is 2, so the 48 between
    // them must be kept although they touch neither end of the file. There the last differs only
    // in its added date, which expectSameBookmarks does not compare, yet its bytes have changed
    // and it counts.
    struct Case {
        const char* what;
        QByteArray after;
        int parsed;
    } const cases[] = {
        {"the first changed", generated(50, "2024-02-02T10:00:00Z", 0), 1},
        {"the last changed", generated(50, "2024-02-02T10:00:00Z", 49), 1},
        {"one in the middle longer", generated(50, "2024-02-02T10:00:00.123456789Z", 25), 1},
        {"one added at the end", QByteArray(base).insert(lastEnd, added), 1},
        {"one added at the start", QByteArray(base).insert(firstAt, added), 1},
        {"the first taken away",
         QByteArray(base).remove(firstAt, base.indexOf("  <bookmark ", firstAt + 1) - firstAt), 0},
        {"the first and the last changed",
         generated(50, "2024-02-02T10:00:00Z", 0)
             .replace(QByteArray("doc49.txt\" added=\"2024-01-01T10:00:00.5Z"),
                      QByteArray("doc49.txt\" added=\"2024-01-01T10:00:00.6Z")),
         2},
        {"the same", base, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecentlyUsedFile file(QString{});
        // Fills what is kept, so that the next reading has something to compare with; its result
        // is not needed.
        file.readBytes(base);
        const auto after = file.readBytes(c.after);
        EXPECT_EQ(file.parsedPieces(), c.parsed);
        // A reader with nothing kept has to parse everything. Kept bookmarks put together wrongly,
        // or in the wrong order, would differ from its result.
        RecentlyUsedFile fresh(QString{});
        expectSameBookmarks(after, fresh.readBytes(c.after));
        expectSameBookmarks(after, parseRecentlyUsed(c.after));
        // Read back again: what was kept now stands for the new bytes.
        expectSameBookmarks(file.readBytes(base), parseRecentlyUsed(base));
    }
}

// A file replaced by another of the same size and time, as GLib replaces
// it, is read again.
TEST(RecentlyUsed, aReplacedFileIsReadAgainEvenAtTheSameSizeAndTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recently-used.xbel"));
    // Writes under another name and then renames, so the path leads to a new file and not to the
    // old one rewritten. The ASSERTs leave only the lambda, not the test.
    const auto write = [&](const QByteArray& bytes, const QDateTime& time) {
        const QString temporary = path + QStringLiteral(".new");
        QFile out(temporary);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        ASSERT_TRUE(out.setFileTime(time, QFileDevice::FileModificationTime));
        out.close();
        // QFile::rename does not replace a file that exists, so the old one goes first. On the
        // first call there is none, and the result is not looked at.
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(temporary, path));
    };
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    const QByteArray before = generated(5, "2024-02-02T10:00:00Z", 2);
    const QByteArray after = generated(5, "2024-02-03T10:00:00Z", 2);
    // The two stamps are equally long. Should the sizes ever differ, the test would no longer show
    // what it is for.
    ASSERT_EQ(before.size(), after.size());
    write(before, time);
    RecentlyUsedFile file(path);
    ASSERT_EQ(file.read().size(), 5u);
    // A second reading of the untouched file, and the one that the next line's count of 0 refers
    // to.
    EXPECT_EQ(file.read()[2].modified, recentlyUsedDate(u"2024-02-02T10:00:00Z"));
    EXPECT_EQ(file.parsedPieces(), 0);
    write(after, time);
    const auto again = file.read();
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again[2].modified, recentlyUsedDate(u"2024-02-03T10:00:00Z"));
    EXPECT_EQ(file.parsedPieces(), 1);
}

// A value of this process's /proc/self/status, in kB; -1 when not there.
qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field is given with its colon. From "VmRSS:   5120 kB" the name is cut off, the blanks
    // are trimmed and the first word is taken, which gives 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A file far larger than anyone's (a flood of bookmarks) is read within a
// bound: only its end, whose newest bookmarks are those shown.
TEST(RecentlyUsed, aHugeFileIsReadWithinAMemoryBoundFromItsEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recently-used.xbel"));
    {
        // The block closes the file, which writes out what is still buffered, and also frees the
        // large byte arrays before memory is measured.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray whole = generated(4000);
        // The header is the same for every count, so this offset, found in the file of 4000, also
        // cuts the header off the single bookmark written last. That piece brings the closing tag
        // for the whole file.
        const qsizetype bodyStart = whole.indexOf("  <bookmark ");
        const qsizetype bodyEnd = whole.lastIndexOf("</xbel>");
        out.write(whole.left(bodyStart));
        // Building the 4000 bookmarks once and changing only their addresses in each round is
        // enough to fill the file. Rounds go on until it holds at least 60 MiB.
        const QByteArray body = whole.mid(bodyStart, bodyEnd - bodyStart);
        // Every bookmark its own document, as in a real flood.
        for (int round = 0; out.size() < qint64(60) << 20; ++round)
            out.write(QByteArray(body).replace(
                "file:///home/u/doc", "file:///home/u/" + QByteArray::number(round) + "-doc"));
        // The newest, added last.
        out.write(generated(1, "2025-05-05T10:00:00Z", 0).mid(bodyStart));
    }
    // The peak from here on: the kernel forgets the one before.
    if (test::underAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's own memory hides what the reader keeps";
    // Writing 5 here sets VmHWM, the peak of resident memory, back to what is resident now. The
    // write is buffered, so a refusal by the kernel may show only at the flush.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1 || !clear.flush())
        GTEST_SKIP() << "this kernel keeps the peak of resident memory";
    clear.close();
    // Taken after the peak was set back and before the reader exists, so that the difference
    // further down is what the reading itself added.
    const qint64 before = statusKb("VmRSS:");
    ASSERT_GT(before, 0);
    RecentlyUsedFile file(path);
    const auto bookmarks = file.read();
    // Read while the bookmarks are still held, so the bound covers the result as well as the work
    // of reading.
    const qint64 peak = statusKb("VmHWM:");
    ASSERT_FALSE(bookmarks.empty());
    EXPECT_EQ(bookmarks.back().modified, recentlyUsedDate(u"2025-05-05T10:00:00Z"));
    EXPECT_LT(bookmarks.size(), 200000u);
    // VmHWM and VmRSS are in kB, so the bound is 120 MiB, twice the least size of the file.
    EXPECT_LT(peak - before, 120 * 1024) << "kB above the memory before the read";
}

TEST(RecentlyUsed, datesAndPrograms) {
    // No value means that the text is refused: without the closing Z, with a month 13, with a
    // point and no digits after it, or with an exponent in the fraction. A time before 1970 is
    // valid and negative, so a negative number cannot stand for failure.
    struct DateCase {
        const char* text;
        std::optional<double> seconds;
    } const dates[] = {
        {"2005-09-30T23:05:28Z", 1128121528.0},
        {"2023-05-01T06:21:00.354034Z", 1682922060.354034},
        {"1960-01-01T00:00:00Z", -315619200.0},
        {"2005-09-30T23:05:28", std::nullopt},
        {"2005-13-30T23:05:28Z", std::nullopt},
        {"2005-09-30T23:05:28.Z", std::nullopt},
        {"2005-09-30T23:05:28.1eZ", std::nullopt},
        {"2T0+819855292164632335", std::nullopt},
    };
    for (const DateCase& d : dates) {
        SCOPED_TRACE(d.text);
        const auto got = recentlyUsedDate(QString::fromLatin1(d.text));
        // Must stop here on a mismatch, as the check below takes the value out of both.
        ASSERT_EQ(got.has_value(), d.seconds.has_value());
        if (got) {
            // Doubles near 1.7e9 lie about 0.24 microseconds apart, so a microsecond is about as
            // strict as this can be.
            EXPECT_NEAR(*got, *d.seconds, 1e-6);
        }
    }
    // The shell quotes come off first, then the first word is taken, then its folder is dropped:
    // '/usr/bin/foo --new %u' becomes foo. In the third, the quote is closed, an escaped one is
    // added and the quoting starts again, which gives it's.
    const std::pair<const char*, const char*> programs[] = {
        {"'gedit %u'", "gedit"},
        {"'/usr/bin/foo --new %u'", "foo"},
        {"'it'\\''s %u'", "it's"},
        {"populate-recent --info %u", "populate-recent"},
        {"", ""},
    };
    for (const auto& [exec, program] : programs)
        EXPECT_EQ(recentlyUsedProgram(QString::fromUtf8(exec)), QString::fromUtf8(program)) << exec;
}

TEST(RecentlyUsed, onlyCleanLocalFilesOfThisHostCount) {
    // Over a million letters, to show that an address of such a length is refused even though its
    // form is right.
    const QString longHref = QStringLiteral("file:///") + QString(1 << 20, u'a');
    // The host may be empty or localhost, and %20 becomes a blank. Another host, another scheme, a
    // path that climbs with .., an encoded zero byte and an address with no scheme give no path.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"file:///home/u/report.txt", "/home/u/report.txt"},
        {"file://localhost/home/u/a%20b.txt", "/home/u/a b.txt"},
        {"file://elsewhere.example/home/u/a.txt", std::nullopt},
        {"https://example.com/a.txt", std::nullopt},
        {"file:///home/u/../../etc/passwd", std::nullopt},
        {"file:///home/u/a%00.txt", std::nullopt},
        {"report.txt", std::nullopt},
        {longHref, std::nullopt},
    };
    // The message shows only the first 80 characters, or the long address would fill the log.
    for (const auto& [href, path] : cases)
        EXPECT_EQ(DesktopRecentDocuments::localPath(href), path) << href.left(80).toStdString();
}

TEST(RecentlyUsed, usesAreMatchedToApplicationsAndListedNewestFirst) {
    const std::vector<KnownApplication> apps{
        {.path = "/apps/org.gnome.gedit.desktop",
         .id = "org.gnome.gedit.desktop",
         .name = "Text Editor",
         .program = "gedit"},
        {.path = "/apps/writer.desktop",
         .id = "writer.desktop",
         .name = "Writer",
         .program = "libreoffice"},
    };
    RecentlyUsedFile file(QString{});
    // A copy of its own, so the dates can be changed below without touching what the reader keeps.
    auto bookmarks = file.readBytes(generated(4));
    // Only the application's date is changed, not the bookmark's own. Writer's list must follow
    // it: doc2 becomes 2.0e9, the time passed as now, and comes before doc0 at 100.
    bookmarks[2].applications[0].modified = 1.0e10; // in the future
    bookmarks[0].applications[0].modified = 100;
    // Matches neither application by program or by name and has no date. It must still be listed,
    // under no application and without a date.
    bookmarks.push_back({.href = "file:///home/u/x.odt",
                         .applications = {{.name = "Nobody", .exec = "'nobody %u'"}}});
    const auto lists = DesktopRecentDocuments::listsOf(bookmarks, apps, 2.0e9);
    // One list each for gedit and Writer and one for what matches neither. The count matters
    // because the map below would hide a second list for the same application.
    ASSERT_EQ(lists.size(), 3u);
    std::map<QString, std::vector<RecentDocument>> byApp;
    for (const RecentList& list : lists)
        byApp[list.app.value_or("none")] = list.documents;
    // gedit by its program; Writer by its name, since lowriter is no program of an entry.
    ASSERT_EQ(byApp["/apps/org.gnome.gedit.desktop"].size(), 2u);
    ASSERT_EQ(byApp["/apps/writer.desktop"].size(), 2u);
    EXPECT_EQ(byApp["/apps/writer.desktop"][0].path, "/home/u/doc2.txt");
    EXPECT_EQ(byApp["/apps/writer.desktop"][0].date, 2.0e9); // a future date is now
    EXPECT_EQ(byApp["/apps/writer.desktop"][1].path, "/home/u/doc0.txt");
    ASSERT_EQ(byApp["none"].size(), 1u);
    EXPECT_FALSE(byApp["none"][0].date);
}

TEST(RecentlyUsed, kindsOfDocumentLeaveGenericTypesOut) {
    // text/plain is left out together with the plainly generic types, although text files have an
    // extension of their own.
    EXPECT_TRUE(DesktopRecentDocuments::extensionsOf(
                    {"text/plain", "application/octet-stream", "inode/directory", "image/*"})
                    .isEmpty());
    const QStringList odt =
        DesktopRecentDocuments::extensionsOf({"application/vnd.oasis.opendocument.text"});
    EXPECT_TRUE(odt.contains("odt")) << qPrintable(odt.join(','));
}

} // namespace

// The source as the program makes it, over a file on disk: once it was
// handed an emptied path and read nothing.
TEST(RecentlyUsed, theSourceReadsTheFileItIsGiven) {
    // With no application known, no use can be matched, so the documents have to come through
    // without one.
    struct NoApps final : KnownApplications {
        std::vector<KnownApplication> applications() override { return {}; }
    } apps;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recently-used.xbel"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(generated(3));
    // The source opens the path by itself, so the bytes must have left this file's buffer by then.
    out.close();
    // The source is given a pointer to apps, which is declared first and so outlives it.
    DesktopRecentDocuments source(path, &apps);
    size_t documents = 0;
    // Adds up over all lists, since it does not matter here how they are divided. Nothing creates
    // the documents under /home/u, so being listed does not depend on their being there.
    for (const RecentList& list : source.applicationLists())
        documents += list.documents.size();
    EXPECT_EQ(documents, 3u);
}
