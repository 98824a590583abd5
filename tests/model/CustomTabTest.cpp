/*
 * Rows are sent through the JSON form they are saved in and checked on the way out and back.
 * CustomTab::encodeList makes the bytes. Some tests read them back with decodeList, others with
 * Qt's own JSON reader, so that a mistake shared by the writer and decodeList would still show.
 * The strict cases feed hand-written text to decodeList, which returns either the whole list or
 * nothing. The last tests look at where the path texts live in memory, which depends on the copies
 * platform::sharedCopy keeps for the whole process.
 */
#include "model/CustomTab.h"

#include "platform/Memory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The object one row is stored as, read back by a standard reader.
QJsonObject written(const CustomTab& tab) {
    // encodeList takes a list, so the row is wrapped in one and the first element taken out again.
    // If the bytes were not valid JSON, Qt would give an empty array here and the result would be
    // an empty object, which fails the key checks of the callers.
    return QJsonDocument::fromJson(CustomTab::encodeList({tab})).array().at(0).toObject();
}

// Gives a value to all the fields the round-trip test compares. The values go in by position, so
// they must follow the order in which CustomTab takes them. The flags mix true and false, because
// a false that was set must be stored too.
CustomTab fullRow() {
    return CustomTab{QStringLiteral("Work ✨"),
                     {QStringLiteral("/Applications/Mail.app"),
                      QStringLiteral("https://example.com/a?b=c"),
                      QStringLiteral("separator:6F1C0A3E-0000-4000-8000-000000000001")},
                     false,
                     QStringLiteral("/Users/me/Projects"),
                     QStringLiteral("#A1B2C3"),
                     QStringLiteral("PAIR-1"),
                     true,
                     QStringLiteral("Large"),
                     true,
                     false,
                     QStringList{QStringLiteral("/tmp/x.txt")},
                     1700000000.123456,
                     QStringLiteral("Small"),
                     QStringLiteral("/Applications/Pages.app"),
                     true,
                     false,
                     true,
                     false,
                     QMap<QString, QString>{
                         {QStringLiteral("https://example.com/a?b=c"), QStringLiteral("Example")}}};
}

// A field that was never set leaves no key behind, but an empty path list is still written as an
// array, since decodeList refuses a row without "paths".
TEST(CustomTabJson, plainRowWritesOnlyNameAndPaths) {
    const QJsonObject o = written(CustomTab{QStringLiteral("New Row"), {}});
    // QJsonObject gives its keys in sorted order, so this compares which keys exist and not the
    // order they were written in.
    EXPECT_EQ(o.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("paths")}));
    EXPECT_TRUE(o.value(QLatin1String("paths")).isArray());
    EXPECT_TRUE(o.value(QLatin1String("paths")).toArray().isEmpty());
}

// The stored form keeps three states apart: a flag set to false comes back as false, and one never
// set comes back as nullopt. Code that only asks whether the flag is on sees both as off.
TEST(CustomTabJson, falseIsWrittenAbsentIsLeftOutBothReadAsOff) {
    CustomTab off{QStringLiteral("A"), {}};
    off.hidden = false;
    const QJsonObject stored = written(off);
    ASSERT_TRUE(stored.contains(QLatin1String("hidden")));
    EXPECT_EQ(stored.value(QLatin1String("hidden")), QJsonValue(false));
    EXPECT_FALSE(written(CustomTab{QStringLiteral("A"), {}}).contains(QLatin1String("hidden")));

    const auto readOff = CustomTab::fromJson(stored);
    const auto readAbsent = CustomTab::fromJson(written(CustomTab{QStringLiteral("A"), {}}));
    ASSERT_TRUE(readOff && readAbsent);
    EXPECT_EQ(readOff->hidden, std::optional<bool>(false));
    EXPECT_EQ(readAbsent->hidden, std::nullopt);
}

// A second row with nothing optional set follows the full one, so a value that leaked from one row
// into the next would show at the end.
TEST(CustomTabJson, everyFieldSurvivesTheStoredForm) {
    const CustomTab row = fullRow();
    const QByteArray stored = CustomTab::encodeList({row, CustomTab{QStringLiteral("B"), {}}});
    EXPECT_FALSE(stored.contains('\n')); // compact
    const auto back = CustomTab::decodeList(stored);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    // front() is only valid because the size was asserted just above.
    const CustomTab& r = back->front();
    EXPECT_EQ(r.name, row.name);
    EXPECT_EQ(r.paths, row.paths);
    EXPECT_EQ(r.foldersOnly, row.foldersOnly);
    EXPECT_EQ(r.folderPath, row.folderPath);
    EXPECT_EQ(r.color, row.color);
    EXPECT_EQ(r.pairID, row.pairID);
    EXPECT_EQ(r.websitesOnly, row.websitesOnly);
    EXPECT_EQ(r.driveIconSize, row.driveIconSize);
    EXPECT_EQ(r.recentFiles, row.recentFiles);
    EXPECT_EQ(r.recentRowAppsOnly, row.recentRowAppsOnly);
    EXPECT_EQ(r.recentHidden, row.recentHidden);
    // The value has sixteen significant digits. A writer that kept only the first ten would bring
    // back 1700000000 and lose the fraction.
    EXPECT_EQ(r.recentClearedAt, row.recentClearedAt); // exact, not approximately
    EXPECT_EQ(r.recentIconSize, row.recentIconSize);
    EXPECT_EQ(r.recentOnlyApp, row.recentOnlyApp);
    EXPECT_EQ(r.recentUngrouped, row.recentUngrouped);
    EXPECT_EQ(r.hidden, row.hidden);
    EXPECT_EQ(r.shrunk, row.shrunk);
    EXPECT_EQ(r.drivesRow, row.drivesRow);
    EXPECT_EQ(r.linkNames, row.linkNames);
    // The plain row is written once more and must still have just its name and paths.
    EXPECT_EQ(written(back->back()).keys().size(), 2);
}

