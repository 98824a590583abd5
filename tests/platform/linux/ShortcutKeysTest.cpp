// Key combinations in the words of GNOME's settings and of the portal, and
// the command line GNOME's settings daemon reads back with GLib's parser.
#include "platform/linux/ShortcutKeys.h"

#include <gtest/gtest.h>

// GLib names a member `signals`, Qt's keyword; the keyword comes back for
// the files compiled after this one in a batch.
#undef signals
#include <glib.h>
#define signals Q_SIGNALS

namespace {

using platform::KeyCombination;
namespace f = platform::modifierFlags;
namespace k = platform::keyCodes;
namespace keys = platform::xdg::shortcutKeys;

TEST(ShortcutKeys, writesAndReadsGnomesAcceleratorsAndThePortalsTriggers) {
    const struct {
        KeyCombination keys;
        const char* accelerator;
        const char* trigger;
    } cases[] = {
        {{f::command, k::space}, "<Control>space", "CTRL+space"},
        {{f::option, k::space}, "<Alt>space", "ALT+space"},
        {{f::control, k::space}, "<Super>space", "LOGO+space"},
        {{f::option, k::tab}, "<Alt>Tab", "ALT+Tab"},
        {{f::shift | f::command, k::tab}, "<Shift><Control>Tab", "SHIFT+CTRL+Tab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys::toAccelerator(c.keys), c.accelerator);
        EXPECT_EQ(keys::toPortalTrigger(c.keys), c.trigger);
        EXPECT_EQ(keys::fromAccelerator(QString::fromLatin1(c.accelerator)), c.keys);
    }
}

TEST(ShortcutKeys, readsTheFormsGnomeStoresAndNothingElse) {
    const struct {
        const char* accelerator;
        std::optional<KeyCombination> keys;
    } cases[] = {
        {"<Primary>space", KeyCombination{f::command, k::space}},
        {"<Ctrl>Space", KeyCombination{f::command, k::space}},
        {"<Mod1>space", KeyCombination{f::option, k::space}},
        {"<Super>Tab", KeyCombination{f::control, k::tab}},
        {"<Alt><Shift>Tab", KeyCombination{f::option | f::shift, k::tab}},
        {"space", KeyCombination{0, k::space}},
        // Not one of the hotkeys' keys, a broken form, an unknown modifier.
        {"<Super>s", std::nullopt},
        {"XF86Keyboard", std::nullopt},
        {"<Alt", std::nullopt},
        {"<Fancy>space", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys::fromAccelerator(QString::fromLatin1(c.accelerator)), c.keys)
            << c.accelerator;
    // Meta and Hyper are read, and match none of the hotkeys' combinations.
    const auto meta = keys::fromAccelerator(QStringLiteral("<Meta>space"));
    ASSERT_TRUE(meta);
    EXPECT_NE(*meta, (KeyCombination{0, k::space}));
}

TEST(ShortcutKeys, theCommandLineReadsBackAsTheSameArguments) {
    const QStringList arguments = {QStringLiteral("/home/u/it's my \"apps\"/$HOME/quillomar"),
                                   QStringLiteral("--toggle"), QStringLiteral("a\\b `c`")};
    const QByteArray line = keys::shellCommand(arguments).toUtf8();
    gchar** argv = nullptr;
    gint argc = 0;
    ASSERT_TRUE(g_shell_parse_argv(line.constData(), &argc, &argv, nullptr));
    QStringList read;
    for (gint i = 0; i < argc; ++i)
        read << QString::fromUtf8(argv[i]);
    g_strfreev(argv);
    EXPECT_EQ(read, arguments);
}

} // namespace
