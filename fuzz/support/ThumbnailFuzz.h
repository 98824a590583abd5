#pragma once

// The file whose cached thumbnail the thumbnail_cache target reads, shared
// with the seeds that name it.

#include <QString>

namespace fuzz::thumbnails {

// Escaped in its address the way GLib escapes it: a space, brackets, ';' and 'é'.
inline QString filePath() {
    return QStringLiteral("/dev/shm/quillomar-fuzz-thumbnail/a photo [1];é.jpg");
}

// Its modification time, in seconds since 1970.
constexpr qint64 modified = 1700000000;

} // namespace fuzz::thumbnails
