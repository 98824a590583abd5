/*
 * Checks the sharing of rows through files, first the format alone, then the way from the editing
 * part through file panels and picker to the stored rows. A shared file is a property list with a
 * marker, the rows as JSON bytes and, if known, the sender's name and home folder. The fixture
 * answers for the user: the chooser returns prepared paths, and the picker script records what was
 * offered before it calls user. After shareRowsChosen() or addSharedRowsChosen() a test runs the
 * scheduler's pending work before it looks at the outcome.
 */
#include "FavoritesTestSupport.h"
#include "platform/FileChooser.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "platform/plist/Plist.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingPart.h"
#include "rows/SharedRowsFile.h"
#include "support/FakePasteboard.h"
#include "support/ProcessLimits.h"
#include "support/TestEnvironment.h"
#include "tiles/TileNames.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <deque>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::plist::Format;

// The encoded value is taken without a check, so the map may hold only what the chosen format can
// carry.
QByteArray fileWith(const QVariantMap& map, Format format = Format::Xml) {
    return *platform::plist::encode(map, format);
}

// The rows go in as bytes, since the reader refuses them as text. Paths below the exported home
// are moved to the local home when the rows are added.
QVariantMap sharedMap(const QByteArray& rowsJson) {
    return {{"QuillomarSharedRows", qint64(1)},
            {"sharedBy", "Ann Example"},
            {"exportedHome", "/Users/ann"},
            {"rows", rowsJson}};
}

// Open and save panels answering from a script; unscripted they cancel.
class ScriptedChooser final : public platform::FileChooser {
public:
    // Takes the place of the shared chooser for as long as this object lives; the destructor
    // clears it so that no pointer to a dead object stays behind.
    ScriptedChooser() { platform::FileChooser::setShared(this); }
    ~ScriptedChooser() override { platform::FileChooser::setShared(nullptr); }
    std::optional<QStringList> choose(const platform::FileChoice& choice) override {
        // The request is kept before the answer goes back, so a test can check the start folder
        // afterwards.
        opened.push_back(choice);
        return openAnswer;
    }
    std::optional<QString> chooseSaveFile(const platform::SaveChoice& choice) override {
        saved.push_back(choice);
        return saveAnswer;
    }
    std::optional<QStringList> openAnswer;
    std::optional<QString> saveAnswer;
    std::vector<platform::FileChoice> opened;
    std::vector<platform::SaveChoice> saved;
};

struct SharedRows : ::testing::Test {
    rows_test::FakeRowsNeeds needs;
    // needs serves as three of the arguments and has to be declared before part, because members
    // are built in the order of their declaration.
    RowEditingPart part{needs, needs, needs, platform::services::current()};
    ScriptedChooser chooser;
    QStringList revealed;
    std::vector<QString> pickerTitles;
    std::vector<QStringList> pickerDestinations;
    // Accepts the picker as it opens unless a test puts in something else.
    std::function<int(RowPicker&)> user = [](RowPicker&) { return 1; };

    void SetUp() override {
        platform::setRevealer([this](const QStringList& paths) { revealed << paths; });
        RowPicker::setScript([this](RowPicker& p) {
            p.waitUntilExamined();
            pickerTitles.push_back(p.window()->windowTitle());
            QStringList d;
            // A picker without a popup adds an empty list, so titles and destinations keep the
            // same numbering.
            for (int i = 0; p.popup() && i < p.popup()->count(); ++i)
                d << p.popup()->itemText(i);
            pickerDestinations.push_back(d);
            return user(p);
        });
    }
    void TearDown() override {
        // Both callbacks hold a pointer to this fixture, so they have to go before it does.
        RowPicker::setScript({});
        platform::setRevealer({});
    }
    const auto& shown() { return test::env().dialogs->shown(); }
};

TEST(SharedRowsFile, writtenAsXmlAndReadBackInEitherEncoding) {
    const std::vector<CustomTab> rows{
        CustomTab{.name = "Team",
                  .paths = {"/Applications/Mail.app", "https://example.com/"},
                  .color = QString("Blue"),
                  .pairID = QString("P1"),
                  .hidden = true},
        CustomTab{.name = "Drives", .paths = {}, .drivesRow = true}};
    const QByteArray xml = *sharedrows::encode(rows, "Ann Example", "/Users/ann");
    EXPECT_TRUE(xml.startsWith("<?xml"));
    const auto read = sharedrows::parse(xml);
    ASSERT_TRUE(read);
    EXPECT_EQ(CustomTab::encodeList(read->rows), CustomTab::encodeList(rows));
    EXPECT_EQ(read->sharedBy, "Ann Example");
    EXPECT_EQ(read->exportedHome, "/Users/ann");

    // The same content is encoded once more as binary. parse() gets nothing but the bytes, so it
    // has to tell the two encodings apart by itself.
    const auto binary =
        sharedrows::parse(fileWith(platform::plist::parse(xml).value->toMap(), Format::Binary));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->rows.size(), 2u);

    // The marker's presence is what counts; sender and home are optional.
    const QByteArray one = CustomTab::encodeList({CustomTab{"A", {"/x"}}});
    // A marker of 0 and a marker that is a text both pass. The sender given as the number 3 counts
    // as no sender and does not spoil the file.
    for (const QVariant& marker : {QVariant(qint64(0)), QVariant("yes")}) {
        const auto accepted = sharedrows::parse(
            fileWith({{"QuillomarSharedRows", marker}, {"rows", one}, {"sharedBy", qint64(3)}}));
        ASSERT_TRUE(accepted);
        EXPECT_FALSE(accepted->sharedBy);
        EXPECT_FALSE(accepted->exportedHome);
    }
}

