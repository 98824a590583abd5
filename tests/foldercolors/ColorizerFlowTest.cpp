/*
 * Drives FolderColorizer from a pick to its effects: the question put to the file chooser, the
 * icons set, the stored entries, the beeps and the palette's status line. A test that picks puts a
 * ScriptedChooser in place first, because the pick asks it for folders, then builds a colorizer on
 * the current services and calls it as the palette or a menu would. Results are read back from
 * env() and the standard settings store. The chooser, the beeper and the language are shared by
 * the whole program, so whatever a test installs has to be withdrawn before it ends.
 */
#include "foldercolors/FolderColorStore.h"
#include "foldercolors/FolderColorizer.h"
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/FileChooser.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using test::env;

namespace {

// An open panel that answers with the given paths (nothing: cancelled) and
// records whether the palette was up while it was open.
class ScriptedChooser final : public platform::FileChooser {
public:
    // Registers this very object, so it must stay where it is and outlive the picks made with it.
    explicit ScriptedChooser(std::optional<QStringList> answer) : answer(std::move(answer)) {
        platform::FileChooser::setShared(this);
    }
    // Clears the shared chooser whoever set it last, so two of these must not overlap: the first
    // to go would unhook the other.
    ~ScriptedChooser() override { platform::FileChooser::setShared(nullptr); }
    std::optional<QStringList> choose(const platform::FileChoice& choice) override {
        asked.push_back(choice);
        // Without a watched widget this records false, the same as for a hidden palette. A test
        // that checks paletteUp therefore sets watched before it picks.
        paletteUp.push_back(watched && watched->isVisible());
        return answer;
    }
    // Given to each question until a test assigns another, which may be done between picks.
    std::optional<QStringList> answer;
    std::vector<platform::FileChoice> asked;
    std::vector<bool> paletteUp;
    // Turns null if the palette is destroyed, so choose() cannot reach a dead widget.
    QPointer<QWidget> watched;
};

// Counts beeps while it lives. The beeper holds a pointer to this object, so the destructor takes
// it away before the count goes.
struct Beeps {
    int count = 0;
    Beeps() {
        platform::setBeeper([this] { ++count; });
    }
    ~Beeps() { platform::setBeeper({}); }
};

// Makes the folder in the test home and returns its path. With full set it also gets one empty
// file, which is enough to make it count as a folder with contents.
QString makeFolder(const QString& name, bool full = false) {
    const QString path = env().home + u'/' + name;
    QDir().mkpath(path);
    if (full)
        QFile(path + QStringLiteral("/file")).open(QIODevice::WriteOnly);
    return path;
}

// Gives an empty string both when there is no palette view and when no status is set, so a test
// that must see "no status" asks the view itself.
QString statusOf(const FolderColorizer& c) {
    return c.paletteView() ? c.paletteView()->status().value_or(QString()) : QString();
}

// Searches the first section by the English name, whatever language is running. A name that isn't
// there throws, which fails the test instead of picking another swatch.
const FolderColorizer::Swatch& swatchNamed(const QString& name) {
    for (const auto& s : FolderColorizer::sections().constFirst().swatches)
        if (s.name == name)
            return s;
    throw std::runtime_error("no swatch");
}

} // namespace

TEST(FolderColorizerFlow, aPickColoursTheChosenFoldersWithTwoRenders) {
    const QString empty = makeFolder(QStringLiteral("Empty"));
    const QString full = makeFolder(QStringLiteral("Full"), true);
    ScriptedChooser chooser(QStringList{empty, full});
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    chooser.watched = c.palette();
    c.picked(swatchNamed(QStringLiteral("Red")));
    // The count follows the colour, not the folders: one plain icon and one for folders with
    // contents. The custom colour test gets two renders for a single folder.
    EXPECT_EQ(c.renders(), 2);
    // The palette stepped aside for the panel, and came back.
    EXPECT_EQ(chooser.paletteUp, std::vector<bool>{false});
    EXPECT_TRUE(c.palette()->isVisible());
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_FALSE(chooser.asked[0].files);
    EXPECT_TRUE(chooser.asked[0].multiple);
    const auto& icons = env().folderIcons->icons;
    // The icon file is named after the colour in upper-case hex, with " full" added for a folder
    // that has something in it.
    EXPECT_TRUE(icons.value(empty).endsWith(QStringLiteral("/Folder Icons/FF3B30.png")));
    EXPECT_TRUE(icons.value(full).endsWith(QStringLiteral("/Folder Icons/FF3B30 full.png")));
    EXPECT_TRUE(QFile::exists(icons.value(full)));
    const QVariantMap store = folderColorStore::read(platform::SettingsStore::standard());
    // Entries are keyed by the folder's path and keep the colour together with the full flag, so
    // the two folders differ although they share one pick.
    EXPECT_EQ(store.value(empty), folderColorStore::entry(QStringLiteral("FF3B30"), false));
    EXPECT_EQ(store.value(full), folderColorStore::entry(QStringLiteral("FF3B30"), true));
    EXPECT_TRUE(c.isWatching(full));
    EXPECT_EQ(statusOf(c), QStringLiteral("✓ Red: Empty, Full"));
}

