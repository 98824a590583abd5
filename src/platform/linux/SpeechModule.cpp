// The speech module's entry point: the program loads this module only when
// voice is first used, so PocketSphinx, espeak-ng and Qt Multimedia stay out
// of its start.
#include "platform/linux/DesktopSpeech.h"

extern "C" Q_DECL_EXPORT platform::Speech* quillomar_make_speech(const QString* modelRoot) {
    return new platform::xdg::DesktopSpeech(*modelRoot);
}
