// The media module: Qt Multimedia's player and video view behind the small
// interface the program plays through, loaded on the first thing it plays.
#include "search/MediaPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace {

// The cast gives null for a null object and for one that is not a QMediaPlayer, and the methods
// below then do nothing.
QMediaPlayer* asPlayer(QObject* player) {
    return qobject_cast<QMediaPlayer*>(player);
}

// Keeps no state of its own: each call is handed its player, so one instance serves many players
// at once.
class QtPlayback final : public media::Playback {
public:
    QObject* makePlayer(const QString& path, QObject* parent) override {
        auto* player = new QMediaPlayer(parent);
        // A QMediaPlayer without an audio output plays silently. As the player's child, the output
        // is deleted along with it.
        player->setAudioOutput(new QAudioOutput(player));
        // fromLocalFile takes the path literally, so a "#" or "%" in a file name is not read as
        // URL syntax.
        player->setSource(QUrl::fromLocalFile(path));
        return player;
    }
    QWidget* makeVideoView() override {
        // Made without a parent, so the caller has to give it one or delete it.
        auto* view = new QVideoWidget;
        view->setAspectRatioMode(Qt::KeepAspectRatio);
        return view;
    }
    // A null view casts to null, which takes the film away from the view it had.
    void setVideoView(QObject* player, QWidget* view) override {
        if (auto* p = asPlayer(player))
            p->setVideoOutput(qobject_cast<QVideoWidget*>(view));
    }
    void play(QObject* player) override {
        if (auto* p = asPlayer(player))
            p->play();
    }
    void pause(QObject* player) override {
        if (auto* p = asPlayer(player))
            p->pause();
    }
    void stop(QObject* player) override {
        if (auto* p = asPlayer(player))
            p->stop();
    }
    void setPosition(QObject* player, qint64 ms) override {
        if (auto* p = asPlayer(player))
            p->setPosition(ms);
    }
    bool isPlaying(const QObject* player) override {
        const auto* p = qobject_cast<const QMediaPlayer*>(player);
        // Paused, stopped and not a player at all give false alike.
        return p && p->playbackState() == QMediaPlayer::PlayingState;
    }
    void watch(QObject* player, QObject* context, media::PlayerEvents events) override {
        auto* p = asPlayer(player);
        if (!p)
            return;
        // An empty std::function throws when called, so callbacks left unset are not connected.
        if (events.durationChanged)
            QObject::connect(p, &QMediaPlayer::durationChanged, context, events.durationChanged);
        if (events.positionChanged)
            QObject::connect(p, &QMediaPlayer::positionChanged, context, events.positionChanged);
        // Paused and stopped both arrive as false, so going from playing to paused to stopped
        // reports false twice.
        if (events.playingChanged)
            QObject::connect(p, &QMediaPlayer::playbackStateChanged, context,
                             [changed = events.playingChanged](QMediaPlayer::PlaybackState state) {
                                 changed(state == QMediaPlayer::PlayingState);
                             });
        if (events.failed)
            QObject::connect(p, &QMediaPlayer::errorOccurred, context,
                             [failed = events.failed] { failed(); });
    }
};

} // namespace

// C linkage keeps the symbol equal to moduleEntry, by which playback() looks it up. The signature
// must stay in step with the Entry type there, as the cast checks nothing.
extern "C" Q_DECL_EXPORT media::Playback* quillomar_media_playback() {
    static QtPlayback playback;
    return &playback;
}
