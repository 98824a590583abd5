// Spoken commands measured as a new user says them at home: eight rows of
// ordinary, short names, their tiles and the installed applications as the
// panel offers them to the recogniser, 30 commands over every command kind
// and verb, and 20 sentences that are no command, said by espeak-ng at 150
// words a minute. The first command is the first thing the recogniser hears.
#include "commands/SpokenMeasure.h"
#include "platform/linux/DesktopSpeech.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace athome { // named: a batched build puts the other measured set beside it

using namespace platform;
using namespace spokenmeasure;

// Turns typed sentences into audio, has PocketSphinx hear them, and reads the returned words as a
// command against these rows. The typed text is read by the same function, so readings are
// compared and not spellings. The lists are the fixed input of both tests: offered() joins tiles,
// phrases and applications for the recogniser, while the rows go to both the hearing and the
// reading. The first test keeps one recogniser for all its sentences and counts results; the
// second makes a new one for each case.
const QStringList rows{"Games", "Office", "Photos", "Tools", "Travel", "Web", "Books", "Code"};

// The rows' tiles, row by row.
const QStringList tiles{"Chess",
                        "Mines",
                        "Sudoku",
                        "Tetravex",
                        "Quadrapassel",
                        "LibreOffice Writer",
                        "LibreOffice Calc",
                        "LibreOffice Impress",
                        "Document Viewer",
                        "Calculator",
                        "GIMP",
                        "Inkscape",
                        "Shotwell",
                        "Image Viewer",
                        "Terminal",
                        "Text Editor",
                        "Files",
                        "System Monitor",
                        "Disks",
                        "Settings",
                        "Maps",
                        "Weather",
                        "Clocks",
                        "Firefox ESR",
                        "Thunderbird",
                        "Transmission",
                        "Calibre",
                        "Dictionary",
                        "Geany",
                        "Meld",
                        "Vim",
                        "Emacs"};

// Installed applications beyond the tiles, as the catalogue lists them.
const QStringList installed{"Rhythmbox",
                            "Videos",
                            "Cheese",
                            "Contacts",
                            "Calendar",
                            "Characters",
                            "Fonts",
                            "Logs",
                            "Screenshot",
                            "Software",
                            "Tweaks",
                            "Help",
                            "Passwords and Keys",
                            "Remote Desktop Viewer",
                            "Boxes",
                            "Sound Recorder",
                            "To Do",
                            "Extensions",
                            "Archive Manager",
                            "Startup Applications",
                            "Power Statistics",
                            "Aisleriot Solitaire",
                            "Five or More",
                            "Four-in-a-row",
                            "Hitori",
                            "Iagno",
                            "Klotski",
                            "Lights Off",
                            "Mahjongg",
                            "Nibbles",
                            "Robots",
                            "Swell Foop",
                            "Tali",
                            "Taquin",
                            "Atomix",
                            "VLC media player",
                            "Audacity",
                            "Blender",
                            "Krita",
                            "KeePassXC",
                            "XClock",
                            "XTerm",
                            "UXTerm",
                            "Kdenlive",
                            "OBS Studio",
                            "Signal",
                            "Telegram Desktop",
                            "Thonny",
                            "IDLE",
                            "Htop",
                            "Synaptic Package Manager",
                            "Dconf Editor",
                            "GParted",
                            "Disk Usage Analyzer",
                            "Brasero",
                            "Evolution",
                            "Pidgin",
                            "HexChat",
                            "FileZilla",
                            "Remmina",
                            "Wireshark",
                            "Scribus",
                            "Darktable",
                            "RawTherapee",
                            "HandBrake",
                            "Sound Juicer",
                            "Document Scanner",
                            "Print Settings",
                            "Language Support",
                            "Notes",
                            "Weather Report",
                            "Bluetooth Manager"};

// What the panel hands the recogniser: the tiles' names, its fixed phrases,
// then installed applications' names.
QStringList offered() {
    // The tiles must come first: callers pass tiles.size() beside this list, and with 32 tiles
    // that number marks where the tile names end and the phrases begin.
    QStringList names = tiles;
    names << "new row"
          << "new row with"
          << "called";
    // The comparison is of the whole name and minds case, so "Weather Report" stays although
    // "Weather" is a tile. Because names grows in the loop, an application listed twice would be
    // added once.
    for (const QString& app : installed)
        if (!names.contains(app))
            names << app;
    return names;
}

// Each entry must read as a command when typed exactly as here, or the test stops. A sentence's
// place also picks its voice, so inserting one changes the voice of those after it.
const std::vector<const char*> commands{
    "open thunderbird",
    "launch the calculator",
    "start shotwell",
    "switch to firefox",
    "go to my files",
    "run the terminal app",
    "open chess and mines",
    "launch maps then weather",
    "open gimp and inkscape",
    "open the text editor please",
    "show sudoku",
    "new row with clocks and weather",
    "make a new row called music with rhythmbox and videos",
    "create a row named study with calculator and dictionary",
    "new row called friends with contacts and calendar",
    "add a new row with chess, mines and sudoku",
    "hide the games row",
    "show the office row",
    "shrink the photos row",
    "expand the tools row",
    "unhide the travel row",
    "collapse the web row",
    "minimize the books row",
    "unshrink the code row",
    "bring back the games row",
    "open up the office row",
    "hide the code row",
    "collapse the travel row",
    "show all rows",
    "expand everything",
};

