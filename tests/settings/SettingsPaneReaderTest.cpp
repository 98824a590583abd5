// The settings panes the search text asks for by name.
#include "settings/SettingsPaneReader.h"

#include "language/Languages.h"
#include "platform/Places.h"
#include "support/TestEnvironment.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One case: what is typed, and the name and the identifier of the pane it should give. Both of
// those are null together when the text should give none.
struct Pane {
    const char* text;
    const char* name; // nullptr: no pane
    const char* id;
};

// GoogleTest finds this by its name and the type of its argument, and uses it to print the
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Pane& p, std::ostream* out) {
    *out << '"' << p.text << '"';
}

// Carries the parameter for the TEST_P below. Those cases run under "MacOSPlaces/Panes", the plain
// tests further down under "Panes", so a filter for one does not pick the other.
class Panes : public ::testing::TestWithParam<Pane> {};

TEST_P(Panes, areFoundByTheirWholeName) {
    const Pane& p = GetParam();
    const auto pane = settingsPaneFor(test::env().places, QString::fromUtf8(p.text));
    if (!p.name) {
        // The message is built only when the expectation fails, that is when there is a pane, so
        // reading its address here is sound.
        EXPECT_FALSE(pane) << pane->url.toString().toStdString();
        return;
    }
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->name, QString::fromUtf8(p.name));
    // The address is the scheme followed directly by the identifier, with nothing added in
    // between.
    EXPECT_EQ(pane->url, QUrl(QStringLiteral("x-apple.systempreferences:") + p.id));
}

// The cases mark out what may surround a name: spaces, an opening verb, a French article, and a
// word for settings before or after it. So "ouvre les réglages de son" comes down to "son".
// Anything left over spoils the match, as in "sound please" or with two verbs in "show open
// wi-fi". Accents count: "général" finds a pane and "general" alone does not, while both kinds of
// apostrophe are taken.
INSTANTIATE_TEST_SUITE_P(
    MacOSPlaces, Panes,
    ::testing::Values(
        Pane{"bluetooth", "Bluetooth settings", "com.apple.BluetoothSettings"},
        Pane{"open bluetooth", "Bluetooth settings", "com.apple.BluetoothSettings"},
        Pane{"  Bluetooth Settings ", "Bluetooth settings", "com.apple.BluetoothSettings"},
        Pane{"show bluetooth preferences", "Bluetooth settings", "com.apple.BluetoothSettings"},
        Pane{"réglages bluetooth", "Bluetooth settings", "com.apple.BluetoothSettings"},
        Pane{"ouvre les réglages de son", "Sound settings", "com.apple.Sound-Settings.extension"},
        Pane{"ouvre les réglages du clavier", "Keyboard settings",
             "com.apple.Keyboard-Settings.extension"},
        Pane{"fond d’écran", "Wallpaper settings", "com.apple.Wallpaper-Settings.extension"},
        Pane{"fond d'écran", "Wallpaper settings", "com.apple.Wallpaper-Settings.extension"},
        Pane{"général", "General settings", "com.apple.systempreferences.GeneralSettings"},
        Pane{"l’apparence", "Appearance settings", "com.apple.Appearance-Settings.extension"},
        Pane{"go to printers & scanners prefs", "Printers & Scanners settings",
             "com.apple.Print-Scan-Settings.extension"},
        Pane{"general", nullptr, nullptr}, Pane{"blue tooth", nullptr, nullptr},
        Pane{"open the sound settings", nullptr, nullptr}, Pane{"sound please", nullptr, nullptr},
        Pane{"show open wi-fi", nullptr, nullptr}, Pane{"", nullptr, nullptr},
        Pane{"settings", nullptr, nullptr}));

TEST(Panes, theMacOSTableHasThirtyPanesAndNoWordTwice) {
    const auto& panes = platform::Places::current().settingsPanes;
    // Adding or removing a pane in the table means changing this number as well.
    EXPECT_EQ(panes.size(), 30);
    QSet<QString> words;
    for (const auto& pane : panes)
        for (const QString& name : pane.names) {
            // A text is matched against whole names, so a name listed for two panes would leave it
            // unclear which of them is meant.
            EXPECT_FALSE(words.contains(name)) << name.toStdString();
            words.insert(name);
        }
}

// The language changes the name that is shown, while the word that was typed still finds the same
// pane.
TEST(Panes, areNamedInFrench) {
    LanguageOverride french(QStringLiteral("fr"));
    const auto pane = settingsPaneFor(test::env().places, QStringLiteral("bluetooth"));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->name, QStringLiteral("Réglages Bluetooth"));
}

TEST(Panes, aRowWithoutAPanelHereSuggestsNothing) {
    // A copy, so the changes below do not reach the environment's places.
    platform::Places places = test::env().places;
    places.settingsScheme = QStringLiteral("gnome-control-center");
    places.settingsPanesStarted = true;
    places.settingsPanes = platform::Places::desktopSettingsPanes({}, {}, {}, nullptr);
    // The rows of this table know their words but have no identifier yet, and without one there is
    // no panel to open.
    EXPECT_FALSE(settingsPaneFor(places, QStringLiteral("bluetooth")));
    // The first row is the one for Bluetooth. Giving it an identifier is all it takes for the same
    // text to find it.
    places.settingsPanes[0].id = QStringLiteral("bluetooth");
    const auto pane = settingsPaneFor(places, QStringLiteral("bluetooth"));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->url, QUrl(QStringLiteral("gnome-control-center:bluetooth")));
}

TEST(Panes, theReaderAsksThePlacesOfItsRecord) {
    // The record's places have a panel for Bluetooth alone; those in force
    // (the macOS table) have one for sound too.
    platform::Places places = test::env().places;
    places.settingsScheme = QStringLiteral("gnome-control-center");
    places.settingsPanes = platform::Places::desktopSettingsPanes({}, {}, {}, nullptr);
    places.settingsPanes[0].id = QStringLiteral("bluetooth");
    // The record is copied too, but it only points at the places: those have to live as long as
    // the reader that is built from it.
    platform::Services record = test::env().services;
    record.places = &places;
    const SettingsPaneReader reader(record, {});
    const auto read = [&reader](const char* text) -> std::optional<QUrl> {
        // The reader hands back a general answer. The cast gives null both for no answer and for
        // one of another kind, and the helper turns either into an empty optional.
        const auto answer = std::dynamic_pointer_cast<const SettingsPaneReader::Answer>(
            reader.read(SearchInput{.text = QString::fromUtf8(text)}));
        if (!answer)
            return std::nullopt;
        return answer->pane().url;
    };
    EXPECT_EQ(read("open bluetooth"), QUrl(QStringLiteral("gnome-control-center:bluetooth")));
    // This is what tells the two apart: had the reader asked the places in force, the macOS table
    // would have given it a sound pane.
    EXPECT_EQ(read("sound"), std::nullopt);
}

} // namespace
