/*
 * Checks launch groups from their text form up to the edits a user makes on them. The first tests
 * encode and decode a group as a prefixed Base64 entry holding JSON; the next ones compare the
 * icon painted directly with the picture made on worker threads. The rest run the edits of
 * TilesPart against fakes: a test queues the answers of the dialog and the chooser, calls the edit
 * with a displayed row and column, then looks at the fake store. Displayed and stored rows are
 * separate lists, so after a stored change redisplay() must come before the next edit of that
 * tile.
 */
#include "platform/Workers.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileFakes.h"

#include <QImage>
#include <gtest/gtest.h>

using Q = TilesPart;
using Group = tiles::LaunchGroup;
using test::env;

namespace {

// Wraps arbitrary bytes as an entry, so the decoder can be given payloads that encodeGroup would
// not write, such as wrong field types or invalid UTF-8.
QString entryOf(const QByteArray& json) {
    return tiles::groupPrefix + QString::fromLatin1(json.toBase64());
}

TEST(LaunchGroupEntry, roundTripsExactly) {
    // The empty group shows that no field needs content; the third sends quotes, a backslash,
    // control characters and letters beyond ASCII through both the JSON escapes and UTF-8.
    const Group groups[] = {
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF",
         "Work",
         {"/Applications/Mail.app", "/Users/me/Docs"}},
        {"", "", {}},
        {"id", "Ünïcödé “quotes” \\ \" / \n\t", {"/path/with \"quote\"", "/päth/ü"}},
    };
    for (const Group& g : groups) {
        const auto entry = tiles::encodeGroup(g);
        ASSERT_TRUE(entry) << g.name.toStdString();
        EXPECT_TRUE(entry->startsWith("launchgroup:"));
        EXPECT_EQ(tiles::decodeGroup(*entry), g) << g.name.toStdString();
    }
}

TEST(LaunchGroupEntry, writesSlashesEscapedAsOtherWritersDo) {
    const auto entry = tiles::encodeGroup({"A", "N", {"/x/y"}});
    ASSERT_TRUE(entry);
    // The prefix "launchgroup:" is 12 characters long, so mid(12) leaves the bare Base64 payload.
    const QByteArray json = QByteArray::fromBase64(entry->mid(12).toLatin1());
    EXPECT_TRUE(json.contains(R"("\/x\/y")")) << json.toStdString();
    // None of the three values holds a space, so one found here could only come from the layout of
    // the JSON.
    EXPECT_FALSE(json.contains(' '));
}

TEST(LaunchGroupEntry, readsAnyValidJsonOfTheRecord) {
    // The keys come in another order, with blanks and an unknown key between them, and the paths
    // mix a plain slash, an escaped slash and a Unicode escape.
    const auto g = tiles::decodeGroup(
        entryOf(R"({ "paths" : ["/a", "\/b", "\u00e9"], "extra": 1, "name": "N", "id": "I" })"));
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, (Group{"I", "N", {"/a", "/b", "é"}}));
}

TEST(LaunchGroupEntry, refusesMalformedEntries) {
    const QString good = *tiles::encodeGroup({"I", "Name", {"/a"}});
    const QString payload = good.mid(12);
    // The Base64 cases are cut from a good payload so that just the named flaw can cause the
    // refusal: '*' and the leading '=' each replace one character, which keeps the length, and
    // "====" adds a whole group of four. The later cases are proper Base64 around bad content.
    const QString cases[] = {
        "launchgroup:",
        "LaunchGroup:" + payload,
        "launchgroup:" + payload.left(payload.size() - 1),        // bad length
        "launchgroup:" + payload.left(8) + "\n" + payload.mid(8), // line break
        "launchgroup:" + payload.left(8) + "*" + payload.mid(9),  // outside the alphabet
        "launchgroup:" + payload + "====",
        "launchgroup:=" + payload.mid(1), // padding first
        entryOf("not json"),
        entryOf(R"(["I","N",[]])"),
        entryOf(R"({"id":"I","name":"N"})"),
        entryOf(R"({"id":"I","name":7,"paths":[]})"),
        entryOf(R"({"id":"I","name":"N","paths":"/a"})"),
        entryOf(R"({"id":"I","name":"N","paths":["/a",3]})"),
        entryOf(R"({"id":null,"name":"N","paths":[]})"),
        entryOf("{\"id\":\"I\",\"name\":\"\xff\",\"paths\":[]}"), // invalid UTF-8
        entryOf(QByteArray(4096, '\x01')),
    };
    for (const QString& entry : cases)
        EXPECT_FALSE(tiles::decodeGroup(entry)) << entry.toStdString();
}

