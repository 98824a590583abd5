#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QObject;
class QWidget;

namespace media {

// What a player tells, on the main thread.
struct PlayerEvents {
    std::function<void(qint64 ms)> durationChanged;
    std::function<void(qint64 ms)> positionChanged;
    std::function<void(bool playing)> playingChanged;
    std::function<void()> failed;
};

// Video and sound through Qt Multimedia, which lives in the media module
// (quillomar-media.so): the program loads it when it first plays something,
// so Qt Multimedia stays out of its start. The program knows a player only as
// a QObject and asks the module for all it does with one.
class Playback {
public:
    virtual ~Playback() = default;
    // A player of the file at `path`, with sound, owned by `parent`; not started.
    virtual QObject* makePlayer(const QString& path, QObject* parent) = 0;
    // A view of films that keeps their proportions.
    virtual QWidget* makeVideoView() = 0;
    // Shows the player's film in `view` (one makeVideoView made), or nowhere.
    virtual void setVideoView(QObject* player, QWidget* view) = 0;
    virtual void play(QObject* player) = 0;
    virtual void pause(QObject* player) = 0;
    virtual void stop(QObject* player) = 0;
    virtual void setPosition(QObject* player, qint64 ms) = 0;
    virtual bool isPlaying(const QObject* player) = 0;
    // Tells `events` what `player` does, for as long as `context` lives.
    virtual void watch(QObject* player, QObject* context, PlayerEvents events) = 0;
};

inline constexpr char moduleName[] = "media";
inline constexpr char moduleEntry[] = "quillomar_media_playback";
// The name every player is given, to find it among a window's children.
inline constexpr char playerName[] = "mediaPlayer";

// Whether Qt can play anything here: a media backend is installed (the one
// QT_MEDIA_BACKEND names, when it names one). Qt ends the program when a
// player is made without one, so every player is made through `makePlayer`.
bool playbackAvailable();

// The media module's playback, loaded on the first call; null when it cannot
// be loaded (logged), and nothing plays.
Playback* playback();

// A player of the file at `path`, with sound, owned by `parent`; not started.
// Nothing when no backend can play or the module cannot be loaded.
QObject* makePlayer(const QString& path, QObject* parent);

} // namespace media
