// Spoken commands measured end to end below the panel: espeak-ng speaks 30
// commands over a desktop's names (targets, lists, new rows, visibility
// verbs, names the model's dictionary lacks) in five voices and three speeds,
// and 30 sentences that are no command; a seeded noise floor is added and the
// audio goes through the input's converter into PocketSphinx. A command counts
// when what was heard reads as what was said; a sentence counts against when
// what was heard reads as any command.
#include "commands/FakeCommandsNeeds.h"
#include "platform/AudioConverter.h"
#include "platform/WavFile.h"
#include "platform/linux/DesktopSpeech.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWaitCondition>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace platform;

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

// A row-visibility command: the verb's action and the row, or "*" for all.
std::optional<QString> visibilityOf(const QString& text) {
    static const QRegularExpression verb(
        "^(?:please )?(unhide|hide|show|bring back|unshrink|shrink|collapse|minimize|expand|"
        "open up) (.+)$");
    const auto m = verb.match(text.toLower().trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    static const QHash<QString, QString> actions{{"unhide", "show"},     {"hide", "hide"},
                                                 {"show", "show"},       {"bring back", "show"},
                                                 {"unshrink", "expand"}, {"shrink", "shrink"},
                                                 {"collapse", "shrink"}, {"minimize", "shrink"},
                                                 {"expand", "expand"},   {"open up", "expand"}};
    QString target = m.captured(2);
    for (const char* lead : {"the ", "my "})
        if (target.startsWith(lead))
            target.remove(0, int(strlen(lead)));
    const bool namedRow = target.endsWith(" row");
    if (namedRow)
        target.chop(4);
    if (QStringList{"all", "all rows", "everything", "all the rows", "every row"}.contains(target))
        return actions[m.captured(1)] + "|*";
    for (const QString& row : rows)
        if (row.toLower() == target.trimmed())
            return actions[m.captured(1)] + u'|' + row;
    return std::nullopt;
}

// What the words are carried out as, in the order the panel reads them;
// nothing for no command.
std::optional<QString> readingOf(const test::FakeCommands& c, const QString& words) {
    if (const auto v = visibilityOf(words))
        return "visibility|" + *v;
    if (const auto row = CommandsPart::voiceRowCommand(words)) {
        const QStringList parts = c.voiceRowParts(row->items);
        if (parts.isEmpty())
            return std::nullopt;
        return "row|" + row->name.value_or("").toLower() + u'|' + parts.join(u',');
    }
    if (const auto target = CommandsPart::voiceTarget(words))
        return "open|" + c.voiceParts(*target).join(u',');
    return std::nullopt;
}

// Speech audio of a WAV file espeak-ng wrote, with a noise floor added.
std::vector<qint16> spoken(const QTemporaryDir& dir, const QString& text, const QString& voice,
                           int speed, std::mt19937& noise) {
    const QString path = dir.filePath("said.wav");
    QProcess espeak;
    espeak.start("espeak-ng", {"-v", voice, "-s", QString::number(speed), "-w", path, text});
    EXPECT_TRUE(espeak.waitForFinished(30000));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto header = readWavHeader(bytes);
    EXPECT_TRUE(header);
    if (!header)
        return {};
    AudioConverter converter(header->layout);
    // Half a second of room before, as when the microphone opens.
    std::vector<qint16> samples(speechSampleRate / 2, 0);
    const auto speech = converter.convert(bytes.mid(header->dataOffset));
    samples.insert(samples.end(), speech.begin(), speech.end());
    samples.resize(samples.size() + 3 * speechSampleRate, 0);
    std::normal_distribution<double> floor(0, 60); // about -55 dBFS
    for (qint16& s : samples)
        s = qint16(std::clamp(double(s) + floor(noise), -32768.0, 32767.0));
    return samples;
}

// The final transcript of the audio, fed in blocks of 1024 samples.
QString heard(xdg::PocketSphinxRecognizer& recognizer, const std::vector<qint16>& samples) {
    auto request = std::make_shared<SpeechRequest>();
    request->contextualStrings = names;
    request->rowNames = rows;
    QMutex mutex;
    QWaitCondition done;
    std::optional<QString> final;
    bool over = false;
    auto task = recognizer.recognitionTask(
        request, [&](std::optional<SpeechResult> result, std::optional<QString> error) {
            QMutexLocker lock(&mutex);
            if (over || !(error || (result && result->isFinal)))
                return;
            final = result ? result->text : QString();
            over = true;
            done.wakeAll();
        });
    for (size_t at = 0; at < samples.size(); at += 1024)
        request->append(AudioBlock{
            std::vector<qint16>(samples.begin() + qsizetype(at),
                                samples.begin() + qsizetype(std::min(samples.size(), at + 1024)))});
    request->endAudio();
    QMutexLocker lock(&mutex);
    if (!over)
        done.wait(&mutex, 120000); // a bound, so that a fault cannot hang the run
    over = true;
    task->cancel();
    return final.value_or(QString());
}

TEST(SpokenCommandsMeasured, commandsAreCarriedOutAndChatterIsNot) {
#if defined(__SANITIZE_ADDRESS__)
    // It measures how well and how fast speech is recognised, minutes of
    // decoding; the sanitizers' run of the same paths is the smaller
    // recogniser test beside it.
    GTEST_SKIP() << "measured in the plain build only";
#endif
    const QString model = xdg::DesktopSpeech::defaultModelRoot() + "/en-us";
    ASSERT_TRUE(xdg::PocketSphinxRecognizer::modelInstalled(model))
        << "pocketsphinx-en-us is not installed (scripts/install-deps.sh)";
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
        const QString words = heard(recognizer, spoken(dir, said, voice, speed, noise));
        const auto expected = readingOf(c, said);
        ASSERT_TRUE(expected) << commands[i];
        const bool ok = readingOf(c, words) == expected;
        carried += ok;
        std::printf("%s %-45s %-10s %3d heard: %s (%.1f)\n", ok ? "ok  " : "MISS", commands[i],
                    qPrintable(voice), speed, qPrintable(words), recognizer.lastScorePerFrame());
    }
    int mistaken = 0;
    for (size_t i = 0; i < chatter.size(); ++i) {
        const QString said = QString::fromLatin1(chatter[i]);
        const QString voice = voices[int(i % 5)];
        const int speed = speeds[int(i / 5 % 3)];
        const QString words = heard(recognizer, spoken(dir, said, voice, speed, noise));
        const auto reading = readingOf(c, words);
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