TEST(LaunchGroupEntry, refusesToEncodeTextThatWouldNotReadBack) {
    // 0xD800 is the first half of a surrogate pair. Without its second half it has no UTF-8 form,
    // so the name could not come back equal.
    const Group g{"I", QString(QChar(0xD800)) + "x", {"/a"}};
    EXPECT_FALSE(tiles::encodeGroup(g));
}

TEST(LaunchGroupIcon, drawsOneMemberLargeAndAtMostFourInQuadrants) {
    tiles_test::FakeIcons icons;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << QString("/m%1").arg(i);
        icons.paint(paths.last(), colors[i]);
    }
    using tiles_test::colorAt;
    // A single member fills the middle: 76 of 128 pixels, from 26 up to 102, with 26 left on both
    // sides. So (30, 30) lies inside and x = 20 outside.
    const QIcon one = Q::groupIcon(icons, paths.mid(0, 1));
    EXPECT_EQ(colorAt(one, 128, {64, 64}), QColor(Qt::red));
    EXPECT_EQ(colorAt(one, 128, {30, 30}), QColor(Qt::red)); // 76 x 76 from 26
    EXPECT_NE(colorAt(one, 128, {20, 64}), QColor(Qt::red));

    const QIcon five = Q::groupIcon(icons, paths);
    const QPoint centres[] = {{37, 37}, {91, 37}, {37, 91}, {91, 91}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colorAt(five, 128, centres[i]), colors[i]) << i;
    // Sharp at any size: the same layout drawn at 256 pixels.
    EXPECT_EQ(colorAt(five, 256, {182, 182}), QColor(Qt::yellow));

    // No members: only the translucent plate.
    const QColor plate = colorAt(Q::groupIcon(icons, {}), 128, {64, 64});
    EXPECT_GT(plate.alpha(), 0);
    EXPECT_LT(plate.alpha(), 255);
    EXPECT_EQ(colorAt(Q::groupIcon(icons, {}), 128, {2, 2}).alpha(), 0);
}

// What a reader gives on a worker, at `pixels`.
QImage readOnAWorker(const platform::Icons::PixelReader& read, int pixels) {
    QImage got;
    // The job holds references to got and read, so this function must not return before it has
    // ended; waitForDone() ensures that and makes it valid to read got afterwards.
    platform::workers().start([&got, &read, pixels] { got = read(pixels); });
    platform::workers().waitForDone();
    return got;
}

TEST(LaunchGroupIcon, itsPictureMadeOnTheWorkersIsTheOneItDraws) {
    tiles_test::FakeIcons icons;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << QString("/m%1").arg(i);
        icons.paint(paths.last(), colors[i]);
    }
    for (const int members : {0, 1, 2, 4}) {
        const QIcon icon = Q::groupIcon(icons, paths.mid(0, members));
        const platform::Icons::PixelReader read = icons.readerOf(icon);
        ASSERT_TRUE(read) << members;
        // 100 and 37 do not scale the layout to whole pixels (26 of 128 becomes about 7.5 at 37),
        // so both ways of drawing must also agree on rounding.
        for (const int side : {128, 100, 37}) {
            SCOPED_TRACE(testing::Message() << members << " members at " << side);
            const QImage made = readOnAWorker(read, side);
            ASSERT_EQ(made.size(), QSize(side, side));
            // Images of different formats can compare unequal whatever they show, so the drawn one
            // is first brought to the format of the made one.
            const QImage drawn = icon.pixmap(side, side).toImage().convertToFormat(made.format());
            EXPECT_EQ(made, drawn);
        }
    }
    // Without this check the next one would also pass if no reader had ever run. Together they
    // show that members were read, and not on the main thread, although icon.pixmap() ran there.
    EXPECT_GT(icons.reads, 0);
    EXPECT_EQ(icons.readsOnMainThread, 0);
}

