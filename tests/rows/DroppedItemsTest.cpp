/*
 * Follows a drop from its raw bytes to the stored row. The readers in dragdata turn each format
 * into URLs, droppedEntries picks one format and makes entries of it, and addDropped places them
 * in a row. Broken items are left out one by one, while a list over the limits is refused as a
 * whole. Whether an entry exists and suits the row is decided only when it is added.
 */
#include "rows/DragData.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Lays the text out byte by byte, whatever the machine's own order. An "h" (0x0068) becomes 68 00,
// or 00 68 when big-endian. Code units are copied one at a time, so half a surrogate pair gets
// through unchanged, as one case below needs.
QByteArray utf16(const QString& text, bool bigEndian = false, bool mark = false) {
    QByteArray out;
    if (mark)
        out += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar ch : text) {
        const char lo = char(ch.unicode() & 0xff), hi = char(ch.unicode() >> 8);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

QStringList strings(const std::vector<QUrl>& urls) {
    QStringList out;
    for (const QUrl& url : urls)
        out << url.toString();
    return out;
}

TEST(DragData, eachCarrierReadsItsAddressesAndLeavesOutWhatIsBroken) {
    using namespace dragdata;
    struct Case {
        const char* what;
        // Points to the reader under test, so that one table serves all three formats.
        std::vector<QUrl> (*read)(const QByteArray&);
        QByteArray bytes;
        QStringList urls;
    };
    const std::vector<Case> cases = {
        {"uri list",
         fromUriList,
         "file:///a/b\r\n# comment\r\n\r\nhttps://example.org/x\r\n",
         {"file:///a/b", "https://example.org/x"}},
        {"uri list, LF and blanks",
         fromUriList,
         "  file:///a  \nfile:///c",
         {"file:///a", "file:///c"}},
        {"uri list, not UTF-8", fromUriList, "file:///caf\xe9\nfile:///ok", {"file:///ok"}},
        {"uri list, relative", fromUriList, "a/b\n", {}},
        {"moz url", fromMozUrl, utf16("https://example.org/\nExample"), {"https://example.org/"}},
        {"moz url, two",
         fromMozUrl,
         utf16("https://a.org/\nA\nhttps://b.org/\nB"),
         {"https://a.org/", "https://b.org/"}},
        {"moz url, big-endian mark",
         fromMozUrl,
         utf16("https://a.org/\nA", true, true),
         {"https://a.org/"}},
        {"moz url, little-endian mark",
         fromMozUrl,
         utf16("https://a.org/", false, true),
         {"https://a.org/"}},
        {"moz url, no line break", fromMozUrl, utf16("https://a.org/"), {"https://a.org/"}},
        {"moz url, odd length", fromMozUrl, utf16("https://a.org/\nA") + 'x', {"https://a.org/"}},
        {"moz url, lone surrogate",
         fromMozUrl,
         utf16(QString("https://a.org/") + QChar(0xD800)),
         {}},
        {"netscape url", fromNetscapeUrl, "https://a.org/p\nTitle", {"https://a.org/p"}},
        {"nothing", fromUriList, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings(c.read(c.bytes)), c.urls) << c.what;
}

// An empty result means that the URL names no file here. No host and "localhost" both stand for
// this machine, any other host does not. "%20" becomes a space, but "%E9" alone is not valid
// UTF-8, and "%00" would end the path early in system calls.
TEST(DragData, localPathsNameThisMachineInUtf8) {
    const struct {
        const char* url;
        QString path;
    } cases[] = {
        {"file:///home/a/b%20c", "/home/a/b c"},
        {"file://localhost/etc/hosts", "/etc/hosts"},
        {"FILE:///x", "/x"},
        {"file://otherhost/etc/hosts", ""},
        {"file:///caf%E9", ""}, // not UTF-8
        {"file:///a%00b", ""},
        {"https://example.org/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragdata::localPath(QUrl(QString::fromLatin1(c.url))), c.path) << c.url;
}

struct Dropped : ::testing::Test {
    QString home = test::env().home;
    QString file = test::writeFile("notes.txt", "x");
    QString shortcut =
        test::writeFile("Site.url", "[InternetShortcut]\nURL=https://example.org/\n");

    // A null argument means that the drag does not offer that format, which is different from
    // offering it empty. The test is therefore isNull and not isEmpty.
    static QStringList entries(const QByteArray& uriList, const QString& text = {}) {
        QMimeData data;
        if (!uriList.isNull())
            data.setData(dragdata::uriListType, uriList);
        if (!text.isNull())
            data.setText(text);
        return RowEditingPart::droppedEntries(data);
    }
};

TEST_F(Dropped, entriesComeFromFilesAndWebAddressesOnly) {
    const QByteArray fileUrl = QUrl::fromLocalFile(file).toEncoded();
    // The folder is not created here and is still expected as an entry, without its closing slash,
    // since the disk is not asked whether it exists.
    const QByteArray folderUrl = QUrl::fromLocalFile(home + "/Projects/").toEncoded();
    const QByteArray shortcutUrl = QUrl::fromLocalFile(shortcut).toEncoded();
    struct Case {
        QByteArray uriList;
        QString text;
        QStringList entries;
    };
    const std::vector<Case> cases = {
        {fileUrl + "\r\n" + fileUrl + "\r\n" + folderUrl, {}, {file, file, home + "/Projects"}},
        {shortcutUrl, {}, {"https://example.org/"}},
        {"https://example.org/a?b=c#d\r\nhttp://x.org",
         {},
         {"https://example.org/a?b=c#d", "http://x.org"}},
        {"ftp://a.org/f\nmailto:a@b.org\ndata:text/plain,hi\njavascript:alert(1)\nhttps:///nohost",
         {},
         {}},
        {"file://elsewhere/etc/passwd", {}, {}},
        {"file:///etc/passwd", {}, {"/etc/passwd"}}, // a path like any other
        {"file:///a/../b/./c", {}, {"/b/c"}},
        {"file:/%0A:/x\nfile:///d%0D\nfile:///ok", {}, {"/ok"}}, // entries travel a line each
        {QByteArray(), " https://example.org/page \n", {"https://example.org/page"}},
        {"mailto:a@b.org",
         "https://example.org/",
         {"https://example.org/"}}, // only when no URL gave one
        {fileUrl, "https://example.org/", {file}},
        {QByteArray(), "https://example.org/a b", {}},
        {QByteArray(), "javascript:alert(1)", {}},
        {QByteArray(), "https://", {}},
        {QByteArray(), "just words", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entries(c.uriList, c.text), c.entries) << c.uriList.toStdString();

    // Firefox's address and title, when no uri list came.
    QMimeData moz;
    moz.setData(dragdata::mozUrlType, utf16("https://example.org/\nExample"));
    EXPECT_EQ(RowEditingPart::droppedEntries(moz), QStringList{"https://example.org/"});
}

// A drag is examined on the main thread: a list up to the bounds is read
// whole, a larger one is refused whole (never cut short), also when the same
// drag offers the items in another form.
TEST_F(Dropped, aListWithinTheBoundsIsReadWholeAndALargerOneRefused) {
    const auto list = [](int count, qsizetype padding = 0) {
        // The padding sits in a comment line, so the list grows in bytes without gaining entries.
        QByteArray out = "# " + QByteArray(padding, 'x') + "\r\n";
        for (int i = 0; i < count; ++i)
            out += "file:///tmp/f" + QByteArray::number(i) + "\r\n";
        return out;
    };
    // With two entries, the comment line adds 4 bytes to its padding and each entry takes 16, so
    // 36 in all. Padding of maxListBytes - 64 thus ends 28 bytes below the limit, and padding of
    // maxListBytes ends 36 above it.
    const struct {
        const char* what;
        QByteArray list;
        qsizetype entries;
    } cases[] = {
        {"as many entries as taken", list(dragdata::maxEntries), dragdata::maxEntries},
        {"one entry more", list(dragdata::maxEntries + 1), 0},
        {"a hundred thousand entries", list(100000), 0},
        {"a few entries, the most bytes", list(2, dragdata::maxListBytes - 64), 2},
        {"a few entries, too many bytes", list(2, dragdata::maxListBytes), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dragdata::fromUriList(c.list).size(), size_t(c.entries));
        QMimeData data;
        data.setData(dragdata::uriListType, c.list);
        // Both other forms would give an entry by themselves. A refused list must still end with
        // none, so the fallback used for an empty list may not apply here.
        data.setData(dragdata::mozUrlType, utf16("https://example.org/\nExample"));
        data.setText("https://example.org/");
        const QStringList got = RowEditingPart::droppedEntries(data);
        // Has to stop the test on a mismatch, since last() below needs a list that is not empty.
        ASSERT_EQ(got.size(), c.entries);
        if (c.entries > 0) {
            // Entries are numbered from 0, so the last one being count - 1 shows that the end was
            // not cut off.
            EXPECT_EQ(got.last(), QStringLiteral("/tmp/f%1").arg(c.entries - 1));
        }
    }
}

// Sets up three stored rows of different kinds and a part working on them. The indices of the rows
// on screen differ from those of the stored rows, and tests go from one to the other through
// row().
struct AddDropped : ::testing::Test {
    rows_test::FakeRowsNeeds needs;
    RowEditingPart part{needs, needs, needs, platform::services::current()};
    QString home = test::env().home;
    QString a = test::writeFile("a.txt", "a");
    QString b = test::writeFile("b.txt", "b");
    QString folder = home + "/Projects";
    QString app = home + "/Applications/Mail.app";
    void SetUp() override {
        QDir().mkpath(folder);
        QDir().mkpath(app);
        needs.stored = {{.name = "Stuff", .paths = {a, b}},
                        {.name = "Folders", .paths = {}, .foldersOnly = true},
                        {.name = "Sites", .paths = {"https://a.org/"}, .websitesOnly = true}};
        // The running-apps row first, as a rebuild shows it.
        needs.rebuild = [](rows_test::FakeRowsNeeds& n) {
            n.rows = rows_test::plainRows(n.stored);
            n.rows.insert(n.rows.begin(), SwitcherRow(QStringLiteral("Running"), {}));
        };
        // Run once by hand, because row() searches the shown rows and there are none before a
        // rebuild.
        needs.rebuild(needs);
    }
    // Finds where a stored row is shown now. It is asked again for each drop, as a rebuild makes
    // the rows anew. Without a match it gives -1, which addDropped refuses.
    int row(int custom) const {
        for (size_t i = 0; i < needs.rows.size(); ++i)
            if (needs.rows[i].customIndex == custom)
                return int(i);
        return -1;
    }
    QStringList paths(int custom) const { return needs.stored[size_t(custom)].paths; }
};

TEST_F(AddDropped, entriesLandBeforeTheTileTheyWereDroppedOnAndMoveWhenHeld) {
    const QString x = test::writeFile("x.txt", "x");
    // From [a, b], x goes in once and b is taken from its old place to follow it, giving [x, b,
    // a]. The 2 counts distinct entries placed, moved ones included.
    EXPECT_EQ(part.addDropped({x, x, b}, row(0), 0), 2);
    EXPECT_EQ(paths(0), (QStringList{x, b, a})) << "b moved, x not doubled";
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Add Items");
    EXPECT_EQ(needs.undoPoints.back().rows[0].paths, (QStringList{a, b})) << "taken before";
    // The row ends up in the order it had, yet the drop still counts as one item and gets its own
    // undo step.
    EXPECT_EQ(part.addDropped({a}, row(0), 99), 1) << "past the last tile: appended";
    EXPECT_EQ(paths(0), (QStringList{x, b, a}));
    EXPECT_EQ(needs.undoPoints.back().what, "Add Item");
    // The row has three tiles, 0 to 2, so 3 is the place behind them. x leaves the front and goes
    // to the end.
    EXPECT_EQ(part.addDropped({x}, row(0), 3), 1) << "on the add tile: appended";
    EXPECT_EQ(paths(0), (QStringList{b, a, x}));
    EXPECT_EQ(needs.calls.count(QStringLiteral("storeRows")), 3);
    EXPECT_EQ(needs.calls.count(QStringLiteral("rebuildEdited")), 3);
}

TEST_F(AddDropped, rowsKeepOnlyWhatTheyTakeAndARefusalRecordsNothing) {
    // None of the three suits a row of folders: a file, an application, although it is a folder on
    // disk, and a path that does not exist.
    EXPECT_EQ(part.addDropped({a, app, home + "/missing"}, row(1), 0), 0);
    EXPECT_EQ(part.addDropped({a}, row(2), 0), 0);
    EXPECT_TRUE(needs.calls.isEmpty()) << "no undo step, store or rebuild for nothing";
    // The same row takes the one entry that fits and leaves the other two, so a mixed drop is not
    // refused as a whole.
    EXPECT_EQ(part.addDropped({a, folder, app}, row(1), 0), 1);
    EXPECT_EQ(paths(1), QStringList{folder});
    const QString shortcut =
        test::writeFile("Site.url", "[InternetShortcut]\nURL=https://b.org/\n");
    // A .url file fits a row of websites and is stored as its own path, not as the address in it.
    // The text file is left out, and the two others go before the address already there.
    EXPECT_EQ(part.addDropped({"https://c.org/", shortcut, a}, row(2), 0), 2);
    EXPECT_EQ(paths(2), (QStringList{"https://c.org/", shortcut, "https://a.org/"}))
        << "entries are added as they came";
    // Rows that are no stored row, and indices out of range.
    EXPECT_EQ(part.addDropped({a}, 0, 0), 0);
    // Both indices lie outside the shown rows and must give 0 before any row is looked up.
    EXPECT_EQ(part.addDropped({a}, -1, 0), 0);
    EXPECT_EQ(part.addDropped({a}, 99, 0), 0);
}

} // namespace
