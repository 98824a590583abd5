// Video and sound in the hover preview and the previewer: the switch, its
// menu item, which files count as media, the players made and stopped, and
// what shows when nothing can play.
#include "controller/QuillomarController.h"
#include "platform/Modules.h"
#include "platform/SettingsStore.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QMediaPlayer>
#include <QMenu>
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

TEST(MediaPreview, theMenuItemShowsAndFlipsTheSwitch) {
    QuillomarController c;
    const auto item = [&c](QMenu& menu) -> QAction* {
        c.settings().fillSettingsMenu(&menu, false);
        for (QAction* a : menu.actions()) {
            if (a->text() != "Options" || !a->menu())
                continue;
            for (QAction* b : a->menu()->actions())
                if (b->text() == "Video && Music Previews")
                    return b;
        }
        return nullptr;
    };
    QMenu menu;
    QAction* media = item(menu);
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->isEnabled());
    EXPECT_TRUE(media->isCheckable());
    EXPECT_FALSE(media->isChecked());
    media->trigger();
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(SearchPart::mediaPreviewKey), true);
    EXPECT_TRUE(item(menu)->isChecked());
    item(menu)->trigger();
    EXPECT_FALSE(SearchPart::previewsMedia(platform::services::current()));
    EXPECT_FALSE(item(menu)->isChecked());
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
    QuillomarController c;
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
        c.buildPanel();
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(image));
        files = {tile("green.png", picture, icon), tile("tone.wav", sound, icon),
                 tile("film.mp4", film, icon), tile("notes.txt", text, icon)};
        present();
    }
    // Shows the panel, if it is not on screen, with the row of test files.
    void present() {
        if (!c.isPanelVisible()) {
            c.show();
            test::env().scheduler->runPending();
        }
        c.rows = {SwitcherRow("Files", files, 0)};
        c.view().switcherView->update();
        QApplication::processEvents();
    }
    void TearDown() override {
        c.search().closePreview();
        c.search().closeQuickLook();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static SwitcherItem tile(const QString& name, const QString& path, const QIcon& icon) {
        return SwitcherItem{.name = name, .icon = icon, .filePath = path, .pinnedPath = path};
    }
    void setSwitch(bool on) {
        platform::SettingsStore::standard().set(SearchPart::mediaPreviewKey, on);
    }
    // Rests the pointer on a tile past the delay.
    void rest(int col) {
        c.setHovered(0, col);
        test::env().scheduler->advance(SearchPart::hoverDelay);
        QThreadPool::globalInstance()->waitForDone();
        QApplication::sendPostedEvents();
    }
    QMediaPlayer* hoverPlayer() const {
        return c.search().previewWindow ? c.search().previewWindow->findChild<QMediaPlayer*>()
                                        : nullptr;
    }
    QString hoverTitle() const {
        const auto* label = c.search().previewWindow->findChild<QLabel*>("previewTitle");
        return label ? label->text() : QString();
    }
};

TEST_F(MediaPreviews, withoutTheSwitchSoundAndFilmGetNoPreview) {
    for (int col : {1, 2}) {
        rest(col);
        EXPECT_FALSE(c.search().previewWindow) << col;
        EXPECT_FALSE(c.search().previewPath) << col;
    }
    rest(0); // a picture still does
    EXPECT_TRUE(c.search().previewWindow);
}

TEST_F(MediaPreviews, aSoundPlaysUnderTheTilesIconUntilThePointerMoves) {
    setSwitch(true);
    rest(1);
    ASSERT_TRUE(c.search().previewWindow);
    EXPECT_EQ(c.search().previewPath, sound);
    EXPECT_EQ(c.search().previewWindow->size(), QSize(220, 240)); // 200 × 200 and the frame
    EXPECT_EQ(hoverTitle(), QString::fromUtf8("♪  tone.wav"));
    const auto* icon = c.search().previewWindow->findChild<QLabel*>("previewPicture");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(200, 200));
    EXPECT_FALSE(icon->pixmap().isNull());
    QPointer<QMediaPlayer> player = hoverPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->source(), QUrl::fromLocalFile(sound));
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);

    // Another tile: closed at once, the sound paused, then let go.
    c.setHovered(0, 3);
    EXPECT_FALSE(c.search().previewWindow);
    ASSERT_TRUE(player);
    EXPECT_NE(player->playbackState(), QMediaPlayer::PlayingState);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(player);
}