// A single bad row costs the whole list: in the case with rows "A" and "B", "A" is fine, but
// "shrunk":"no" in "B" makes decodeList return nothing.
TEST(CustomTabJson, readingIsStrictAndAllOrNothing) {
    struct Case {
        const char* json;
        bool reads;
    };
    // The first five cases read, the rest do not. "name" and "paths" must be there with the right
    // type, null included among the wrong ones, while null in "color" or "hidden" counts as not
    // set. Types are never converted: 1 or "true" is no flag and "5" is no number. The two cases
    // with broken bytes are ordinary literals, since a raw literal would keep the \x escapes as
    // plain characters.
    const Case cases[] = {
        {R"([{"name":"A","paths":[]}])", true},
        {R"([])", true},
        {R"([{"name":"A","paths":["/x"],"color":null,"hidden":null}])", true},
        {R"([{"name":"A","paths":[],"recentClearedAt":5}])", true},
        {R"([{"name":"A","paths":[],"unknown":{"deep":[1,2]}}])", true},
        {R"([{"name":"A"}])", false},
        {R"([{"paths":[]}])", false},
        {R"([{"name":null,"paths":[]}])", false},
        {R"([{"name":3,"paths":[]}])", false},
        {R"([{"name":"A","paths":null}])", false},
        {R"([{"name":"A","paths":"/x"}])", false},
        {R"([{"name":"A","paths":["/x",3]}])", false},
        {R"([{"name":"A","paths":[],"color":3}])", false},
        {R"([{"name":"A","paths":[],"hidden":"true"}])", false},
        {R"([{"name":"A","paths":[],"hidden":1}])", false},
        {R"([{"name":"A","paths":[],"recentClearedAt":"5"}])", false},
        {R"([{"name":"A","paths":[],"recentHidden":[1]}])", false},
        {R"([{"name":"A","paths":[],"recentHidden":"/x"}])", false},
        {R"([{"name":"A","paths":[],"linkNames":{"https://a.b":1}}])", false},
        {R"([{"name":"A","paths":[],"linkNames":["x"]}])", false},
        {R"([{"name":"A","paths":[]},{"name":"B","paths":[],"shrunk":"no"}])", false},
        {R"([{"name":"A","paths":[]},1])", false},
        {R"({"name":"A","paths":[]})", false},
        {R"([{"name":"A","paths":[)", false},
        {R"([] trailing)", false},
        {"[{\"name\":\"A\xff\",\"paths\":[]}]", false},         // not UTF-8
        {"[{\"name\":\"A\xed\xa0\x80\",\"paths\":[]}]", false}, // a surrogate in UTF-8
        {"null", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto list = CustomTab::decodeList(QByteArray(c.json));
        EXPECT_EQ(list.has_value(), c.reads) << c.json;
    }
}

// CustomTab has no place for a key it does not know, so reading succeeds, but writing the list
// again loses "extra".
TEST(CustomTabJson, unknownKeysAreDroppedOnTheNextSave) {
    const auto list = CustomTab::decodeList(R"([{"name":"A","paths":[],"extra":true}])");
    ASSERT_TRUE(list);
    const QJsonArray again = QJsonDocument::fromJson(CustomTab::encodeList(*list)).array();
    EXPECT_EQ(again.at(0).toObject().keys(),
              (QStringList{QStringLiteral("name"), QStringLiteral("paths")}));
}

// JSON has no way to write NaN or infinity, and a list with such a word in it would be refused as
// a whole. The writer therefore has to give up this one value and keep the rest of the row and the
// rows after it.
TEST(CustomTabJson, aClearingTimeThatIsNoNumberNeverCostsTheList) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        CustomTab recent{QStringLiteral("Recent"), {QStringLiteral("/a")}};
        recent.recentFiles = true;
        recent.recentClearedAt = bad;
        const auto back = CustomTab::decodeList(
            CustomTab::encodeList({recent, CustomTab{QStringLiteral("B"), {}}}));
        ASSERT_TRUE(back) << bad;
        ASSERT_EQ(back->size(), 2u);
        EXPECT_EQ(back->front().paths, recent.paths);
        EXPECT_EQ(back->front().recentFiles, std::optional<bool>(true));
        // The time comes back as not set, rather than as zero, which would be a real time.
        EXPECT_EQ(back->front().recentClearedAt, std::nullopt);
    }
}