// A binary file can hold texts an XML one cannot; what is accepted must share again.
TEST(SharedRowsFile, aSenderTextTheFormatCannotCarryIsLeftOut) {
    const QByteArray one = CustomTab::encodeList({CustomTab{"A", {"/x"}}});
    // Below the space character, XML 1.0 allows only tab, line feed and carriage return; it also
    // has no place for half a surrogate pair or U+FFFF. An emoji is a whole pair and is kept.
    const struct {
        const char* name;
        QString text;
        bool kept;
    } cases[] = {
        {"a control character", QStringLiteral("Ann\x01"), false},
        {"a NUL", QString(QChar(0)) + QStringLiteral("/home/ann"), false},
        {"half a surrogate pair", QStringLiteral("Ann") + QChar(0xD83D), false},
        {"U+FFFF", QStringLiteral("Ann") + QChar(0xFFFF), false},
        {"tab, line breaks and an emoji", QStringLiteral("Ann\tB\r\nC 🚀"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary is needed here because the XML form could not bring these texts to the reader.
        const auto read = sharedrows::parse(fileWith({{"QuillomarSharedRows", qint64(1)},
                                                      {"rows", one},
                                                      {"sharedBy", c.text},
                                                      {"exportedHome", c.text}},
                                                     Format::Binary));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->sharedBy, c.kept ? std::optional(c.text) : std::nullopt);
        EXPECT_EQ(read->exportedHome, read->sharedBy);
        // A text that was left out is written as an empty one, and the comparison at the end
        // treats the two alike.
        const auto written = sharedrows::encode(read->rows, read->sharedBy.value_or(QString()),
                                                read->exportedHome.value_or(QString()));
        ASSERT_TRUE(written);
        const auto again = sharedrows::parse(*written);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->sharedBy.value_or(QString()), read->sharedBy.value_or(QString()));
    }
}

TEST(SharedRowsFile, refusesWholeWhatIsBrokenOrTooLarge) {
    const QByteArray good = fileWith(sharedMap(CustomTab::encodeList({CustomTab{"A", {"/x"}}})));
    // The entries all go into the first row, so rows, entries and name length can each be pushed
    // over their limit separately.
    const auto rowsOf = [](int count, int entries, int textLength) {
        std::vector<CustomTab> tabs(size_t(count), CustomTab{QString(textLength, u'n'), {}});
        for (int i = 0; i < entries; ++i)
            tabs[0].paths << QStringLiteral("/e%1").arg(i);
        return fileWith(sharedMap(CustomTab::encodeList(tabs)));
    };
    QVariantMap noMarker = sharedMap(CustomTab::encodeList({}));
    noMarker.remove("QuillomarSharedRows");
    QVariantMap rowsAsText = sharedMap({});
    // As bytes, [] would be a valid list of no rows; here only its type is wrong.
    rowsAsText["rows"] = QString("[]");
    // One fault refuses the whole file, and no part of it is handed on. The three counts are each
    // over by one, such as 1,001 rows where 1,000 are allowed. In the last case the property list
    // is intact and only the spaces after it make the file too large.
    const std::vector<std::pair<const char*, QByteArray>> refused = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"binary garbage", QByteArray("bplist00\xff\xfe\x01\x02", 12)},
        {"an array", fileWith(QVariantMap{{"x", QVariantList{}}}).replace("<dict>", "<array>")},
        {"no marker", fileWith(noMarker)},
        {"rows as text", fileWith(rowsAsText)},
        {"rows not an array", fileWith(sharedMap("{\"name\":\"A\",\"paths\":[]}"))},
        {"a row without paths", fileWith(sharedMap("[{\"name\":\"A\"}]"))},
        {"a mistyped row", fileWith(sharedMap("[{\"name\":1,\"paths\":[]}]"))},
        {"1,001 rows", rowsOf(1001, 0, 1)},
        {"5,001 entries", rowsOf(1, 5001, 1)},
        {"a 4,097-character name", rowsOf(1, 0, 4097)},
        {"over 8 MiB", good + QByteArray(sharedrows::maxFileBytes, ' ')},
    };
    for (const auto& [what, bytes] : refused)
        EXPECT_FALSE(sharedrows::parse(bytes)) << what;
    // The three counts are at their limits together and still accepted, so the limits themselves
    // are allowed values, and the file stays within the size limit as well.
    EXPECT_TRUE(sharedrows::parse(rowsOf(1000, 5000, 4096)));

    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain open
    // would hang the test.
    const QString pipe = test::env().home + "/pipe.quillomar";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(sharedrows::readFile(pipe)); // never blocks
}