TEST(FolderColorizerFlow, statusLinesNameThreeFoldersAndCountTheRest) {
    QStringList folders;
    for (const char* name : {"A", "B", "C", "D", "E"})
        folders << makeFolder(QString::fromLatin1(name));
    ScriptedChooser chooser(folders);
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    c.picked(swatchNamed(QStringLiteral("Red")));
    // Five folders: three are named and 5 - 3 = 2 are counted.
    EXPECT_EQ(statusOf(c), QStringLiteral("✓ Red: A, B, C +2 more"));
    AppLanguage::setRunLanguage(QStringLiteral("fr"));
    chooser.answer = QStringList{folders[0]};
    // Still looked up by its English name; only the status line is translated.
    c.picked(swatchNamed(QStringLiteral("Dark Red")));
    EXPECT_EQ(statusOf(c), QStringLiteral("✓ Rouge foncé: A"));
    // The language outlasts the test unless it is put back, and other tests compare English text.
    // The checks above are EXPECTs, so a failed one doesn't skip this.
    AppLanguage::setRunLanguage(QStringLiteral("en"));
}

TEST(FolderColorizerFlow, cancellingThePanelChangesNothingSilently) {
    ScriptedChooser chooser(std::nullopt);
    Beeps beeps;
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    chooser.watched = c.palette();
    c.picked(swatchNamed(QStringLiteral("Blue")));
    // The reset swatch asks for folders too, hence two questions, and its cancellation must be
    // just as quiet.
    c.picked(swatchNamed(QStringLiteral("Normal Blue (reset)")));
    EXPECT_EQ(chooser.asked.size(), 2u);
    EXPECT_EQ(beeps.count, 0);
    EXPECT_FALSE(c.paletteView()->status());
    EXPECT_EQ(c.renders(), 0);
    EXPECT_TRUE(folderColorStore::read(platform::SettingsStore::standard()).isEmpty());
    EXPECT_TRUE(env().folderIcons->calls.isEmpty());
    EXPECT_TRUE(c.palette()->isVisible());
}

TEST(FolderColorizerFlow, nothingUsableChosenBeepsOnceInThePaletteTwiceWithTheAlert) {
    const QString file = test::writeFile(QStringLiteral("note.txt"), "x");
    // Files, the root, a mount point and a vanished folder are no folders to colour.
    ScriptedChooser chooser(QStringList{file, QStringLiteral("/"), QStringLiteral("/proc"),
                                        env().home + QStringLiteral("/gone"),
                                        QStringLiteral("relative")});
    Beeps beeps;
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    c.picked(swatchNamed(QStringLiteral("Green")));
    // With the palette open the message goes to its status line, so one beep is enough and no
    // dialog appears.
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(statusOf(c), QStringLiteral("No folder selected — click a folder first"));
    EXPECT_TRUE(env().dialogs->shown().empty());

    FolderColorizer fromMenu(platform::services::current()); // the palette never opened
    fromMenu.resetSelectedFolders();
    // The count runs on from above: 1 + 2 = 3. Without a palette there is no status line, so the
    // message comes as a dialog.
    EXPECT_EQ(beeps.count, 3);
    ASSERT_EQ(env().dialogs->shown().size(), 1u);
    EXPECT_EQ(env().dialogs->shown()[0].title, QStringLiteral("No folder selected"));
    EXPECT_TRUE(folderColorStore::read(platform::SettingsStore::standard()).isEmpty());
}