TEST(CustomTabJson, hugeNamesAndOddCharactersComeBackExactly) {
    // This is 1,048,576 characters, each of which takes two bytes in UTF-8, so counts of
    // characters and of bytes differ widely.
    const QString huge(1 << 20, QChar(u'é'));
    QString odd = QStringLiteral("quote \" backslash \\ emoji 👩‍💻 slash / ");
    // The loop starts at NUL, which a QString holds like any other character. JSON demands an
    // escape for everything below 0x20 and for the quote and the backslash, all of which are in
    // this range.
    for (char16_t c = 0; c < 0x80; ++c)
        odd += QChar(c); // every control character among them
    // Each text is used once as a name and once as a path, so both ways of writing a string are
    // covered.
    const auto back = CustomTab::decodeList(
        CustomTab::encodeList({CustomTab{huge, {odd}}, CustomTab{odd, {huge}}}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0).name, huge);
    EXPECT_EQ(back->at(0).paths, QStringList{odd});
    EXPECT_EQ(back->at(1).name, odd);

    // A lone surrogate has no UTF-8 form: the text stays valid and readable.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const auto readable = CustomTab::decodeList(CustomTab::encodeList({CustomTab{lone, {}}}));
    ASSERT_TRUE(readable);
    // One unpaired unit becomes one replacement character, so this name is readable but no longer
    // equal to what was saved.
    EXPECT_EQ(readable->at(0).name, QStringLiteral("a\uFFFDb"));
}

TEST(CustomTabJson, storedFormIsReadableByAStandardReader) {
    const QJsonDocument doc = QJsonDocument::fromJson(CustomTab::encodeList({fullRow()}));
    ASSERT_TRUE(doc.isArray());
    const QJsonObject o = doc.array().at(0).toObject();
    EXPECT_EQ(o.value(QLatin1String("recentClearedAt")).toDouble(), 1700000000.123456);
    EXPECT_EQ(o.value(QLatin1String("linkNames"))
                  .toObject()
                  .value(QLatin1String("https://example.com/a?b=c")),
              QJsonValue(QStringLiteral("Example")));
    // One key for each value fullRow sets, name and paths included. A value that the writer forgot
    // would lower the count.
    EXPECT_EQ(o.size(), 19);
}

// Each stored path is read as the one shared copy of its text, which the
// applications catalogue and the entry cache hold too.
TEST(CustomTabJson, pathsAreReadAsTheSharedCopy) {
    // Made at run time: a literal's text is static and shared with nothing.
    const QString path = QStringLiteral("/Applications/%1.app").arg(QStringLiteral("Shared Copy"));
    // The copy has to be kept before the row is read, so that the reader finds it. The check at
    // the end compares the storage of the two strings and not their characters.
    const QString kept = platform::sharedCopy(path);
    // The reader makes its own copy of every text it reads.
    const QJsonObject stored{{QStringLiteral("name"), QStringLiteral("R")},
                             {QStringLiteral("paths"), QJsonArray{path}}};
    const auto tab = CustomTab::fromJson(stored);
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->paths, QStringList{path});
    EXPECT_TRUE(tab->paths[0].isSharedWith(kept));
}

// Only application entries go into the shared copies: a file, a folder or a
// web address is held by its row alone.
TEST(CustomTabJson, onlyApplicationPathsAreShared) {
    // Made at run time, so that no earlier test has kept an equal text.
    const QString suffix = QStringLiteral("%1").arg(QStringLiteral("only-apps"));
    const QStringList stored{QStringLiteral("/Applications/App %1.app").arg(suffix),
                             QStringLiteral("/Users/me/Notes %1.txt").arg(suffix),
                             QStringLiteral("/Users/me/Folder %1").arg(suffix),
                             QStringLiteral("https://example.com/%1").arg(suffix)};
    const auto tab = CustomTab::fromJson(
        QJsonObject{{QStringLiteral("name"), QStringLiteral("R")},
                    {QStringLiteral("paths"), QJsonArray::fromStringList(stored)}});
    ASSERT_TRUE(tab);
    // Equal lists also make the indexes used below valid for both.
    ASSERT_EQ(tab->paths, stored);
    // Asking for a kept copy gives the row's own text only if the row's
    // reading put it there; otherwise the fresh text asked with is kept.
    const struct {
        qsizetype at;
        bool shared;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        // Appending a character forces the string into memory of its own, and cutting it off again
        // leaves an equal text there. A plain copy would still share its memory with the list
        // entry.
        const QString fresh = QString(stored[c.at]).append(u'x').chopped(1);
        EXPECT_EQ(platform::sharedCopy(fresh).isSharedWith(tab->paths[c.at]), c.shared)
            << stored[c.at].toStdString();
    }
}

} // namespace