TEST(SharedRowsFile, proposedNamesAreSafeFileNames) {
    const auto name = [](std::vector<CustomTab> rows) {
        return sharedrows::proposedFileName(rows, "Quillomar", "quillomar");
    };
    EXPECT_EQ(name({CustomTab{"Work", {}}}), "Work (Quillomar).quillomar");
    EXPECT_EQ(name({CustomTab{"A", {}}, CustomTab{"B", {}}, CustomTab{"C", {}}}),
              "3 Rows (Quillomar).quillomar");
    // Slashes and the line break become hyphens and the leading dots go, which leaves one plain
    // name that neither climbs out of the folder nor is hidden.
    EXPECT_EQ(name({CustomTab{"../etc/a\nb", {}}}), "-etc-a-b (Quillomar).quillomar");
    EXPECT_EQ(name({CustomTab{"..hidden", {}}}), "hidden (Quillomar).quillomar");
    const QString long300 = name({CustomTab{QString(300, u'x'), {}}});
    // The cut is made in the row's name and not in the ending: the ending takes 22 characters, so
    // 178 of the 300 letters remain.
    EXPECT_EQ(long300.size(), 200);
    EXPECT_TRUE(long300.endsWith(" (Quillomar).quillomar"));
}

TEST_F(SharedRows, openedFilesAreReadOneAfterAnotherAndRefusalsTold) {
    const QString home = test::env().home;
    // The plan exists below the local home and Gone.txt does not, so one of the two shared entries
    // can be taken over and the other has to be reported.
    test::writeFile("Documents/Plan.pdf", "plan");
    const QString bad = test::writeFile("bad.quillomar", "not a plist");
    const QString good = test::writeFile(
        "good.quillomar",
        fileWith(sharedMap(CustomTab::encodeList(
            {CustomTab{"Team", {"/Users/ann/Documents/Plan.pdf", "/Users/ann/Gone.txt"}}}))));
    needs.stored = {CustomTab{"Mine", {}}};
    // The unreadable file stands first, so this also shows that a refusal does not stop the files
    // after it.
    part.openSharedRows({QUrl::fromLocalFile(bad), QUrl::fromLocalFile(good)});

    ASSERT_EQ(shown().size(), 2u);
    const QString app = needs.appName();
    EXPECT_EQ(shown()[0].title, "That isn’t a " + app + " rows file");
    EXPECT_EQ(shown()[0].text, "Nothing was changed.");
    // The refused file never got as far as a picker.
    ASSERT_EQ(pickerTitles.size(), 1u);
    EXPECT_EQ(pickerTitles[0], "Add Rows from Ann Example");
    EXPECT_EQ(pickerDestinations[0], (QStringList{"As New Rows", "Into “Mine”"}));
    ASSERT_EQ(needs.stored.size(), 2u);
    // The sender's /Users/ann has given way to the local home, and the entry without a file there
    // is left out.
    EXPECT_EQ(needs.stored[1].paths, QStringList{home + "/Documents/Plan.pdf"});
    EXPECT_EQ(shown()[1].title, "Rows added");
    EXPECT_EQ(shown()[1].text,
              "Added 1 row with 1 item. Changed your mind? Press Ctrl+Z in " + app +
                  ".\n\nLeft out because they aren’t on this computer (or don’t fit that row): " +
                  tiles::shortName("/Users/ann/Gone.txt") + ".");
    EXPECT_EQ(needs.undoPoints.back().what, "Add Row");
}