TEST(FolderColorizerFlow, chosenLinksCountAsTheirFolderOnce) {
    const QString real = makeFolder(QStringLiteral("Real"));
    const QString link = env().home + QStringLiteral("/Link");
    ASSERT_TRUE(QFile::link(real, link));
    ScriptedChooser chooser(QStringList{link, real});
    FolderColorizer c(platform::services::current());
    const std::optional<QStringList> chosen = c.selectedFinderFolders(QStringLiteral("x"));
    // The link comes first and still gives the real path, and the folder chosen directly is then
    // dropped as a duplicate.
    EXPECT_EQ(chosen, QStringList{real});
}

TEST(FolderColorizerFlow, failuresAreNamedAndStillRemembered) {
    const QString a = makeFolder(QStringLiteral("A"));
    const QString b = makeFolder(QStringLiteral("B"));
    // Makes setting and resetting the icon of B fail while A goes through, so each status line
    // must name B alone.
    env().folderIcons->refusing.insert(b);
    ScriptedChooser chooser(QStringList{a, b});
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    c.picked(swatchNamed(QStringLiteral("Gold")));
    EXPECT_EQ(statusOf(c), QStringLiteral("✗ Couldn't color: B"));
    // A map's keys come sorted, so A precedes B whatever order they were stored in.
    EXPECT_EQ(folderColorStore::read(platform::SettingsStore::standard()).keys(),
              (QStringList{a, b}));

    // A reset that fails keeps the folder remembered and says so.
    c.picked(swatchNamed(QStringLiteral("Normal Blue (reset)")));
    EXPECT_EQ(statusOf(c), QStringLiteral("✗ Couldn't reset: B"));
    EXPECT_EQ(folderColorStore::read(platform::SettingsStore::standard()).keys(), QStringList{b});
    // The reset of A went through, so its entry, its watch and its icon are all gone although B
    // failed in the same pick.
    EXPECT_FALSE(c.isWatching(a));
    EXPECT_FALSE(env().folderIcons->icons.contains(a));

    env().folderIcons->refusing.clear();
    chooser.answer = QStringList{b};
    // Called directly, not through the swatch; the palette is still open, so the result shows in
    // its status line.
    c.resetSelectedFolders();
    EXPECT_EQ(statusOf(c), QStringLiteral("✓ Normal color: B"));
    EXPECT_TRUE(folderColorStore::read(platform::SettingsStore::standard()).isEmpty());
}

TEST(FolderColorizerFlow, aCustomColourIsAppliedOnceWhenThePickerCloses) {
    const QString a = makeFolder(QStringLiteral("A"));
    ScriptedChooser chooser(QStringList{a});
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    c.picked(swatchNamed(QStringLiteral("More Colors…")));
    EXPECT_EQ(env().colorPicker->links, 1);
    env().colorPicker->choose(QColor(10, 20, 30));
    env().colorPicker->choose(QColor(0x12, 0x34, 0x56));
    // Choosing only notes the colour. Folders are asked for when the picker closes, and the last
    // choice wins.
    EXPECT_TRUE(chooser.asked.empty());
    env().colorPicker->close();
    EXPECT_EQ(chooser.asked.size(), 1u);
    // Two renders are the cost of one colour, so the first choice, 10, 20, 30, was never rendered.
    EXPECT_EQ(c.renders(), 2);
    EXPECT_EQ(folderColorStore::read(platform::SettingsStore::standard())
                  .value(a)
                  .toMap()
                  .value(QStringLiteral("color")),
              QStringLiteral("123456"));
    EXPECT_EQ(statusOf(c), QStringLiteral("✓ Custom color: A"));
    // Closed without a colour: nothing is asked.
    c.showMoreColors();
    // The colour of the first round must not be used again when the picker closes a second time.
    env().colorPicker->close();
    EXPECT_EQ(chooser.asked.size(), 1u);
}

TEST(FolderColorizerFlow, thePaletteIsCentredOnceAndHiddenOnClose) {
    FolderColorizer c(platform::services::current());
    c.showColorPicker();
    QWidget* palette = c.palette();
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Folder Colors"));
    EXPECT_TRUE(palette->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(palette->size(), QSize(336, 194));
    // Moved off its first place, so that centring it again on reopening would show in the position
    // check below.
    palette->move(palette->pos() + QPoint(40, 30));
    const QPoint moved = palette->pos();
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    c.showColorPicker();
    // The same widget as before: closing hides the palette and doesn't destroy it.
    EXPECT_EQ(c.palette(), palette);
    EXPECT_EQ(palette->pos(), moved);
    EXPECT_TRUE(palette->isVisible());
}
