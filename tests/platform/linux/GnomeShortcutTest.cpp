// GNOME's custom shortcut, written into a real GSettings (the key-file
// backend, with the installed schemas of GNOME's window manager and settings
// daemon) and read back with the gsettings tool, as GNOME would read it.
#include "platform/linux/GnomeShortcut.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

// GLib names a member `signals`, Qt's keyword; the keyword comes back for
// the files compiled after this one in a batch.
#undef signals
#include <glib.h>
#define signals Q_SIGNALS

namespace {

using platform::KeyCombination;
using platform::xdg::GnomeShortcut;
using Binding = platform::DesktopShortcuts::Binding;
namespace f = platform::modifierFlags;
namespace k = platform::keyCodes;

const QString mediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString ours = GnomeShortcut::entryPath;
const QString theirs =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");

const std::vector<KeyCombination> defaults = {
    {f::command, k::space}, {f::option, k::space}, {f::control, k::space}, {f::option, k::tab}};

struct Gnome : ::testing::Test {
    QString config;
    void SetUp() override {
        if (!GnomeShortcut::available() ||
            QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            GTEST_FAIL() << "GNOME's media-keys schemas and gsettings are needed "
                            "(scripts/install-deps.sh installs them)";
        config = test::env().home + QStringLiteral("/gsettings");
    }
    QString keyfile() const { return config + QStringLiteral("/glib-2.0/settings/keyfile"); }
    // The gsettings tool on the same key file; its output without the line end.
    QString gsettings(const QStringList& arguments) const {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("gsettings"), arguments);
        EXPECT_TRUE(tool.waitForFinished(20000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QString entry(const QString& path, const QString& key) const {
        return gsettings(
            {QStringLiteral("get"), mediaKeys + QStringLiteral(".custom-keybinding:") + path, key});
    }
    // A GVariant text of strings, as gsettings prints one, read as strings.
    static QStringList strings(const QString& text) {
        QStringList out;
        GVariant* v = g_variant_parse(G_VARIANT_TYPE("as"), text.toUtf8().constData(), nullptr,
                                      nullptr, nullptr);
        if (!v)
            v = g_variant_parse(G_VARIANT_TYPE("s"), text.toUtf8().constData(), nullptr, nullptr,
                                nullptr);
        if (!v)
            return {QStringLiteral("<unreadable: ") + text + u'>'};
        if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) {
            out << QString::fromUtf8(g_variant_get_string(v, nullptr));
        } else {
            GVariantIter it;
            g_variant_iter_init(&it, v);
            const gchar* s = nullptr;
            while (g_variant_iter_next(&it, "&s", &s))
                out << QString::fromUtf8(s);
        }
        g_variant_unref(v);
        return out;
    }
    QStringList list() const {
        return strings(
            gsettings({QStringLiteral("get"), mediaKeys, QStringLiteral("custom-keybindings")}));
    }
    // A custom shortcut of the user's own, made as GNOME's settings make one.
    void addTheirs(const QString& binding) const {
        gsettings({QStringLiteral("set"), mediaKeys, QStringLiteral("custom-keybindings"),
                   QStringLiteral("['%1']").arg(theirs)});
        for (const auto& [key, value] :
             {std::pair{QStringLiteral("name"), QStringLiteral("Terminal")},
              std::pair{QStringLiteral("command"), QStringLiteral("xterm")},
              std::pair{QStringLiteral("binding"), binding}})
            gsettings({QStringLiteral("set"),
                       mediaKeys + QStringLiteral(".custom-keybinding:") + theirs, key, value});
    }
};

TEST_F(Gnome, writesOneEntryBesideTheUsersAndUpdatesItInPlace) {
    addTheirs(QStringLiteral("<Primary><Alt>t"));
    const GnomeShortcut gnome(keyfile());
    const QStringList command = {QStringLiteral("/opt/my apps/quillomar"),
                                 QStringLiteral("--toggle")};
    const Binding first = gnome.bind(defaults, command, QStringLiteral("Show or hide Quillomar"));
    EXPECT_EQ(first.state, Binding::State::bound);
    EXPECT_EQ(first.keys, defaults[0]);
    EXPECT_EQ(list(), (QStringList{theirs, ours}));
    EXPECT_EQ(strings(entry(ours, QStringLiteral("binding"))), QStringList{"<Control>space"});
    EXPECT_EQ(strings(entry(ours, QStringLiteral("name"))), QStringList{"Show or hide Quillomar"});
    // GNOME's daemon parses the command as a shell would.
    const QString line = strings(entry(ours, QStringLiteral("command"))).value(0);
    gchar** argv = nullptr;
    gint argc = 0;
    ASSERT_TRUE(g_shell_parse_argv(line.toUtf8().constData(), &argc, &argv, nullptr));
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[0], "/opt/my apps/quillomar");
    g_strfreev(argv);

    // Found again and updated: still one entry of ours.
    const KeyCombination other{f::shift | f::command, k::space};
    const Binding second = gnome.bind({other}, command, QStringLiteral("Show or hide Quillomar"));
    EXPECT_EQ(second.state, Binding::State::bound);
    EXPECT_EQ(list(), (QStringList{theirs, ours}));
    EXPECT_EQ(strings(entry(ours, QStringLiteral("binding"))),
              QStringList{"<Shift><Control>space"});
    // The user's own entry is untouched.
    EXPECT_EQ(strings(entry(theirs, QStringLiteral("binding"))), QStringList{"<Primary><Alt>t"});
    // Our own keys never count as taken by someone else.
    EXPECT_EQ(gnome.bind({other}, command, QStringLiteral("x")).state, Binding::State::bound);
}

TEST_F(Gnome, skipsTheKeysGnomeUsesAndWritesNothingWhenItUsesAll) {
    const GnomeShortcut gnome(keyfile());
    const QStringList command = {QStringLiteral("quillomar"), QStringLiteral("--toggle")};
    // The window manager keeps Alt+Space, Super+Space and Alt+Tab by default;
    // a custom shortcut of the user's takes Ctrl+Space.
    addTheirs(QStringLiteral("<Control>space"));
    const Binding taken = gnome.bind(defaults, command, QStringLiteral("x"));
    EXPECT_EQ(taken.state, Binding::State::taken);
    EXPECT_EQ(taken.keys, defaults[0]);
    EXPECT_EQ(list(), QStringList{theirs});

    // Input sources moved off Super+Space: the next free combination is taken.
    gsettings({QStringLiteral("set"), QStringLiteral("org.gnome.desktop.wm.keybindings"),
               QStringLiteral("switch-input-source"), QStringLiteral("['<Shift><Super>i']")});
    const Binding next = gnome.bind(defaults, command, QStringLiteral("x"));
    EXPECT_EQ(next.state, Binding::State::bound);
    EXPECT_EQ(next.keys, defaults[2]);
    EXPECT_EQ(strings(entry(ours, QStringLiteral("binding"))), QStringList{"<Super>space"});
}

TEST_F(Gnome, unbindingRemovesOnlyTheProgramsEntry) {
    addTheirs(QStringLiteral("<Primary><Alt>t"));
    const GnomeShortcut gnome(keyfile());
    ASSERT_EQ(gnome.bind(defaults, {QStringLiteral("q")}, QStringLiteral("x")).state,
              Binding::State::bound);
    EXPECT_TRUE(gnome.unbind());
    EXPECT_EQ(list(), QStringList{theirs});
    EXPECT_EQ(strings(entry(ours, QStringLiteral("binding"))), QStringList{""});
    EXPECT_EQ(strings(entry(theirs, QStringLiteral("binding"))), QStringList{"<Primary><Alt>t"});
    EXPECT_FALSE(gnome.unbind());
}

} // namespace
