#pragma once

#include <QString>

class QMediaPlayer;
class QObject;

namespace media {

// Whether Qt can play anything here: a media backend is installed (the one
// QT_MEDIA_BACKEND names, when it names one). Qt ends the program when a
// player is made without one, so every player is made through `makePlayer`.
bool playbackAvailable();

// A player of the file at `path`, with sound, owned by `parent`; not started.
// Nothing when no backend can play.
QMediaPlayer* makePlayer(const QString& path, QObject* parent);

} // namespace media
