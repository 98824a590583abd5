// Video and sound in the hover preview and the previewer: the switch, which
// files count as media, the players made and stopped, and what shows when
// nothing can play.
#include "platform/Modules.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "search/FakeSearchNeeds.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVideoWidget>
#include <gtest/gtest.h>

namespace {

using Kind = SearchPart::PreviewKind;

// A mono 16-bit WAV of `seconds` of silence: long enough never to end while
// a test looks at it, and nothing to hear.
QByteArray silentWav(int seconds) {
    const quint32 rate = 8000;
    const QByteArray samples(int(rate * 2 * quint32(seconds)), '\0');
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return bytes;
}

// Sets an environment variable for the scope, then puts back what was there.
struct ScopedEnv {
    QByteArray name, old;
    bool had;
    ScopedEnv(const char* n, const QByteArray& value)
        : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {
        qputenv(n, value);
    }
    ~ScopedEnv() {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

TEST(MediaPreview, kindFollowsTheSwitch) {
    struct Case {
        const char* path;
        std::optional<Kind> off, on;
    };
    const std::vector<Case> cases{
        {"/x/photo.png", Kind::image, Kind::image},
        {"/x/film.mp4", std::nullopt, Kind::video},
        {"/x/Film.MKV", std::nullopt, Kind::video},
        {"/x/clip.webm", std::nullopt, Kind::video},
        {"/x/song.mp3", std::nullopt, Kind::audio},
        {"/x/take.flac", std::nullopt, Kind::audio},
        {"/x/memo.wav", std::nullopt, Kind::audio},
        {"/x/notes.txt", std::nullopt, std::nullopt},
        {"/x/Mail.desktop", std::nullopt, std::nullopt},
        {"/x/film", std::nullopt, std::nullopt},
    };
    for (bool on : {false, true}) {
        platform::SettingsStore::standard().set(SearchPart::mediaPreviewKey, on);
        for (const Case& k : cases)
            EXPECT_EQ(SearchPart::previewKind(platform::services::current(), k.path),
                      on ? k.on : k.off)
                << k.path << (on ? " with" : " without") << " the switch";
    }
}

TEST(MediaPreview, thePreviewerNamesMediaWithoutReadingThem) {
    struct Case {
        const char* name;
        QByteArray bytes;
        PreviewContent::Kind kind;
    };
    const std::vector<Case> cases{
        {"tone.wav", silentWav(1), PreviewContent::Kind::audio},
        {"song.mp3", "not really a song", PreviewContent::Kind::audio},
        {"film.mp4", "not really a film", PreviewContent::Kind::video},
        {"notes.txt", "words", PreviewContent::Kind::text},
    };
    for (const Case& k : cases) {
        const PreviewContent content =
            readPreviewContent(test::writeFile(QString("Media/") + k.name, k.bytes), 400);
        EXPECT_EQ(content.kind, k.kind) << k.name;
        EXPECT_EQ(content.facts.value(0), k.name);
        EXPECT_EQ(content.facts.size(), 4) << k.name; // name, kind, size, date
    }
}

// A panel row with a picture, a sound, a film (bytes no player can play, as
// a broken download would be) and a text.
struct MediaPreviews : ::testing::Test {
    // Keeps the players off the machine's sound server.
    ScopedEnv pulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
    test::FakeSearchNeeds needs;
    SearchPart part{needs, needs, needs, platform::services::current()};
    QString picture, sound, film, text;
    std::vector<SwitcherItem> files;

    void SetUp() override {
        // The players come from the build's media module.
        platform::modules::setFolders({QStringLiteral(QUILLOMAR_MODULE_DIR)});
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::green);
        picture = test::writeFile("Media/green.png", {});
        ASSERT_TRUE(image.save(picture));
        sound = test::writeFile("Media/tone.wav", silentWav(20));
        film = test::writeFile("Media/film.mp4", QByteArray(4096, 'x'));
        text = test::writeFile("Media/notes.txt", "words\n");
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(image));
        files = {tile("green.png", picture, icon), tile("tone.wav", sound, icon),
                 tile("film.mp4", film, icon), tile("notes.txt", text, icon)};
        present();
    }
    // Shows the panel with the row of test files.
    void present() { needs.showPanel({SwitcherRow("Files", files, 0)}); }
    void TearDown() override {
        part.closePreview();
        part.closeQuickLook();
        platform::workers().waitForDone();
        previewReaders().waitForDone();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static SwitcherItem tile(const QString& name, const QString& path, const QIcon& icon) {
        return SwitcherItem{.name = name, .icon = icon, .filePath = path, .pinnedPath = path};
    }
    void setSwitch(bool on) {
        platform::SettingsStore::standard().set(SearchPart::mediaPreviewKey, on);
    }
    // The pointer arrives on a tile of the row (-1 for none): the panel
    // selects it and arms its preview.
    void hover(int col) {
        needs.select(col < 0 ? -1 : 0, col);
        part.scheduleHoverPreview(col < 0 ? -1 : 0, col);
    }
    // Rests the pointer on a tile past the delay.
    void rest(int col) {
        hover(col);
        test::env().scheduler->advance(SearchPart::hoverDelay);
        platform::workers().waitForDone();
        previewReaders().waitForDone();
        QApplication::sendPostedEvents();
    }
    QMediaPlayer* hoverPlayer() const {
        return part.previewWindow ? part.previewWindow->findChild<QMediaPlayer*>() : nullptr;
    }
    QString hoverTitle() const {
        const auto* label = part.previewWindow->findChild<QLabel*>("previewTitle");
        return label ? label->text() : QString();
    }
};

TEST_F(MediaPreviews, withoutTheSwitchSoundAndFilmGetNoPreview) {
    for (int col : {1, 2}) {
        rest(col);
        EXPECT_FALSE(part.previewWindow) << col;
        EXPECT_FALSE(part.previewPath) << col;
    }
    rest(0); // a picture still does
    EXPECT_TRUE(part.previewWindow);
}

TEST_F(MediaPreviews, aSoundPlaysUnderTheTilesIconUntilThePointerMoves) {
    setSwitch(true);
    rest(1);
    ASSERT_TRUE(part.previewWindow);
    EXPECT_EQ(part.previewPath, sound);
    EXPECT_EQ(part.previewWindow->size(), QSize(220, 240)); // 200 × 200 and the frame
    EXPECT_EQ(hoverTitle(), QString::fromUtf8("♪  tone.wav"));
    const auto* icon = part.previewWindow->findChild<QLabel*>("previewPicture");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(200, 200));
    EXPECT_FALSE(icon->pixmap().isNull());
    QPointer<QMediaPlayer> player = hoverPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->source(), QUrl::fromLocalFile(sound));
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);

    // Another tile: closed at once, the sound paused, then let go.
    hover(3);
    EXPECT_FALSE(part.previewWindow);
    ASSERT_TRUE(player);
    EXPECT_NE(player->playbackState(), QMediaPlayer::PlayingState);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(player);
}

