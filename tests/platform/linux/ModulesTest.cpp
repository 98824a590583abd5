// The fillings kept in shared modules: loaded from the build's module folder
// they answer as their code does; a module that is missing or broken makes
// its feature take the unavailable path, with a log line naming it.
#include "platform/Modules.h"

#include "platform/linux/DesktopSpeech.h"
#include "platform/linux/FileThumbnails.h"
#include "platform/linux/SpeechOnDemand.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::xdg;

namespace {

QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    logged << text;
}

QString writePdf(const QTemporaryDir& dir) {
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::blue);
    return pdf;
}

// A tenth of a second of silence, 16 kHz mono.
QString silentWav(const QTemporaryDir& dir) {
    const auto le = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    const QByteArray samples(3200, '\0');
    const QByteArray fmt = le(1, 2) + le(1, 2) + le(16000, 4) + le(32000, 4) + le(2, 2) + le(16, 2);
    const QByteArray body =
        "WAVE" + ("fmt " + le(16, 4) + fmt) + ("data" + le(quint32(samples.size()), 4) + samples);
    const QString path = dir.filePath(QStringLiteral("silence.wav"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("RIFF" + le(quint32(body.size()), 4) + body);
    return path;
}

struct Modules : ::testing::Test {
    QTemporaryDir dir;
    void TearDown() override {
        qInstallMessageHandler(nullptr);
        modules::setFolders({QStringLiteral(QUILLOMAR_MODULE_DIR)});
    }
};

TEST_F(Modules, theBuiltModulesAreLoadedOnFirstUse) {
    modules::setFolders({QStringLiteral(QUILLOMAR_MODULE_DIR)});
    const QImage page = pdfThumbnail(writePdf(dir), 128);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.height(), 128);

    // The test input stands in for a microphone, so only the module can
    // authorise it and make its engine.
    qputenv(DesktopSpeech::testInputVariable, silentWav(dir).toUtf8());
    SpeechOnDemand speech;
    EXPECT_EQ(speech.microphoneAuthorization(), Authorization::authorized);
    EXPECT_TRUE(speech.makeAudioEngine());
    qunsetenv(DesktopSpeech::testInputVariable);
}

TEST_F(Modules, aMissingOrBrokenModuleTakesTheUnavailablePath) {
    const struct {
        const char* what;
        QByteArray content; // of each module's file; empty: no file
    } cases[] = {{"no module", {}}, {"not a library", "garbage"}};
    const QString pdf = writePdf(dir);
    for (const auto& c : cases) {
        QTemporaryDir folder;
        if (!c.content.isEmpty())
            for (const char* name : {"quillomar-pdf.so", "quillomar-speech.so"}) {
                QFile file(folder.filePath(QLatin1String(name)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.content);
            }
        modules::setFolders({folder.path()});
        logged.clear();
        qInstallMessageHandler(keepMessage);

        EXPECT_TRUE(pdfThumbnail(pdf, 128).isNull()) << c.what;
        // The test input would authorise the microphone, were the module there.
        qputenv(DesktopSpeech::testInputVariable, silentWav(dir).toUtf8());
        SpeechOnDemand speech;
        EXPECT_EQ(speech.speechAuthorization(), Authorization::denied) << c.what;
        EXPECT_EQ(speech.microphoneAuthorization(), Authorization::denied) << c.what;
        EXPECT_FALSE(speech.recognizer(QStringLiteral("en-US"))) << c.what;
        EXPECT_FALSE(speech.makeAudioEngine()) << c.what;
        std::optional<bool> granted;
        speech.requestMicrophoneAccess([&](bool answer) { granted = answer; });
        EXPECT_EQ(granted, false) << c.what;
        qunsetenv(DesktopSpeech::testInputVariable);

        qInstallMessageHandler(nullptr);
        for (const char* name : {"quillomar-pdf.so", "quillomar-speech.so"})
            EXPECT_EQ(logged.filter(QLatin1String(name)).size(), 1)
                << c.what << ": " << logged.join(u'\n').toStdString();
    }
}

} // namespace