TEST_F(MediaPreviews, aFilmPlaysWithoutControlsInASixteenByNineView) {
    setSwitch(true);
    rest(2);
    ASSERT_TRUE(c.search().previewWindow);
    EXPECT_EQ(c.search().previewWindow->size(), QSize(440, 276));
    EXPECT_TRUE(hoverTitle().startsWith(QString::fromUtf8("▶︎  film.mp4")));
    const auto* video = c.search().previewWindow->findChild<QVideoWidget*>();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->size(), QSize(420, 236));
    EXPECT_EQ(video->aspectRatioMode(), Qt::KeepAspectRatio);
    EXPECT_TRUE(c.search().previewWindow->findChildren<QToolButton*>().isEmpty());
    QMediaPlayer* player = hoverPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->videoOutput(), video);
    EXPECT_EQ(player->source(), QUrl::fromLocalFile(film));
    // The film cannot play: the preview stays, empty, until the pointer goes.
    ASSERT_TRUE(test::waitFor([&] { return player->error() != QMediaPlayer::NoError; }));
    EXPECT_TRUE(c.search().previewWindow);
}

TEST_F(MediaPreviews, everyWayOutStopsTheSound) {
    struct Case {
        const char* what;
        std::function<void(MediaPreviews&)> end;
    };
    const std::vector<Case> cases{
        {"the pointer leaves the rows", [](MediaPreviews& t) { t.c.setHovered(-1, -1); }},
        {"the switch goes off", [](MediaPreviews& t) { t.c.search().toggleMediaPreview(); }},
        {"the panel goes", [](MediaPreviews& t) { t.c.dismiss(); }},
        {"a click on the tile", [](MediaPreviews& t) { t.c.search().clickTile(0, 1, 1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setSwitch(true);
        present();
        c.setHovered(-1, -1);
        rest(1);
        QPointer<QMediaPlayer> player = hoverPlayer();
        ASSERT_TRUE(player);
        ASSERT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
        k.end(*this);
        EXPECT_FALSE(c.search().previewWindow);
        EXPECT_FALSE(c.search().previewPath);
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
        ASSERT_TRUE(c.search().previewWindow);
        EXPECT_FALSE(hoverPlayer());
        EXPECT_TRUE(c.search().previewWindow->findChild<QLabel*>("previewPicture"));

        rest(2);
        ASSERT_TRUE(c.search().previewWindow);
        EXPECT_EQ(c.search().previewPath, film);
        EXPECT_FALSE(hoverPlayer());
        EXPECT_FALSE(c.search().previewWindow->findChild<QVideoWidget*>());
        const auto* stand = c.search().previewWindow->findChild<QLabel*>("previewPicture");
        ASSERT_TRUE(stand);
        EXPECT_EQ(stand->size(), QSize(420, 236));

        // The previewer shows the icon and the facts.
        c.selRow = 0;
        c.selCol = 1;
        c.toggleQuickLook();
        PreviewerWindow* w = c.search().quickLookWindow;
        ASSERT_TRUE(w);
        ASSERT_TRUE(
            test::waitFor([&] { return w->content().kind == PreviewContent::Kind::audio; }));
        EXPECT_FALSE(w->player());
        EXPECT_FALSE(w->findChild<QWidget*>("playerControls")->isVisible());
        EXPECT_EQ(w->content().facts.value(0), "tone.wav");

        c.search().closeQuickLook();
        c.search().closePreview();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The previewer plays with controls, and stops what played when it moves on
// or ends.
TEST_F(MediaPreviews, thePreviewerPlaysWithControlsAndStopsOnTheNextItem) {
    c.selRow = 0;
    c.selCol = 1;
    c.toggleQuickLook();
    PreviewerWindow* w = c.search().quickLookWindow;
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
    EXPECT_TRUE(c.search().quickLookOpen);
    QTest::mouseClick(playPause, Qt::LeftButton);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);

    // The next item: the sound stops at once.
    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_EQ(w->path(), film);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
    // The film's read is applied; applied again here, with no event between,
    // it shows the video page before the player can tell it cannot play.
    QThreadPool::globalInstance()->waitForDone();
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
    EXPECT_FALSE(c.search().quickLookOpen);
    if (player) { // it may already be gone, which is as good
        EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(player);
}

} // namespace