TEST_F(MediaPreviews, aFilmPlaysWithoutControlsInASixteenByNineView) {
    setSwitch(true);
    rest(2);
    ASSERT_TRUE(part.previewWindow);
    EXPECT_EQ(part.previewWindow->size(), QSize(440, 276));
    EXPECT_TRUE(hoverTitle().startsWith(QString::fromUtf8("▶︎  film.mp4")));
    const auto* video = part.previewWindow->findChild<QVideoWidget*>();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->size(), QSize(420, 236));
    EXPECT_EQ(video->aspectRatioMode(), Qt::KeepAspectRatio);
    EXPECT_TRUE(part.previewWindow->findChildren<QToolButton*>().isEmpty());
    QMediaPlayer* player = hoverPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->videoOutput(), video);
    EXPECT_EQ(player->source(), QUrl::fromLocalFile(film));
    // The film cannot play: the preview stays, empty, until the pointer goes.
    ASSERT_TRUE(test::waitFor([&] { return player->error() != QMediaPlayer::NoError; }));
    EXPECT_TRUE(part.previewWindow);
}

TEST_F(MediaPreviews, everyWayOutStopsTheSound) {
    struct Case {
        const char* what;
        std::function<void(MediaPreviews&)> end;
    };
    const std::vector<Case> cases{
        {"the pointer leaves the rows", [](MediaPreviews& t) { t.hover(-1); }},
        {"the switch goes off", [](MediaPreviews& t) { t.part.toggleMediaPreview(); }},
        {"a click on the tile", [](MediaPreviews& t) { t.part.clickTile(0, 1, 1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setSwitch(true);
        present();
        hover(-1);
        rest(1);
        QPointer<QMediaPlayer> player = hoverPlayer();
        ASSERT_TRUE(player);
        ASSERT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
        k.end(*this);
        EXPECT_FALSE(part.previewWindow);
        EXPECT_FALSE(part.previewPath);
        if (player) { // it may already be gone, which is as good
            EXPECT_NE(player->playbackState(), QMediaPlayer::PlayingState);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(player);
    }
}

TEST_F(MediaPreviews, withNoPlayerTheIconStandsInAndNothingBreaks) {
    setSwitch(true);
    // No media backend installed, or no media module to play through.
    const struct {
        const char* cause;
        QByteArray backend;
        bool module;
    } cases[] = {{"no backend", "none-installed", true},
                 {"no module", qgetenv("QT_MEDIA_BACKEND"), false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        ScopedEnv backend("QT_MEDIA_BACKEND", k.backend);
        QTemporaryDir noModules;
        platform::modules::setFolders(
            {k.module ? QStringLiteral(QUILLOMAR_MODULE_DIR) : noModules.path()});
        rest(1);
        ASSERT_TRUE(part.previewWindow);
        EXPECT_FALSE(hoverPlayer());
        EXPECT_TRUE(part.previewWindow->findChild<QLabel*>("previewPicture"));

        rest(2);
        ASSERT_TRUE(part.previewWindow);
        EXPECT_EQ(part.previewPath, film);
        EXPECT_FALSE(hoverPlayer());
        EXPECT_FALSE(part.previewWindow->findChild<QVideoWidget*>());
        const auto* stand = part.previewWindow->findChild<QLabel*>("previewPicture");
        ASSERT_TRUE(stand);
        EXPECT_EQ(stand->size(), QSize(420, 236));

        // The previewer shows the icon and the facts.
        needs.select(0, 1);
        part.toggleQuickLook();
        PreviewerWindow* w = part.quickLookWindow;
        ASSERT_TRUE(w);
        ASSERT_TRUE(
            test::waitFor([&] { return w->content().kind == PreviewContent::Kind::audio; }));
        EXPECT_FALSE(w->player());
        EXPECT_FALSE(w->findChild<QWidget*>("playerControls")->isVisible());
        EXPECT_EQ(w->content().facts.value(0), "tone.wav");

        part.closeQuickLook();
        part.closePreview();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The previewer plays with controls, and stops what played when it moves on
// or ends.
TEST_F(MediaPreviews, thePreviewerPlaysWithControlsAndStopsOnTheNextItem) {
    needs.select(0, 1);
    part.toggleQuickLook();
    PreviewerWindow* w = part.quickLookWindow;
    ASSERT_TRUE(w);
    ASSERT_TRUE(test::waitFor([&] { return w->player() != nullptr; }));
    QPointer<QMediaPlayer> player = qobject_cast<QMediaPlayer*>(w->player());
    EXPECT_EQ(player->source(), QUrl::fromLocalFile(sound));
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
    auto* controls = w->findChild<QWidget*>("playerControls");
    auto* playPause = w->findChild<QToolButton*>("playPause");
    ASSERT_TRUE(controls && playPause);
    EXPECT_TRUE(controls->isVisible());
    const auto videoShown = [w] {
        const auto* video = w->findChild<QVideoWidget*>();
        return video && video->isVisible();
    };
    EXPECT_FALSE(videoShown()) << "a sound shows its icon";
    EXPECT_EQ(playPause->focusPolicy(), Qt::NoFocus);

    // Pause and play again; the click stays in the controls.
    QTest::mouseClick(playPause, Qt::LeftButton);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PausedState);
    EXPECT_TRUE(part.quickLookOpen);
    QTest::mouseClick(playPause, Qt::LeftButton);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);

    // The next item: the sound stops at once.
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(w->path(), film);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
    // The film's read is applied; applied again here, with no event between,
    // it shows the video page before the player can tell it cannot play.
    platform::workers().waitForDone();
    previewReaders().waitForDone();
    QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(w->content().kind, PreviewContent::Kind::video);
    w->applyContent(film, readPreviewContent(film, 400));
    ASSERT_TRUE(w->player());
    EXPECT_EQ(qobject_cast<QMediaPlayer*>(w->player())->source(), QUrl::fromLocalFile(film));
    EXPECT_TRUE(videoShown());
    EXPECT_TRUE(controls->isVisible());

    // That film cannot play: the icon and the facts come back.
    ASSERT_TRUE(test::waitFor([&] { return w->player() == nullptr; }));
    EXPECT_FALSE(videoShown());
    EXPECT_FALSE(controls->isVisible());
    EXPECT_EQ(w->content().facts.value(0), "film.mp4");

    // Back to the sound, then the previewer ends: it stops.
    QTest::keyClick(w, Qt::Key_Left);
    ASSERT_TRUE(test::waitFor([&] { return w->player() != nullptr; }));
    player = qobject_cast<QMediaPlayer*>(w->player());
    ASSERT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(part.quickLookOpen);
    if (player) { // it may already be gone, which is as good
        EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(player);
}

} // namespace
