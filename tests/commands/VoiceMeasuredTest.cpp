// Spoken commands measured end to end below the panel: espeak-ng speaks 30
// commands over a desktop's names (targets, lists, new rows, visibility
// verbs, names the model's dictionary lacks) in five voices and three speeds,
// and 30 sentences that are no command; a seeded noise floor is added and the
// audio goes through the input's converter into PocketSphinx. A command counts
// when what was heard reads as what was said; a sentence counts against when
// what was heard reads as any command.
#include "commands/SpokenMeasure.h"
#include "platform/linux/DesktopSpeech.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace spokenmeasure;

const QStringList names{
    "XClock", "XTerm", "Firefox ESR", "Calculator", "Terminal",  "Thunderbird",       "Inkscape",
    "GIMP",   "Files", "Text Editor", "Zotero",     "Quillomar", "LibreOffice Writer"};
const QStringList rows{"Games", "Work", "Studio", "Music"};

const std::vector<const char*> commands{
    "open xclock",
    "open xterm",
    "open firefox",
    "launch the calculator",
    "open the terminal app",
    "switch to thunderbird",
    "open inkscape",
    "start gimp",
    "open files",
    "open text editor",
    "open xclock and xterm",
    "open zotero then calculator",
    "run quillomar",
    "go to my files",
    "launch thunderbird and inkscape",
    "new row with xclock and xterm",
    "new row called studio with xclock and xterm",
    "make a new row with firefox and thunderbird",
    "create a row called work with calculator",
    "new row called music with gimp and inkscape",
    "hide the games row",
    "show the work row",
    "shrink the studio row",
    "expand the music row",
    "unhide the games row",
    "collapse the work row",
    "hide the music row",
    "bring back everything",
    "show all rows",
    "minimize the studio row",
};

const std::vector<const char*> chatter{
    "the weather is nice today",
    "I will call you back later",
    "can you pass me the salt",
    "we should meet on tuesday",
    "my brother bought a new car",
    "the train was late again",
    "please close the door behind you",
    "she is reading a book",
    "let me think about it",
    "the meeting went well",
    "dinner is ready in ten minutes",
    "where did I leave my keys",
    "that movie was really long",
    "it might rain this afternoon",
    "the children are playing outside",
    "I need more coffee",
    "he works in the city",
    "turn left at the next corner",
    "this soup is too hot",
    "we went to the beach last summer",
    "the printer is out of paper",
    "are you coming to the party",
    "my phone battery is low",
    "the cat is sleeping on the sofa",
    "thank you for your help",
    "how was your weekend",
    "the store closes at nine",
    "I forgot my umbrella",
    "the garden needs water",
    "good morning everyone",
};

const QStringList voices{"en-us", "en-us+m3", "en-us+f2", "en-us+m7", "en-us+f4"};
const QList<int> speeds{130, 160, 190};

// It measures how well and how fast speech is recognised.
using SpokenCommandsMeasured = spokenmeasure::WithEnglishModel;

TEST_F(SpokenCommandsMeasured, commandsAreCarriedOutAndChatterIsNot) {
    // A panel with no rows shown, as before it is first built.
    test::FakeCommands c;
    QTemporaryDir dir;
    xdg::PocketSphinxRecognizer recognizer(model);
    std::mt19937 noise(40);

    int carried = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const QString said = QString::fromLatin1(commands[i]);
        const QString voice = voices[int(i % 5)];
        const int speed = speeds[int(i / 5 % 3)];
        const QString words =
            heard(recognizer, spoken(dir, said, {voice, speed}, noise), names, rows);
        const auto expected = readingOf(c, said, rows);
        ASSERT_TRUE(expected) << commands[i];
        const bool ok = readingOf(c, words, rows) == expected;
        carried += ok;
        std::printf("%s %-45s %-10s %3d heard: %s (%.1f)\n", ok ? "ok  " : "MISS", commands[i],
                    qPrintable(voice), speed, qPrintable(words), recognizer.lastScorePerFrame());
    }
    int mistaken = 0;
    for (size_t i = 0; i < chatter.size(); ++i) {
        const QString said = QString::fromLatin1(chatter[i]);
        const QString voice = voices[int(i % 5)];
        const int speed = speeds[int(i / 5 % 3)];
        const QString words =
            heard(recognizer, spoken(dir, said, {voice, speed}, noise), names, rows);
        const auto reading = readingOf(c, words, rows);
        mistaken += reading.has_value();
        std::printf("%s %-45s %-10s %3d heard: %s (%.1f)\n", reading ? "CMD " : "none", chatter[i],
                    qPrintable(voice), speed, qPrintable(words), recognizer.lastScorePerFrame());
    }
    std::printf("carried out %d of 30 commands; %d of 30 sentences read as commands\n", carried,
                mistaken);
    EXPECT_GE(carried, 27);
    EXPECT_LE(mistaken, 2);
}

} // namespace