TEST(LaunchGroupIcon, isDrawnOnTheMainThreadOnlyWhenAMemberCannotBeReadElsewhere) {
    tiles_test::FakeIcons icons;
    icons.paint("/a", Qt::red);
    // Set before the icon is made: with no reader for its members the group offers none either,
    // yet painting it still works.
    icons.readable = false;
    const QIcon icon = Q::groupIcon(icons, {"/a", "/b"});
    EXPECT_FALSE(icons.readerOf(icon));
    EXPECT_EQ(tiles_test::colorAt(icon, 128, {37, 37}), QColor(Qt::red));
    icons.readable = true;
    const QIcon readable = Q::groupIcon(icons, {"/a", "/b"});
    EXPECT_TRUE(icons.readerOf(readable));
    EXPECT_FALSE(icons.readerOf(readable.pixmap(64, 64))) << "a picture of it is not tied";
    EXPECT_EQ(icons.reads, 0) << "making the icon reads nothing";
}

// One stored row has the group at index 1 between two plain paths. Displayed row 0 stands for it;
// displayed row 1 shows the same group but has no stored row, so edits there must be refused. One
// fake serves all three needs of the part, which puts their calls into a single ordered list.
struct GroupEdits : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    tiles_test::FakeIcons icons;
    tiles_test::FakeChooser chooser;
    QString group;

    void SetUp() override {
        group = *tiles::encodeGroup({"ID-1", "Morning", {"/a", "/b"}});
        CustomTab tab;
        tab.name = "Row";
        tab.paths = {"/x", group, "/y"};
        needs.stored = {tab};
        needs.rows.push_back(tiles_test::displayedRow(0, {"/x", group, "/y"}));
        needs.rows.push_back(tiles_test::displayedRow(std::nullopt, {group}));
    }
    QStringList paths() const { return needs.stored[0].paths; }
    // The displayed rows as they stand for the stored row: a reload drops the
    // tiles of the made-up paths, which these edits click.
    void redisplay() {
        needs.rows = {tiles_test::displayedRow(0, paths()),
                      tiles_test::displayedRow(std::nullopt, {group})};
    }
    Group storedGroup(int at) const { return *tiles::decodeGroup(paths().at(at)); }
};

TEST_F(GroupEdits, newGroupAsksNameAndItemsAndInsertsBeforeTheTile) {
    env().dialogs->answer(1000, QStringLiteral("  Evening  "));
    chooser.answer(QStringList{"/Applications/Mail.app", "/Users/me"});
    part.newLaunchGroup(0, 2);

    ASSERT_EQ(env().dialogs->shown().size(), 1u);
    EXPECT_EQ(env().dialogs->shown()[0].title, "Name for the new Launch Group");
    EXPECT_EQ(env().dialogs->shown()[0].fieldText, "Launch Group");
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].prompt, "Add");
    EXPECT_EQ(chooser.asked[0].message,
              "Choose the apps, files and folders “Evening” should open.");
    EXPECT_EQ(chooser.asked[0].startFolder, "/Applications");

    ASSERT_EQ(paths().size(), 4);
    const Group made = storedGroup(2);
    EXPECT_EQ(made.name, "Evening");
    EXPECT_EQ(made.paths, (QStringList{"/Applications/Mail.app", "/Users/me"}));
    // The length of the id in the round-trip test: 32 hex digits and four hyphens make 36.
    EXPECT_EQ(made.id.size(), 36);
    EXPECT_EQ(made.id, made.id.toUpper());
    EXPECT_EQ(paths()[3], "/y");
}

