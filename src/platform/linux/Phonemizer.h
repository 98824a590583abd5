#pragma once

#include <QString>
#include <optional>

namespace platform::xdg {

// How a word is pronounced, in the English model's phones ("S T UW D IY OW"),
// by espeak-ng's American English. Any thread (one at a time inside).
// Nothing when espeak-ng is missing or a sound has no phone of the model.
std::optional<QString> pronounce(const QString& word);

// espeak-ng's IPA, phonemes separated by '_' and words by blanks, in the
// model's phones; nothing when a phoneme has no counterpart.
std::optional<QString> modelPhonesOfIpa(const QString& ipa);

} // namespace platform::xdg
