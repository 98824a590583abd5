#pragma once

// Measuring spoken commands below the panel: espeak-ng speaks a sentence into
// audio as a microphone in a room hears it, the audio goes through the input's
// converter into PocketSphinx, and what was heard is read as the panel reads
// it. A command counts when what was heard reads as what was said; a sentence
// that is no command counts against when what was heard reads as any command.
#include "commands/FakeCommandsNeeds.h"
#include "platform/AudioConverter.h"
#include "platform/WavFile.h"
#include "platform/linux/DesktopSpeech.h"
#include "platform/linux/PocketSphinxRecognizer.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWaitCondition>
#include <gtest/gtest.h>
#include <random>

namespace spokenmeasure {

// A row-visibility command: the verb's action and the row, or "*" for all.
inline std::optional<QString> visibilityOf(const QString& text, const QStringList& rows) {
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
inline std::optional<QString> readingOf(const test::FakeCommands& c, const QString& words,
                                        const QStringList& rows) {
    if (const auto v = visibilityOf(words, rows))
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

// How a sentence reaches the microphone.
struct Saying {
    QString voice = QStringLiteral("en-us");
    int speed = 150;
    // Room heard before the words, from the moment the input opens.
    double leadSeconds = 0.5;
    // The level of the words against espeak-ng's own.
    double gain = 1.0;
};

// Speech audio of a WAV file espeak-ng wrote, with a noise floor added and
// three seconds of room after it.
inline std::vector<qint16> spoken(const QTemporaryDir& dir, const QString& text,
                                  const Saying& saying, std::mt19937& noise) {
    const QString path = dir.filePath("said.wav");
    QProcess espeak;
    espeak.start("espeak-ng",
                 {"-v", saying.voice, "-s", QString::number(saying.speed), "-w", path, text});
    EXPECT_TRUE(espeak.waitForFinished(30000));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto header = platform::readWavHeader(bytes);
    EXPECT_TRUE(header);
    if (!header)
        return {};
    platform::AudioConverter converter(header->layout);
    std::vector<qint16> samples(size_t(saying.leadSeconds * platform::speechSampleRate), 0);
    for (const qint16 s : converter.convert(bytes.mid(header->dataOffset)))
        samples.push_back(qint16(std::clamp(s * saying.gain, -32768.0, 32767.0)));
    samples.resize(samples.size() + 3 * platform::speechSampleRate, 0);
    std::normal_distribution<double> floor(0, 60); // about -55 dBFS
    for (qint16& s : samples)
        s = qint16(std::clamp(double(s) + floor(noise), -32768.0, 32767.0));
    return samples;
}

// The final transcript of the audio, fed in blocks of 1024 samples as the
// input's tap hands them over (all at once: the recogniser reads each block
// as if it had come on its own).
inline QString heard(platform::xdg::PocketSphinxRecognizer& recognizer,
                     const std::vector<qint16>& samples, const QStringList& names,
                     const QStringList& rows, qsizetype shownNames = 0) {
    using namespace platform;
    auto request = std::make_shared<SpeechRequest>();
    request->contextualStrings = names;
    request->rowNames = rows;
    request->shownNames = shownNames;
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

// Recognition with the English model the install step puts in place.
struct WithEnglishModel : ::testing::Test {
    const QString model = platform::xdg::DesktopSpeech::defaultModelRoot() + "/en-us";
    void SetUp() override {
        ASSERT_TRUE(platform::xdg::PocketSphinxRecognizer::modelInstalled(model))
            << "pocketsphinx-en-us is not installed (scripts/install-deps.sh)";
    }
};

} // namespace spokenmeasure
