/*
 * Checks how the stored hotkey names become usable choices, in two stages. Reading the settings
 * fills in defaults for missing or unusable values, and the resulting names are then turned into a
 * double-tap modifier or a key combination. The sidebar's result depends on the main hotkey in
 * both stages, which keeps the two from answering to the same modifier.
 */
#include "summon/Hotkeys.h"

#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

namespace f = platform::modifierFlags;
using platform::SettingsStore;

TEST(Hotkeys, readsTheStoredChoicesWithTheirDefaultsAndLeavesBadValuesStored) {
    struct Row {
        const char* what;
        // Empty means the key is not stored at all. The same values are compared with the store
        // after reading, so a default that was returned must not have been written into it.
        std::optional<QVariant> main, sidebar;
        QString savedMain, savedSidebar;
    };
    // The sidebar's default gives way to the main hotkey: it is doubleShift unless the main one is
    // doubleShift, and then doubleControl. An unknown text is treated differently for the two: the
    // main one falls back to doubleOption, the sidebar's is returned unchanged.
    const Row rows[] = {
        {"nothing stored", {}, {}, "doubleOption", "doubleShift"},
        {"main Shift, no sidebar", QString("doubleShift"), {}, "doubleShift", "doubleControl"},
        {"an unknown main", QString("tripleOption"), {}, "doubleOption", "doubleShift"},
        {"a main that is no text", QVariant(qint64(3)), {}, "doubleOption", "doubleShift"},
        {"sidebar off", {}, QString("off"), "doubleOption", "off"},
        {"an unknown sidebar is kept as it is",
         {},
         QString("doubleFn"),
         "doubleOption",
         "doubleFn"},
        {"a sidebar that is no text", QString("doubleShift"), QVariant(true), "doubleShift",
         "doubleControl"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SettingsStore& store = SettingsStore::standard();
        // The store is shared by the rows, so it is emptied first; a value left from the row
        // before would hide a default.
        store.replaceAll({});
        if (row.main)
            store.set(hotkeys::hotkeyKey, *row.main);
        if (row.sidebar)
            store.set(hotkeys::sidebarHotkeyKey, *row.sidebar);
        EXPECT_EQ(hotkeys::savedHotkey(store), row.savedMain);
        EXPECT_EQ(hotkeys::savedSidebarHotkey(store), row.savedSidebar);
        // Reading never rewrites what is stored.
        EXPECT_EQ(store.object(hotkeys::hotkeyKey), row.main);
        EXPECT_EQ(store.object(hotkeys::sidebarHotkeyKey), row.sidebar);
    }
}

TEST(Hotkeys, turnsChoicesIntoModifiersAndCombinationsAndKeepsTheTwoApart) {
    using Flags = std::optional<platform::EventFlags>;
    struct Row {
        QString main, sidebar;
        Flags tap, sidebarTap;
        std::optional<platform::KeyCombination> combination;
    };
    // A main choice gives a modifier or a combination, not both. An unknown name gives neither, as
    // no default is applied at this stage, and doubleFn, which reading lets through, ends up as no
    // sidebar tap.
    const Row rows[] = {
        {"doubleOption", "doubleShift", f::option, f::shift, {}},
        {"doubleCommand", "doubleControl", f::command, f::control, {}},
        {"doubleControl", "doubleOption", f::control, f::option, {}},
        {"doubleShift", "doubleCommand", f::shift, f::command, {}},
        // The same modifier twice: the main hotkey keeps it.
        {"doubleOption", "doubleOption", f::option, {}, {}},
        {"optionSpace", "doubleOption", {}, f::option, platform::KeyCombination{f::option, 49}},
        {"controlSpace", "off", {}, {}, platform::KeyCombination{f::control, 49}},
        {"optionTab", "doubleFn", {}, {}, platform::KeyCombination{f::option, 48}},
        {"somethingElse", "doubleShift", {}, f::shift, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.main + " / " + row.sidebar).toStdString());
        EXPECT_EQ(hotkeys::doubleTapModifier(row.main), row.tap);
        // The sidebar's name comes first and the main one second. Both are strings, so swapping
        // them would still compile.
        EXPECT_EQ(hotkeys::sidebarTapModifier(row.sidebar, row.main), row.sidebarTap);
        EXPECT_EQ(hotkeys::hotkeyCombination(row.main), row.combination);
    }
}

TEST(Hotkeys, offersTheChoicesInMenuOrder) {
    QStringList main, sidebar;
    for (const auto& c : hotkeys::hotkeyChoices())
        main << c.id;
    for (const auto& c : hotkeys::sidebarHotkeyChoices())
        sidebar << c.id;
    // Joining the names into one text checks their order and number along with the spelling. Only
    // the sidebar's list has off.
    EXPECT_EQ(main.join(' '), "doubleOption doubleCommand doubleControl doubleShift optionSpace "
                              "controlSpace optionTab");
    EXPECT_EQ(sidebar.join(' '), "doubleShift doubleControl doubleOption doubleCommand off");
}

} // namespace
