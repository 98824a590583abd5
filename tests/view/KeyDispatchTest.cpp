/*
 * Feeds key presses to dispatchKey and checks two things: the number of the step that ended the
 * dispatch, and the operations called on a host that writes each one down. The big table builds
 * its KeyPress values by hand, so no event or key tap plays a part there. The later tests go
 * through KeyPress::from, which reads a QKeyEvent together with a services record, whose key tap
 * may overrule the event's modifiers. The installed key tap is shared by the tests, so a test that
 * sets its held flags must reset them at its end.
 */
#include "view/KeyDispatch.h"

#include "support/FakeKeyTap.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Records every operation a key reaches, in one list.
class KeyHost : public test::RecordingHost {
public:
    // In call order, so a key that goes on from one operation to the next shows both: an Up that
    // recalls nothing gives "recall up", then "move 0 -1".
    QStringList ops;
    void move(int dx, int dy) override { ops << QStringLiteral("move %1 %2").arg(dx).arg(dy); }
    void typeSearch(const QString& t) override { ops << "type " + t; }
    void deleteSearchCharacter() override { ops << "back"; }
    void deleteSearchCharacterForward() override { ops << "forward"; }
    // Flags that are off leave no trace: d = 1 with word and extend gives "caret 1 word extend", d
    // = -1 alone gives "caret -1".
    void moveSearchCaret(int d, bool word, bool edge, bool extend) override {
        ops << QStringLiteral("caret %1%2%3%4")
                   .arg(d)
                   .arg(word ? " word" : "")
                   .arg(edge ? " edge" : "")
                   .arg(extend ? " extend" : "");
    }
    bool recallSearch(bool older) override {
        // The answer comes from the case. False lets the arrow go on to move the selection, true
        // ends the key here.
        ops << (older ? "recall up" : "recall down");
        return recalls;
    }
    void returnPressed() override { ops << "return"; }
    void searchWebForTyped() override { ops << "web"; }
    void revealSelectedInFinder() override { ops << "reveal"; }
    void toggleQuickLook() override { ops << "quick look"; }
    void copySelectedPath() override { ops << "copy path"; }
    void undo() override { ops << "undo"; }
    void redo() override { ops << "redo"; }
    void findCommand() override { ops << "find"; }
    void selectAllSearch() override { ops << "select all"; }
    void clearSearch(bool keepOpen) override { ops << (keepOpen ? "clear kept" : "clear"); }
    void switchToWorkspace(int n) override { ops << QStringLiteral("workspace %1").arg(n); }
    void escapePressed() override { ops << "escape"; }
    void commandReturnPressed() override { ops << "command return"; }
};

constexpr auto none = Qt::NoModifier;
constexpr auto ctrl = Qt::ControlModifier;
constexpr auto alt = Qt::AltModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto super = Qt::MetaModifier;
// Text typed with AltGr alone reaches the search, as the euro sign does in the table; with Control
// held as well it is refused.
constexpr auto altGr = Qt::GroupSwitchModifier;

// One key press, the state of the host it meets and what must come of it. `text` and `unmodified`
// are separate because Control changes the first: Ctrl+R carries "\x12" but is still known by its
// "r".
struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;       // with the modifiers
    QString unmodified; // with Shift alone
    bool searching;
    bool recalls;
    // What dispatchKey must return. 19 stands both for typed text and for keys that do nothing, so
    // `ops` is needed to tell the two apart.
    int step;
    QStringList ops;
    // Zero unless a row gives one, as the Cyrillic row does.
    quint32 scanCode = 0;
};

