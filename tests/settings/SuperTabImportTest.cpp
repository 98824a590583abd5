// Reading SuperTab 5's rows: items, duplicates, the Dock, the running-apps
// place, families, colours, hotkeys and what is refused whole.
#include "settings/SuperTabImport.h"

#include "platform/plist/Plist.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// An invalid variant leaves the path out altogether, while an empty text or a number is stored as
// given, so a test can tell a missing path from an unusable one.
QVariantMap item(const QVariant& path) {
    QVariantMap state;
    if (path.isValid())
        state.insert(QStringLiteral("Path"), path);
    return {{QStringLiteral("ItemStateKey"), state}};
}

// The class name and provider state are inserted last, over whatever extra holds. Extra can
// therefore add family or colour keys to a row, but it cannot change the row's kind, name or
// items.
QVariantMap custom(const QString& name, const QVariantList& items, QVariantMap extra = {}) {
    extra.insert(QStringLiteral("TabRowProviderClassNameKey"), QStringLiteral("CustomProvider"));
    extra.insert(QStringLiteral("TabRowProviderStateKey"),
                 QVariantMap{{QStringLiteral("CustomProviderNameKey"), name},
                             {QStringLiteral("ItemDetailsKey"), items}});
    return extra;
}

// Sets the kind without any provider state, so a custom row built this way has neither a name nor
// an item list.
QVariantMap ofKind(const QString& kind, QVariantMap extra = {}) {
    extra.insert(QStringLiteral("TabRowProviderClassNameKey"), kind);
    return extra;
}

// Ordinals count from 1: family(3, 2) marks the second of three rows that belong together.
QVariantMap family(int count, int ordinal) {
    return {{QStringLiteral("kTabRowFamilyMemberCountKey"), count},
            {QStringLiteral("kTabRowFamilyMemberOrdinalKey"), ordinal}};
}

// The rows must sit in a map under this key; a bare list at the top is refused.
QVariant state(const QVariantList& rows) {
    return QVariantMap{{QStringLiteral("kTabRowProviderStatesKey"), rows}};
}

// Supplies what the importer asks of the computer: a Dock of four entries, one of them the
// separator "---", and pair names numbered in the order they are asked for. The counter is local,
// so numbering starts again at pair1 with each call and tests can compare names exactly.
std::optional<supertab::Import> readRows(const QVariantList& rows,
                                         const QVariantMap& settings = {}) {
    int pairs = 0;
    return supertab::read(
        state(rows), settings,
        [] {
            return QStringList{QStringLiteral("/System/Finder.app"),
                               QStringLiteral("/Applications/Mail.app"), QStringLiteral("---"),
                               QStringLiteral("/Users/me/.Trash")};
        },
        [](const QString& e) { return e == QLatin1String("---"); },
        [&pairs] { return QStringLiteral("pair%1").arg(++pairs); });
}

TEST(SuperTabImport, itemsAreTakenOnceAndWhatIsNoLocalPathIsSkipped) {
    const auto found = readRows({
        custom(QStringLiteral("Work"),
               {item(QStringLiteral("/Applications/Mail.app")),
                item(QStringLiteral("/Applications/Mail.app")), item(QStringLiteral("")),
                item(QVariant()), item(42), item(QStringLiteral("https://example.com")),
                item(QStringLiteral("relative/file")), item(QStringLiteral("/tmp/a\nb")),
                QVariantMap{{QStringLiteral("ItemStateKey"), QStringLiteral("not a map")}}}),
        custom(QStringLiteral("Two"), {item(QStringLiteral("/Applications/Mail.app"))}),
        ofKind(QStringLiteral("CustomProvider")),
    });
    ASSERT_TRUE(found);
    ASSERT_EQ(found->rows.size(), 3u);
    EXPECT_EQ(found->rows[0].name, "Work");
    EXPECT_EQ(found->rows[0].paths, QStringList{"/Applications/Mail.app"});
    // The third row has no provider state. It is still kept, under the fallback name and without
    // items, so the number of tabs matches the number of custom rows.
    EXPECT_EQ(found->rows[2].name, "Row");
    EXPECT_TRUE(found->rows[2].paths.isEmpty());
    // The same path in two rows counts twice; the duplicate within a row not at all.
    EXPECT_EQ(found->importedItems, 2);
    // Work holds nine entries. One is taken and its duplicate goes uncounted, which leaves seven:
    // the empty path, the missing path, the number, the web address, the relative path, the path
    // with a line break and the entry whose state is not a map.
    EXPECT_EQ(found->skippedItems, 7);
    EXPECT_FALSE(found->rows[0].pairID);
}