TEST_F(GroupEdits, newGroupChangesNothingWhenCancelledOrOnAnOwnRow) {
    part.newLaunchGroup(1, std::nullopt); // no stored row: no dialog
    EXPECT_TRUE(env().dialogs->shown().empty());

    env().dialogs->answer(1000, QStringLiteral("   ")); // blank counts as cancelled
    part.newLaunchGroup(0, std::nullopt);
    EXPECT_TRUE(chooser.asked.empty());

    env().dialogs->answer(1000, QStringLiteral("Named"));
    chooser.answer(QStringList{}); // nothing chosen
    part.newLaunchGroup(0, std::nullopt);
    EXPECT_EQ(paths(), (QStringList{"/x", group, "/y"}));
}

TEST_F(GroupEdits, renameKeepsIdAndMembersAndPlace) {
    env().dialogs->answer(1000, QStringLiteral("Later"));
    part.renameLaunchGroup(0, 1);
    EXPECT_EQ(env().dialogs->shown().at(0).title, "Rename Launch Group");
    EXPECT_EQ(env().dialogs->shown().at(0).fieldText, "Morning");
    EXPECT_EQ(storedGroup(1), (Group{"ID-1", "Later", {"/a", "/b"}}));

    const QString before = paths()[1];
    // The rename changed the stored entry, so the tile is brought level first. Otherwise the
    // second call could leave the row alone just because the old entry is no longer found.
    redisplay();
    part.renameLaunchGroup(0, 1); // cancelled
    EXPECT_EQ(paths()[1], before);
}

TEST_F(GroupEdits, addSkipsMembersAlreadyThere) {
    // /b and /a are members already and are dropped; /c and /d go behind the old members in the
    // order chosen.
    chooser.answer(QStringList{"/b", "/c", "/a", "/d"});
    part.addToLaunchGroup(0, 1);
    EXPECT_EQ(chooser.asked.at(0).message,
              "Choose the apps, files and folders “Morning” should open.");
    EXPECT_EQ(storedGroup(1).paths, (QStringList{"/a", "/b", "/c", "/d"}));
}

TEST_F(GroupEdits, removeTakesOneMemberAndKeepsAnEmptyGroup) {
    part.removeFromLaunchGroup(0, 1, 0);
    EXPECT_EQ(storedGroup(1).paths, QStringList{"/b"});
    redisplay();
    // One member is left, so index 5 is out of range. Nothing changes, and the displayed tile is
    // still current for the next call.
    part.removeFromLaunchGroup(0, 1, 5); // no such member
    part.removeFromLaunchGroup(0, 1, 0);
    EXPECT_TRUE(storedGroup(1).paths.isEmpty());
    EXPECT_EQ(paths().size(), 3);
}

TEST_F(GroupEdits, onlyRemovingAMemberTakesAnUndoStepAndEveryEditIsStored) {
    env().dialogs->answer(1000, QStringLiteral("Later"));
    part.renameLaunchGroup(0, 1);
    redisplay();
    chooser.answer(QStringList{"/c"});
    part.addToLaunchGroup(0, 1);
    redisplay();
    env().dialogs->answer(1000, QStringLiteral("Made"));
    chooser.answer(QStringList{"/d"});
    part.newLaunchGroup(0, std::nullopt);
    // One store each for the rename, the added member and the new group, and no undo step for
    // them.
    EXPECT_EQ(needs.count("storeRows"), 3);
    EXPECT_TRUE(needs.calls.filter("rememberRowEdit").isEmpty());

    redisplay();
    needs.calls.clear();
    part.removeFromLaunchGroup(0, 1, 1);
    // The step is taken before the row changes, and the change is stored.
    EXPECT_EQ(needs.calls, (QStringList{"rememberRowEdit Remove from Launch Group", "storeRows",
                                        "rebuildRows"}));
    EXPECT_EQ(storedGroup(1).paths, (QStringList{"/a", "/c"}));
}

TEST_F(GroupEdits, editsOnTilesThatAreNoGroupDoNothing) {
    // Display and store get the same damaged entry, so they still match and the refusal has to
    // come from decoding it.
    needs.rows[0].items[1].pinnedPath = "launchgroup:broken";
    needs.stored[0].paths[1] = "launchgroup:broken";
    const QStringList before = paths();
    for (int col : {0, 1, 9}) {
        part.renameLaunchGroup(0, col);
        part.addToLaunchGroup(0, col);
        part.removeFromLaunchGroup(0, col, 0);
    }
    part.renameLaunchGroup(1, 0); // a row of the program's own
    EXPECT_TRUE(env().dialogs->shown().empty());
    EXPECT_TRUE(chooser.asked.empty());
    EXPECT_EQ(paths(), before);
}