TEST(KeyDispatch, eachKeyMatchesOneStepAndCallsAtMostItsOperation) {
    // Neither the key code 0x441 nor this letter says C, so in its row the scan code is what still
    // finds the copy shortcut.
    const QString cyrillicEs = QStringLiteral("\u0441"); // on the C key
    // Neighbouring rows differ in one thing to mark a border. Ctrl+9 and Ctrl+Alt+9 style presses
    // reach a workspace while Ctrl+0 ends at 19 with no call. Space is quick look at step 18
    // outside a search, but inside one it types itself, hence "type" followed by two spaces.
    // Arrows move the selection outside a search and the caret inside it. Among the unknown keys
    // the text decides: U+E000 and an emoji are typed, while U+F701, U+F0000 and a string holding
    // one format mark are refused whole.
    const std::vector<Case> cases = {
        {Qt::Key_R, ctrl, "\x12", "r", false, false, 2, {"reveal"}},
        {Qt::Key_R, ctrl | shift, "\x12", "R", false, false, 2, {"reveal"}},
        {Qt::Key_R, ctrl | alt, "", "r", false, false, 19, {}},
        {Qt::Key_Y, ctrl, "", "y", false, false, 3, {"quick look"}},
        {Qt::Key_C, ctrl | alt, "", "c", false, false, 4, {"copy path"}},
        {0x441, ctrl | alt, "", cyrillicEs, false, false, 4, {"copy path"}, cKeyScanCode},
        {Qt::Key_C, ctrl, "", "c", false, false, 19, {}}, // the edit shortcut's
        {Qt::Key_Z, ctrl, "", "z", false, false, 5, {"undo"}},
        {Qt::Key_Z, ctrl | shift, "", "Z", false, false, 5, {"redo"}},
        {Qt::Key_Z, ctrl | alt | super, "", "z", false, false, 5, {"undo"}},
        {Qt::Key_F, ctrl, "", "f", true, false, 6, {"find"}},
        {Qt::Key_A, ctrl, "", "a", true, false, 7, {"select all"}},
        {Qt::Key_A, super, "", "a", true, false, 19, {}}, // no Control text editing
        {Qt::Key_Backspace, ctrl, "", "", true, false, 8, {"clear kept"}},
        {Qt::Key_1, ctrl, "", "1", false, false, 9, {"workspace 1"}},
        {Qt::Key_9, ctrl | alt, "", "9", false, false, 9, {"workspace 9"}},
        {Qt::Key_0, ctrl, "", "0", false, false, 19, {}},
        {Qt::Key_Exclam, ctrl | shift, "", "!", false, false, 19, {}},
        {Qt::Key_Escape, none, "\x1b", "", true, false, 10, {"escape"}},
        {Qt::Key_Escape, ctrl, "", "", false, false, 10, {"escape"}},
        {Qt::Key_Return, none, "\r", "", false, false, 11, {"return"}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "", false, false, 11, {"return"}},
        {Qt::Key_Return, ctrl, "", "", false, false, 11, {"command return"}},
        {Qt::Key_Return, ctrl | alt, "", "", false, false, 11, {"command return"}},
        {Qt::Key_Return, alt, "", "", false, false, 11, {"web"}},
        {Qt::Key_Left, none, "", "", false, false, 12, {"move -1 0"}},
        {Qt::Key_Right, alt, "", "", false, false, 12, {"move 1 0"}},
        {Qt::Key_Left, none, "", "", true, false, 12, {"caret -1"}},
        {Qt::Key_Right, alt | shift, "", "", true, false, 12, {"caret 1 word extend"}},
        {Qt::Key_Left, ctrl, "", "", true, false, 12, {"caret -1 edge"}},
        {Qt::Key_Up, none, "", "", false, false, 13, {"recall up", "move 0 -1"}},
        {Qt::Key_Up, ctrl, "", "", true, true, 13, {"recall up"}},
        {Qt::Key_Down, none, "", "", true, false, 14, {"recall down", "move 0 1"}},
        {Qt::Key_Down, shift, "", "", true, true, 14, {"recall down"}},
        {Qt::Key_Backspace, none, "\b", "", true, false, 15, {"back"}},
        {Qt::Key_Delete, none, "\x7f", "", true, false, 16, {"forward"}},
        {Qt::Key_Tab, none, "\t", "", true, false, 17, {}},
        {Qt::Key_Backtab, shift, "", "", false, false, 17, {}},
        {Qt::Key_Space, none, " ", " ", false, false, 18, {"quick look"}},
        {Qt::Key_Space, none, " ", " ", true, false, 19, {"type  "}},
        {Qt::Key_A, none, "a", "a", false, false, 19, {"type a"}},
        {Qt::Key_A, shift, "A", "A", true, false, 19, {"type A"}},
        {Qt::Key_E, alt, "e", "e", true, false, 19, {"type e"}},
        {0x20ac, altGr, "\u20ac", "e", true, false, 19, {"type \u20ac"}},
        {Qt::Key_E, ctrl | altGr, "\u20ac", "e", true, false, 19, {}},
        {Qt::Key_X, ctrl, "\x18", "x", true, false, 19, {}},
        {Qt::Key_F1, none, "", "", false, false, 19, {}},
        {Qt::Key_PageDown, none, "", "", false, false, 19, {}},
        {Qt::Key_Home, none, "", "", true, false, 19, {}},
        {Qt::Key_unknown, none, "\x01", "", true, false, 19, {}},
        {Qt::Key_unknown, none, "\u200e", "", true, false, 19, {}},  // a format mark
        {Qt::Key_unknown, none, "a\u200b", "", true, false, 19, {}}, // any one refuses
        {Qt::Key_unknown, none, "\uf701", "", true, false, 19, {}},
        {Qt::Key_unknown, none, "\ue000", "", true, false, 19, {"type \ue000"}},
        {Qt::Key_unknown, none, "\U000F0000", "", true, false, 19, {}},
        {Qt::Key_unknown, none, "\U0001F600", "", true, false, 19, {"type \U0001F600"}},
    };
    for (const Case& c : cases) {
        // A fresh host for each row, so that no operation of an earlier key is left in the list.
        KeyHost host;
        host.searching = c.searching;
        host.recalls = c.recalls;
        const KeyPress press{c.key, c.mods, c.text, c.unmodified, c.scanCode};
        // The key is shown in base 16, as the table writes its raw codes. Both strings go into one
        // arg() call, so a "%3" inside the first could not be taken for a place to fill.
        const QString what = QStringLiteral("key %1 text %2 unmodified %3")
                                 .arg(c.key, 0, 16)
                                 .arg(c.text.toHtmlEscaped(), c.unmodified);
        EXPECT_EQ(dispatchKey(press, &host), c.step) << what.toStdString();
        EXPECT_EQ(host.ops, c.ops) << what.toStdString();
        // Without the controller the same step still ends the dispatch, calling nothing.
        EXPECT_EQ(dispatchKey(press, nullptr), c.step == 18 ? 19 : c.step) << what.toStdString();
    }
}

