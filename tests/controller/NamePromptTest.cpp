// The controller's name prompt and the panel it stands in front of.
#include "app/dialogs/DialogsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int ok = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;

// The typed name is trimmed: "  Work " gives "Work", and three blanks leave nothing, which counts
// as no name. Cancelling gives no name whatever was typed.
TEST(NamePrompt, hidesThePanelBeforeAskingAndLeavesItHidden) {
    struct Case {
        const char* what;
        int button;
        QString typed;
        std::optional<QString> expected;
    } const cases[] = {
        {"a name", ok, "  Work ", QStringLiteral("Work")},
        {"only blanks", ok, "   ", std::nullopt},
        {"cancelled", cancel, "Play", std::nullopt},
    };
    test::FakeDialogService& dialogs = *test::env().dialogs;
    QuillomarController c;
    c.panel().buildPanel();
    for (const Case& k : cases) {
        // Shown again in each round, because the round before left it hidden.
        c.panel().show();
        ASSERT_TRUE(c.panel().isPanelVisible()) << k.what;
        std::optional<bool> shownWhileAsked;
        // The callback records the panel's state while the prompt is up. If the prompt never came,
        // the optional would stay empty and the comparison with false would fail too.
        dialogs.answer(k.button, k.typed, [&] { shownWhileAsked = c.panel().isPanelVisible(); });
        EXPECT_EQ(c.dialogs().askForName(QStringLiteral("Rename row"), QStringLiteral("Old")),
                  k.expected)
            << k.what;
        EXPECT_EQ(shownWhileAsked, false) << k.what;
        // Whether it comes back is the caller's to decide.
        EXPECT_FALSE(c.panel().isPanelVisible()) << k.what;
    }
    // Each scripted answer was used, so each round asked once.
    EXPECT_EQ(dialogs.scriptedLeft(), 0);
}

} // namespace