TEST(SuperTabImport, theDockRowTakesThisComputersDockAndCountsNoSeparators) {
    const auto found = readRows({ofKind(QStringLiteral("DockItemsProvider"))});
    ASSERT_TRUE(found);
    ASSERT_EQ(found->rows.size(), 1u);
    EXPECT_EQ(found->rows[0].name, "Dock");
    // The separator stays in the paths, since it is part of the Dock's layout, but it is left out
    // of the count: four paths, three items.
    EXPECT_EQ(found->rows[0].paths.size(), 4);
    EXPECT_EQ(found->importedItems, 3);
}

TEST(SuperTabImport, runningAppsAndOtherKindsArePlacedAndNamed) {
    const auto found = readRows({
        custom(QStringLiteral("A"), {}),
        custom(QStringLiteral("B"), {}),
        custom(QStringLiteral("C"), {}),
        ofKind(QStringLiteral("ActiveApplicationsProvider"),
               {{QStringLiteral("kTabRowHasCustomColorKey"), true},
                {QStringLiteral("kTabRowCustomColorGreenKey"), 1.0}}),
        ofKind(QStringLiteral("ClipboardHistoryProvider")),
        ofKind(QStringLiteral("Provider")),
        QVariantMap{},
    });
    ASSERT_TRUE(found);
    // The position is the number of tabs that come before the running-apps row, here A, B and C.
    // That row makes no tab of its own, so the size below is 3 as well.
    EXPECT_EQ(found->runningPosition, 3);
    // Red and blue are absent and count as 0, which leaves pure green.
    EXPECT_EQ(found->runningColor, "#00FF00");
    // The name is the class name without its "Provider" ending. Nothing remains of a bare
    // "Provider", and an empty map has no class name, so both get the fallback text.
    EXPECT_EQ(found->unmatchedRows,
              (QStringList{"ClipboardHistory", "Unknown row", "Unknown row"}));
    EXPECT_EQ(found->rows.size(), 3u);
    EXPECT_FALSE(readRows({custom(QStringLiteral("A"), {})})->runningPosition);
}