TEST(KeyDispatch, theViewLeavesTheSixEditShortcutsToThePanelAndClaimsEveryOtherKey) {
    struct Shortcut {
        Qt::KeyboardModifiers mods;
        QString unmodified;
        bool edit;
    };
    // The modifiers must match exactly. Ctrl+A is an edit shortcut but Ctrl+Shift+A is not, and
    // Alt or Super added to Ctrl+Z or Ctrl+C takes those out as well. Shift is allowed for Z
    // alone, as redo.
    const std::vector<Shortcut> cases = {
        {ctrl, "z", true},          {ctrl | shift, "Z", true}, {ctrl, "x", true},
        {ctrl, "c", true},          {ctrl, "v", true},         {ctrl, "a", true},
        {ctrl | shift, "A", false}, {ctrl | alt, "z", false},  {ctrl | super, "c", false},
        {ctrl, "r", false},         {none, "z", false},        {super, "v", false},
    };
    for (const Shortcut& s : cases) {
        // Key code, text and scan code are left blank, so the modifiers and the unmodified
        // character have to settle it.
        const KeyPress press{0, s.mods, QString(), s.unmodified, 0};
        EXPECT_EQ(isEditShortcut(press), s.edit) << s.unmodified.toStdString() << int(s.mods);
    }
}

