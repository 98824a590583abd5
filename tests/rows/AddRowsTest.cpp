/*
 * Checks how rows sent from elsewhere become rows here. Single entries are first judged on their
 * own by receivedEntry. Whole rows then go through a RowEditingPart whose FakeRowsNeeds keeps the
 * stored rows, undo points and call names for reading back. Files made in the test home decide
 * which paths count as present, except in the last test, which hands in findings in place of the
 * disk. The report text is compared as well, because it is where entries left out are named.
 */
#include "FavoritesTestSupport.h"
#include "language/Languages.h"
#include "model/TileKinds.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingPart.h"
#include "rows/RowPicker.h"
#include "tiles/LaunchGroups.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One fake fills three of the roles the part asks for, so a test sets up stored rows and reads the
// results in the same object. It is declared before part because members are built in order and
// part works on it.
struct AddRows : ::testing::Test {
    rows_test::FakeRowsNeeds needs;
    RowEditingPart part{needs, needs, needs, platform::services::current()};
    const platform::Places& places = test::env().places;
    QString home = test::env().home;

    // The sender's paths can land on Plan.pdf and Folder. Gone and Gone.txt, used further down,
    // are not created and so end up among the entries left out.
    void SetUp() override {
        test::writeFile("Documents/Plan.pdf", "plan");
        test::writeFile("Documents/.keep", "");
        QDir().mkpath(home + "/Folder");
    }
    QString report(const std::vector<CustomTab>& rows, std::optional<QString> fromHome,
                   std::optional<int> into = std::nullopt) {
        return part.addRows(rows, fromHome, into).text;
    }
    // Gives the list of names that ends an English report, or an empty string when the report has
    // no such list. The 6 is the length of the marker "row): ", so "...row): Gone." gives "Gone.".
    QString leftOutPart(const QString& text) {
        const auto at = text.indexOf(QStringLiteral("row): "));
        return at < 0 ? QString() : text.mid(at + 6);
    }
};

// The fixed id lets an expected group be compared as text with one that has passed through
// addRows. The result is dereferenced unchecked, so the name and members given must be encodable.
QString group(const QString& name, const QStringList& members) {
    return *tiles::encodeGroup({QStringLiteral("G1"), name, members});
}

