// Recognition on this computer: the words of names, the grammar, espeak-ng's
// pronunciations in the model's phones, and spoken commands (made by
// espeak-ng) played through the WAV input into PocketSphinx.
#include "platform/SerialQueue.h"
#include "platform/linux/AudioInputs.h"
#include "platform/linux/DesktopSpeech.h"
#include "platform/linux/Phonemizer.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "platform/linux/SpeechGrammar.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace platform::xdg;

// Words are lower-cased and split at whatever is no letter, digit or apostrophe. Apostrophes alone
// make no word, and a name without words gives an empty list.
TEST(SpeechGrammar, aNameIsSpokenAsItsWords) {
    struct Case {
        QString name;
        QStringList words;
    };
    // The last case is 1.2 million characters long and must still give just its first eight words.
    const std::vector<Case> cases{
        {"LibreOffice Writer", {"libreoffice", "writer"}},
        {"Visual Studio Code", {"visual", "studio", "code"}},
        {"Don't Starve", {"don't", "starve"}},
        {"2048 (Game)", {"2048", "game"}},
        {"Über-App", {"über", "app"}},
        {"'''", {}},
        {"🎉", {}},
        {"", {}},
        // A name is said by its first words.
        {"a b c d e f g h i j", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {QString("go ").repeated(400'000), QStringList(8, "go")},
    };
    // The name is cut to 80 characters in the message, or a failure of the longest case would
    // print all of it.
    for (const Case& k : cases)
        EXPECT_EQ(speechgrammar::wordsOf(k.name), k.words) << k.name.left(80).toStdString();
}

TEST(SpeechGrammar, namesBecomeAlternativesOnce) {
    // The first list holds the names, the second the stored rows. The repeated xclock appears
    // once, the name without words is dropped, and "libre" is added so that the first word alone
    // will do.
    const QString g =
        speechgrammar::jsgf({{"xclock"}, {"libre", "office"}, {"xclock"}, {}}, {{"games"}});
    EXPECT_TRUE(g.contains("<name> = xclock | libre office | libre;"));
    // The stored rows' names weigh most, then the names, then common words.
    EXPECT_TRUE(g.contains("<rowname> = /8/ games | /2/ xclock | /2/ libre office | /1/ work"))
        << g.toStdString();
    // <VOID> is the JSGF rule that can never be spoken; it keeps the grammar valid when there is
    // no name to list.
    EXPECT_TRUE(speechgrammar::jsgf({}, {}).contains("<name> = <VOID>;"));
}

TEST(SpeechGrammar, aJoinedNameIsOneTokenWhereverItMayBeSaid) {
    // The third argument joins the words of a name into one token. The first word alone stays a
    // choice of its own.
    const QString g = speechgrammar::jsgf({{"libre", "office"}}, {{"my", "games"}}, u'_');
    EXPECT_TRUE(g.contains("<name> = libre_office | libre;")) << g.toStdString();
    EXPECT_TRUE(g.contains("<rowname> = /8/ my_games | /2/ libre_office | /1/ work"))
        << g.toStdString();
}

TEST(SpeechGrammar, aRowIsHiddenOnlyByTheNameOfARowThereIs) {
    // "news" and "work" are words a new row may be called, not rows to hide.
    const QString g = speechgrammar::jsgf({{"xclock"}}, {{"games"}, {"my", "work"}}, u'_');
    EXPECT_TRUE(g.contains("([the | my] <storedrow> [row] | <allrows>)")) << g.toStdString();
    // Holds the stored rows and nothing else, so neither xclock nor a common word can be taken for
    // a row to hide; <rowname>, used for naming, is the wider list.
    EXPECT_TRUE(g.contains("<storedrow> = games | my_work;")) << g.toStdString();
    EXPECT_TRUE(g.contains("<naming> = (called | named) <rowname>;")) << g.toStdString();
    EXPECT_TRUE(speechgrammar::jsgf({}, {}).contains("<storedrow> = <VOID>;"));
}

TEST(SpeechGrammar, tilesOnScreenWeighMoreAndTheCommandsOwnWordsAreNoNames) {
    // Two tiles on screen, then the fixed phrases and an installed application.
    const QString g = speechgrammar::jsgf(
        {{"terminal"}, {"firefox", "esr"}, {"new", "row"}, {"called"}, {"darktable"}}, {}, u'_', 2);
    // The last argument, 2, marks the first two names as tiles, which weigh 4 against 1 for
    // darktable. "firefox", the first word of a tile's name, keeps the tile's weight. "new row"
    // and "called" are words of the commands and are left out.
    EXPECT_TRUE(
        g.contains("<name> = /4/ terminal | /4/ firefox_esr | /1/ darktable | /4/ firefox;"))
        << g.toStdString();
    EXPECT_FALSE(g.contains("new_row")) << g.toStdString();
}

TEST(SpeechGrammar, aNewRowWaitsForItsItems) {
    struct Case {
        const char* words;
        bool waits;
    };
    // Both "new" and "row" have to be there as words: "hide the games row" has no "new", and the
    // end of "narrow" is no "row".
    const std::vector<Case> cases{
        {"new row", true},
        {"make a new row with safari", true},
        {"new row called studio", true},
        {"hide the games row", false},
        {"open xclock", false},
        {"open narrow", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(speechgrammar::asksForNewRow(k.words), k.waits) << k.words;
}

TEST(Phonemizer, espeakSoundsBecomeTheModelsPhones) {
    struct Case {
        QString ipa;
        std::optional<QString> phones;
    };
    // Sounds are divided by "_" and become space-separated phones. Stress marks are dropped, an
    // empty part as in "ɪ__ˌoʊ" is skipped, and the space between two words leaves no trace. No
    // value means the word cannot be said with this model.
    const std::vector<Case> cases{
        {"s_t_ˈuː_d_ɪ__ˌoʊ", "S T UW D IH OW"},
        {"f_ˈaɪɚ_f_ɑː_k_s", "F AY ER F AA K S"},
        {"s_ɐ_f_ˈɑːɹ_ɹ_i", "S AH F AA R R IY"},
        {"l_iː_b_ɹ_ə ˈɑː_f_ɪ_s", "L IY B R AH AA F IH S"},
        {"n_ˈɔː_ɾ_ɪ_l_ə_s", "N AO T IH L AH S"},
        // A sound the model has no phone for leaves the word out.
        {"ʀ_ə", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(modelPhonesOfIpa(k.ipa), k.phones) << k.ipa.toStdString();
    // The leading x is spoken as the letter, EH K S, and the rest as a word.
    EXPECT_EQ(pronounce("xclock"), QString("EH K S K L AA K"));
    EXPECT_EQ(pronounce("xterm"), QString("EH K S T ER M"));
}

// Applied to both sides of a comparison, so an article heard too many or too few does not decide
// the result.
std::string withoutArticles(const QString& words) {
    QStringList kept = words.split(u' ', Qt::SkipEmptyParts);
    kept.removeIf([](const QString& w) { return w == "the" || w == "a" || w == "an"; });
    return kept.join(u' ').toStdString();
}

// Speaks `text` into a WAV file with espeak-ng.
QString spoken(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name + ".wav");
    QProcess espeak;
    // -w writes the speech to a file in place of playing it, -s is the speed in words per minute.
    espeak.start("espeak-ng", {"-v", "en-us", "-s", "150", "-w", path, text});
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The path is
    // returned even after a failure.
    EXPECT_TRUE(espeak.waitForFinished(30000));
    EXPECT_EQ(espeak.exitCode(), 0);
    return path;
}

// What a task heard of a WAV played into it, until its final result or error.
struct Heard {
    QStringList partials;
    std::optional<QString> final;
    std::optional<QString> error;
};

// Plays the WAV into a new recognition task and blocks until its final result, its error, or the
// time bound. After the bound neither final nor error is set, so callers have to allow for both
// being empty.
Heard listen(PocketSphinxRecognizer& recognizer, const QString& wav, const QStringList& names,
             const QStringList& rows) {
    auto request = std::make_shared<SpeechRequest>();
    request->contextualStrings = names;
    request->rowNames = rows;
    QMutex mutex;
    QWaitCondition done;
    Heard heard;
    bool over = false;
    auto task = recognizer.recognitionTask(
        request, [&](std::optional<SpeechResult> result, std::optional<QString> error) {
            // The callback and the waiting test share heard and over, so both are touched under
            // this lock alone.
            QMutexLocker lock(&mutex);
            // Whatever comes after the end is dropped, so heard does not change once listen has
            // begun to return it.
            if (over)
                return;
            if (error)
                heard.error = error;
            else if (result && result->isFinal)
                heard.final = result->text;
            else if (result)
                heard.partials << result->text;
            over = error || (result && result->isFinal);
            if (over)
                done.wakeAll();
        });
    SerialQueue queue("Quillomar.voice");
    auto engine = std::make_shared<WavFileEngine>(wav, 2.0);
    // The engine is used on this queue, in a fixed order: the format is read first because the tap
    // needs it, and the tap is in place before start so that no block is lost.
    queue.sync([&] {
        const AudioFormat format = engine->inputFormat();
        // The tap holds its own share of the request, which therefore lives as long as blocks can
        // still arrive.
        engine->installTap(1024, format, [request](const AudioBlock& b) { request->append(b); });
        EXPECT_TRUE(engine->start(nullptr));
    });
    {
        QMutexLocker lock(&mutex);
        // A bound so that a fault cannot hang the test program.
        if (!over)
            done.wait(&mutex, 60000);
        // Set under the lock, after a time out too, so that a late result finds the task over and
        // leaves heard alone.
        over = true;
    }
    // The lock is released by now; the callback takes the same one, and holding it here could
    // block both sides.
    task->cancel();
    queue.sync([&] { engine->stop(); });
    return heard;
}

TEST(PocketSphinx, hearsSpokenCommandsOverTheirNames) {
    // A missing model fails the test instead of skipping it, and GTEST_FAIL leaves the test at
    // once.
    if (!PocketSphinxRecognizer::modelInstalled(DesktopSpeech::defaultModelRoot() + "/en-us"))
        GTEST_FAIL() << "pocketsphinx-en-us is not installed (scripts/install-deps.sh)";
    QTemporaryDir dir;
    // One recognizer serves all the cases, so this also covers a task that follows another on the
    // same decoder.
    PocketSphinxRecognizer recognizer(DesktopSpeech::defaultModelRoot() + "/en-us");
    const QStringList names{"XClock", "XTerm", "Firefox ESR", "LibreOffice Writer", "Quillomar"};
    struct Case {
        const char* said;
        const char* heard;
    };
    const std::vector<Case> cases{
        {"open xclock", "open xclock"},
        {"new row called studio with xclock and xterm",
         "new row called studio with xclock and xterm"},
        {"hide the studio row", "hide the studio row"},
        {"open quillomar", "open quillomar"},
        // A name of several words is one word of the decoder's, read back as its words.
        {"open libreoffice writer", "open libreoffice writer"},
    };
    int i = 0;
    for (const Case& k : cases) {
        // The counter gives each case a WAV file of its own in the folder.
        const Heard heard =
            listen(recognizer, spoken(dir, QString::number(i++), k.said), names, {"Studio"});
        EXPECT_FALSE(heard.error) << k.said << ": " << heard.error.value_or("").toStdString();
        // Articles are heard where there were none at times; every reading
        // of the words drops them.
        EXPECT_EQ(withoutArticles(heard.final.value_or("<none>")), withoutArticles(k.heard))
            << k.said << ": " << heard.partials.join(" | ").toStdString();
        // Partial results have to come before the final one; a final result alone is not enough.
        EXPECT_FALSE(heard.partials.isEmpty()) << k.said;
    }
}

TEST(PocketSphinx, silenceEndsNothingAndAStoppedInputIsAnError) {
    QTemporaryDir dir;
    PocketSphinxRecognizer recognizer(DesktopSpeech::defaultModelRoot() + "/en-us");
    // The error expected below comes once no block has arrived for this long.
    recognizer.tuning.noAudioTimeout = 0.5;
    // No blocks at all: the input went away.
    auto request = std::make_shared<SpeechRequest>();
    QMutex mutex;
    QWaitCondition done;
    std::optional<QString> error;
    bool finalSeen = false;
    auto task = recognizer.recognitionTask(
        request, [&](std::optional<SpeechResult> result, std::optional<QString> e) {
            QMutexLocker lock(&mutex);
            // Keeps a final result on record even when later calls bring something else.
            finalSeen = finalSeen || (result && result->isFinal);
            if (e)
                error = e;
            done.wakeAll();
        });
    // Silence first: nothing comes of it.
    for (int i = 0; i < 30; ++i)
        request->append(AudioBlock{std::vector<qint16>(1024, 0)});
    // Declared after the task, so it is released before the task is destroyed. An error that came
    // before this lock is not missed, since the loop looks at error before it waits.
    QMutexLocker lock(&mutex);
    // The callback wakes this for partial results too, hence the loop. A wait of 20 seconds
    // without a call ends it, and the check below then fails.
    while (!error && done.wait(&mutex, 20000)) {
    }
    EXPECT_EQ(error, QString("The microphone stopped."));
    EXPECT_FALSE(finalSeen);
}

// Names no one would say in full, or in words the model has no sounds for:
// what can be said is kept, the rest left out, and the grammar still builds.
TEST(PocketSphinx, hostileNamesLeaveAWorkingGrammar) {
    PocketSphinxRecognizer recognizer(DesktopSpeech::defaultModelRoot() + "/en-us");
    QString longName;
    // Twenty characters a turn, so 50,000 turns; the text is made of the commands' own words and a
    // real name.
    while (longName.size() < 1'000'000)
        longName += "open the xclock and ";
    const QStringList names{"XClock",
                            "2048",
                            "Телеграм",
                            "微信",
                            "Quillomar 🎉",
                            longName,
                            QString(1'000'000, u'q'),
                            QString("a\u0000b\u0007c")};
    // The long name is given as a row as well as a name, because the two go into different rules
    // of the grammar.
    EXPECT_TRUE(recognizer.prepareGrammar(names, {longName, "Studio"}));
    QTemporaryDir dir;
    const Heard heard = listen(recognizer, spoken(dir, "xclock", "open xclock"), names, {"Studio"});
    EXPECT_EQ(withoutArticles(heard.final.value_or("<none>")), "open xclock");
}

// A model whose files are damaged ends nothing: what the decoder cannot read
// is not loaded and a task says so; a dictionary or phone model it reads as
// nearly empty still gives an answer.
TEST(PocketSphinx, aDamagedModelIsAnErrorNotACrash) {
    const QString real = DesktopSpeech::defaultModelRoot() + "/en-us";
    ASSERT_TRUE(PocketSphinxRecognizer::modelInstalled(real));
    // Read from the installed model, so that one case can use a true beginning of the file, cut
    // off after 4096 bytes.
    QFile means(real + "/en-us/means");
    ASSERT_TRUE(means.open(QIODevice::ReadOnly));
    struct Case {
        const char* file;
        QByteArray bytes;
        bool loads;
    };
    // The last column is what warm() must return. The first bytes of the dictionary case include a
    // NUL, so its length is given.
    const std::vector<Case> cases{
        {"en-us/mdef", "not a model definition", false},
        {"en-us/means", means.read(4096), false},
        {"en-us/feat.params", "-feat 9x9\n-lowerf nonsense\n", false},
        {"cmudict-en-us.dict", QByteArray("\0\1\2\3", 4), true},
        {"en-us-phone.lm.bin", "Darpa Trigram LM\0garbage", true},
    };
    QTemporaryDir speech;
    // Spoken once and played to every damaged model.
    const QString said = spoken(speech, "xclock", "open xclock");
    for (const Case& k : cases) {
        // A new model folder for each case: links to the installed files, with one replaced by the
        // damaged bytes.
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("en-us"));
        for (const char* name : {"en-us/feat.params", "en-us/mdef", "en-us/means",
                                 "en-us/noisedict", "en-us/sendump", "en-us/transition_matrices",
                                 "en-us/variances", "cmudict-en-us.dict", "en-us-phone.lm.bin"})
            if (QString(name) != k.file) {
                // The file to be damaged must not be linked: opening it for writing below would
                // follow the link and overwrite the installed model.
                ASSERT_TRUE(QFile::link(real + "/" + name, dir.filePath(name)));
            }
        QFile damaged(dir.filePath(k.file));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(k.bytes);
        // Closed before the recognizer is made, so that the bytes are on disk when it reads them.
        damaged.close();
        PocketSphinxRecognizer recognizer(dir.path());
        EXPECT_EQ(recognizer.warm(), k.loads) << k.file;
        const Heard heard = listen(recognizer, said, {"XClock"}, {});
        if (k.loads)
            EXPECT_TRUE(heard.final || heard.error) << k.file;
        else
            EXPECT_EQ(heard.error, QString("The speech model could not be loaded.")) << k.file;
    }
}

// A WAV file of 16-bit mono silence at this rate, a tenth of a second long.
QString silentSpeechWav(const QTemporaryDir& dir, const QString& name, quint32 rate) {
    // The lowest bytes of v, least significant first, as WAV wants them: 16000 is 0x3E80, so four
    // bytes give 80 3E 00 00.
    const auto le = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    // Two bytes a sample: at 16000 that is 1600 samples in 3200 bytes, at 22050 it is 2205 in
    // 4410.
    const QByteArray samples(int(rate / 10) * 2, '\0');
    // In order: PCM, one channel, the rate, bytes a second, bytes a frame, bits a sample. These
    // add up to the 16 bytes the chunk's header states.
    const QByteArray fmt =
        le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2);
    const QByteArray body =
        "WAVE" + ("fmt " + le(16, 4) + fmt) + ("data" + le(quint32(samples.size()), 4) + samples);
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The RIFF size counts what follows it, from "WAVE" on: 36 bytes and the samples, so 3236 at
    // 16000.
    file.write("RIFF" + le(quint32(body.size()), 4) + body);
    return file.fileName();
}

TEST(WavInput, eachStartPlaysTheNextFileAndTheLastOneAgain) {
    QTemporaryDir dir;
    // Three different rates, so that the format alone tells which file is next.
    WavFileEngine engine(QStringList{silentSpeechWav(dir, "a.wav", 16000),
                                     silentSpeechWav(dir, "b.wav", 8000),
                                     silentSpeechWav(dir, "c.wav", 22050)});
    QList<double> rates;
    for (int i = 0; i < 5; ++i) {
        // Tells the rate of the file the next start will play; start is what moves on. After the
        // third file the engine stays there, which gives 22050 three times.
        const AudioFormat format = engine.inputFormat();
        rates << format.sampleRate;
        engine.installTap(1024, format, [](const AudioBlock&) {});
        EXPECT_TRUE(engine.start(nullptr));
        engine.stop();
        engine.removeTap();
    }
    EXPECT_EQ(rates, (QList<double>{16000, 8000, 22050, 22050, 22050}));

    // A file that cannot be played is not counted as played.
    WavFileEngine broken(
        QStringList{dir.filePath("missing.wav"), silentSpeechWav(dir, "d.wav", 8000)});
    EXPECT_EQ(broken.inputFormat().sampleRate, 0);
    EXPECT_FALSE(broken.start(nullptr));
    // Still the missing file's 0 and not the 8000 of d.wav: a failed start does not move on.
    EXPECT_EQ(broken.inputFormat().sampleRate, 0);
}

TEST(WavInput, theTestHookStandsInForTheMicrophone) {
    QTemporaryDir dir;
    const QString a = silentSpeechWav(dir, "a.wav", 8000);
    const QString b = silentSpeechWav(dir, "b.wav", 16000);
    qputenv(DesktopSpeech::testInputVariable, (a + u':' + b).toUtf8());
    DesktopSpeech speech;
    // Unset as soon as the object exists, so the paths must have been taken in its constructor;
    // what follows works without the variable.
    qunsetenv(DesktopSpeech::testInputVariable);
    EXPECT_EQ(speech.microphoneAuthorization(), Authorization::authorized);
    const auto engine = speech.makeAudioEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->inputFormat().sampleRate, 8000);
    EXPECT_TRUE(engine->start(nullptr));
    engine->stop();
    // The first file has been started once, so the engine now describes the second.
    EXPECT_EQ(engine->inputFormat().sampleRate, 16000);
}

} // namespace

namespace {

// A PulseAudio of the test's own, whose default source is a pipe the test
// writes to; ended with the test.
struct PipeSoundServer {
    // Declared first because socket and fifo are built from it, and so destroyed last, after the
    // server that uses the folder.
    QTemporaryDir dir;
    QProcess server;
    QString socket = dir.filePath("native");
    QString fifo = dir.filePath("fifo");

    bool start() {
        // Its own HOME and runtime folder keep the server away from the user's settings and from a
        // sound server already running.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_RUNTIME_DIR", dir.path());
        server.setProcessEnvironment(env);
        // -n leaves out the default script, so these modules are the only ones asked for. It stays
        // a child that can be killed and does not end when idle. The source's format, 16-bit mono
        // at 16000, is what the test expects to see.
        server.start("pulseaudio",
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                      "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                      "module-pipe-source source_name=quill format=s16le rate=16000 channels=1 "
                      "file=" +
                          fifo,
                      "-L", "module-null-sink"});
        if (!server.waitForStarted(10000))
            return false;
        // Ready once it answers.
        for (int i = 0; i < 100; ++i) {
            QProcess pactl;
            QProcessEnvironment p = env;
            p.insert("PULSE_SERVER", "unix:" + socket);
            pactl.setProcessEnvironment(p);
            // Does two things at once: success shows that the server answers, and the pipe is then
            // the default source.
            pactl.start("pactl", {"set-default-source", "quill"});
            pactl.waitForFinished(5000);
            if (pactl.exitCode() == 0)
                return true;
            // A hundred tries with 50 ms between them: at least five seconds before giving up.
            QThread::msleep(50);
        }
        return false;
    }
    ~PipeSoundServer() {
        // Ended and waited for here, before the members go and the folder with the socket and the
        // pipe is removed.
        server.kill();
        server.waitForFinished(5000);
    }
};

TEST(Microphone, bytesFromTheDefaultSourceArriveUnchanged) {
    PipeSoundServer sound;
    ASSERT_TRUE(sound.start()) << "pulseaudio did not start (scripts/install-deps.sh)";
    // Set before the engine is made, so that it connects to this server and not to the user's.
    qputenv("PULSE_SERVER", ("unix:" + sound.socket).toUtf8());
    SerialQueue queue("Quillomar.voice");
    auto engine = std::make_shared<MicrophoneEngine>();
    QMutex mutex;
    std::vector<qint16> got;
    AudioFormat format;
    bool started = false;
    queue.sync([&] {
        format = engine->inputFormat();
        engine->installTap(1024, format, [&](const AudioBlock& block) {
            // Blocks come in while the test searches got, so both sides take the lock.
            QMutexLocker lock(&mutex);
            got.insert(got.end(), block.samples.begin(), block.samples.end());
        });
        started = engine->start(nullptr);
    });
    ASSERT_EQ(format.sampleRate, 16000);
    ASSERT_EQ(format.channels, 1);
    ASSERT_TRUE(started);
    // A ramp that no silence or mixing could make.
    std::vector<qint16> ramp(16000);
    // Values run 1, 8, 15 and so on, from 1 to 30000: never zero, and within qint16. As 7 and
    // 30000 share no factor, no value returns within the 16000 samples, so a match can lie in one
    // place only.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = qint16(i * 7 % 30000 + 1);
    QFile pipe(sound.fifo);
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
    // 32000 bytes, one second of sound at the source's rate.
    pipe.write(reinterpret_cast<const char*>(ramp.data()), qint64(ramp.size() * 2));
    pipe.flush();
    // Looks up to 200 times, 25 ms apart, so about five seconds at most.
    for (int i = 0; i < 200; ++i) {
        {
            QMutexLocker lock(&mutex);
            // Searched for and not compared from the start, since silence may come first. 8192
            // samples are eight blocks of 1024; the ramp's end fills no whole block and is not
            // waited for.
            if (std::search(got.begin(), got.end(), ramp.begin(), ramp.begin() + 8192) != got.end())
                break;
        }
        QThread::msleep(25);
    }
    // Done without the lock, which the tap needs to finish a block. After it got is read for the
    // last time.
    queue.sync([&] { engine->stop(); });
    QMutexLocker lock(&mutex);
    // Whole blocks of the ramp arrived, in order and unchanged.
    EXPECT_NE(std::search(got.begin(), got.end(), ramp.begin(), ramp.begin() + 8192), got.end());
    qunsetenv("PULSE_SERVER");
}

} // namespace