TEST(KeyDispatch, repeatedKeysActLikeFirstPresses) {
    KeyHost host;
    // One first press, then two that carry Qt's auto-repeat flag. Each round must add the same
    // pair, so three rounds give six operations.
    for (bool repeat : {false, true, true}) {
        QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Right, none, QString(), repeat);
        // No held flags are set on the installed tap here, so the event's own modifiers count.
        // Flags left behind by another test would overrule the Control of the undo below.
        dispatchKey(KeyPress::from(arrow, platform::services::current()), &host);
        QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, ctrl, QString(), repeat);
        dispatchKey(KeyPress::from(undo, platform::services::current()), &host);
    }
    EXPECT_EQ(host.ops, (QStringList{"move 1 0", "undo", "move 1 0", "undo", "move 1 0", "undo"}));
}

// The modifiers a key acts with are those held at that moment as the key tap
// saw them: an Alt let go while the panel was taking the keyboard may still
// be counted by the window's own event, and Return then opens, not searches
// the web. Without an installed tap the event's modifiers count.
TEST(KeyDispatch, theKeyTapsHeldModifiersOutrankTheEvents) {
    namespace f = platform::modifierFlags;
    // An empty `held` and a `held` of 0 are different things. With Alt in the event, 0 says that
    // nothing is held and Return opens, while an empty one leaves the event's Alt in force and
    // Return searches the web.
    const struct {
        std::optional<platform::EventFlags> held;
        Qt::KeyboardModifiers eventMods;
        const char* op;
    } cases[] = {
        {platform::EventFlags(0), alt, "return"}, {f::option, none, "web"},
        {f::command, alt, "command return"},      {std::nullopt, alt, "web"},
        {std::nullopt, none, "return"},
    };
    for (const auto& c : cases) {
        // Set before KeyPress::from runs, since that is where the modifiers are settled;
        // dispatchKey gets a finished press.
        test::env().keyTap->heldFlags = c.held;
        KeyHost host;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, c.eventMods, QStringLiteral("\r"));
        dispatchKey(KeyPress::from(key, platform::services::current()), &host);
        EXPECT_EQ(host.ops, QStringList{QString::fromLatin1(c.op)})
            << int(c.eventMods) << " held " << (c.held ? int(*c.held) : -1);
    }
    // The environment outlives this test, so the tap goes back to having no say.
    test::env().keyTap->heldFlags.reset();
}

// A press is read with the services its reader was given: the view's record,
// whose key tap here sees Alt held while the installed one sees nothing held,
// so Return searches the web only if the given tap was asked.
TEST(KeyDispatch, aPressIsReadWithTheGivenRecordsKeyTap) {
    // Three sources could give the modifiers: this tap says Alt, the installed one says none and
    // the event says none. "web" can therefore come from this tap alone.
    test::FakeKeyTap own;
    own.heldFlags = platform::modifierFlags::option;
    // A copy with one entry changed. The record in force keeps its own tap, so code that asked it
    // instead would get "return".
    platform::Services record = platform::services::current();
    record.keyTap = &own;
    test::env().keyTap->heldFlags = platform::EventFlags(0);
    // The same key read in two ways: by KeyPress::from directly, and by a view that was handed the
    // record when it was made.
    const struct {
        const char* reader;
        std::function<void(QKeyEvent&, KeyHost&)> read;
    } cases[] = {
        {"press",
         [&](QKeyEvent& key, KeyHost& host) { dispatchKey(KeyPress::from(key, record), &host); }},
        {"view",
         [&](QKeyEvent& key, KeyHost& host) {
             // The view lives for this one call. sendEvent returns after the key was handled, so
             // the host has its operation before the view goes.
             SwitcherView view(record, &host, &host);
             QCoreApplication::sendEvent(&view, &key);
         }},
    };
    for (const auto& c : cases) {
        KeyHost host;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, none, QStringLiteral("\r"));
        c.read(key, host);
        EXPECT_EQ(host.ops, QStringList{QStringLiteral("web")}) << c.reader;
    }
    test::env().keyTap->heldFlags.reset();
}

} // namespace