TEST_F(AddRows, receivedPathsMoveHomeAndMustBeWithinReach) {
    // A FIFO exists on disk but is neither a file nor a folder, and opening one to read can block
    // until a writer comes. Existence alone must therefore not be enough to keep an entry.
    ASSERT_EQ(mkfifo(QFile::encodeName(home + "/pipe").constData(), 0600), 0);
    struct Case {
        QString entry;
        // The sender's home folder. Nothing, an empty string and "/" all mean that no path is
        // moved.
        std::optional<QString> fromHome;
        std::optional<QString> stored; // nothing: left out
    };
    const QString plan = home + "/Documents/Plan.pdf";
    // With the sender's home "/Users/sender", the rest "/Documents/Plan.pdf" is put after our own
    // home and must exist there. Doubled or trailing slashes make no difference, but
    // "/Users/senderx" is another folder, since whole path parts are compared. A path outside that
    // home, such as /bin, is taken as it stands. Relative paths and "." or ".." parts are refused
    // even where they would lead to Plan.pdf, and so are line breaks and NULs in paths and
    // addresses.
    const std::vector<Case> cases = {
        {"/Users/sender/Documents/Plan.pdf", "/Users/sender", plan},
        {"/Users/sender/Documents/Plan.pdf", "/Users/sender/", plan},
        {"//Users//sender/Documents/Plan.pdf", "/Users/sender", plan},
        {"/Users/senderx/Documents/Plan.pdf", "/Users/sender", std::nullopt},
        {"/Users/sender", "/Users/sender", std::nullopt},
        {plan, std::nullopt, plan},
        {plan, home, plan},
        {plan, QString(""), plan},
        {"/Documents/Plan.pdf", QString("/"), std::nullopt}, // "/" is no home
        {"/bin", "/Users/sender", "/bin"},
        {"Documents/Plan.pdf", std::nullopt, std::nullopt},
        {"/Users/sender/Documents/../Documents/Plan.pdf", "/Users/sender", std::nullopt},
        {"/Users/sender/./Documents/Plan.pdf", "/Users/sender", std::nullopt},
        {home + "/Documents/./Plan.pdf", std::nullopt, std::nullopt},
        {plan + "\n", std::nullopt, std::nullopt},
        {plan + QChar(0), std::nullopt, std::nullopt},
        {"/proc/self/status", std::nullopt, std::nullopt},
        {"/sys/kernel", std::nullopt, std::nullopt},
        {"/dev/null", std::nullopt, std::nullopt},
        {home + "/pipe", std::nullopt, std::nullopt},
        {"https://example.com/a", std::nullopt, "https://example.com/a"},
        {"HTTPS://EXAMPLE.COM/", std::nullopt, "HTTPS://EXAMPLE.COM/"},
        {"https://example.com/\nhttps://evil.example/", std::nullopt, std::nullopt},
        {"https://", std::nullopt, std::nullopt},
        {"javascript:alert(1)", std::nullopt, std::nullopt},
        {"separator:7", std::nullopt, "separator:7"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RowEditingPart::receivedEntry(places, k.entry, k.fromHome), k.stored)
            << k.entry.toStdString();

    // A separator holding control characters stays a separator, without them.
    for (const QString& odd : {QStringLiteral("separator:\0\0https://x.example/"),
                               QStringLiteral("separator:1\n/etc/passwd")}) {
        // QStringLiteral takes its length from the literal, so the NULs above reach the call
        // instead of ending the string early.
        const auto kept = RowEditingPart::receivedEntry(places, odd, std::nullopt);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(tiles::isSeparatorEntry(*kept));
        EXPECT_FALSE(kept->contains(QChar(0)) || kept->contains(u'\n')) << kept->toStdString();
    }

    // A link to the kernel's folders is judged by where it leads.
    ASSERT_EQ(symlink("/proc/self", QFile::encodeName(home + "/proclink").constData()), 0);
    // The link itself lies in the home, so a look at the path's text alone would let it through.
    EXPECT_FALSE(RowEditingPart::receivedEntry(places, home + "/proclink", std::nullopt));
}

TEST_F(AddRows, launchGroupsAreCheckedMemberByMember) {
    // Gives nothing both for a refused entry and for one that does not decode, so a single
    // assertion below covers both.
    const auto decoded = [](const std::optional<QString>& entry) {
        return entry ? tiles::decodeGroup(*entry) : std::nullopt;
    };
    // Two of the five members remain: the document moved to our home and the web address. The
    // device, the script address and the path with nothing behind it go, without taking the group
    // along.
    const auto mixed = decoded(RowEditingPart::receivedEntry(
        places,
        group("Work", {"/Users/s/Documents/Plan.pdf", "/dev/null", "https://ok.example/",
                       "javascript:x", "/Users/s/Gone"}),
        "/Users/s"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->name, "Work");
    EXPECT_EQ(mixed->paths, (QStringList{home + "/Documents/Plan.pdf", "https://ok.example/"}));
    // A group left without a usable member is refused as a whole, not kept empty. Text that does
    // not decode as a group is refused too.
    EXPECT_FALSE(
        RowEditingPart::receivedEntry(places, group("None", {"/dev/zero", "/nowhere"}), {}));
    EXPECT_FALSE(RowEditingPart::receivedEntry(places, "launchgroup:{broken", {}));

    // The picker lists what a group holds.
    const auto label = RowEditingPart::pickerLabel(platform::services::current(),
                                                   group("Work", {"https://www.ok.example/"}));
    EXPECT_EQ(label.name, "Work — ok.example");
}

TEST_F(AddRows, newRowsStandAloneKeepTheirLookAndLoseSiteNames) {
    // Every optional field is filled in, so that the checks below can tell which are carried over
    // and which are dropped.
    CustomTab received{.name = "Team",
                       .paths = {"/Users/s/Documents/Plan.pdf", "separator:1", "/Users/s/Gone.txt",
                                 "https://a.example/"},
                       .foldersOnly = false,
                       .color = QString("Blue"),
                       .pairID = QString("P"),
                       .hidden = true,
                       .shrunk = true,
                       .linkNames = QMap<QString, QString>{{"https://a.example/", "My Bank"}}};
    needs.stored = {CustomTab{"Mine", {"/bin"}}};
    // The same row is given twice and both copies are added: new rows are not compared with each
    // other or with the stored ones.
    const auto result = part.addRows({received, received}, "/Users/s", std::nullopt);
    EXPECT_EQ(result.title, "Rows added");
    // Each copy keeps three entries, but the separator does not count as an item, which makes 2 +
    // 2 = 4.
    EXPECT_TRUE(result.text.startsWith("Added 2 rows with 4 items."));
    ASSERT_EQ(needs.stored.size(), 3u);
    // New rows go after the stored ones, so index 0 is still "Mine" and index 1 is the first
    // added.
    const CustomTab& added = needs.stored[1];
    EXPECT_EQ(added.paths,
              (QStringList{home + "/Documents/Plan.pdf", "separator:1", "https://a.example/"}));
    EXPECT_EQ(added.color, "Blue");
    EXPECT_EQ(added.foldersOnly, false);
    // A row that was hidden or shrunk at the sender's arrives shown and at full size, and the name
    // given there to a.example is not taken over.
    EXPECT_FALSE(added.pairID || added.hidden || added.shrunk || added.linkNames);
    // Each copy reports its own missing file, by its name without the suffix.
    EXPECT_EQ(leftOutPart(result.text), "Gone, Gone.");
    // One undo step holds the rows before all of it; then stored and rebuilt.
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Add Rows");
    EXPECT_EQ(needs.undoPoints.back().rows.size(), 1u);
    EXPECT_EQ(needs.calls, (QStringList{"rememberRowEdit Add Rows", "storeRows", "rebuildEdited"}));
    ASSERT_TRUE(needs.written);
    EXPECT_EQ(needs.written->size(), 3u);
}

TEST_F(AddRows, intoARowOnlyWhatFitsAndIsNotThereYet) {
    const QString plan = home + "/Documents/Plan.pdf";
    const QString folder = home + "/Folder";
    // One row with every sort of entry: the same file twice, a separator, a folder, a web address,
    // a group and a missing path.
    const std::vector<CustomTab> picked{
        CustomTab{"A",
                  {plan, "separator:x", folder, "https://a.example/", plan, group("G", {plan}),
                   "/Users/s/Gone.txt"}}};
    struct Case {
        CustomTab target;
        QStringList after;
        QString leftOut;
        const char* sentence;
    };
    // "Plain" already holds the plan, so both copies are passed over without being reported, and
    // folder, address and group make 3 items. The separator is neither added nor reported in any
    // case. In a row that takes only folders or only websites, entries of the wrong kind are
    // listed in the order they came, so the plan is named twice.
    const std::vector<Case> cases = {
        {CustomTab{"Plain", {plan}},
         {plan, folder, "https://a.example/", group("G", {plan})},
         "Gone",
         "Added 3 items."},
        {CustomTab{.name = "Folders", .paths = {}, .foldersOnly = true},
         {folder},
         "Plan, a.example, Plan, G — Plan, Gone", // names may repeat
         "Added 1 item."},
        {CustomTab{.name = "Sites", .paths = {}, .websitesOnly = true},
         {"https://a.example/"},
         "Plan, Folder, Plan, G — Plan, Gone",
         "Added 1 item."},
    };
    for (const Case& k : cases) {
        needs.stored = {CustomTab{"Other", {}}, k.target};
        // The 1 is an index into the stored rows and picks the target behind "Other".
        const auto report = part.addRows(picked, std::nullopt, 1);
        EXPECT_EQ(needs.stored[1].paths, k.after) << k.target.name.toStdString();
        EXPECT_EQ(leftOutPart(report.text), k.leftOut + ".") << k.target.name.toStdString();
        EXPECT_TRUE(report.text.startsWith(k.sentence)) << report.text.toStdString();
        EXPECT_EQ(report.title, "Rows added");
        // back() on an empty vector is undefined, so the test has to stop here if no undo point
        // was recorded.
        ASSERT_FALSE(needs.undoPoints.empty());
        // The wording follows the number of rows picked, here one, and not the number of items
        // added.
        EXPECT_EQ(needs.undoPoints.back().what, "Add Row");
        EXPECT_EQ(needs.undoPoints.back().rows[1].paths, k.target.paths) << "taken before";
    }
    // An index that names no stored row adds new rows.
    needs.stored = {};
    part.addRows(picked, std::nullopt, 5);
    EXPECT_EQ(needs.stored.size(), 1u);
}

TEST_F(AddRows, reportWordsAndLongLeftOutLists) {
    // Gives n paths that do not exist, from /nowhere/m1 on. The report names them by their last
    // part.
    const auto missing = [](int n) {
        QStringList paths;
        for (int i = 1; i <= n; ++i)
            paths << QStringLiteral("/nowhere/m%1").arg(i);
        return paths;
    };
    needs.stored = {CustomTab{"T", {}}};
    // At most eight names are written out and the rest are counted: 10 gives eight names "and 2
    // more", while exactly 8 has no such ending.
    EXPECT_EQ(leftOutPart(report({CustomTab{"X", missing(10)}}, std::nullopt, 0)),
              "m1, m2, m3, m4, m5, m6, m7, m8 and 2 more.");
    EXPECT_EQ(leftOutPart(report({CustomTab{"X", missing(8)}}, std::nullopt, 0)),
              "m1, m2, m3, m4, m5, m6, m7, m8.");
    // A new row is added even when it has no entries. Only the number 1 takes the singular in
    // English.
    EXPECT_TRUE(report({CustomTab{"X", {}}}, std::nullopt).startsWith("Added 1 row with 0 items."));
    EXPECT_TRUE(
        report({CustomTab{"X", {"/bin"}}}, std::nullopt).startsWith("Added 1 row with 1 item."));
    // When an existing row is the target, the sentence counts items only and mentions no rows.
    EXPECT_TRUE(report({}, std::nullopt, 0).startsWith("Added 0 items."));
    EXPECT_EQ(needs.undoPoints.back().what, "Add Rows"); // none given counts as several

    // The whole report in the run's language, with the undo key pressed here.
    const LanguageOverride french(QStringLiteral("fr"));
    // French uses the singular for 0, unlike the English "0 items". The text is compared whole
    // because leftOutPart looks for English words. The program's name comes from the fake, since
    // the report takes it from there.
    EXPECT_EQ(
        report({CustomTab{"X", missing(10)}}, std::nullopt, 0),
        QStringLiteral("0 élément ajouté. Vous avez changé d’avis ? Appuyez sur Ctrl+Z dans ") +
            needs.appName() +
            QStringLiteral(".\n\nLaissés de côté parce qu’ils ne sont pas sur cet ordinateur "
                           "(ou ne vont pas dans cette rangée) : m1, m2, m3, m4, m5, m6, m7, "
                           "m8 et 2 de plus."));
}

TEST_F(AddRows, thePickerShowsReceivedItemsAsTheyAreHere) {
    // The sender's folder and file, found under our home.
    const std::vector<CustomTab> rows{
        CustomTab{"Sent", {"/Users/sender/Folder", "/Users/sender/Documents/Plan.pdf"}}};
    std::vector<QImage> icons;
    RowPicker::setScript([&](RowPicker& p) {
        // The icons depend on what the examination finds, so they are read only after it has
        // finished.
        p.waitUntilExamined();
        // Rows are the top level of the model and their entries are the children, hence the parent
        // index (0, 0).
        for (int i = 0; i < p.itemCount(0); ++i)
            icons.push_back(p.data(p.index(i, 0, p.index(0, 0)), Qt::DecorationRole)
                                .value<QIcon>()
                                .pixmap(18)
                                .toImage());
        return 0;
    });
    part.pickAndAddRows(rows, QStringLiteral("/Users/sender"), "Add", "");
    // The script holds a reference to icons and is set on the class, so it is cleared before that
    // local goes away.
    RowPicker::setScript({});
    ASSERT_EQ(icons.size(), 2u);
    const auto drawn = [](const QIcon& icon) {
        // Takes the expected icon through the same scaling and size as the picker's, so that the
        // images can be compared pixel by pixel.
        return RowPicker::small(icon).pixmap(18).toImage();
    };
    const QIcon folder =
        QIcon::fromTheme(QStringLiteral("folder"), qApp->style()->standardIcon(QStyle::SP_DirIcon));
    // /Users/sender/Folder shows as a folder only if it was looked up under our home.
    EXPECT_EQ(icons[0], drawn(folder));
    EXPECT_NE(icons[1], drawn(folder));
}

// What the picker found of an entry off the main thread is what is added:
// the file system is not asked again, so an entry found usable is taken even
// though it has gone since, and one found unusable is left out by its name.
TEST_F(AddRows, entriesThePickerExaminedAreTakenAsFound) {
    const QString plan = home + "/Documents/Plan.pdf";
    // This file is never created, while Plan.pdf is there. Each finding below thus contradicts the
    // disk, and the result shows which of the two was used.
    const QString gone = home + "/Documents/Gone since.pdf";
    QHash<QString, RowPicker::Found> examined;
    // The key is the entry as it stands in the row. The first flag says whether it can be used.
    examined.insert(gone, {gone, QStringLiteral("Gone since"), true, false});
    examined.insert(plan, {plan, QStringLiteral("Plan"), false, false});
    const auto report =
        part.addRows({CustomTab{"Picked", {gone, plan}}}, std::nullopt, std::nullopt, examined);
    ASSERT_EQ(needs.stored.size(), 1u);
    EXPECT_EQ(needs.stored[0].paths, QStringList{gone});
    EXPECT_EQ(leftOutPart(report.text), "Plan.");
}

} // namespace