// Several sentences hold a row's name, such as "the office is closed on monday" and "the tools are
// in the garage", so hearing a known name must not be enough to make a command.
const std::vector<const char*> chatter{
    "I think the game starts at eight",    "we need to buy milk and bread",
    "the office is closed on monday",      "my sister lives in another city",
    "the photos from the trip look great", "he forgot to bring his lunch",
    "the kids are watching a movie",       "did you see the news this morning",
    "the tools are in the garage",         "it is cold outside today",
    "our flight was delayed two hours",    "she sings in a choir",
    "the library opens at noon",           "I left the keys on the table",
    "this coffee tastes a bit strange",    "the dog wants to go for a walk",
    "we painted the kitchen yellow",       "tomorrow will be sunny and warm",
    "the package arrived yesterday",       "my computer is running slowly",
};

// The tests pick a voice with i % 3, so the length of this list and that 3 have to change
// together. The 30 commands give each voice ten; the 20 sentences split 7, 7 and 6.
const QStringList voices{"en-us", "en-us+m3", "en-us+f2"};

using SpokenCommandsAtHome = spokenmeasure::WithEnglishModel;

// Commands go first and chatter second through the same recogniser, so whatever it carries over
// from one utterance to the next is part of the measurement, and reordering the loops can change
// the scores.
TEST_F(SpokenCommandsAtHome, eightRowsOfOrdinaryNames) {
    test::FakeCommands c;
    QTemporaryDir dir;
    // Made here, as when the program has just started: nothing heard yet.
    xdg::PocketSphinxRecognizer recognizer(model);
    // A fixed seed makes the generator yield the same numbers on each run, so results can be
    // compared between runs.
    std::mt19937 noise(67);
    const QStringList names = offered();

    int carried = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const QString said = QString::fromLatin1(commands[i]);
        // For example, commands[4], "go to my files", gets 4 % 3 = 1 and is said by en-us+m3.
        const Saying saying{voices[int(i % 3)], 150};
        const QString words =
            heard(recognizer, spoken(dir, said, saying, noise), names, rows, tiles.size());
        const auto expected = readingOf(c, said, rows);
        // Without this stop, a sentence that reads as nothing would be compared as empty against
        // empty when nothing was understood either, and would count as carried out.
        ASSERT_TRUE(expected) << commands[i];
        // Two optionals are compared: words that read as no command give an empty one, which never
        // equals the expected reading, so silence and a wrong command are both a miss.
        const bool ok = readingOf(c, words, rows) == expected;
        carried += ok;
        std::printf("%s %-55s %-9s heard: %s (%.1f)\n", ok ? "ok  " : "MISS", commands[i],
                    qPrintable(saying.voice), qPrintable(words), recognizer.lastScorePerFrame());
    }
    int mistaken = 0;
    for (size_t i = 0; i < chatter.size(); ++i) {
        const QString said = QString::fromLatin1(chatter[i]);
        const Saying saying{voices[int(i % 3)], 150};
        const QString words =
            heard(recognizer, spoken(dir, said, saying, noise), names, rows, tiles.size());
        // There is no expected reading here. Whatever command comes out counts against the
        // recogniser, even a harmless one.
        const auto reading = readingOf(c, words, rows);
        mistaken += reading.has_value();
        std::printf("%s %-55s %-9s heard: %s (%.1f)\n", reading ? "CMD " : "none", chatter[i],
                    qPrintable(saying.voice), qPrintable(words), recognizer.lastScorePerFrame());
    }
    // The count of mistakes is at most the number of sentences, so the unsigned subtraction cannot
    // wrap: one mistake prints 19 of 20.
    std::printf("carried out %d of %zu commands; %zu of %zu sentences rejected\n", carried,
                commands.size(), chatter.size() - size_t(mistaken), chatter.size());
    // Three misses in 30 are tolerated, but no sentence may pass for a command. Both checks are
    // EXPECT, so a run that fails the first still reports the second.
    EXPECT_GE(carried, 27);
    EXPECT_EQ(mistaken, 0);
}

// The first thing said after the program starts is heard as well as what is
// said later: each command here is the first a new recogniser hears, said a
// moment after the microphone opens or as it opens.
TEST_F(SpokenCommandsAtHome, theFirstThingSaidIsHeard) {
    test::FakeCommands c;
    QTemporaryDir dir;
    struct Case {
        const char* said;
        Saying saying;
    };
    // The first two cases differ only in the third value, 0.5 against 0.0, so a failure of just
    // one of them points at the timing and not at the words or the voice.
    const std::vector<Case> cases{
        {"open thunderbird", {"en-us", 150, 0.5}},
        {"open thunderbird", {"en-us", 150, 0.0}},
        {"hide the games row", {"en-us+m3", 150, 0.0}},
        {"new row with clocks and weather", {"en-us+f2", 150, 0.1}},
        {"launch the calculator", {"en-us", 150, 0.2, 0.3}},
    };
    for (const Case& k : cases) {
        // Built inside the loop on purpose: one shared recogniser would already have heard the
        // earlier cases, and only the first case would test a first utterance.
        xdg::PocketSphinxRecognizer recognizer(model);
        // Seeded again for each case, so adding, removing or reordering cases leaves the noise of
        // the others as it was.
        std::mt19937 noise(67);
        const QString words =
            heard(recognizer, spoken(dir, k.said, k.saying, noise), offered(), rows, tiles.size());
        // An empty reading becomes "none" and both sides become std::string, so a failure prints
        // the two readings as plain text.
        EXPECT_EQ(readingOf(c, words, rows).value_or("none").toStdString(),
                  readingOf(c, k.said, rows).value_or("none").toStdString())
            << k.said << " said " << k.saying.leadSeconds
            << " s after the start, heard: " << words.toStdString();
    }
}

} // namespace athome