TEST(SuperTabImport, familiesShareOnePairUntilCompleteOrInterrupted) {
    // Reduces an import to one text for each tab, with "-" for a tab that has no pair.
    const auto pairs = [](const QVariantList& rows) {
        QStringList list;
        const auto found = readRows(rows);
        for (const CustomTab& row : found->rows)
            list << row.pairID.value_or(QStringLiteral("-"));
        return list;
    };
    const QString a = QStringLiteral("A");
    // The second member completes the family. Another row with ordinal 2 finds no open family and
    // stands alone.
    EXPECT_EQ(pairs({custom(a, {}, family(2, 1)), custom(a, {}, family(2, 2)),
                     custom(a, {}, family(2, 2))}),
              (QStringList{"pair1", "pair1", "-"}));
    EXPECT_EQ(pairs({custom(a, {}, family(3, 1)), custom(a, {}, family(3, 2)),
                     custom(a, {}, family(3, 3)), custom(a, {}, family(3, 3))}),
              (QStringList{"pair1", "pair1", "pair1", "-"}));
    // Interrupted by the running-apps row or a row of another kind.
    EXPECT_EQ(pairs({custom(a, {}, family(3, 1)),
                     ofKind(QStringLiteral("ActiveApplicationsProvider"), family(3, 2)),
                     custom(a, {}, family(3, 3))}),
              (QStringList{"pair1", "-"}));
    // The row of another kind yields no tab, so two values remain. Its family numbers would fit,
    // yet it ends the family, and the custom row after it cannot join pair1.
    EXPECT_EQ(pairs({custom(a, {}, family(2, 1)), ofKind(QStringLiteral("Other"), family(2, 2)),
                     custom(a, {}, family(2, 2))}),
              (QStringList{"pair1", "-"}));
    // Five rows never share a line; outside numbers make no family.
    EXPECT_EQ(pairs({custom(a, {}, family(5, 1)), custom(a, {}, family(5, 2))}),
              (QStringList{"-", "-"}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    // 4294967298 is 2^32 + 2, which would turn into a valid 2 if it were cut to 32 bits, so the
    // range has to be checked before the conversion. The second row has good numbers but also
    // stays alone, because ordinal 2 cannot open a family.
    for (const QVariant& bad : {QVariant(nan), QVariant(huge), QVariant(-huge),
                                QVariant(4294967298.0), QVariant(QStringLiteral("2"))}) {
        QVariantMap first = family(2, 1);
        first.insert(QStringLiteral("kTabRowFamilyMemberCountKey"), bad);
        EXPECT_EQ(pairs({custom(a, {}, first), custom(a, {}, family(2, 2))}),
                  (QStringList{"-", "-"}))
            << bad.toString().toStdString();
    }
    // A count read by truncation: 2.9 is 2.
    QVariantMap truncated = family(2, 1);
    truncated.insert(QStringLiteral("kTabRowFamilyMemberCountKey"), 2.9);
    EXPECT_EQ(pairs({custom(a, {}, truncated), custom(a, {}, family(2, 2))}),
              (QStringList{"pair1", "pair1"}));
}

TEST(SuperTabImport, coloursAreLiftedClampedAndFallBackToTheSettings) {
    // Builds a row with its own colour switched on. An invalid variant stands for a part that is
    // missing or unusable.
    const auto own = [](const QVariant& r, const QVariant& g, const QVariant& b) {
        return QVariantMap{{QStringLiteral("kTabRowHasCustomColorKey"), true},
                           {QStringLiteral("kTabRowCustomColorRedKey"), r},
                           {QStringLiteral("kTabRowCustomColorGreenKey"), g},
                           {QStringLiteral("kTabRowCustomColorBlueKey"), b}};
    };
    const QVariantMap settings{{QStringLiteral("TabRowColorRed"), 0.0},
                               {QStringLiteral("TabRowColorGreen"), 0.0},
                               {QStringLiteral("TabRowColorBlue"), 1.0}};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the first case the brightest part, 0.2, is lifted to 0.75 and the others by the same
    // factor of 3.75: 0.75 * 255 gives 191 (BF) and 0.375 * 255 gives 96 (60). At 0.8 nothing is
    // lifted. Infinity counts as 0 and is not clamped to 1, whereas 2.0 is clamped to 1. With the
    // own colour switched on, missing parts give Black and do not fall back to the settings; a
    // switch stored as the number 1 does not count as on.
    const struct {
        QVariantMap row;
        QVariantMap settings;
        const char* color;
    } cases[] = {
        {own(0.2, 0.1, 0.0), {}, "#BF6000"},
        {own(0.8, 0.4, 0.0), {}, "#CC6600"},
        {own(0.0, 0.0, 0.0), {}, "Black"},
        {own(QVariant(), QVariant(), QVariant()), settings, "Black"},
        {own(nan, inf, -inf), {}, "Black"},
        {own(2.0, -1.0, 0.0), {}, "#FF0000"},
        {own(QStringLiteral("1"), 1.0, 1.0), {}, "#00FFFF"},
        {{}, settings, "#0000FF"},
        {{{QStringLiteral("kTabRowHasCustomColorKey"), 1}}, settings, "#0000FF"},
        {{}, {}, "Black"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(supertab::importedColor(c.row, c.settings), c.color) << c.color;
}

TEST(SuperTabImport, theActivationKeyPicksTheHotkey) {
    const auto with = [](QStringList keys) {
        QVariantMap settings;
        for (const QString& key : keys)
            settings.insert(key, true);
        return readRows({}, settings);
    };
    // When several keys are on, the order decides: the double tap of Command comes before
    // Option-Tab, and Option-Tab before Command-Tab.
    EXPECT_EQ(with({"ActivatesOnCommandKeyDoubleTap", "ActivatesOnOptionTab"})->hotkey,
              "doubleCommand");
    EXPECT_EQ(with({"ActivatesOnOptionTab", "ActivatesOnCommandTab"})->hotkey, "optionTab");
    const auto commandTab = with({"ActivatesOnCommandTab"});
    // Command-Tab alone gives no hotkey and is reported in its own field.
    EXPECT_FALSE(commandTab->hotkey);
    EXPECT_TRUE(commandTab->commandTab);
    EXPECT_FALSE(with({})->hotkey);
    // The value must be a real boolean; the number 1 does not switch it on.
    EXPECT_FALSE(readRows({}, {{QStringLiteral("ActivatesOnOptionTab"), 1}})->hotkey);
}

TEST(SuperTabImport, whatIsNotSuperTabsOrTooLargeIsRefusedWhole) {
    // No row in this test asks for the Dock, so the Dock list and the separator check are left
    // empty.
    const auto refuses = [](const QVariant& value) {
        return !supertab::read(value, {}, {}, {}, [] { return QString(); });
    };
    EXPECT_TRUE(refuses(QVariant()));
    EXPECT_TRUE(refuses(QVariantList{}));
    EXPECT_TRUE(refuses(QVariantMap{}));
    // A single row that is not a map refuses the whole import, unlike a bad item, which is merely
    // skipped.
    EXPECT_TRUE(refuses(state({QVariantMap{}, QStringLiteral("mixed")})));
    EXPECT_TRUE(refuses(QVariantMap{{QStringLiteral("kTabRowProviderStatesKey"), 3}}));
    // An empty list of rows is well formed and gives an import without tabs.
    EXPECT_FALSE(refuses(state({})));

    QVariantList many;
    // The loop makes one row more than the limit. Removing the last one then shows that exactly
    // maxRows is still accepted.
    for (int i = 0; i <= supertab::maxRows; ++i)
        many << custom(QStringLiteral("r"), {});
    EXPECT_TRUE(refuses(state(many)));
    many.removeLast();
    EXPECT_FALSE(refuses(state(many)));

    QVariantList items;
    for (int i = 0; i <= supertab::maxItemsPerRow; ++i)
        items << item(QStringLiteral("/a%1").arg(i));
    EXPECT_TRUE(refuses(state({custom(QStringLiteral("r"), items)})));
    const QString longName(supertab::maxTextLength + 1, u'n');
    EXPECT_TRUE(refuses(state({custom(longName, {})})));
    EXPECT_TRUE(refuses(state({custom(QStringLiteral("r"), {item(u'/' + longName)})})));
    EXPECT_TRUE(refuses(state({ofKind(longName)})));
}

TEST(SuperTabImport, bothFileEncodingsReadAndBadFilesAreRefused) {
    const QString folder = test::env().home + QStringLiteral("/Library/Preferences/");
    const QVariant rows =
        state({custom(QStringLiteral("Work"), {item(QStringLiteral("/Applications/Mail.app"))})});
    const QVariantMap settings{{QStringLiteral("ActivatesOnOptionTab"), true}};
    for (const auto format : {platform::plist::Format::Xml, platform::plist::Format::Binary}) {
        test::writeFile(QStringLiteral("Library/Preferences/") + supertab::stateName,
                        *platform::plist::encode(rows, format));
        test::writeFile(QStringLiteral("Library/Preferences/") + supertab::settingsName,
                        *platform::plist::encode(settings, format));
        // The path of the state file alone is passed; the settings are found beside it, as the
        // hotkey shows.
        const auto found =
            supertab::readFiles(folder + supertab::stateName, {}, {}, [] { return QString(); });
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rows.size(), 1u);
        EXPECT_EQ(found->hotkey, "optionTab");
    }
    // A missing settings file counts as empty.
    QFile::remove(folder + supertab::settingsName);
    EXPECT_FALSE(supertab::readFiles(folder + supertab::stateName, {}, {}, [] {
                     return QString();
                 })->hotkey);
    // Empty, truncated, a folder, oversized.
    const QByteArray xml = *platform::plist::encode(rows, platform::plist::Format::Xml);
    // The last case is one byte over the limit and consists of spaces.
    for (const QByteArray& bad :
         {QByteArray(), xml.left(xml.size() / 2), QByteArray(supertab::maxFileBytes + 1, ' ')}) {
        test::writeFile(QStringLiteral("Library/Preferences/") + supertab::stateName, bad);
        EXPECT_FALSE(
            supertab::readFiles(folder + supertab::stateName, {}, {}, [] { return QString(); }));
    }
    // The file has to go first, since a folder cannot be made while a file has its name.
    QFile::remove(folder + supertab::stateName);
    ASSERT_TRUE(QDir().mkpath(folder + supertab::stateName));
    EXPECT_FALSE(
        supertab::readFiles(folder + supertab::stateName, {}, {}, [] { return QString(); }));
}

} // namespace