TEST_F(SharedRows, cancelledOrEmptyPicksChangeNothing) {
    const QString file = test::writeFile(
        "a.quillomar", fileWith(sharedMap(CustomTab::encodeList({CustomTab{"A", {"/"}}}))));
    const QString empty =
        test::writeFile("e.quillomar", fileWith(sharedMap(CustomTab::encodeList({}))));
    // There are three ways to end up with nothing: cancelling, accepting with no ticks, and
    // accepting a file that has no rows. The picker opens in each of them, and none leaves a
    // message or an undo point.
    user = [](RowPicker&) { return 0; };
    part.openSharedRows({QUrl::fromLocalFile(file)});
    user = [](RowPicker& p) {
        p.setAll(false);
        return 1;
    };
    part.openSharedRows({QUrl::fromLocalFile(file)});
    user = [](RowPicker&) { return 1; };
    part.openSharedRows({QUrl::fromLocalFile(empty)});
    EXPECT_EQ(pickerTitles.size(), 3u);
    EXPECT_TRUE(needs.stored.empty());
    EXPECT_TRUE(needs.undoPoints.empty());
    EXPECT_TRUE(shown().empty());
}

TEST_F(SharedRows, sharingWritesAFileThatReadsBackAndRevealsIt) {
    needs.stored = {CustomTab{"Work", {"/bin", "separator:1", "/usr"}}, CustomTab{"Other", {}}};
    const QString target = test::env().home + "/Desktop/out.quillomar";
    // The target's folder has to exist, or the share would end like the failing one further down.
    QDir().mkpath(test::env().home + "/Desktop");
    chooser.saveAnswer = target;
    user = [](RowPicker& p) {
        p.boxClicked(1, std::nullopt); // only the first row
        return 1;
    };
    part.shareRowsChosen();
    test::env().scheduler->runPending();

    ASSERT_EQ(chooser.saved.size(), 1u);
    // With a single row ticked, that row gives the file its name.
    EXPECT_EQ(chooser.saved[0].proposedName, "Work (" + needs.appName() + ").quillomar");
    EXPECT_EQ(chooser.saved[0].startFolder, test::env().home + "/Desktop");
    EXPECT_EQ(revealed, QStringList{target});
    const auto read = sharedrows::readFile(target);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rows.size(), 1u);
    // The first row stayed fully ticked, so its separator is shared with it.
    EXPECT_EQ(read->rows[0].paths, (QStringList{"/bin", "separator:1", "/usr"}));
    EXPECT_EQ(read->exportedHome, test::env().home);
    EXPECT_EQ(read->sharedBy, platform::Places::current().userFullName);

    // A folder that does not exist: told, nothing revealed.
    chooser.saveAnswer = test::env().home + "/no/such/folder/x.quillomar";
    user = [](RowPicker&) { return 1; };
    part.shareRowsChosen();
    test::env().scheduler->runPending();
    // The share that worked showed no dialog, so the only one here belongs to the failure. The one
    // revealed path is still that of the first share.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Couldn’t save the file");
    EXPECT_EQ(revealed.size(), 1);

    // No rows: a beep, no picker, no panel.
    needs.stored.clear();
    test::BeepCounter beeps;
    part.shareRowsChosen();
    test::env().scheduler->runPending();
    // These are the two save panels from before; with no rows, no third one opens.
    EXPECT_EQ(chooser.saved.size(), 2u);
    EXPECT_EQ(beeps.count, 1);
}

// A disk that fills up while the file is written: told, nothing revealed,
// and the file that stood there before is still whole.
TEST_F(SharedRows, aFullDiskIsToldAndKeepsTheOldFile) {
    needs.stored = {CustomTab{"Work", {"/bin", "/usr"}}};
    const QString target = test::writeFile("Desktop/out.quillomar", "the file sent last week");
    chooser.saveAnswer = target;
    // The outcome comes back as a number: 1 if a file was revealed, 2 if the one expected dialog
    // is missing or has no text, and 0 if the failure was told properly.
    const int answer = test::withFileSizeLimit(64, [this] {
        part.shareRowsChosen();
        test::env().scheduler->runPending();
        if (!revealed.isEmpty())
            return 1;
        return shown().size() == 1 && shown()[0].title == "Couldn’t save the file" &&
                       !shown()[0].text.isEmpty()
                   ? 0
                   : 2;
    });
    EXPECT_EQ(answer, 0);
    // The target must still hold the text from before, so a write that fails part way may not have
    // replaced or shortened it.
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the file sent last week");
}

TEST_F(SharedRows, addingSharedRowsStartsInDownloads) {
    const QString file = test::writeFile(
        "Downloads/x.quillomar", fileWith(sharedMap(CustomTab::encodeList({CustomTab{"A", {}}}))));
    chooser.openAnswer = QStringList{file};
    part.addSharedRowsChosen();
    test::env().scheduler->runPending();
    ASSERT_EQ(chooser.opened.size(), 1u);
    EXPECT_EQ(chooser.opened[0].startFolder, test::env().home + "/Downloads");
    EXPECT_FALSE(chooser.opened[0].multiple);
    // The shared row has no entries at all and is added just the same.
    EXPECT_EQ(needs.stored.size(), 1u);
}

} // namespace