TEST_F(GroupEdits, replaceWritesOnlyWhereTheOldEntryStillIs) {
    const Group g{"ID-1", "New", {}};
    EXPECT_FALSE(part.replaceGroup(0, "launchgroup:elsewhere", g));
    EXPECT_FALSE(part.replaceGroup(3, group, g));
    EXPECT_EQ(paths()[1], group);
    EXPECT_TRUE(part.replaceGroup(0, group, g));
    EXPECT_EQ(storedGroup(1), g);
}

TEST_F(GroupEdits, aGroupThatCannotBeWrittenLeavesTheEntryAndTellsTheUser) {
    // The lone second half of a surrogate pair cannot be encoded, so the answered dialog is
    // followed by a message, the second one shown.
    env().dialogs->answer(1000, QString(QChar(0xDC00)));
    part.renameLaunchGroup(0, 1);
    EXPECT_EQ(paths()[1], group);
    ASSERT_EQ(env().dialogs->shown().size(), 2u);
    EXPECT_EQ(env().dialogs->shown()[1].kind, test::FakeDialogService::Kind::Simple);

    chooser.answer(QStringList{QString("/a") + QChar(0xD800)});
    part.addToLaunchGroup(0, 1);
    EXPECT_EQ(paths()[1], group);
    EXPECT_EQ(env().dialogs->shown().back().kind, test::FakeDialogService::Kind::Simple);
}

// A modal dialog runs timers: the rows may move or go while it is up. Each
// edit finds its row again by value after the answer and does nothing when
// it is gone.
TEST_F(GroupEdits, aNewGroupGoesToItsRowWhereverTheRowMovedDuringTheDialog) {
    // The callback runs while the dialog is up and puts a row in front. Stored index 0, right
    // before the answer, now means "New", and the group has to land in row 1.
    env().dialogs->answer(1000, QStringLiteral("Evening"), [this] {
        needs.stored.insert(needs.stored.begin(), CustomTab{.name = "New", .paths = {}});
    });
    chooser.answer(QStringList{"/c"});
    part.newLaunchGroup(0, 2);
    ASSERT_GE(needs.stored.size(), 2u);
    EXPECT_EQ(needs.stored[0].name, "New");
    EXPECT_TRUE(needs.stored[0].paths.isEmpty());
    const QStringList moved = needs.stored[1].paths;
    ASSERT_EQ(moved.size(), 4);
    EXPECT_EQ(tiles::decodeGroup(moved[2])->name, "Evening");
    EXPECT_EQ(moved[3], "/y");
}

TEST_F(GroupEdits, aRowGoneByTheAnswerGetsNothing) {
    // Removed by a call that falls due while the dialog is up.
    platform::Scheduler::shared().after(0, [this] { needs.stored[0].name = "Elsewhere"; });
    env().dialogs->answer(1000, QStringLiteral("Lost"));
    chooser.answer(QStringList{"/c"});
    // The row keeps its paths but has another name by now, so it no longer equals the one the edit
    // started from.
    part.newLaunchGroup(0, 2);
    // Exactly one dialog: the name was asked for, and no error message followed.
    ASSERT_EQ(env().dialogs->shown().size(), 1u);
    EXPECT_EQ(paths(), (QStringList{"/x", group, "/y"}));
}

TEST_F(GroupEdits, aRenameOfAGroupGoneByTheAnswerChangesNothing) {
    // Here the row stays and just the group's entry goes, so finding the row is not enough: the
    // rename must also find the old entry in it.
    env().dialogs->answer(1000, QStringLiteral("Lost"),
                          [this] { needs.stored[0].paths.removeAt(1); });
    part.renameLaunchGroup(0, 1);
    ASSERT_EQ(env().dialogs->shown().size(), 1u);
    EXPECT_EQ(paths(), (QStringList{"/x", "/y"}));
}

} // namespace
